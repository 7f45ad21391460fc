/*
 * Converts between the bytes of single-byte code pages and Unicode or UTF-8, using tables of 256
 * code points per page. Page numbers are resolved by Find, and the conversions go through
 * TableFor, which replaces an unknown page with the default one. Decoding indexes the page's table
 * directly, while encoding searches sorted reverse lists that are built for all pages on first
 * use.
 */
#include "platform/codepage/CodePage.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace quill::codepage {
namespace {

constexpr Table kTables[] = {
#include "platform/codepage/CodePageTables.inc"
};
constexpr std::size_t kCount = sizeof kTables / sizeof kTables[0];

// Keeps the order of kTables, so a position found in kNumbers is also the table's index.
constexpr std::array<uint16_t, kCount> MakeNumbers() {
  std::array<uint16_t, kCount> n{};
  for (std::size_t i = 0; i < kCount; ++i) n[i] = kTables[i].number;
  return n;
}
constexpr std::array<uint16_t, kCount> kNumbers = MakeNumbers();
static_assert(std::is_sorted(kNumbers.begin(), kNumbers.end()), "tables must be in ascending order");

using Reverse = std::vector<std::pair<char16_t, uint8_t>>;

// t must be an element of kTables itself, not a copy, because its address gives the index.
const Reverse& ReverseOf(const Table& t) {
  static const std::array<Reverse, kCount> all = [] {
    std::array<Reverse, kCount> r;
    for (std::size_t i = 0; i < kCount; ++i) {
      for (int b = 0; b < 256; ++b) r[i].emplace_back(kTables[i].to_unicode[b], static_cast<uint8_t>(b));
      // Orders by code point, then byte, so bytes that share a code point stand lowest first.
      std::sort(r[i].begin(), r[i].end());
    }
    return r;
  }();
  return all[static_cast<std::size_t>(&t - kTables)];
}

// Has no four-byte form, so c must be at most U+FFFF. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at s[i]; nullopt for a malformed one (overlong,
// surrogate, above U+10FFFF, cut short), and i then moves past one byte.
std::optional<char32_t> DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len;
  char32_t c;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    c = b0 & 0x07;
  } else {
    ++i;
    return std::nullopt;
  }
  if (i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return std::nullopt;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      // Stepping over the lead byte alone lets the byte that broke the sequence be read afresh: E2
      // 41 42 gives one malformed result, then A and B.
      ++i;
      return std::nullopt;
    }
    c = (c << 6) | (b & 0x3F);
  }
  const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += static_cast<std::size_t>(len);
  return c;
}

}  // namespace

const Table* Find(uint16_t code_page) {
  if (code_page == 0) code_page = kDefaultCodePage;
  const auto* at = std::lower_bound(kNumbers.begin(), kNumbers.end(), code_page);
  if (at == kNumbers.end() || *at != code_page) return nullptr;
  return &kTables[at - kNumbers.begin()];
}

// The default page must be in kTables, as the fallback dereferences its result unchecked.
const Table& TableFor(uint16_t code_page) {
  const Table* t = Find(code_page);
  return t != nullptr ? *t : *Find(kDefaultCodePage);
}

std::span<const uint16_t> KnownCodePages() { return kNumbers; }

char32_t ToUnicode(uint16_t code_page, uint8_t byte) { return TableFor(code_page).to_unicode[byte]; }

std::optional<uint8_t> FromUnicode(uint16_t code_page, char32_t code_point) {
  // Must come before the cast, which would cut U+10041 down to U+0041 and find a false match.
  if (code_point > 0xFFFF) return std::nullopt;
  const Reverse& r = ReverseOf(TableFor(code_page));
  const auto c = static_cast<char16_t>(code_point);
  // Byte 0 is the smallest partner, so the search lands on the lowest byte for c.
  const auto at = std::lower_bound(r.begin(), r.end(), std::pair<char16_t, uint8_t>(c, 0));
  if (at == r.end() || at->first != c) return std::nullopt;
  return at->second;
}

std::string ToUtf8(uint16_t code_page, std::string_view bytes) {
  const Table& t = TableFor(code_page);
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) AppendUtf8(out, t.to_unicode[static_cast<unsigned char>(b)]);
  return out;
}

std::string FromUtf8(uint16_t code_page, std::string_view utf8, char replacement, bool* lossless) {
  std::string out;
  out.reserve(utf8.size());
  bool exact = true;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = DecodeUtf8(utf8, i);
    const auto b = c ? FromUnicode(code_page, *c) : std::nullopt;
    if (b) {
      out.push_back(static_cast<char>(*b));
    } else {
      // A malformed sequence costs one replacement per byte skipped: E0 80 80 gives three.
      out.push_back(replacement);
      exact = false;
    }
  }
  if (lossless != nullptr) *lossless = exact;
  return out;
}

}  // namespace quill::codepage
