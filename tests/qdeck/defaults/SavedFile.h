// Reading back what the save wrote: the raw value of a key (the bytes after
// the first '=' of its line in the first section of that name) and lines
// with their line ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quill::qdeck::test {

struct RawLine {
  std::string text, eol;
};
std::vector<RawLine> SplitLines(const std::string& bytes);

// The sections of the file in order (names as written between brackets).
std::vector<std::string> SectionNames(const std::string& bytes);

// The value of key in section, as written (untrimmed); nullopt when absent.
std::optional<std::string> RawValue(const std::string& bytes, const std::string& section, const std::string& key);

// The lines of the file that are not keys in `written` (section + "\n" + key,
// ASCII case folded), in order with their line ends.
std::vector<RawLine> LinesOutside(const std::string& bytes, const std::vector<std::string>& written);

}  // namespace quill::qdeck::test
