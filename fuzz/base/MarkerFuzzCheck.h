// Checks shared by the marker fuzz targets.
#pragma once

#include <cstring>
#include <string>

#include "base/Markers.h"
#include "fuzz/support/FuzzCheck.h"

namespace quill::fuzz {

// A conversion result: at most 50 characters and a NUL inside the 51 bytes.
inline std::string CheckedResult(const char* r) {
  QUILL_FUZZ_CHECK(r != nullptr);
  const std::size_t n = strnlen(r, kMarkerMaxLength + 1);
  QUILL_FUZZ_CHECK(n <= static_cast<std::size_t>(kMarkerMaxLength));
  return std::string(r, n);
}

inline bool HasAny(const std::string& s, const char* chars) {
  return s.find_first_of(chars, 0, std::strlen(chars)) != std::string::npos;
}

// A display text of at most 50 characters without line breaks, tabs or
// stored wildcard codes comes back unchanged through the stored form.
inline bool DisplayRoundTripHolds(const std::string& display) {
  static const char kStoredOnly[] = {'\r', '\n', '\t', kWildStar, kWildAny, kWildDigit, 0};
  return display.size() <= static_cast<std::size_t>(kMarkerMaxLength) && !HasAny(display, kStoredOnly);
}

}  // namespace quill::fuzz
