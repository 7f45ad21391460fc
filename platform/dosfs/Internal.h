// Shared pieces of the dosfs units.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/DosFs.h"

namespace quill::dosfs::internal {

inline char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool EqualFolded(std::string_view a, std::string_view b);

// A DOS path taken apart: drive letter, components ("." and ".." resolved)
// from the drive's root. False when it is not a DOS path (unknown drive, a
// component that a DOS path cannot hold, a wildcard unless allowed in the
// last component).
struct DosParts {
  char drive = 0;
  std::string root;  // the drive's Linux folder
  std::vector<std::string> components;
};
bool SplitDosPath(std::string_view dos_path, bool wildcard_in_last, DosParts* out);

// Resolves the components on the file system (see DosFs.h).
// Dir and Name joined with one "/".
std::string JoinLinux(const std::string& dir, const std::string& name);
std::string ResolveParts(const DosParts& parts);

// DOS attributes from a stat of the path (see AttributesOfLinuxPath).
uint8_t AttributesFromStat(const std::string& linux_path, std::string_view name, const struct stat& st);

// Lexically normalised absolute Linux path.
std::string NormaliseLinux(std::string_view path);

// The drive of a letter (a copy); false when the table has none.
bool FindDrive(char letter, Drive* out);

// The current folder of a drive as components below its root.
std::vector<std::string> CurrentComponents(char letter);

}  // namespace quill::dosfs::internal
