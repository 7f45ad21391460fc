// The tool registry: start-up defaults, the bitmap tables, CLEARUPHEAP's
// steps and the extension rule. Called under the store's lock.
#pragma once

#include <cstddef>

#include "lexpool/registry/RegistryState.h"

namespace quill::lexpool {

// Window handles 0, paths and directories absent, the default extensions.
void SetRegistryDefaults(TRegistryState& r);

// Fills the four bitmap tables from the library's resources; a name that
// cannot be loaded leaves its slot 0.
void LoadRegistryBitmaps(TRegistryState& r);

// CLEARUPHEAP steps 1 and 2: every bitmap slot becomes 0.
void ReleaseRegistryBitmaps(TRegistryState& r);

// CLEARUPHEAP step 3, the per-tool part: paths and directories freed.
void ReleaseToolTexts(TRegistryState& r);

// The extension rule of SETTOOLEXTENSION and SETKWDBEXTENSION into a fixed
// text of capacity 4: null or "" leaves it unchanged; a value holding "."
// is stored cut to 4 characters; otherwise "." and its first 3 characters.
void SetExtension(char* field, const char* ext);

// The resource names of the tables, in slot order (nullptr: no picture).
extern const char* const kButtonBitmapNames[kButtonBitmaps];
extern const char* const kToolBitmapNames[kTools];
extern const char* const kOutlineBitmapNames[kOutlineBitmaps];
extern const char* const kExtraButtonBitmapNames[kExtraButtonBitmaps];

}  // namespace quill::lexpool
