// The program's open modal windows, innermost last.
//
// "The active window" of the program is the top of this stack, or the main
// window when no modal window is open; the window system is not asked.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

namespace quill::qt {

// Runs dialog.exec() with the dialog on the stack; its result.
int ExecModal(QDialog& dialog);

// Also puts on the stack every modal window that the program shows some
// other way (QDialog::open, a QMessageBox's own exec), while it is shown.
// Idempotent; needs the QApplication.
void TrackModalWindows();

void SetMainWindow(QWidget* window);
QWidget* MainWindow();

// The innermost open modal window, else the main window (null when none).
QWidget* ActiveWindow();
int ModalDepth();

// Activation as the program sees it: `window` is told `true` each time it
// becomes the active window above (pushed, or the window over it closed, or
// made the main window with nothing open) and `false` each time it stops
// being it. A callback may open and close windows itself; a change made
// inside a callback is told at once and the outer one is not repeated.
// Callbacks end with their window; ClearActivationCallbacks ends them early.
using ActivationCallback = std::function<void(bool active)>;
void OnActivationChange(QWidget* window, ActivationCallback callback);
void ClearActivationCallbacks(QWidget* window);

}  // namespace quill::qt
