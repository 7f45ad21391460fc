// The painted gauge: range handling, its text and what it paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/qt/Gauge.h"
#include "testsupport/QtApp.h"

using quill::qt::Gauge;
using quill::qt::GaugeKind;

namespace {

using quill::testing::App;

constexpr uint32_t kNavy = 0x800000;    // Windows RGB: blue in the high byte
constexpr uint32_t kYellow = 0x00FFFF;  // red and green

QImage Paint(Gauge& g) { return g.grab().toImage(); }

class GaugeTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

TEST_F(GaugeTest, IgnoresValuesOutsideTheRange) {
  Gauge g;
  for (int ok : {0, 37, 100}) {
    g.SetProgress(ok);
    EXPECT_EQ(g.Progress(), ok);
  }
  g.SetProgress(37);
  for (int bad : {-1, 101, 1000, -32768}) {
    g.SetProgress(bad);
    EXPECT_EQ(g.Progress(), 37) << bad;
  }
}

TEST_F(GaugeTest, TextIsThePercentOfABarOnly) {
  Gauge bar(GaugeKind::HorizontalBar);
  bar.SetProgress(42);
  EXPECT_EQ(bar.Text(), "42%");
  bar.SetShowText(false);
  EXPECT_EQ(bar.Text(), "");
  Gauge needle(GaugeKind::Needle);
  needle.SetProgress(42);
  EXPECT_EQ(needle.Text(), "");
}

TEST_F(GaugeTest, BarFillsFromTheLeftInTheForeColour) {
  Gauge g(GaugeKind::HorizontalBar);
  g.resize(241, 25);
  g.SetForeColor(kNavy);
  g.SetBackColor(kYellow);
  g.SetShowText(false);
  const QColor navy(0, 0, 0x80), yellow(0xFF, 0xFF, 0);
  const struct {
    int progress;
    int filled_to;  // last filled column: 239 inside the frame, from column 1
  } cases[] = {{0, 0}, {25, 59}, {50, 119}, {100, 239}};
  for (const auto& c : cases) {
    g.SetProgress(c.progress);
    QImage img = Paint(g);
    EXPECT_EQ(img.pixelColor(0, 12), QColor(Qt::black)) << c.progress;  // the frame
    if (c.progress > 0) {
      EXPECT_EQ(img.pixelColor(1, 12), navy) << c.progress;
      EXPECT_EQ(img.pixelColor(c.filled_to, 12), navy) << c.progress;
    }
    if (c.progress < 100) {
      EXPECT_EQ(img.pixelColor(c.filled_to + 1, 12), yellow) << c.progress;
      EXPECT_EQ(img.pixelColor(239, 12), yellow) << c.progress;
    }
  }
}

TEST_F(GaugeTest, BarTextReadsOverBothParts) {
  Gauge g(GaugeKind::HorizontalBar);
  g.resize(241, 25);
  g.SetForeColor(kNavy);
  g.SetBackColor(kYellow);
  g.SetProgress(50);
  QImage with_text = Paint(g);
  g.SetShowText(false);
  QImage without = Paint(g);
  // The text turns pixels of the filled half towards the back colour and
  // pixels of the empty half towards the fore colour (its edges are
  // smoothed, so a pixel counts by which colour it is nearer).
  bool yellow_on_navy = false, navy_on_yellow = false;
  for (int y = 1; y < 24; ++y)
    for (int x = 1; x < 240; ++x) {
      if (with_text.pixel(x, y) == without.pixel(x, y)) continue;
      const QColor c = with_text.pixelColor(x, y);
      if (x <= 119 && c.red() > c.blue()) yellow_on_navy = true;
      if (x > 119 && c.blue() > c.red()) navy_on_yellow = true;
    }
  EXPECT_TRUE(yellow_on_navy);
  EXPECT_TRUE(navy_on_yellow);
}

TEST_F(GaugeTest, NeedlePointsLeftUpAndRight) {
  Gauge g(GaugeKind::Needle);
  g.resize(121, 56);
  g.SetBordered(false);
  g.SetForeColor(0x0000FF);  // red
  g.SetBackColor(0xFFFFFF);
  const QColor red(0xFF, 0, 0), white(Qt::white);
  // Half way along the needle: left for 0, straight up for 50, right for 100.
  const QPoint left(30, 54), up(60, 28), right(90, 54);
  const struct {
    int progress;
    QPoint on;
    QPoint off1, off2;
  } cases[] = {{0, left, up, right}, {50, up, left, right}, {100, right, left, up}};
  for (const auto& c : cases) {
    g.SetProgress(c.progress);
    QImage img = Paint(g);
    EXPECT_EQ(img.pixelColor(c.on), red) << c.progress;
    EXPECT_EQ(img.pixelColor(c.off1), white) << c.progress;
    EXPECT_EQ(img.pixelColor(c.off2), white) << c.progress;
  }
}

}  // namespace
