// The program's open modal windows, innermost last.
//
// "The active window" of the program is the top of this stack, or the main
// window when no modal window is open; the window system is not asked.
#pragma once

#include <QDialog>
#include <QWidget>

namespace quill::qt {

// Runs dialog.exec() with the dialog on the stack; its result.
int ExecModal(QDialog& dialog);

void SetMainWindow(QWidget* window);
QWidget* MainWindow();

// The innermost open modal window, else the main window (null when none).
QWidget* ActiveWindow();
int ModalDepth();

}  // namespace quill::qt
