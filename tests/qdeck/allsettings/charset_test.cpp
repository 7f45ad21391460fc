// The character-set name of a code page, through the notebook's entries.
#include <gtest/gtest.h>

#include "qdeck/allsettings/CharacterSet.h"

namespace quill::qdeck {
namespace {

TEST(CharacterSet, NameOfTheCodePagesEntry) {
  const struct {
    uint16_t code_page;
    const char* text;
  } cases[] = {
      {1252, "Western (Windows)"},   {1251, "Cyrillic (Windows)"}, {1254, "Turkish (Windows)"},
      {850, "International (DOS)"},  {771, "Lithuanian KBL (DOS)"}, {865, "Nordic (DOS)"},
      {8, "KOI8 Russian"},
      // No entry: Western stays selected; the suffix still follows the number.
      {437, "Western (DOS)"},        {0, "Western (DOS)"},         {1255, "Western (Windows)"},
  };
  for (const auto& c : cases) EXPECT_EQ(CharacterSetText(c.code_page), c.text) << c.code_page;
}

}  // namespace
}  // namespace quill::qdeck
