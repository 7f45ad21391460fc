/*
 * Turns marker texts from the display form into the stored form and back, and maps code pages and
 * sort families to character set numbers. A conversion copies at most 50 characters into a local
 * string, replaces there and publishes the result in the thread's buffer. As the input is copied
 * first, it may itself point into that buffer.
 */
#include "base/Markers.h"

#include <array>
#include <cstring>
#include <string>

namespace quill {
namespace {

constexpr std::size_t kMaxMarker = 50;

// The result buffer shared by both conversions: 50 characters and a NUL.
thread_local std::array<char, kMaxMarker + 1> marker_buffer{};

std::string FirstChars(const char* s) {
  if (s == nullptr) return {};
  return std::string(s, strnlen(s, kMaxMarker));
}

const char* Publish(const std::string& text) {
  marker_buffer.fill('\0');
  const std::size_t n = text.size() < kMaxMarker ? text.size() : kMaxMarker;
  std::memcpy(marker_buffer.data(), text.data(), n);
  return marker_buffer.data();
}

void ReplaceAll(std::string& t, const std::string& from, const std::string& to) {
  std::size_t at = 0;
  while ((at = t.find(from, at)) != std::string::npos) {
    t.replace(at, from.size(), to);
    // Going on behind the replacement keeps it from being searched again.
    at += to.size();
  }
}

// Puts short in place of the len characters at at; when the whole long form
// still ends within the 50 characters, the rest follows it and the text is
// cut back to 50.
std::size_t ExpandAt(std::string& t, std::size_t at, std::size_t len, const std::string& short_form,
                     const std::string& rest) {
  t.replace(at, len, short_form);
  std::size_t end = at + short_form.size();
  // A tab at 45 becomes "<Tab>" and ends at 50; at 46 only "<" goes in, which leaves the length
  // unchanged.
  if (end + rest.size() <= kMaxMarker) {
    t.insert(end, rest);
    end += rest.size();
    if (t.size() > kMaxMarker) t.resize(kMaxMarker);
  }
  return end;
}

}  // namespace

const char* DisplayToMarker(const char* s) {
  std::string t = FirstChars(s);
  static constexpr std::pair<char, char> kWild[] = {{'*', kWildStar}, {'?', kWildAny}, {'#', kWildDigit}};
  for (const auto& [display, stored] : kWild) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      // A wildcard character stays literal as the first character or next to a double quote: "a*b"
      // is converted, "*ab" is not.
      if (t[i] != display || i == 0) continue;
      if (t[i - 1] == '"' || (i + 1 < t.size() && t[i + 1] == '"')) continue;
      t[i] = stored;
    }
  }
  // These replacements only shrink the text, so it stays within 50 characters; a tag cut off by
  // that limit isn't recognised.
  ReplaceAll(t, "<Enter>", "\r\n");
  ReplaceAll(t, "<Tab>", "\t");
  return Publish(t);
}

const char* MarkerToDisplay(const char* s) {
  std::string t = FirstChars(s);
  for (char& c : t) {
    if (c == kWildStar) c = '*';
    else if (c == kWildAny) c = '?';
    else if (c == kWildDigit) c = '#';
  }
  for (std::size_t at = 0; (at = t.find("\r\n", at)) != std::string::npos;) at = ExpandAt(t, at, 2, "<E", "nter>");
  for (std::size_t at = 0; (at = t.find('\t', at)) != std::string::npos;) at = ExpandAt(t, at, 1, "<", "Tab>");
  return Publish(t);
}

uint8_t CodePageToCharset(uint16_t code_page) {
  switch (code_page) {
    case 8:
    case 866:
    case 1251:
      return 204;
    case 737:
    case 1253:
      return 161;
    case 771:
    case 1257:
      return 186;
    case 1250:
      return 238;
    case 1254:
      return 162;
    default:
      return 0;
  }
}

uint8_t SortFamilyToCharset(uint8_t family) {
  static constexpr uint8_t kCharsets[] = {0, 161, 204, 238, 186, 162};
  // The entries are one byte each, so sizeof gives their number; a family of 6 or more gives 0.
  return family < sizeof kCharsets ? kCharsets[family] : 0;
}

}  // namespace quill
