// The Controller's main block: the units' start-up in their order, the one
// copy per suite, the forms, the start-up help and the message loop.
#pragma once

#include <functional>

namespace quill::qdeck {

class TForm1;

// The unit start-ups that run before any window: the general utilities, the
// character tables, the special sorting, the 32-bit bridge and its
// declarations (which settle Win32Capable), the shared utility routines; the
// sort orders' and the messages' peers connected to the message dialog, and
// the program starter waiting for the tools of the program's folder.
void InitUnits();

// Runs the Controller; the program's exit status. A QApplication must exist.
// `shown`, when given, runs once the main window is shown (tools that take
// pictures of it, the benchmark).
int RunController(int argc, char** argv, const std::function<void(TForm1&)>& shown = {});

}  // namespace quill::qdeck
