/*
 * Turns pictures written as palette letters into ARGB pixels and finds them by name or handle. A
 * handle is the table index plus one, which leaves 0 for "no picture", so reordering the table
 * changes what existing handles mean. Static assertions check the table while compiling, and all
 * pictures are decoded together when the first known handle is looked up. The exported functions
 * at the end only wrap the look-ups.
 */
#include "lexpool/bitmaps/Bitmaps.h"

#include <array>
#include <cstring>
#include <strings.h>

#include "lexpool/include/lexpool.h"

namespace quill::lexpool {

namespace {

struct PaletteEntry {
  char letter;
  uint32_t argb;
};

struct BitmapSource {
  const char* name;
  int width;
  int height;
  const char* rows;  // width * height palette letters
};

#include "lexpool/bitmaps/BitmapData.inc"

static_assert(sizeof kBitmapSources / sizeof kBitmapSources[0] == kBitmapResources);

// Each decoded picture takes this many slots, whatever its own size.
constexpr int kMaxPixels = 16 * 16;

// Every picture has its size's worth of letters, each one of the palette.
constexpr bool SourcesSound() {
  for (const BitmapSource& b : kBitmapSources) {
    if (b.width < 1 || b.height < 1 || b.width * b.height > kMaxPixels) return false;
    // Counts up to the terminator, so rows that are too short or too long both fail the comparison
    // below.
    int n = 0;
    for (; b.rows[n] != '\0'; ++n) {
      bool in_palette = false;
      for (const PaletteEntry& e : kPalette) in_palette = in_palette || e.letter == b.rows[n];
      if (!in_palette) return false;
    }
    if (n != b.width * b.height) return false;
  }
  return true;
}
static_assert(SourcesSound(), "a picture's rows do not match its size or palette");

// Each picture as ARGB, decoded once per process.
struct Decoded {
  // Pixels are packed by the picture's own width, not by 16: in a picture 8 wide, column 1 of row
  // 2 is at 2 * 8 + 1 = 17.
  std::array<std::array<uint32_t, kMaxPixels>, kBitmapResources> pixels{};

  Decoded() {
    for (int i = 0; i < kBitmapResources; ++i) {
      const BitmapSource& b = kBitmapSources[i];
      for (int p = 0; p < b.width * b.height && p < kMaxPixels; ++p) {
        uint32_t argb = 0;
        for (const PaletteEntry& e : kPalette)
          if (e.letter == b.rows[p]) argb = e.argb;
        pixels[static_cast<std::size_t>(i)][static_cast<std::size_t>(p)] = argb;
      }
    }
  }
};

const Decoded& Pictures() {
  // Built on the first call and never changed, so pixel pointers handed out stay good while the
  // program runs.
  static const Decoded decoded;
  return decoded;
}

}  // namespace

uint16_t LoadBitmapResource(const char* name) {
  if (name == nullptr) return 0;
  for (int i = 0; i < kBitmapResources; ++i)
    if (strcasecmp(kBitmapSources[i].name, name) == 0) return static_cast<uint16_t>(i + 1);
  return 0;
}

bool PictureOfBitmap(uint16_t handle, BitmapPicture* picture) {
  BitmapPicture p;
  // The lower bound matters as much as the upper: handle 0 would index the table at -1.
  bool known = handle >= 1 && handle <= kBitmapResources;
  if (known) {
    const BitmapSource& b = kBitmapSources[handle - 1];
    p.width = b.width;
    p.height = b.height;
    p.argb = Pictures().pixels[handle - 1u].data();
  }
  if (picture != nullptr) *picture = p;
  return known;
}

}  // namespace quill::lexpool

namespace lp = quill::lexpool;

// For an unknown handle p keeps its defaults, so width and height are written as 0.
int lexpool_bitmap_info(uint16_t Bitmap, int* Width, int* Height) {
  lp::BitmapPicture p;
  bool known = lp::PictureOfBitmap(Bitmap, &p);
  if (Width != nullptr) *Width = p.width;
  if (Height != nullptr) *Height = p.height;
  return known ? 1 : 0;
}

// The result of the look-up can be ignored because argb stays null for an unknown handle. The
// pixels are shared; the caller must not free them.
const uint32_t* lexpool_bitmap_pixels(uint16_t Bitmap) {
  lp::BitmapPicture p;
  lp::PictureOfBitmap(Bitmap, &p);
  return p.argb;
}

uint16_t lexpool_load_bitmap_resource(const char* Name) { return lp::LoadBitmapResource(Name); }
