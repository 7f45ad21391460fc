// The tool registry's part of the store: per-tool tables and the bitmap
// tables. Plain data (it lives in the shared segment). The calling tool,
// current list and entries, grid headings, button options and the
// keywords-database extension are fields of the settings root.
#pragma once

#include <cstdint>

namespace quill::lexpool {

inline constexpr int kTools = 11;  // TToolNumber 0..10
inline constexpr int kToolExtensionCapacity = 4;
inline constexpr int kButtonBitmaps = 43;       // slots 0..42
inline constexpr int kOutlineBitmaps = 3;       // slots 1..3
inline constexpr int kExtraButtonBitmaps = 10;  // slots 1..10, 1..6 loaded

struct TRegistryState {
  uint16_t Wnd[kTools];           // main window handles, 0 while not running
  char* FullToolName[kTools];     // heap texts, nullptr while absent
  char* DefaultDir[kTools];       // heap texts, upper case, no trailing "\"
  char ToolExtension[kTools][kToolExtensionCapacity + 1];
  uint16_t ButtonBitmaps[kButtonBitmaps];
  uint16_t ToolBitmaps[kTools];
  uint16_t OutlineBitmaps[kOutlineBitmaps];          // slot i at [i - 1]
  uint16_t ExtraButtonBitmaps[kExtraButtonBitmaps];  // slot i at [i - 1]
};

}  // namespace quill::lexpool
