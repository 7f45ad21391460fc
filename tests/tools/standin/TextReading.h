// What the stand-in does with the chosen texts (commands 258 and 277).
#pragma once

#include <string>

namespace standin {

// Logs the text collection, one line per text:
//   text <tool> <n> size <size> [read ...] name <full name>
// and reads each text through the library's reader when it has one; then
//   texts <tool> count <n> time <t>
void ReadChosenTexts(const std::string& tool);

// FNV-1a, 64 bits, over `size` bytes, continuing from `hash`.
constexpr unsigned long long kFnvStart = 14695981039346656037ull;
unsigned long long Fnv1a(const unsigned char* data, size_t size, unsigned long long hash = kFnvStart);

}  // namespace standin
