/*
 * Paints a percentage as a filled bar or as a needle on a half dial. The setters store state and
 * call update(), which schedules a repaint; paintEvent then draws the frame, shrinks the area and
 * hands it to the painter for the current kind. Both painters read progress_, which SetProgress
 * keeps within 0 to 100, so they do no range checks.
 */
#include "platform/qt/Gauge.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace quill::qt {

Gauge::Gauge(GaugeKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {}

// 0x0000FF is red and 0xFF0000 is blue, the reverse of Qt's own QRgb order.
QColor Gauge::ToQColor(uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

void Gauge::SetKind(GaugeKind kind) {
  kind_ = kind;
  update();
}

void Gauge::SetProgress(int percent) {
  if (percent < 0 || percent > 100 || percent == progress_) return;
  progress_ = percent;
  update();
}

void Gauge::SetForeColor(uint32_t rgb) {
  // Drops the top byte, so ForeColor() returns just the three colour bytes.
  fore_ = rgb & 0xFFFFFF;
  update();
}

void Gauge::SetBackColor(uint32_t rgb) {
  back_ = rgb & 0xFFFFFF;
  update();
}

void Gauge::SetShowText(bool show) {
  show_text_ = show;
  update();
}

void Gauge::SetBordered(bool bordered) {
  bordered_ = bordered;
  update();
}

QString Gauge::Text() const {
  if (kind_ != GaugeKind::HorizontalBar || !show_text_) return QString();
  return QString::number(progress_) + QLatin1Char('%');
}

void Gauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect inner = rect();
  if (bordered_) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, so the right
    // and bottom edges are pulled in to stay inside the widget.
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    inner.adjust(1, 1, -1, -1);
  }
  if (inner.isEmpty()) return;
  if (kind_ == GaugeKind::HorizontalBar)
    PaintBar(painter, inner);
  else
    PaintNeedle(painter, inner);
}

void Gauge::PaintBar(QPainter& painter, const QRect& inner) {
  const QColor fore = ToQColor(fore_);
  const QColor back = ToQColor(back_);
  // Multiplying first keeps the precision: 150 pixels at 33 percent give 4950 / 100 = 49. The rest
  // takes the remaining 101, so no gap appears.
  const int filled = inner.width() * progress_ / 100;
  const QRect done(inner.left(), inner.top(), filled, inner.height());
  const QRect rest(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
  painter.fillRect(done, fore);
  painter.fillRect(rest, back);
  const QString text = Text();
  if (text.isEmpty()) return;
  // The text in the opposite colour over each part, so it reads on both.
  painter.setFont(font());
  painter.setClipRect(done);
  painter.setPen(back);
  painter.drawText(inner, Qt::AlignCenter, text);
  painter.setClipRect(rest);
  painter.setPen(fore);
  painter.drawText(inner, Qt::AlignCenter, text);
  painter.setClipping(false);
}

void Gauge::PaintNeedle(QPainter& painter, const QRect& inner) {
  painter.fillRect(inner, ToQColor(back_));
  // A half dial standing on the bottom edge; the needle turns from the left
  // (0) over the top (50) to the right (100).
  const double cx = inner.left() + inner.width() / 2.0;
  // QRect::bottom() is the last row inside, so 1 is added to reach the lower edge.
  const double bottom = inner.bottom() + 1.0;
  const double rx = inner.width() / 2.0 - 1.0;
  const double ry = inner.height() - 1.0;
  if (rx <= 0 || ry <= 0) return;
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(ToQColor(fore_));
  pen.setWidth(2);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  QPainterPath dial;
  dial.moveTo(cx - rx, bottom);
  // The ellipse is twice the dial's height and centred on the bottom edge; sweeping -180 degrees
  // from the left draws its upper half.
  dial.arcTo(QRectF(cx - rx, bottom - ry, 2 * rx, 2 * ry), 180.0, -180.0);
  painter.drawPath(dial);
  // At 25 the angle is 0.75 pi, which points up and left. The sine is subtracted because y grows
  // downwards.
  const double angle = std::numbers::pi * (1.0 - progress_ / 100.0);
  painter.drawLine(QPointF(cx, bottom - 1.0), QPointF(cx + rx * std::cos(angle), bottom - 1.0 - ry * std::sin(angle)));
}

}  // namespace quill::qt
