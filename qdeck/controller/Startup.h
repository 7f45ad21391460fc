// The Controller's main block: the units' start-up in their order, the one
// copy per suite, the forms, the start-up help and the message loop.
#pragma once

namespace quill::qdeck {

// The unit start-ups that run before any window: the general utilities, the
// character tables, the special sorting, the shared utility routines; the
// sort orders' and the messages' peers connected to the message dialog.
void InitUnits();

// Runs the Controller; the program's exit status. A QApplication must exist.
int RunController(int argc, char** argv);

}  // namespace quill::qdeck
