// Record layouts, default bytes, the 6-byte real and the marker table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "lexpool/records/Real48.h"
#include "lexpool/records/Records.h"
#include "lexpool/settings/RecordBytes.h"

namespace quill::lexpool {
namespace {

using test::Bytes;
using test::BytesOf;
using test::Put;
using test::PutWord;

// Compares the library's records with byte images built by hand, so a moved field, added padding
// or a changed default shows up as a differing byte. The images start as zeros and get their
// values at fixed offsets through Put and PutWord; BytesOf gives the real record in the same form.
// Later tests feed the clean-up and reading functions with fields full of one byte, then check the
// marker table and the 6-byte real in both directions. The offsets used further down hold only
// while the sizes and positions checked here do.
TEST(RecordLayout, SizesAndOffsetsAreTheSixteenBitOnes) {
  EXPECT_EQ(sizeof(TTextSettings), 176u);
  EXPECT_EQ(sizeof(TConcSaveRec), 270u);
  EXPECT_EQ(sizeof(TMutualInfoSettings), 19u);
  EXPECT_EQ(sizeof(TPhraseOptions), 7u);
  EXPECT_EQ(sizeof(TDefaultColours), 128u);
  EXPECT_EQ(sizeof(TColumnsShown), 12u);
  EXPECT_EQ(sizeof(TKWDisplay), 6u);
  EXPECT_EQ(sizeof(TButtonOptions), 6u);
  EXPECT_EQ(sizeof(TLogFont16), 50u);
  EXPECT_EQ(sizeof(THorizons), 4u);
  // The unaligned Integer of TMutualInfoSettings and the shorter context word.
  EXPECT_EQ(offsetof(TMutualInfoSettings, LeftHorizon), 3u);
  // Two words of 80 characters with their length bytes fill 2 * 81 = 162 bytes. The context word
  // holds only 79 characters, so the next field starts at 162 + 80 = 242.
  EXPECT_EQ(offsetof(TConcSaveRec, ContextWord), 162u);
  EXPECT_EQ(offsetof(TConcSaveRec, Unnamed242), 242u);
  // An alignment of 1 is what lets the Integer stand at the odd offset 3 without padding before
  // it.
  EXPECT_EQ(alignof(TMutualInfoSettings), 1u);
}

// Numbers outside 25 to 32 answer null, so a caller with an unchecked number must test the result.
TEST(RecordLayout, TextSlotsAreNumbered25To32) {
  TTextSettings s{};
  EXPECT_EQ(TextSlot(s, 25), s.TagsToIgnore);
  EXPECT_EQ(TextSlot(s, 29), s.EndOfParagraph);
  EXPECT_EQ(TextSlot(s, 32), s.AcceptableLetters);
  EXPECT_EQ(TextSlot(s, 24), nullptr);
  EXPECT_EQ(TextSlot(s, 33), nullptr);
}

TEST(RecordDefaults, TextSettingsBytes) {
  Bytes want(176, 0);
  PutWord(want, 0, 1252);  // start-up replaces it with the DOS code page
  want[2] = 12;
  want[5] = 1;
  want[6] = 1;
  Put(want, 8, "<*>");
  // The eight slots of 21 bytes start at 8, so the last one begins at 8 + 7 * 21 = 155 and ends
  // with the record at 176.
  Put(want, 155, "'");
  EXPECT_EQ(BytesOf(DefaultTextSettings()), want);
}

TEST(RecordDefaults, ConcSaveRecBytes) {
  Bytes want(270, 0);
  want[242] = 12;
  // The words from here to 249 stand at odd offsets, which works only in a packed record.
  PutWord(want, 243, 5);
  PutWord(want, 245, 5);
  PutWord(want, 247, 5);
  PutWord(want, 249, 5);
  want[253] = 1;
  want[258] = 3;
  PutWord(want, 260, 5);
  want[268] = 13;
  want[269] = 13;
  EXPECT_EQ(BytesOf(DefaultConcSaveRec()), want);
}

TEST(RecordDefaults, SmallRecordsBytes) {
  // These 11 bytes come before the two 4-byte floats: 11 + 4 + 4 gives the 19 bytes of the record.
  Bytes mi = {0, 1, 0, 5, 0, 5, 0, 5, 0, 0, 0};
  float f3 = 3.0f, f05 = 0.5f;
  const auto* p3 = reinterpret_cast<const uint8_t*>(&f3);
  const auto* p05 = reinterpret_cast<const uint8_t*>(&f05);
  mi.insert(mi.end(), p3, p3 + 4);
  mi.insert(mi.end(), p05, p05 + 4);
  EXPECT_EQ(BytesOf(DefaultMutualInfoSettings()), mi);
  EXPECT_EQ(mi[11 + 3], 0x40);  // 3.0f is 00 00 40 40
  EXPECT_EQ(BytesOf(DefaultPhraseOptions()), (Bytes{3, 0, 5, 0, 1, 0, 0}));
  EXPECT_EQ(BytesOf(DefaultColumnsShown()), (Bytes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(BytesOf(DefaultKWDisplay()), (Bytes{1, 1, 1, 1, 1, 1}));
  Bytes font(50, 0);
  // As a 16-bit word -13 is 0xFFF3, stored as F3 FF.
  PutWord(font, 0, static_cast<uint16_t>(-13));
  PutWord(font, 8, 400);
  Put(font, 18, "Arial");
  EXPECT_EQ(BytesOf(DefaultLogFont()), font);
}

TEST(RecordSanitise, SlotsTerminatedAndLengthsClamped) {
  TTextSettings s;
  // No zero byte is left anywhere, so a slot can read as 20 characters only if its 21st byte was
  // made the terminator.
  std::memset(&s, 'x', sizeof s);
  SanitiseTextSettings(s);
  for (int n = 25; n <= 32; ++n) EXPECT_EQ(SlotText(TextSlot(s, n), kTextSlotSize), std::string(20, 'x')) << n;

  TConcSaveRec r;
  // The length bytes now claim 255 characters, more than the fields hold; each must come down to
  // its own field's limit.
  std::memset(&r, 0xff, sizeof r);
  SanitiseConcSaveRec(r);
  EXPECT_EQ(r.SearchWord[0], 80);
  EXPECT_EQ(r.ExclusionWord[0], 80);
  EXPECT_EQ(r.ContextWord[0], 79);
  // A length within the limit has to pass unchanged.
  r.SearchWord[0] = 7;
  SanitiseConcSaveRec(r);
  EXPECT_EQ(r.SearchWord[0], 7);

  TLogFont16 f;
  std::memset(&f, 'A', sizeof f);
  SanitiseLogFont(f);
  EXPECT_EQ(SlotText(f.lfFaceName, sizeof f.lfFaceName).size(), 31u);
}

TEST(RecordSanitise, BoundedReadersStayInsideTheField) {
  unsigned char field[81];
  std::memset(field, 'w', sizeof field);
  field[0] = 200;
  EXPECT_EQ(PStringText(field, 80).size(), 80u);
  char slot[21];
  std::memset(slot, 'q', sizeof slot);
  // Without a terminator the reader stops at the given size and returns all 21 characters.
  EXPECT_EQ(SlotText(slot, sizeof slot).size(), 21u);
  // The text is cut to the 79 characters allowed, and the length byte is set to match.
  StorePString(field, 79, std::string(100, 'z'));
  EXPECT_EQ(field[0], 79);
  EXPECT_EQ(PStringText(field, 79), std::string(79, 'z'));
}

TEST(DefaultMarkers, TableByTextFormat) {
  struct Row {
    const char* plain;
    const char* html;
    const char* sgml;
  };
  const Row rows[] = {
      {"", "", "<s *>"},       {"auto", "auto", "</s>"},   {"", "<p>", "<p>"},
      {"<Enter><Tab>", "</p>", "</p>"}, {"", "<h#>", "<head>"}, {"", "</h#>", "</head>"},
      {"", "<body>", "</header>"},
  };
  for (int r = 0; r < 7; ++r) {
    EXPECT_STREQ(DefaultMarkerText(r, 0), rows[r].plain) << r;
    EXPECT_STREQ(DefaultMarkerText(r, 1), rows[r].html) << r;
    EXPECT_STREQ(DefaultMarkerText(r, 2), rows[r].sgml) << r;
    // Stored row by row.
    EXPECT_STREQ(kDefaultMarkerTexts[r * 3 + 1], rows[r].html) << r;
  }
  // A row or format out of range gives an empty text, not null, which looks the same as an empty
  // cell.
  EXPECT_STREQ(DefaultMarkerText(7, 0), "");
  EXPECT_STREQ(DefaultMarkerText(0, 3), "");
}

// Takes at most six bytes, the size of the record; missing ones stay zero.
TReal48 R(std::initializer_list<uint8_t> b) {
  TReal48 r{};
  std::size_t i = 0;
  for (uint8_t v : b) r.Bytes[i++] = v;
  return r;
}

TEST(Real48, KnownEncodings) {
  struct Case {
    double value;
    TReal48 bytes;
  };
  // The first byte is the exponent plus 129, and the top bit of the last byte is the sign. The
  // leading 1 of the mantissa is not stored. So 10 = 1.25 * 2^3 gives 129 + 3 = 0x84 and 0x20 for
  // the .25, and -3 = -1.5 * 2 gives 0x82 and 0x40 + 0x80 = 0xc0.
  const Case cases[] = {
      {1.0, R({0x81, 0, 0, 0, 0, 0x00})},
      {-1.0, R({0x81, 0, 0, 0, 0, 0x80})},
      {2.0, R({0x82, 0, 0, 0, 0, 0x00})},
      {0.5, R({0x80, 0, 0, 0, 0, 0x00})},
      {1.5, R({0x81, 0, 0, 0, 0, 0x40})},
      {10.0, R({0x84, 0, 0, 0, 0, 0x20})},
      {-3.0, R({0x82, 0, 0, 0, 0, 0xc0})},
      {0.0, R({0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BytesOf(DoubleToReal48(c.value)), BytesOf(c.bytes)) << c.value;
    EXPECT_EQ(Real48ToDouble(c.bytes), c.value) << c.value;
  }
}

TEST(Real48, RoundsToThirtyNineBitsAndClampsTheRange) {
  // 1e-6 is not exact: the stored value is the nearest 6-byte real.
  double back = Real48ToDouble(DoubleToReal48(1.0E-6));
  EXPECT_NE(back, 1.0E-6);
  EXPECT_NEAR(back, 1.0E-6, 1.0E-6 * std::ldexp(1.0, -39));
  // One step of the 39-bit mantissa survives, half a step rounds to even.
  double step = std::ldexp(1.0, -39);
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(1.0 + step)), 1.0 + step);
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(1.0 + step / 2)), 1.0);
  // One and a half steps lie midway between 1 and 2. The even one is 2, so this tie goes up where
  // the one above went down.
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(1.0 + 3 * step / 2)), 1.0 + 2 * step);
  // Rounding up across a power of two carries into the exponent.
  EXPECT_EQ(BytesOf(DoubleToReal48(2.0 - step / 4)), BytesOf(R({0x82, 0, 0, 0, 0, 0})));
  // Range: 2^-128 .. just under 2^127.
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(std::ldexp(1.0, -128))), std::ldexp(1.0, -128));
  // Too small for the lowest exponent, so the result is zero and not the smallest value.
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(std::ldexp(1.0, -140))), 0.0);
  double max = Real48ToDouble(R({0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}));
  // The exponent byte 0xff means 255 - 129 = 126, and a mantissa of all ones is 2 - step.
  EXPECT_EQ(max, std::ldexp(2.0 - step, 126));
  // Values too large stop at the largest real with their sign kept, as the format has no infinity;
  // NaN becomes 0.
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(1e300)), max);
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(-std::numeric_limits<double>::infinity())), -max);
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(std::numeric_limits<double>::quiet_NaN())), 0.0);
  // Every 6-byte real converts back to itself.
  for (unsigned e : {1u, 100u, 129u, 200u, 255u}) {
    // The last byte 0x9a has its top bit set, so these are negative values. A double's 52-bit
    // fraction holds the 39 bits exactly, which is why the bytes must come back unchanged.
    TReal48 r = R({static_cast<uint8_t>(e), 0x12, 0x34, 0x56, 0x78, 0x9a});
    EXPECT_EQ(BytesOf(DoubleToReal48(Real48ToDouble(r))), BytesOf(r)) << e;
  }
}

}  // namespace
}  // namespace quill::lexpool
