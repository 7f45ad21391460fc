// Runs the Controller from a suite folder and saves a picture of its main
// window (Qt's grab), then ends it.
//   qdeck_shot --suite DIR --out FILE.png [--delay MS]
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dosfs/DosFs.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/Startup.h"

int main(int argc, char** argv) {
  std::string suite, out;
  int delay = 500;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--suite")) suite = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--delay")) delay = std::atoi(argv[i + 1]);
  }
  if (suite.empty() || out.empty()) {
    std::fprintf(stderr, "usage: qdeck_shot --suite DIR --out FILE.png [--delay MS]\n");
    return 2;
  }
  QApplication app(argc, argv);
  std::optional<std::string> program = quill::dosfs::ToDosPath(suite + "/qdeck");
  if (!program) {
    std::fprintf(stderr, "qdeck_shot: no drive holds %s\n", suite.c_str());
    return 1;
  }
  quill::qdeck::SetProgramPath(*program);
  bool saved = false;
  char name[] = "qdeck";
  char* args[] = {name, nullptr};
  int status = quill::qdeck::RunController(1, args, [&](quill::qdeck::TForm1& form) {
    QTimer::singleShot(delay, &form, [&] {
      saved = form.grab().save(QString::fromStdString(out), "PNG");
      form.close();
    });
  });
  if (!saved) std::fprintf(stderr, "qdeck_shot: the picture was not saved\n");
  return saved ? status : 1;
}
