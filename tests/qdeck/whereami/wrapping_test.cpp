// Wrapping over fixed widths (10 pixels a character, lines 10 high): breaks
// at blanks, continues where a part ended, and a word wider than the room
// on a line of its own, cut at the limit.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "qdeck/whereami/Wrapping.h"

namespace quill::qdeck::tips {
namespace {

int Width(const std::string& s) { return static_cast<int>(s.size()) * 10; }

struct WrapCase {
  const char* name;
  const char* text;
  int right, x;
  std::vector<TWrapPiece> pieces;
  int end_x, end_y, bottom;
};

TEST(WrapLayoutTest, LaysOutPiecesLineByLine) {
  const WrapCase cases[] = {
      {"fits", "ab cd", 100, 2, {{2, 0, "ab cd", false}}, 52, 0, 10},
      {"breaks at the last blank that fits", "ab cd ef", 62, 2, {{2, 0, "ab cd", false}, {2, 10, "ef", false}}, 22, 10,
       20},
      {"continues after an earlier part", "cd ef", 62, 32, {{32, 0, "cd", false}, {2, 10, "ef", false}}, 22, 10, 20},
      {"a leading blank breaks the line at once", " cdefgh", 62, 32, {{2, 10, "cdefgh", false}}, 62, 10, 20},
      {"a word too wide for what is left starts a line", "abcde", 62, 32, {{2, 10, "abcde", false}}, 52, 10, 20},
      {"a word too wide for any line is cut on its own line", "ab abcdefghij cd", 62, 2,
       {{2, 0, "ab", false}, {2, 10, "abcdefghij", true}, {2, 20, "cd", false}}, 22, 20, 30},
      {"a too-wide word at the end", "abcdefghij", 42, 2, {{2, 0, "abcdefghij", true}}, 2, 10, 20},
      {"a trailing blank ends the text on its line", "ab cd ", 52, 2, {{2, 0, "ab cd", false}}, 62, 10, 20},
      {"no room at all still ends", "ab cd", 0, 2, {{2, 0, "ab", true}, {2, 10, "cd", true}}, 2, 20, 30},
      {"empty", "", 50, 2, {}, 2, 0, 10},
  };
  for (const WrapCase& c : cases) {
    int x = c.x, y = 0;
    std::vector<TWrapPiece> pieces;
    const int bottom = WrapLayout(Width, 10, c.right, x, y, c.text, &pieces);
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.name;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].x, c.pieces[i].x) << c.name << " " << i;
      EXPECT_EQ(pieces[i].y, c.pieces[i].y) << c.name << " " << i;
      EXPECT_EQ(pieces[i].text, c.pieces[i].text) << c.name << " " << i;
      EXPECT_EQ(pieces[i].clipped, c.pieces[i].clipped) << c.name << " " << i;
    }
    EXPECT_EQ(x, c.end_x) << c.name;
    EXPECT_EQ(y, c.end_y) << c.name;
    EXPECT_EQ(bottom, c.bottom) << c.name;
  }
}

// Drawn with a real font: nothing of a word too wide lands right of the limit.
TEST(DrawWrappedTest, AWordTooWideIsCutAtTheLimit) {
  static int argc = 1;
  static char name[] = "qdeck_whereami_wrapping_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  const std::string text = "ab WWWWWWWWWWWWWWWWWWWW cd";
  QImage image(200, 4 * metrics.height(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  int x = 2, y = 0, mx = 2, my = 0;
  {
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    EXPECT_EQ(DrawWrapped(&p, metrics, 60, x, y, text), 3 * metrics.height());
  }
  // Measuring gives the same.
  EXPECT_EQ(DrawWrapped(nullptr, metrics, 60, mx, my, text), 3 * metrics.height());
  EXPECT_EQ(mx, x);
  EXPECT_EQ(my, y);
  // The long word's line: ink left of the limit, none right of it.
  int inked_left = 0, inked_right = 0;
  for (int row = metrics.height(); row < 2 * metrics.height(); ++row)
    for (int col = 0; col < 200; ++col)
      if (QColor(image.pixel(col, row)) != QColor(Qt::white)) ++(col < 60 ? inked_left : inked_right);
  EXPECT_GT(inked_left, 0);
  EXPECT_EQ(inked_right, 0);
}

}  // namespace
}  // namespace quill::qdeck::tips
