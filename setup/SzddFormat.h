// The compressed file format of the installation set: an SZDD header (the
// signature, the method 'A', the last character of the file's name or 0,
// the expanded length, little-endian) and LZSS data over a 4 KiB window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill::setup {

inline constexpr std::string_view kSzddSignature{"SZDD\x88\xF0\x27\x33", 8};
inline constexpr std::size_t kSzddHeaderSize = 14;

struct SzddHeader {
  char missing_char = 0;  // 0: not stored
  uint32_t length = 0;    // bytes once expanded
};

// The header at the start of a file; nullopt when it is not SZDD (too short,
// another signature or another method).
std::optional<SzddHeader> ParseSzddHeader(std::string_view start);

// The name a file is installed under: when the header stores a character and
// the name ends in '_', that character replaces it, in the case of the
// name's last letter before it; else the name itself.
std::string ExpandedName(std::string_view source_name, const std::optional<SzddHeader>& header);

}  // namespace quill::setup
