#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SortTestSupport.h"

namespace quill::qdeck::test {
namespace {

TEST(CharTables, EmptyTextStaysEmptyInEveryOperation) {
  StartTables();
  char s[1] = {0};
  TextToSortKeys(s, KeyTables[0], SortUnits);
  EXPECT_EQ(s[0], 0);
  SortKeysToText(s, CollationStrings[0], SortUnits);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(UpCaseText(s), s);
  EXPECT_EQ(s[0], 0);
}

TEST(CharTables, BuiltInWesternKeysRoundTripAndFoldCase) {
  StartTables(1252);
  EXPECT_EQ(KeysOf("AB", 0), (std::vector<int>{48, 56}));
  EXPECT_EQ(KeysOf("ab", 0), KeysOf("AB", 0));
  // Accented lower case folds onto its partner through the letter lists.
  EXPECT_EQ(KeysOf("\xE9", 0), KeysOf("\xC9", 0));
  char s[] = "AB";
  TextToSortKeys(s, KeyTables[0], SortUnits);
  SortKeysToText(s, CollationStrings[0], SortUnits);
  EXPECT_STREQ(s, "AB");
  // Only the current family folds: family 3 keeps the code of "a".
  EXPECT_EQ(KeysOf("a", 3), std::vector<int>{'a'});
}

TEST(CharTables, EmptyCollationPositionComesBackAsQuestionMark) {
  StartTables(1252);
  char keys[] = {static_cast<char>(200), static_cast<char>(48), 0};  // Western ends at 101
  SortKeysToText(keys, CollationStrings[0], SortUnits);
  EXPECT_STREQ(keys, "?A");
}

TEST(CharTables, UnitGetsOneKeyPerCharacterAndComesBack) {
  StartTables(1252);
  SortUnitCount = 1;
  SortUnits[0] = TSpecialSortRec{1, 0, {2, 'C', 'H'}};
  UnitFirstLow = UnitFirstHigh = 'C';
  EXPECT_EQ(KeysOf("CHA", 0), (std::vector<int>{1, 1, 48}));
  EXPECT_EQ(KeysOf("C", 0), std::vector<int>{KeyTables[0][uint8_t{'C'}]});  // a unit never reads past the NUL
  char s[] = "CHA";
  TextToSortKeys(s, KeyTables[0], SortUnits);
  SortKeysToText(s, CollationStrings[0], SortUnits);
  EXPECT_STREQ(s, "CHA");
}

TEST(CharTables, ControlCharactersGetTheBlanksKeyNeverZeroNorAUnitKey) {
  StartTables(1252);
  EXPECT_EQ(KeysOf("A\tB", 0)[1], KeyTables[0][uint8_t{' '}]);
  // Built-in Western puts the blank at position 1; with a unit loaded that
  // is unit 1's key, so control characters get a key above the units'.
  SortUnitCount = 1;
  SortUnits[0] = TSpecialSortRec{1, 0, {2, 'C', 'H'}};
  UnitFirstLow = UnitFirstHigh = 'C';
  BuildSortKeyTable();
  auto k = KeysOf("\x01\x1F", 0);
  for (int key : k) {
    EXPECT_NE(key, 0);
    EXPECT_GT(key, SortUnitCount);
  }
}

struct UpCaseCase {
  uint16_t code_page;
  std::string in, out;
};

TEST(CharTables, UpCaseTextPerCodePage) {
  const UpCaseCase cases[] = {
      {1252, "\xE0\xE9\xDF", "\xC0\xC9\xDF"},  // DF is its own partner
      {1252, "abz{", "ABZ{"},
      {866, "\xFD", "\xDD"},
      {1250, "\x9A\xB9", "\x8A\xA5"},
      {1255, "\xE7", "\xE7"},  // a code page without letter lists
      // Turkish: dotted i to dotted capital I, dotless i to plain I.
      {1254, "inek \xE7" "ay \xFDl\xFDk \xF0\xFE\xF6\xFC", "\xDDNEK \xC7" "AY ILIK \xD0\xDE\xD6\xDC"},
      {1257, "\xB8\xBF", "\xA8\xAF"},  // o with stroke, ae
  };
  for (const auto& c : cases) {
    StartTables(c.code_page);
    std::string s = c.in;
    UpCaseText(s.data());
    EXPECT_EQ(s, c.out) << c.code_page;
  }
  StartTables(1252);
  EXPECT_EQ(UpCaseAccented(0xA9), 0xA9);  // not a letter of the lists
}

}  // namespace
}  // namespace quill::qdeck::test
