// The code-page entry selected for a code page and the character-set name.
#include <gtest/gtest.h>

#include "qdeck/allsettings/CodePageList.h"

namespace quill::qdeck {
namespace {

TEST(CodePageList, EntryAndCharacterSet) {
  const struct {
    uint16_t code_page;
    int entry;
    const char* text;
  } cases[] = {
      {1252, 1, "Western (Windows)"},   {1251, 4, "Cyrillic (Windows)"}, {1254, 6, "Turkish (Windows)"},
      {850, 8, "International (DOS)"},  {771, 11, "Lithuanian KBL (DOS)"}, {865, 15, "Nordic (DOS)"},
      {8, 17, "KOI8 Russian"},
      // No entry: Western stays selected, the suffix still follows the number.
      {437, 1, "Western (DOS)"},        {0, 1, "Western (DOS)"},         {1255, 1, "Western (Windows)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageEntryOf(c.code_page), c.entry) << c.code_page;
    EXPECT_EQ(CharacterSetText(c.code_page), c.text) << c.code_page;
  }
  EXPECT_EQ(CodePageEntries.size(), 18u);
  EXPECT_STREQ(CodePageEntries[0], "Windows formats:");
  EXPECT_STREQ(CodePageEntries[7], "DOS formats:");
  EXPECT_STREQ(CodePageEntries[16], "Other formats:");
}

}  // namespace
}  // namespace quill::qdeck
