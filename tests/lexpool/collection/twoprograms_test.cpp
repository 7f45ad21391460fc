// Two programs of one suite share one text collection: a later program sees
// the texts, their live records at the same addresses and a FileWords
// change; the full-name buffer stays each program's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/Program.h"
#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using namespace quill::lexpool::test;

// Runs the peer program with Args and answers its output.
std::string RunPeer(std::vector<std::string> args) {
  args.insert(args.begin(), COLLECTION_PEER);
  quill::testing::ProgramResult r = quill::testing::RunProgram(args);
  EXPECT_EQ(r.status, 0) << "peer failed: " << args[1];
  return r.out;
}

std::string Listing() {
  std::string s;
  char line[512];
  std::snprintf(line, sizeof line, "texts %d dirs %d bytes %d\n", GETTEXTCOLLCOUNT(), GETTEXTDIRCOUNT(),
                GETTOTALBYTES());
  s += line;
  for (int16_t n = 1; n <= GETTEXTCOLLCOUNT(); ++n) {
    std::snprintf(line, sizeof line, "%d %s %d %d %p %p\n", n, GETTEXTCOLLFULLFILENAME(n), GETTEXTCOLLFILESIZE(n),
                  GETTEXTCOLLFILEWORDS(n), static_cast<void*>(GETTEXTCOLLFILEDETAILS(n)),
                  static_cast<void*>(GETTEXTCOLLSHORTFILENAME(n)));
    s += line;
  }
  return s;
}

class TwoPrograms : public SettingsTest {};

TEST_F(TwoPrograms, ALaterProgramSeesTheCollectionAndItsChanges) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  TFileDetails d{};
  d.FileSize = 1000;
  d.DirNum = 1;
  d.ShortName = const_cast<char*>("A.TXT");
  ASSERT_EQ(ADDTOTEXTNAMECOLLECTION(&d), 1);
  GETTEXTCOLLFILEDETAILS(1)->FileWords = 250;

  std::string mine = Listing();
  EXPECT_NE(mine.find("1 D:\\TEXTS\\A.TXT 1000 250 "), std::string::npos) << mine;
  EXPECT_EQ(RunPeer({"list"}), mine);
  // The look-ups' indexes live in the store too.
  EXPECT_EQ(RunPeer({"num", "d:\\texts\\", "a.txt", "1000"}), "1 1\n");
  EXPECT_EQ(RunPeer({"num", "D:\\TEXTS\\", "A.TXT", "999"}), "1 -1\n");

  // The peer's changes reach this program.
  RunPeer({"words", "1", "77"});
  EXPECT_EQ(GETTEXTCOLLFILEWORDS(1), 77);
  RunPeer({"add", "E:\\MORE\\", "B.TXT", "20"});
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 2);
  EXPECT_EQ(GETTEXTDIRNUM("e:\\more\\"), 2);
  EXPECT_STREQ(GETTEXTCOLLFULLFILENAME(2), "E:\\MORE\\B.TXT");
  EXPECT_EQ(GETTOTALBYTES(), 1020);
}

TEST_F(TwoPrograms, TheFullNameBufferIsEachProgramsOwn) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  const char* names[] = {"A.TXT", "B.TXT"};
  for (const char* n : names) {
    TFileDetails d{};
    d.FileSize = 1;
    d.DirNum = 1;
    d.ShortName = const_cast<char*>(n);
    ASSERT_EQ(ADDTOTEXTNAMECOLLECTION(&d), 1);
  }
  const char* full = GETTEXTCOLLFULLFILENAME(1);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(RunPeer({"fullname", "2"}), "D:\\TEXTS\\B.TXT\n");
  EXPECT_STREQ(full, "D:\\TEXTS\\A.TXT");
}

}  // namespace
