// Shows the installer's main window for the installation set beside a
// build's suite folder and saves a picture of it (Qt's grab), then ends.
//   setup_shot --suite DIR --out FILE.png [--delay MS]
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dosfs/DosFs.h"
#include "platform/qt/ModalStack.h"
#include "setup/Setup1.h"
#include "setup/Setup2.h"

int main(int argc, char** argv) {
  std::string suite, out;
  int delay = 500;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--suite")) suite = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--delay")) delay = std::atoi(argv[i + 1]);
  }
  if (suite.empty() || out.empty()) {
    std::fprintf(stderr, "usage: setup_shot --suite DIR --out FILE.png [--delay MS]\n");
    return 2;
  }
  QApplication app(argc, argv);
  quill::qt::TrackModalWindows();
  // The installation set lies beside the suite folder.
  std::string set = suite + "/../installset";
  std::optional<std::string> folder = quill::dosfs::ToDosPath(set);
  if (!folder) {
    std::fprintf(stderr, "setup_shot: no drive holds %s\n", set.c_str());
    return 1;
  }
  if (folder->size() > 3 && folder->back() == '\\') folder->pop_back();
  quill::setup::TForm1 form(*folder);
  quill::setup::TForm2 readme(*folder);
  form.SetReadme(&readme);
  quill::qt::SetMainWindow(&form);
  form.show();
  bool saved = false;
  QTimer::singleShot(delay, &form, [&] {
    saved = form.grab().save(QString::fromStdString(out), "PNG");
    form.close();
  });
  app.exec();
  if (!saved) std::fprintf(stderr, "setup_shot: the picture was not saved\n");
  return saved ? 0 : 1;
}
