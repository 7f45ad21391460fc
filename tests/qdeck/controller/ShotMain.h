// The common main of the shot programs (scripts/screenshot.sh): runs the
// Controller from a suite folder, lets `prepare` open what is to be shown
// once the main window is up, saves a picture of the window it answers
// (Qt's grab) after the delay, then ends the Controller.
//   <shot> --suite DIR --out FILE.png [--delay MS]
#pragma once

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "platform/dosfs/DosFs.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/Startup.h"

namespace quill::qdeck::shot {

inline int RunShot(int argc, char** argv, const std::function<QWidget*(TForm1&)>& prepare) {
  const char* self = argc > 0 ? argv[0] : "shot";
  std::string suite, out;
  int delay = 500;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--suite")) suite = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--delay")) delay = std::atoi(argv[i + 1]);
  }
  if (suite.empty() || out.empty()) {
    std::fprintf(stderr, "usage: %s --suite DIR --out FILE.png [--delay MS]\n", self);
    return 2;
  }
  QApplication app(argc, argv);
  std::optional<std::string> program = dosfs::ToDosPath(suite + "/qdeck");
  if (!program) {
    std::fprintf(stderr, "%s: no drive holds %s\n", self, suite.c_str());
    return 1;
  }
  SetProgramPath(*program);
  bool saved = false;
  char name[] = "qdeck";
  char* args[] = {name, nullptr};
  int status = RunController(1, args, [&](TForm1& form) {
    QTimer::singleShot(0, &form, [&] {
      QPointer<QWidget> shown = prepare(form);
      QTimer::singleShot(delay, &form, [&, shown] {
        if (shown) saved = shown->grab().save(QString::fromStdString(out), "PNG");
        form.close();
      });
    });
  });
  if (!saved) std::fprintf(stderr, "%s: the picture was not saved\n", self);
  return saved ? status : 1;
}

}  // namespace quill::qdeck::shot
