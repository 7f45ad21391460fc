/*
 * Paints one outline row from left to right while a running x marks the next free position.
 * DrawOutlineRow lays down the tree lines, the node's own picture, the text and an optional extra
 * picture, and DrawOutlineBitmap returns the width each picture took so that the next piece
 * follows on. OutlinePicture supplies images from LEXPOOL handles in the 32-bit format that the
 * recolouring also works in.
 */
#include "qdeck/support/OutlineRow.h"

#include "lexpool.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck {

namespace {
// Compared as a whole ARGB value, so only fully opaque silver pixels are recoloured.
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr int kColumnWidth = 16;
}  // namespace

int DrawOutlineBitmap(QPainter& painter, const QRect& rect, int x, const QImage& picture, const QColor& brush) {
  if (picture.isNull()) return 0;
  QImage img = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb fill = brush.rgba();
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int i = 0; i < img.width(); ++i)
      if (line[i] == kSilver) line[i] = fill;
  }
  painter.drawImage(QPoint(rect.left() + x, rect.top()), img);
  return img.width();
}

void DrawOutlineRow(QPainter& painter, const QRect& rect, const TOutlineRow& row, const TOutlinePictures& pictures,
                    const TOutlineColours& colours) {
  painter.save();
  painter.fillRect(rect, colours.window);
  int x = 2;
  for (int i = 1; i < row.level; ++i) {
    // A column missing from continues counts as a line that has ended. With level 3 and continues
    // {true, false}, column 1 gets the vertical line and column 2, the parent's, gets the corner.
    const bool more = static_cast<std::size_t>(i - 1) < row.continues.size() && row.continues[i - 1];
    const bool parent_column = i + 1 == row.level;
    if (more) {
      x += DrawOutlineBitmap(painter, rect, x, parent_column ? pictures.junction : pictures.vertical, colours.window);
    } else if (parent_column) {
      x += DrawOutlineBitmap(painter, rect, x, pictures.corner, colours.window);
    } else {
      x += kColumnWidth;
    }
  }
  const QImage& own = row.has_children ? (row.expanded ? pictures.open : pictures.closed) : pictures.leaf;
  x += DrawOutlineBitmap(painter, rect, x, own, colours.window);

  const QString text = msg::ToWidgetText(row.text);
  const QFontMetrics metrics(painter.font());
  const int tw = metrics.horizontalAdvance(text);
  const QRect text_rect(rect.left() + x + 2, rect.top(), tw, rect.height());
  painter.setPen(colours.window_text);
  if (row.focused) {
    painter.fillRect(text_rect, colours.highlight);
    painter.setPen(colours.highlight_text);
  }
  painter.drawText(QRect(text_rect.left(), rect.top(), tw + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  x += tw + 10;
  if (row.extra) DrawOutlineBitmap(painter, rect, x, *row.extra, colours.window);
  painter.restore();
}

QImage OutlinePicture(uint16_t bitmap) {
  int w = 0, h = 0;
  if (bitmap == 0 || !lexpool_bitmap_info(bitmap, &w, &h)) return {};
  const uint32_t* pixels = lexpool_bitmap_pixels(bitmap);
  if (!pixels) return {};
  // The QImage built here only refers to LEXPOOL's pixels; copy() gives the result its own memory,
  // so it does not depend on that buffer afterwards.
  return QImage(reinterpret_cast<const uchar*>(pixels), w, h, w * 4, QImage::Format_ARGB32).copy();
}

}  // namespace quill::qdeck
