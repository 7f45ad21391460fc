// Word wrapping of the ideas: text laid out from a position to a right
// limit, broken at blanks. A word wider than the whole room gets a line of
// its own and is cut at the limit, so wrapping always ends.
#pragma once

#include <QFontMetrics>
#include <QPainter>
#include <functional>
#include <string>
#include <vector>

namespace quill::qdeck::tips {

// One piece drawn at (x, y); clipped: cut at the right limit.
struct TWrapPiece {
  int x = 0, y = 0;
  std::string text;
  bool clipped = false;
};

// The layout over a width function and a line height. x and y move on as
// they would after drawing; the result is the bottom (y + line height).
int WrapLayout(const std::function<int(const std::string&)>& width, int line_height, int right, int& x, int& y,
               const std::string& text, std::vector<TWrapPiece>* pieces);

// Draws (painter not null) or only measures the text with the font's
// metrics; pieces are drawn with the painter's pen and opaque background,
// each clipped to the right limit.
int DrawWrapped(QPainter* painter, const QFontMetrics& metrics, int right, int& x, int& y, const std::string& text);

}  // namespace quill::qdeck::tips
