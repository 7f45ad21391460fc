/*
 * Registers window operations for a handle as lambdas that share a QPointer to the widget; it
 * turns null when the widget is deleted, and each operation tests it before touching the widget.
 */
#include "platform/qt/WindowBinding.h"

#include <QPointer>

namespace quill::qt {

void BindWindow(user::Hwnd hwnd, QWidget* widget) {
  QPointer<QWidget> w(widget);
  user::WindowOps ops;
  ops.bringToTop = [w] {
    if (!w) return;
    w->raise();
    w->activateWindow();
  };
  ops.restore = [w] {
    if (w && w->isMinimized()) w->showNormal();
  };
  ops.isIconic = [w] { return w && w->isMinimized(); };
  ops.move = [w](int left, int top, int width, int height, bool repaint) {
    if (!w) return;
    w->setGeometry(left, top, width, height);
    if (repaint) w->update();
  };
  user::SetWindowOps(hwnd, std::move(ops));
}

}  // namespace quill::qt
