#include "base/Genutils.h"

namespace quill {

int32_t MaxLong(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }

std::string RightChars(const std::string& s, uint16_t n) {
  return s.size() <= n ? s : s.substr(s.size() - n);
}

void AddBackslash(std::string& s) {
  if (s.empty() || s.back() != '\\') s.push_back('\\');
}

void RemoveBackslash(std::string& s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
}

}  // namespace quill
