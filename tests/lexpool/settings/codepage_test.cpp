// The code page of the text settings at load: 1252 is replaced by the
// "codepage" of SYSTEM.INI [boot.description], 437 when it is missing.
// SYSTEM.INI is read once per program, before its first export; so each case
// runs in a program of its own (as ctest runs them), and a later case of the
// same program is skipped.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using namespace quill::lexpool::test;

bool FirstCaseOfThisProgram() {
  static int cases = 0;
  return ++cases == 1;
}

class CodePage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FirstCaseOfThisProgram()) GTEST_SKIP() << "SYSTEM.INI is read once per program: run each case on its own";
  }
  static void WriteSystemIni(const std::string& text) {
    std::ofstream out(WindowsDir() + "/SYSTEM.INI", std::ios::binary);
    out << text;
  }
};

TEST_F(CodePage, AbsentFileGives437) { EXPECT_EQ(+GETTEXTSETTINGS()->CodePage, 437); }

TEST_F(CodePage, KeyOfBootDescriptionIsTaken) {
  WriteSystemIni("[boot]\r\nshell=progman.exe\r\n[boot.description]\r\ncodepage=850\r\n");
  EXPECT_EQ(+GETTEXTSETTINGS()->CodePage, 850);
}

TEST_F(CodePage, SectionAndKeyInAnyCase) {
  WriteSystemIni("[Boot.Description]\r\nCodePage = 1250\r\n");
  EXPECT_EQ(+GETTEXTSETTINGS()->CodePage, 1250);
}

TEST_F(CodePage, MissingKeyGives437) {
  WriteSystemIni("[boot]\r\ncodepage=852\r\n[boot.description]\r\nkeyboard.typ=Enhanced\r\n");
  EXPECT_EQ(+GETTEXTSETTINGS()->CodePage, 437);
}

// A program that attaches before any export made the store without having
// read SYSTEM.INI: its first export puts the code page in.
TEST_F(CodePage, EarlyAttachGetsTheCodePageAtTheFirstExport) {
  WriteSystemIni("[boot.description]\r\ncodepage=866\r\n");
  ASSERT_EQ(lexpool_attach(), LEXPOOL_STORE_OK) << lexpool_attach_error();
  EXPECT_EQ(+GETTEXTSETTINGS()->CodePage, 866);
  // The rest of the text settings are the defaults.
  EXPECT_EQ(+GETTEXTSETTINGS()->Language, 12);
  EXPECT_STREQ(GETTEXTSETTINGS()->EndOfParagraph, "\r\n\t");
}

}  // namespace
