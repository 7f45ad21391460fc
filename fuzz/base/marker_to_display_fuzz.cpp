#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/base/MarkerFuzzCheck.h"

using quill::fuzz::CheckedResult;

namespace {

// The length of the display form before any cut: "<Enter>" for each CR LF,
// "<Tab>" for each TAB.
std::size_t FullDisplayLength(const std::string& stored) {
  std::size_t n = stored.size();
  for (std::size_t at = 0; (at = stored.find("\r\n", at)) != std::string::npos; at += 2) n += 5;
  for (char c : stored) n += c == '\t' ? 4 : 0;
  return n;
}

bool IsWildCode(char c) { return c == quill::kWildStar || c == quill::kWildAny || c == quill::kWildDigit; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string stored = input.c_str();
  const std::string display = CheckedResult(quill::MarkerToDisplay(input.c_str()));
  const std::string again = CheckedResult(quill::DisplayToMarker(display.c_str()));
  QUILL_FUZZ_CHECK(again.size() <= display.size());
  // Back to the same stored text when nothing was cut and the stored text
  // holds nothing that the display form would keep literal.
  const bool reversible = stored.size() <= 50 && !quill::fuzz::HasAny(stored, "*?#\"<") &&
                          !(stored.size() > 0 && IsWildCode(stored[0])) && FullDisplayLength(stored) <= 50;
  if (reversible) QUILL_FUZZ_CHECK(again == stored);
  return 0;
}
