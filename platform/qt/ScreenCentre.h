// Places a top-level window in the middle of the primary screen's work area.
#pragma once

#include <QWidget>

namespace quill::qt {

// Uses the window's current size; does nothing without a screen.
void CentreOnScreen(QWidget& window);

}  // namespace quill::qt
