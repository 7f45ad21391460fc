// Files of tests: whole files, lines, tab-separated fields and NUL-separated
// items.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quill::testing {

// The file's bytes ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& path);

// Writes bytes as the whole file, making its folder first; with perms, the
// file gets them.
void WriteText(const std::filesystem::path& path, const std::string& bytes,
               std::optional<std::filesystem::perms> perms = std::nullopt);

// The file's lines, without their LF.
std::vector<std::string> ReadLines(const std::filesystem::path& path);

// The tab-separated fields of a line; a tab at its end gives an empty last
// field.
std::vector<std::string> Fields(const std::string& line);

// Items separated by NUL bytes.
std::vector<std::string> SplitNul(const std::string& text);

}  // namespace quill::testing
