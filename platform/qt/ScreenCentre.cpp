/*
 * Moves a window so that the spare width and height of the primary screen's available area are
 * split evenly around it.
 */
#include "platform/qt/ScreenCentre.h"

#include <QGuiApplication>
#include <QScreen>

namespace quill::qt {

void CentreOnScreen(QWidget& window) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window.move(area.left() + (area.width() - window.width()) / 2, area.top() + (area.height() - window.height()) / 2);
  }
}

}  // namespace quill::qt
