// Code pages: byte <-> Unicode tables of the DOS and Windows code pages and
// KOI8 that the suite names. Every table is reversible: a byte without a
// character maps to a code point of its own (its C1 control code point, or
// U+F700 + byte), so byte -> code point -> byte is the identity.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quill::codepage {

// Code page 0 counts as 1252; 8 stands for KOI8-R.
inline constexpr uint16_t kDefaultCodePage = 1252;
inline constexpr uint16_t kKoi8 = 8;

struct Table {
  uint16_t number;
  const char* iconv_name;
  const char* title;
  char16_t to_unicode[256];
};

// The table of a code page; nullptr when the suite has none for it.
const Table* Find(uint16_t code_page);
// The table used for a code page: its own, else that of 1252.
const Table& TableFor(uint16_t code_page);
// The numbers of every table, in ascending order.
std::span<const uint16_t> KnownCodePages();

char32_t ToUnicode(uint16_t code_page, uint8_t byte);
// nullopt: the code point is not representable in the code page.
std::optional<uint8_t> FromUnicode(uint16_t code_page, char32_t code_point);

// Bytes of the code page -> UTF-8.
std::string ToUtf8(uint16_t code_page, std::string_view bytes);
// UTF-8 -> bytes of the code page. A character the code page cannot hold, and
// each malformed UTF-8 sequence, becomes replacement; *lossless (when given)
// tells whether that never happened.
std::string FromUtf8(uint16_t code_page, std::string_view utf8, char replacement = '?',
                     bool* lossless = nullptr);

}  // namespace quill::codepage
