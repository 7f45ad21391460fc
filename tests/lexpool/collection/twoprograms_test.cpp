// Two programs of one suite share one text collection: a later program sees
// the texts, their live records at the same addresses and a FileWords
// change; the full-name buffer stays each program's own.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lexpool.h"
#include "lexpool/settings/SettingsTestEnv.h"

extern char** environ;

namespace {

using namespace quill::lexpool::test;

// Runs the peer program with Args and answers its output.
std::string RunPeer(std::vector<std::string> args) {
  int out[2];
  if (pipe(out) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string program = COLLECTION_PEER;
  std::vector<char*> argv{program.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  EXPECT_TRUE(rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "peer failed: " << args[0];
  return text;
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
