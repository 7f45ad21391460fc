// The library's bitmap resources: 62 small pictures compiled into the
// library (drawn by draw_bitmaps.py). A bitmap handle is the resource's
// number plus one, the same in every process, so a handle kept in the store
// means the same picture in every program.
#pragma once

#include <cstdint>

namespace quill::lexpool {

inline constexpr int kBitmapResources = 62;

// LoadBitmap of the library's own resources: the handle of the named
// picture, 0 when there is none of that name (names compare ignoring case).
uint16_t LoadBitmapResource(const char* name);

struct BitmapPicture {
  int width = 0;
  int height = 0;
  const uint32_t* argb = nullptr;  // width * height pixels, top row first
};

// The picture of a handle; false (and an empty picture) for 0 and for a
// number that names no picture.
bool PictureOfBitmap(uint16_t handle, BitmapPicture* picture);

}  // namespace quill::lexpool
