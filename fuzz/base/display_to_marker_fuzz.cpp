/*
 * Turns arbitrary bytes, taken as a display text, into the stored form and back, and checks the
 * lengths and, for texts that qualify, that the same text returns.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/base/MarkerFuzzCheck.h"

using quill::fuzz::CheckedResult;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);  // cut at its first NUL by the C string
  const std::string display = input.c_str();
  const std::string stored = CheckedResult(quill::DisplayToMarker(input.c_str()));
  // Storing may only shorten: "<Tab>" has five characters, its TAB one.
  QUILL_FUZZ_CHECK(stored.size() <= display.size());
  const std::string back = CheckedResult(quill::MarkerToDisplay(stored.c_str()));
  if (quill::fuzz::DisplayRoundTripHolds(display)) QUILL_FUZZ_CHECK(back == display);
  return 0;
}
