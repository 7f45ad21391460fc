// Texts the crash tests and their peer recognise whole: "<kind><id>-<n>-"
// with a filler whose length varies, then "#" and a checksum of all before.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace quill::lexpool::test {

// What the test sets before the storm and every writer checks: a store
// started afresh would have lost them.
inline constexpr uint16_t kSentinelWord = 4242;
inline constexpr const char* kSentinelFont = "Courier New,10";
inline constexpr int16_t kStopWords = 30;

inline uint32_t TextChecksum(const char* s, std::size_t n) {
  uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
  return h;
}

inline std::string CheckedText(const char* kind, long id, long n) {
  char buf[96];
  int len = std::snprintf(buf, sizeof buf, "%s%ld-%ld-", kind, id, n);
  int filler = static_cast<int>(n % 23);
  for (int i = 0; i < filler; ++i) buf[len++] = static_cast<char>('A' + (n + i) % 26);
  std::snprintf(buf + len, sizeof buf - static_cast<std::size_t>(len), "#%08X",
                TextChecksum(buf, static_cast<std::size_t>(len)));
  return buf;
}

// True when s is a text of CheckedText, whole.
inline bool WholeText(const char* s) {
  if (!s) return false;
  const char* hash = std::strrchr(s, '#');
  if (!hash || std::strlen(hash) != 9) return false;
  char want[16];
  std::snprintf(want, sizeof want, "#%08X", TextChecksum(s, static_cast<std::size_t>(hash - s)));
  return std::strcmp(hash, want) == 0;
}

}  // namespace quill::lexpool::test
