// What setup installs: the 27 files of the installation set, each in one of
// the eight groups that the main window's check boxes select.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quill::setup {

// The groups, by code.
enum TInstallGroup : uint16_t {
  kGroupController = 0,
  kGroupLinescan = 1,
  kGroupSalienta = 2,
  kGroupTallyrex = 3,
  kGroupDefaults = 4,
  kGroupUtilities = 5,
  kGroupSamples = 6,
  kGroupDocs = 7,
};
inline constexpr int kGroupCount = 8;

struct TInstallEntry {
  // The source's name in setup's folder, reached through the DOS view (case
  // folded; "QDECK.EXE" reaches the executable "qdeck").
  std::string_view file;
  uint16_t group;
};

inline constexpr int kInstallCount = 27;
extern const std::array<TInstallEntry, kInstallCount> kInstallTable;

// The check box of a group.
struct TGroupCheck {
  std::string_view object_name;
  std::string_view caption;
  std::string_view hint;
};
extern const std::array<TGroupCheck, kGroupCount> kGroupChecks;

// The row whose file is the defaults file: renamed to .old before a fresh
// copy replaces it.
inline constexpr uint16_t kRenamedGroup = kGroupDefaults;

}  // namespace quill::setup
