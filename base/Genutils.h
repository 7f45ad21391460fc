// Genutils: small string, number, path, date and system operations.
#pragma once

#include <cstdint>
#include <string>

namespace quill {

int32_t MaxLong(int32_t a, int32_t b);
int32_t MinLong(int32_t a, int32_t b);

// The last n characters of s; all of s when it is shorter.
std::string RightChars(const std::string& s, uint16_t n);

// Appends "\" unless s already ends with one (an empty s becomes "\").
void AddBackslash(std::string& s);
// Drops one "\" from the end of s.
void RemoveBackslash(std::string& s);

}  // namespace quill
