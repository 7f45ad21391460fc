/*
 * Checks how code pages, families and languages map to one another and how a change of language
 * and code page takes effect. The plain tests ask the mapping functions directly. The fixture
 * writes a small langinfo.txt and loads it once, so that SetLanguageAndCodePage has values in
 * force to compare with. That call may correct the code page through its reference argument, and
 * it answers true when it applied a change and false when there was nothing to do.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SortTestSupport.h"
#include "qdeck/sortorders/Languages.h"

namespace quill::qdeck::test {
namespace {

namespace ls = lexpool_access;

TEST(SortFamilies, CodePageToFamily) {
  // Pages without a family of their own fall to 0. That holds for 852 as well, although 1250
  // belongs to family 3.
  const std::pair<uint16_t, uint8_t> cases[] = {
      {852, 0}, {737, 1}, {8, 2}, {771, 4}, {1255, 0}, {1254, 5}, {1253, 1}, {1251, 2},
      {866, 2}, {1250, 3}, {1257, 4}, {0, 0},   {437, 0},  {1252, 0}, {65535, 0},
  };
  for (auto [cp, family] : cases) EXPECT_EQ(CodePageToFamily(cp), family) << cp;
  // Starts at 9, which is no family, so the 3 below must have been written by the call.
  uint8_t f = 9;
  GetCodePageFamily(f, 1250);
  EXPECT_EQ(f, 3);
  // The index is the family. The way back does not always return the page one started from: 866
  // gives family 2, and family 2 gives 1251.
  const uint16_t pages[] = {1252, 1253, 1251, 1250, 1257, 1254};
  for (uint8_t i = 0; i < 6; ++i) EXPECT_EQ(FamilyToCodePage(i), pages[i]);
}

TEST(SortFamilies, LanguageTableRows) {
  EXPECT_STREQ(LanguageNames[6], "ByeloRussian");
  EXPECT_STREQ(LanguageNames[31], "Serbian (1250)");
  EXPECT_STREQ(LanguageNames[52], "Other 12");
  EXPECT_EQ(LanguageToFamily(9), 3);
  EXPECT_EQ(LanguageToFamily(17), 1);
  EXPECT_EQ(LanguageToFamily(39), 5);
  EXPECT_EQ(LanguageToFamily(200), 0);  // past the table
  LangInfoCodePage = 1252;
  // Suiting a language is more than having its family: 852 suits language 9, though the page maps
  // to family 0 and the language to family 3.
  struct Case {
    uint16_t cp;
    uint8_t language;
    bool suits;
  } cases[] = {
      {852, 9, true},     {1252, 9, false}, {0, 12, true},    {865, 12, true},  {1250, 12, false},
      {771, 22, true},    {771, 21, false}, {1257, 13, true}, {8, 30, true},    {737, 17, true},
      {1254, 39, true},   {1252, 39, false}, {1252, 0, true}, {1250, 43, false}, {1252, 52, true},
  };
  // The plus sign turns the uint8_t into an int, so a failure prints a number and not a character.
  for (const auto& c : cases) EXPECT_EQ(CodePageSuitsLanguage(c.cp, c.language), c.suits) << c.cp << " " << +c.language;
}

TEST(SortFamilies, ResetMessageNames1252ForCodePageZero) {
  msg::Message m = CodepageResetMessage(12, 0);
  EXPECT_EQ(m.Text, "Codepage reset to 1252 to suit English");
  EXPECT_EQ(m.Type, msg::TMsgDlgType::Information);
  EXPECT_EQ(m.Buttons, msg::mbOK | msg::mbHelp);
  EXPECT_EQ(m.HelpContext, 471);
}

class LanguageAndCodePage : public ::testing::Test {
 protected:
  // The path and the tables must be set before the load, which reads both. The file has lines for
  // English, German and Czech and for no other language.
  void SetUp() override {
    LangInfoPath = dir.Write("langinfo.txt",
                             "[English 1252] A B C D E F G H I J K L M N O P Q R S T U V W X Y Z\r\n"
                             "[German 1252] A (\xC4) B C D E F G H I J K L M N O (\xD6) P Q R S T U (\xDC) V W X Y Z\r\n"
                             "[Czech 1250] A B C \xC8 D E F G H CH I J K L M N O P Q R \xD8 S \x8A T U V W X Y Z \x8E\r\n");
    StartTables(1252, kLanguageEnglish);
    uint8_t f = 0;
    ASSERT_TRUE(LoadSpecialSort(f));  // the start-up load
  }
  TempDir dir;
  RecordingSink sink;
};

TEST_F(LanguageAndCodePage, CzechWith1252IsResetTo1250AndLoaded) {
  uint8_t family = 0, language = 9;
  uint16_t cp = 1252;
  EXPECT_TRUE(SetLanguageAndCodePage(family, language, cp));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].Text, "Codepage reset to 1250 to suit Czech");
  EXPECT_EQ(sink.messages[0].HelpContext, 471);
  // The corrected page comes back in the caller's variable.
  EXPECT_EQ(cp, 1250);
  EXPECT_EQ(ls::TextCodePage(), 1250);
  EXPECT_EQ(ls::TextLanguage(), 9);
  EXPECT_EQ(ls::TextCodePageFamily(), 3);
  EXPECT_EQ(SortUnitCount, 1);  // CH
}

TEST_F(LanguageAndCodePage, CzechWith852LoadsTheCentralStringButKeysWestern) {
  uint8_t family = 0, language = 9;
  uint16_t cp = 852;
  EXPECT_TRUE(SetLanguageAndCodePage(family, language, cp));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(cp, 852);
  // The letters start at 168, so the fourth one, C with caron, stands at 168 + 3 = 171. The string
  // filled is that of the language's family, 3, while the text settings take their family from the
  // page, 0.
  EXPECT_EQ(CollationStrings[3][171], 0xC8);  // the line's fourth letter
  EXPECT_EQ(ls::TextCodePageFamily(), 0);
}

TEST_F(LanguageAndCodePage, ValuesAlreadyInForceReadNothing) {
  std::filesystem::remove(dir.path() / "langinfo.txt");  // a read would show "Couldn't find"
  uint8_t family = 0, language = kLanguageEnglish;
  uint16_t cp = 1252;
  EXPECT_FALSE(SetLanguageAndCodePage(family, language, cp));
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(LanguageAndCodePage, OtherLanguageWithForeignCodePageIsResetTo1252) {
  uint8_t family = 0, language = 43;  // "Other 3"
  uint16_t cp = 1250;
  SetLanguageAndCodePage(family, language, cp);
  // Asks for at least one message, not exactly one: the test's file has no line for this language,
  // so the load may add its own report.
  ASSERT_FALSE(sink.messages.empty());
  EXPECT_EQ(sink.messages[0].Text, "Codepage reset to 1252 to suit Other 3");
  EXPECT_EQ(cp, 1252);
}

// The caller stores the new values in the text settings before it asks;
// the change must still be applied, within the family too.
TEST_F(LanguageAndCodePage, ChangeWithinOneFamilyIsApplied) {
  // The settings already hold German here, so comparing the new values with them would find no
  // change and skip the load.
  ls::SetTextLanguage(16);  // German, as the notebook stored it
  uint8_t family = 0, language = 16;
  uint16_t cp = 1252;
  EXPECT_TRUE(SetLanguageAndCodePage(family, language, cp));
  EXPECT_EQ(CollationStrings[0][169], 0xC4);  // A (Ä) B: Ä takes 169

  ls::SetTextCodePage(850);
  cp = 850;
  EXPECT_TRUE(SetLanguageAndCodePage(family, language, cp));
  // 850 and 1252 share family 0, so the letter lists must follow the page and not just the family.
  EXPECT_EQ(LowerLetters.Length, 30);  // the lists of 850
  // The same values again: now they are in force, and the answer is false.
  EXPECT_FALSE(SetLanguageAndCodePage(family, language, cp));
  EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
}  // namespace quill::qdeck::test
