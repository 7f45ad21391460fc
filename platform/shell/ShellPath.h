// The Linux file that a name given to the shell or to help stands for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill::shell {

// Resolves `name` to a Linux path:
// - a Linux path (starting with '/') is taken as it is;
// - a DOS path with a drive (C:\TEXTS\A.TXT) or from the drive's root goes
//   through the DOS view of the files;
// - a relative name is taken within `directory` (itself resolved the same
//   way), or within the current folder when `directory` is empty.
// nullopt when the name is empty or names no drive that the view knows.
std::optional<std::string> ResolvePath(std::string_view name, std::string_view directory = {});

}  // namespace quill::shell
