/*
 * Checks the first bytes of a file for an SZDD header and derives the installed name from the
 * character stored there; without a header the name stays as it is.
 */
#include "setup/SzddFormat.h"

namespace quill::setup {

namespace {
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
}  // namespace

std::optional<SzddHeader> ParseSzddHeader(std::string_view start) {
  if (start.size() < kSzddHeaderSize || start.substr(0, kSzddSignature.size()) != kSzddSignature) return std::nullopt;
  if (start[8] != 'A') return std::nullopt;
  SzddHeader h;
  h.missing_char = start[9];
  // Highest byte first: bytes 00 01 00 00 give 256. The cast keeps bytes from 0x80 up from going
  // negative.
  for (int i = 3; i >= 0; --i) h.length = (h.length << 8) | static_cast<unsigned char>(start[10 + i]);
  return h;
}

std::string ExpandedName(std::string_view source_name, const std::optional<SzddHeader>& header) {
  std::string name(source_name);
  if (!header || header->missing_char == 0 || name.empty() || name.back() != '_') return name;
  char c = header->missing_char;
  // The first i-- steps over the final '_'; non-letters are skipped, so "SETUP.EX_" with 'e'
  // becomes "SETUP.EXE".
  for (std::size_t i = name.size() - 1; i-- > 0;) {
    if (IsUpper(name[i])) {
      if (IsLower(c)) c = static_cast<char>(c - 'a' + 'A');
      break;
    }
    if (IsLower(name[i])) {
      if (IsUpper(c)) c = static_cast<char>(c - 'A' + 'a');
      break;
    }
  }
  name.back() = c;
  return name;
}

}  // namespace quill::setup
