/*
 * Keeps the per-tool table of windows, paths, directories and extensions, along with the slots for
 * the bitmap handles. Defaults come first and leave every slot 0; loading then fills the slots by
 * walking each name table in step with its handle table. Release empties the slots and frees the
 * tool texts separately. The position in a table is the identity of a tool or button, so
 * reordering names changes which picture a slot holds.
 */
#include "lexpool/registry/Registry.h"

#include <cstring>

#include "lexpool/bitmaps/Bitmaps.h"
#include "lexpool/settings/Settings.h"

namespace quill::lexpool {

const char* const kButtonBitmapNames[kButtonBitmaps] = {
    "save_bitmap",     "print_bitmap",     "copy_bitmap",     "grow_bitmap",     "help_bitmap",
    "shrink_bitmap",   "autogrow_bitmap",  "resort_bitmap",   "columns_bitmap",  "maths_bitmap",
    "mutuali_bmp",     "morecols_bitmap",  "case_bitmap",     "match_bitmap",    "mark_bitmap",
    "lemmas_bitmap",   "join_bitmap",      "unjoin_bitmap",   "autojoin_bitmap", "zap_bitmap",
    "edit_bitmap",     "search_bitmap",    "replace_bitmap",  "collocs_bitmap",  "filenames_bitmap",
    "plot_bitmap",     "ruler_bitmap",     "cluster_bitmap",  "pattern_bitmap",  "links_bitmap",
    "associat_bitmap", "clumps_bitmap",    "findjoin_bitmap", "summary_bitmap",  "stats_bitmap",
    "swap_bitmap",     "notepad_bitmap",   "notes_bitmap",    "skim_bitmap",     "refresh_bitmap",
    "linescan_bitmap", "tallyrex_bitmap",  "findfile_bmp",
};

// Indexed by tool number; the null entries hold the places of tools 6, 8 and 10, so the later ones
// keep their index.
const char* const kToolBitmapNames[kTools] = {
    "tallyrex2_bitmap", "linescan2_bitmap",   "salienta2_bitmap", "qlaret_bitmap",
    "cleavon2_bitmap",  "recaster2_bitmap",   nullptr,            "relabeller2_bitmap",
    nullptr,            "glancer2_bitmap",    nullptr,
};

const char* const kOutlineBitmapNames[kOutlineBitmaps] = {"right_bitmap", "topright_bitmap", "vertical_bitmap"};

const char* const kExtraButtonBitmapNames[kExtraButtonBitmaps] = {
    "savetxt_bitmap", "saveas_bitmap", "start_bitmap", "whatnow_bitmap", "zoomin_bitmap",
    "zoomout_bitmap", nullptr,         nullptr,        nullptr,          nullptr,
};

namespace {

// Indexed by tool number as well. Tools 6 and 8 start with no extension; tool 10 has one although
// it has no picture.
constexpr const char* kDefaultExtensions[kTools] = {".LST", ".CNC", ".KWS", ".QLT", ".CLV", ".RCS",
                                                    "",     ".RLB", "",     ".GLN", ".FMG"};

// Both arrays share N, so a name table whose length differs from its slots does not compile.
template <std::size_t N>
void LoadTable(uint16_t (&slots)[N], const char* const (&names)[N]) {
  for (std::size_t i = 0; i < N; ++i) slots[i] = names[i] != nullptr ? LoadBitmapResource(names[i]) : 0;
}

// DeleteObject of every non-zero slot: the pictures are the library's
// constant data, so deleting is dropping the handle.
template <std::size_t N>
void DeleteTable(uint16_t (&slots)[N]) {
  for (uint16_t& h : slots) h = 0;
}

}  // namespace

// Overwrites the text pointers without freeing them, so it suits a registry that owns no texts
// yet; otherwise ReleaseToolTexts has to run first.
void SetRegistryDefaults(TRegistryState& r) {
  for (int t = 0; t < kTools; ++t) {
    r.Wnd[t] = 0;
    r.FullToolName[t] = nullptr;
    r.DefaultDir[t] = nullptr;
    SetFixedText(r.ToolExtension[t], kToolExtensionCapacity, kDefaultExtensions[t]);
  }
  std::memset(r.ButtonBitmaps, 0, sizeof r.ButtonBitmaps);
  std::memset(r.ToolBitmaps, 0, sizeof r.ToolBitmaps);
  std::memset(r.OutlineBitmaps, 0, sizeof r.OutlineBitmaps);
  std::memset(r.ExtraButtonBitmaps, 0, sizeof r.ExtraButtonBitmaps);
}

void LoadRegistryBitmaps(TRegistryState& r) {
  LoadTable(r.ButtonBitmaps, kButtonBitmapNames);
  LoadTable(r.ToolBitmaps, kToolBitmapNames);
  LoadTable(r.OutlineBitmaps, kOutlineBitmapNames);
  LoadTable(r.ExtraButtonBitmaps, kExtraButtonBitmapNames);
}

// Goes through the tables in the reverse of the loading order. LoadRegistryBitmaps can fill them
// again afterwards.
void ReleaseRegistryBitmaps(TRegistryState& r) {
  DeleteTable(r.ExtraButtonBitmaps);
  DeleteTable(r.OutlineBitmaps);
  DeleteTable(r.ToolBitmaps);
  DeleteTable(r.ButtonBitmaps);
}

// Window handles and extensions are left as they are.
void ReleaseToolTexts(TRegistryState& r) {
  for (int t = 0; t < kTools; ++t) {
    FreeHeapText(r.FullToolName[t]);
    FreeHeapText(r.DefaultDir[t]);
  }
}

void SetExtension(char* field, const char* ext) {
  if (ext == nullptr || ext[0] == '\0') return;
  // The extra zeroed byte keeps value terminated even when strncpy copies a full 4 characters.
  char value[kToolExtensionCapacity + 1] = {};
  // A dot anywhere counts, not just in front: "a.bcd" is stored as "a.bc".
  if (std::strchr(ext, '.') != nullptr) {
    std::strncpy(value, ext, kToolExtensionCapacity);
  } else {
    // The dot takes one of the 4 places, so "html" becomes ".htm".
    value[0] = '.';
    std::strncpy(value + 1, ext, kToolExtensionCapacity - 1);
  }
  SetFixedText(field, kToolExtensionCapacity, value);
}

}  // namespace quill::lexpool
