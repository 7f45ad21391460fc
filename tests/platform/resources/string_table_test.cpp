/*
 * Registers string tables and reads them back, checking the returned count, the buffer contents
 * and the handles given for names. The fixture registers two tables once and its tests share the
 * handles, because a name that is already taken is refused. Texts are looked up by handle and id
 * together, so the same id may stand in both tables. The last test uses a table of its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/resources/StringTable.h"

namespace quill::resources {
namespace {

// Id 10000 is in both tables with different texts, so a lookup in the wrong one shows. Id 7 has an
// empty text, which LoadString reports as 0, the same count as for a missing id.
constexpr StringEntry kLibrary[] = {{5556, "3.00.00"}, {10000, "Overwrite?"}, {10001, "Merge?"}, {7, ""}};
constexpr StringEntry kProgram[] = {{10000, "Program's own 10000"}, {100, "Controller"}};

class StringTableTest : public ::testing::Test {
 protected:
  // Runs once for the suite; registering again before each test would give 0, since the names are
  // taken.
  static void SetUpTestSuite() {
    library = RegisterStringTable("LEXPOOL", kLibrary);
    program = RegisterStringTable("qdeck", kProgram);
  }
  static inline ModuleHandle library = 0;
  static inline ModuleHandle program = 0;
};

TEST_F(StringTableTest, TablesAreKeptApartAndNamesFoldCase) {
  ASSERT_NE(library, 0);
  ASSERT_NE(program, 0);
  EXPECT_NE(library, program);
  // The tables were registered as "LEXPOOL" and "qdeck", so folding is checked in both directions.
  EXPECT_EQ(FindModule("lexpool"), library);
  EXPECT_EQ(FindModule("QDECK"), program);
  EXPECT_EQ(FindModule("setup"), 0);
  char buf[64];
  // The count leaves out the closing NUL: "Overwrite?" gives 10.
  EXPECT_EQ(LoadString(library, 10000, buf, sizeof buf), 10);
  EXPECT_STREQ(buf, "Overwrite?");
  EXPECT_EQ(LoadString(program, 10000, buf, sizeof buf), 19);
  EXPECT_STREQ(buf, "Program's own 10000");
}

TEST_F(StringTableTest, Truncation) {
  // The size includes the closing NUL: size 7 leaves room for 6 characters, "3.00.0", and size 8
  // is the first that holds the whole text.
  struct Case {
    int size;
    int count;
    const char* text;
  };
  // "3.00.00" has 7 characters.
  const Case cases[] = {{1, 0, ""}, {2, 1, "3"}, {7, 6, "3.00.0"}, {8, 7, "3.00.00"}, {9, 7, "3.00.00"}};
  for (const auto& c : cases) {
    char buf[16];
    // The filler makes a write at or beyond the given size visible in the loop below.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(LoadString(library, 5556, buf, c.size), c.count) << c.size;
    EXPECT_STREQ(buf, c.text) << c.size;
    for (int i = c.size; i < static_cast<int>(sizeof buf); ++i) EXPECT_EQ(buf[i], 'x') << "written past size " << c.size;
  }
}

TEST_F(StringTableTest, MissingIdsAndBadArguments) {
  // Starting from "keep" proves that a failed lookup itself empties the buffer.
  char buf[8] = "keep";
  EXPECT_EQ(LoadString(library, 1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  std::strcpy(buf, "keep");
  EXPECT_EQ(LoadString(0, 5556, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  std::strcpy(buf, "keep");
  EXPECT_EQ(LoadString(999, 5556, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  std::strcpy(buf, "keep");
  // With a size of 0 or less there is no room even for a NUL, so "keep" must survive both calls.
  EXPECT_EQ(LoadString(library, 5556, buf, 0), 0);
  EXPECT_EQ(LoadString(library, 5556, buf, -5), 0);
  EXPECT_STREQ(buf, "keep");
  EXPECT_EQ(LoadString(library, 5556, nullptr, 10), 0);
  EXPECT_EQ(LoadString(library, 7, buf, sizeof buf), 0);  // an empty string
}

TEST_F(StringTableTest, RefusedRegistrations) {
  EXPECT_EQ(RegisterStringTable("Lexpool", kProgram), 0);  // name taken
  EXPECT_EQ(RegisterStringTable("", kProgram), 0);
  const StringEntry twice[] = {{1, "a"}, {1, "b"}};
  EXPECT_EQ(RegisterStringTable("twice", twice), 0);
  // A refused registration must not leave its name behind.
  EXPECT_EQ(FindModule("twice"), 0);
  const StringEntry null_text[] = {{1, nullptr}};
  EXPECT_EQ(RegisterStringTable("nulltext", null_text), 0);
}

TEST_F(StringTableTest, ProgramModule) {
  EXPECT_EQ(ProgramModule(), 0);
  SetProgramModule(program);
  EXPECT_EQ(ProgramModule(), program);
  // Back to 0, the value this test expects at its start.
  SetProgramModule(0);
}

TEST(StringTableCopy, TableIsCopiedAtRegistration) {
  // An array rather than a literal, so the text can be changed after registration; "other" is as
  // long as "first" and fits.
  char text[] = "first";
  const StringEntry entries[] = {{1, text}};
  const ModuleHandle m = RegisterStringTable("copied", entries);
  std::strcpy(text, "other");
  char buf[16];
  EXPECT_EQ(LoadString(m, 1, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "first");
}

}  // namespace
}  // namespace quill::resources
