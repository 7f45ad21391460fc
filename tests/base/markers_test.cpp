/*
 * Checks the conversion between the text a user sees, with wildcard signs and names such as
 * <Enter>, and the stored text with marker characters and real line breaks. Both directions take
 * at most 50 characters and write into one buffer per thread, so most tests compare or copy a
 * result before the next call. The charset tables are tested last.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "base/Markers.h"

namespace quill {
namespace {

struct Case {
  std::string in;
  std::string out;
};

// Filler of an exact length without a marker or sign, used to place a break right at the
// 50-character limit.
std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

const std::string kStar(1, kWildStar);
const std::string kAny(1, kWildAny);
const std::string kDigit(1, kWildDigit);

TEST(Markers, DisplayToMarkerCases) {
  // A wildcard sign is converted only when it is not the first character and no quote stands next
  // to it. The names <Enter> and <Tab> must match in case.
  const Case cases[] = {
      {"<h*>", "<h" + kStar + ">"},
      {"*", "*"},
      {"*a", "*a"},
      {"\"*\"", "\"*\""},
      {"a\"*", "a\"*"},
      {"a*\"", "a*\""},
      {"a**", "a" + kStar + kStar},
      {"x?y#z", "x" + kAny + "y" + kDigit + "z"},
      {"?#", "?" + kDigit},
      {"<h#>", "<h" + kDigit + ">"},
      {"<Enter><Tab>", "\r\n\t"},
      {"<enter>", "<enter>"},
      {"<TAB>", "<TAB>"},
      {"<Enter>,<Enter>", "\r\n,\r\n"},
      {"a<Tab>b<Tab>", "a\tb\t"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayToMarker(c.in.c_str()), c.out) << c.in;
}

TEST(Markers, MarkerToDisplayCases) {
  // A name that would pass 50 characters keeps only as many characters as the bytes it replaces:
  // 44 + 7 = 51 leaves "<E" for CR LF, and 46 + 5 = 51 leaves "<" for a tab.
  const Case cases[] = {
      {"\r\n\t", "<Enter><Tab>"},
      {"<h" + kStar + ">", "<h*>"},
      {kAny + kDigit, "?#"},
      {"a\rb\nc", "a\rb\nc"},  // a lone CR or LF stays as it is
      {Letters(44) + "\r\n", Letters(44) + "<E"},
      {Letters(43) + "\r\n", Letters(43) + "<Enter>"},
      {Letters(40) + "\r\n" + "ABCDEFGH", Letters(40) + "<Enter>ABC"},
      {Letters(45) + "\t", Letters(45) + "<Tab>"},
      {Letters(46) + "\t", Letters(46) + "<"},
      {Letters(20) + "\r\n\r\n\r\n\r\n\r\n", Letters(20) + "<Enter><Enter><Enter><Enter><E"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string got = MarkerToDisplay(c.in.c_str());
    EXPECT_EQ(got, c.out) << c.in;
    EXPECT_LE(got.size(), 50u);
  }
}

TEST(Markers, RoundTripOfLineBreaksAndTabs) {
  const std::string display = MarkerToDisplay("\r\n\t");
  EXPECT_EQ(DisplayToMarker(display.c_str()), std::string("\r\n\t"));
}

TEST(Markers, InputIsCutToFiftyCharacters) {
  // The cut comes before the conversion: the star is character 50 and is still converted, while
  // <Enter> is lost.
  const std::string long_text = Letters(49) + "*<Enter>";
  EXPECT_EQ(DisplayToMarker(long_text.c_str()), Letters(49) + kStar);
  const std::string long_stored = Letters(60);
  EXPECT_EQ(MarkerToDisplay(long_stored.c_str()), Letters(50));
  // "<Enter>" cut by the limit is not a line break any more.
  const std::string cut = Letters(45) + "<Enter>";
  EXPECT_EQ(DisplayToMarker(cut.c_str()), Letters(45) + "<Ente");
}

TEST(Markers, NullReadsAsEmpty) {
  EXPECT_STREQ(DisplayToMarker(nullptr), "");
  EXPECT_STREQ(MarkerToDisplay(nullptr), "");
}

TEST(Markers, BothConversionsShareOneBufferPerThread) {
  const char* a = MarkerToDisplay("\r\n");
  EXPECT_STREQ(a, "<Enter>");
  const char* b = DisplayToMarker("x<Tab>");
  EXPECT_EQ(a, b);
  EXPECT_STREQ(a, "x\t");  // the first result is overwritten
  // The rest of the buffer is cleared: no tail of the longer earlier result.
  EXPECT_EQ(std::memcmp(a, "x\t\0\0\0\0\0\0", 8), 0);

  const char* other = nullptr;
  std::string other_text;
  std::thread t([&] {
    other = MarkerToDisplay("\t");
    // The text is copied inside the thread, since its buffer may not outlive it; afterwards only
    // the address is compared.
    other_text = other;
  });
  t.join();
  EXPECT_NE(other, a);
  EXPECT_EQ(other_text, "<Tab>");
  EXPECT_STREQ(a, "x\t");
}

TEST(Markers, CharsetTables) {
  const std::pair<uint16_t, uint8_t> pages[] = {
      {1252, 0},   {437, 0},    {0, 0},      {850, 0},    {8, 204},    {866, 204},  {1251, 204}, {737, 161},
      {1253, 161}, {771, 186},  {1257, 186}, {1250, 238}, {1254, 162}, {852, 0},    {1255, 0},
  };
  for (const auto& [page, charset] : pages) EXPECT_EQ(CodePageToCharset(page), charset) << page;
  // The index is the sort family, so 2 gives 204; families 6, 7 and 255 fall back to 0.
  const uint8_t families[] = {0, 161, 204, 238, 186, 162, 0, 0};
  for (uint8_t f = 0; f < 8; ++f) EXPECT_EQ(SortFamilyToCharset(f), families[f]) << int(f);
  EXPECT_EQ(SortFamilyToCharset(255), 0);
}

}  // namespace
}  // namespace quill
