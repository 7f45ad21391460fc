/*
 * Checks the conversions between single-byte code pages, Unicode code points and UTF-8. The tables
 * are tested for being reversible, then byte by byte against iconv, and the remaining cases pin
 * chosen characters and the handling of bad input. Bytes without a character still get a code
 * point of their own, which is what lets all 256 bytes survive a round trip.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <set>
#include <string>

#include "platform/codepage/CodePage.h"

namespace quill::codepage {
namespace {

TEST(CodePage, EveryNamedPageHasATable) {
  for (uint16_t page : {8, 437, 737, 771, 850, 852, 860, 863, 865, 866, 1250, 1251, 1252, 1253, 1254, 1257})
    EXPECT_NE(Find(page), nullptr) << page;
  // Page 0 stands for 1252. For an unknown page Find answers null, while TableFor falls back to
  // 1252.
  EXPECT_EQ(Find(0), Find(1252));
  EXPECT_EQ(Find(1255), nullptr);
  EXPECT_EQ(&TableFor(1255), Find(1252));
}

TEST(CodePage, AllBytesRoundTripOnEveryPage) {
  for (uint16_t page : KnownCodePages()) {
    std::set<char32_t> seen;
    std::string all;
    for (int b = 0; b < 256; ++b) {
      const char32_t c = ToUnicode(page, static_cast<uint8_t>(b));
      // A repeated code point would leave two bytes with one inverse, so insert must succeed for
      // each byte.
      EXPECT_TRUE(seen.insert(c).second) << page << " byte " << b;
      EXPECT_EQ(FromUnicode(page, c), std::optional<uint8_t>(static_cast<uint8_t>(b))) << page << " byte " << b;
      all.push_back(static_cast<char>(b));
    }
    bool lossless = false;
    // The text holds a real '?' (0x3F), so equality alone cannot rule out a replacement; the flag
    // can, and it starts false so that the call has to set it.
    EXPECT_EQ(FromUtf8(page, ToUtf8(page, all), '?', &lossless), all) << page;
    EXPECT_TRUE(lossless) << page;
  }
}

// The committed tables agree with the C library's iconv that they were made from.
TEST(CodePage, TablesMatchIconv) {
  for (uint16_t page : KnownCodePages()) {
    const Table& t = TableFor(page);
    iconv_t cd = iconv_open("UTF-32LE", t.iconv_name);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << t.iconv_name;
    for (int b = 0; b < 256; ++b) {
      char in = static_cast<char>(b);
      unsigned char out[8] = {};
      char* ip = &in;
      char* op = reinterpret_cast<char*>(out);
      size_t il = 1, ol = sizeof out;
      // Returns the descriptor to its initial state, so a failed byte cannot affect the next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // One UTF-32 character takes 4 of the 8 output bytes, so ol must end at 4.
      const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == 4;
      // Little-endian: AC 20 00 00 gives U+20AC. Where iconv has no character, 0x80 to 0x9F keep
      // their own value and other bytes move to 0xF700 + b, so 0xAA becomes U+F7AA.
      const char32_t expect = ok ? char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24)
                                 : (b >= 0x80 && b <= 0x9F ? char32_t(b) : char32_t(0xF700 + b));
      EXPECT_EQ(char32_t(t.to_unicode[b]), expect) << page << " byte " << b;
    }
    iconv_close(cd);
  }
}

TEST(CodePage, KnownCharacters) {
  struct Case {
    uint16_t page;
    uint8_t byte;
    char32_t code_point;
  };
  const Case cases[] = {
      {1252, 0x80, U'\u20AC'}, {1250, 0x9A, U'\u0161'}, {1252, 0xE9, U'\u00E9'}, {437, 0x82, U'\u00E9'},
      {437, 0xB3, U'\u2502'},  {850, 0xD5, U'\u0131'}, {852, 0xA5, U'\u0105'}, {866, 0x80, U'\u0410'},
      {8, 0xC1, U'\u0430'},    {1251, 0xC0, U'\u0410'}, {1253, 0xC1, U'\u0391'}, {737, 0x80, U'\u0391'},
      {1254, 0xD0, U'\u011E'}, {1257, 0xE0, U'\u0105'}, {771, 0xDD, U'\u0105'}, {771, 0xFD, U'\u017E'},
      {0, 0x80, U'\u20AC'},    {437, 0x41, U'A'},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUnicode(c.page, c.byte), c.code_point) << c.page << " " << int(c.byte);
}

TEST(CodePage, BytesWithoutCharacterGetCodePointsOfTheirOwn) {
  EXPECT_EQ(ToUnicode(1252, 0x81), U'\u0081');
  EXPECT_EQ(ToUnicode(1253, 0xAA), U'\uF7AA');  // 1253 has no character there
  EXPECT_EQ(FromUnicode(1252, U'\u0081'), std::optional<uint8_t>(0x81));
}

TEST(CodePage, UnrepresentableCharacters) {
  EXPECT_EQ(FromUnicode(1252, U'\u0410'), std::nullopt);
  EXPECT_EQ(FromUnicode(866, U'\u20AC'), std::nullopt);
  // Above U+FFFF: cut to 16 bits it would be looked up as U+F600.
  EXPECT_EQ(FromUnicode(1252, U'\U0001F600'), std::nullopt);
  bool lossless = true;
  // D0 90 is one well-formed character, U+0410, so it yields one '?' for two bytes. The literal is
  // split because "b" would otherwise be read as a hex digit of the escape.
  EXPECT_EQ(FromUtf8(1252, "a\xd0\x90" "b", '?', &lossless), "a?b");
  EXPECT_FALSE(lossless);
}

TEST(CodePage, Utf8Conversions) {
  EXPECT_EQ(ToUtf8(1250, "\x9a"), "\xc5\xa1");
  EXPECT_EQ(ToUtf8(1252, "\x80"), "\xe2\x82\xac");
  EXPECT_EQ(FromUtf8(866, "\xd0\x90\xd1\x8f"), "\x80\xef");
  // Malformed sequences: a lone continuation byte, a cut-off sequence, an
  // overlong form, an encoded surrogate. One replacement per bad byte.
  struct Case {
    std::string in;
    std::string out;
  };
  // The last entry would decode to U+110000, just past the Unicode limit of U+10FFFF.
  const Case bad[] = {
      {"\x80", "?"}, {"a\xc3", "a?"}, {"\xc0\xaf", "??"}, {"\xe0\x80\xaf", "???"}, {"\xed\xa0\x80", "???"},
      {"\xf4\x90\x80\x80", "????"},
  };
  for (const auto& c : bad) {
    bool lossless = true;
    EXPECT_EQ(FromUtf8(1252, c.in, '?', &lossless), c.out);
    EXPECT_FALSE(lossless);
  }
}

}  // namespace
}  // namespace quill::codepage
