// The test program's one QApplication, made on first use (on the platform
// the test's environment names, offscreen in the tests) and kept to the end.
#pragma once

#include <errno.h>  // program_invocation_short_name

#include <QApplication>

namespace quill::testing {

inline QApplication& App() {
  static int argc = 1;
  static char* argv[] = {program_invocation_short_name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace quill::testing
