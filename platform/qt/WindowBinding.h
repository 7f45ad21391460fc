// Carries out other programs' requests on one of our Qt windows.
#pragma once

#include <QWidget>

#include "platform/user/Messages.h"

namespace quill::qt {

// Bring to top: raise and activateWindow; restore: showNormal; iconic:
// isMinimized; move: setGeometry. Requests after the widget is deleted do
// nothing.
void BindWindow(user::Hwnd hwnd, QWidget* widget);

}  // namespace quill::qt
