// Starts the Controller from a suite folder and, once its main window has
// been shown and the event loop has run, prints CLOCK_MONOTONIC in
// nanoseconds and ends.   qdeck_start_probe SUITE_DIR
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "platform/dosfs/DosFs.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/Startup.h"

static long long MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QApplication app(argc, argv);
  std::optional<std::string> program = quill::dosfs::ToDosPath(std::string(argv[1]) + "/qdeck");
  if (!program) return 1;
  quill::qdeck::SetProgramPath(*program);
  char name[] = "qdeck";
  char* args[] = {name, nullptr};
  bool shown = false;
  int status = quill::qdeck::RunController(1, args, [&](quill::qdeck::TForm1& form) {
    QTimer::singleShot(0, &form, [&] {
      std::printf("%lld\n", MonotonicNs());
      std::fflush(stdout);
      shown = true;
      form.close();
    });
  });
  return shown ? status : 1;
}
