// A bare Qt window program: shows a main window and, once the event loop
// has run, prints CLOCK_MONOTONIC in nanoseconds and ends.
#include <time.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu("&File");
  window.setCentralWidget(new QLabel("a window"));
  window.resize(512, 384);
  window.show();
  QTimer::singleShot(0, &window, [&] {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::printf("%lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
    std::fflush(stdout);
    window.close();
  });
  return app.exec();
}
