// A program with Qt makes a QImage of a bitmap handle straight from the
// library's pixels, as the header says.
#include <gtest/gtest.h>

#include <QImage>

#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using quill::lexpool::test::SettingsTest;

class BitmapImage : public SettingsTest {};

TEST_F(BitmapImage, QImageOfAHandleShowsThePicture) {
  for (uint16_t h : {GETOUTLINEBITMAP(2), GETTOOLBITMAP(0), lexpool_load_bitmap_resource("slide_bitmap")}) {
    int w = 0, ht = 0;
    ASSERT_EQ(lexpool_bitmap_info(h, &w, &ht), 1);
    const uint32_t* p = lexpool_bitmap_pixels(h);
    QImage image(reinterpret_cast<const uchar*>(p), w, ht, w * 4, QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(16, 16));
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(image.pixel(x, y), p[y * w + x]) << h << " " << x << "," << y;
    EXPECT_EQ(image.pixelColor(0, 0), QColor(192, 192, 192)) << h;  // the silver background
  }
  // The corner picture: grey line down the middle, turning right at row 8.
  QImage corner(reinterpret_cast<const uchar*>(lexpool_bitmap_pixels(GETOUTLINEBITMAP(2))), 16, 16, 64,
                QImage::Format_ARGB32);
  EXPECT_EQ(corner.pixelColor(7, 0), QColor(128, 128, 128));
  EXPECT_EQ(corner.pixelColor(15, 8), QColor(128, 128, 128));
  EXPECT_EQ(corner.pixelColor(7, 12), QColor(192, 192, 192));
}

}  // namespace
