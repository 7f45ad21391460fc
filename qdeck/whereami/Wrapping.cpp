/*
 * Breaks a text into lines at blanks, and draws or measures it. WrapLayout does the arithmetic
 * through a width function and knows nothing of fonts; DrawWrapped feeds it real font metrics and
 * paints the pieces it returns. Both modes run the same layout, so a measured height agrees with
 * the drawn one.
 */
#include "qdeck/whereami/Wrapping.h"

#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck::tips {

namespace {
constexpr int kLineStart = 2;
}

// With one unit per character, right = 10 and x = 2, "one two three" has a room of 8: "one two" is
// placed at x = 2, then "three" on the next line, leaving x = 7. Empty text leaves x and y alone
// and returns y + line_height.
int WrapLayout(const std::function<int(const std::string&)>& width, int line_height, int right, int& x, int& y,
               const std::string& text, std::vector<TWrapPiece>* pieces) {
  std::string rest = text;
  while (!rest.empty()) {
    const int room = right - x;
    const int whole = width(rest);
    if (whole <= room) {
      if (pieces) pieces->push_back({x, y, rest, false});
      x += whole;
      break;
    }
    // The last blank with the text before it fitting.
    std::size_t cut = std::string::npos;
    for (std::size_t i = rest.size(); i-- > 0;) {
      if (rest[i] == ' ' && width(rest.substr(0, i)) <= room) {
        cut = i;
        break;
      }
    }
    if (cut != std::string::npos) {
      const std::string part = rest.substr(0, cut);
      if (pieces && !part.empty()) pieces->push_back({x, y, part, false});
      y += line_height;
      // This value survives only if the blank ended the text; otherwise x goes back to the line
      // start below.
      x += width(rest.substr(0, cut + 1));
      rest.erase(0, cut + 1);
      if (!rest.empty()) x = kLineStart;
      continue;
    }
    // The loop ends because this branch cannot run twice in a row: x is then at kLineStart, and
    // the next pass must use up some text.
    if (x > kLineStart) {
      // Not even the first word fits after what stands on this line.
      y += line_height;
      x = kLineStart;
      continue;
    }
    // A word wider than the whole room: a line of its own, cut at the limit.
    const std::size_t blank = rest.find(' ');
    const std::string word = rest.substr(0, blank);
    if (pieces) pieces->push_back({x, y, word, true});
    y += line_height;
    rest.erase(0, blank == std::string::npos ? rest.size() : blank + 1);
    x = kLineStart;
  }
  return y + line_height;
}

// x and y move on even when only measuring, so pass copies if the same text is to be drawn
// afterwards.
int DrawWrapped(QPainter* painter, const QFontMetrics& metrics, int right, int& x, int& y, const std::string& text) {
  auto width = [&](const std::string& s) { return metrics.horizontalAdvance(msg::ToWidgetText(s)); };
  std::vector<TWrapPiece> pieces;
  const int bottom = WrapLayout(width, metrics.height(), right, x, y, text, painter ? &pieces : nullptr);
  if (painter) {
    for (const TWrapPiece& p : pieces) {
      const QString s = msg::ToWidgetText(p.text);
      const int w = metrics.horizontalAdvance(s);
      const QRect box(p.x, p.y, p.clipped ? std::max(0, right - p.x) : w, metrics.height());
      // Clips are intersected, which respects the caller's own clip; without the restore, each
      // piece would also be cut by the boxes of those before it.
      painter->save();
      painter->setClipRect(box, Qt::IntersectClip);
      painter->fillRect(QRect(p.x, p.y, w, metrics.height()), painter->background());
      painter->drawText(QPoint(p.x, p.y + metrics.ascent()), s);
      painter->restore();
    }
  }
  return bottom;
}

}  // namespace quill::qdeck::tips
