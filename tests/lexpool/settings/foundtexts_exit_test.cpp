// The found-texts file is the program's own: the names it wrote are in the
// file when the program ends without closing it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "lexpool/settings/FoundTextsFile.h"
#include "testsupport/SettingsTestEnv.h"
#include "testsupport/Files.h"

namespace {

using namespace quill::lexpool;
using namespace quill::lexpool::test;

std::string Contents(const std::string& path) { return quill::testing::ReadText(path); }

TEST(FoundTextsFile, NamesWrittenOneALineAndFlushedAtExit) {
  const std::string path = LinuxPathInTemp("FAVOUR.TXT");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    bool ok = OpenFoundTextsFile(DosPathInTemp("FAVOUR.TXT")) && FoundTextsFileOpen() &&
              WriteFoundTextName("C:\\TEXTS\\A.TXT") && WriteFoundTextName("C:\\TEXTS\\B.TXT");
    std::exit(ok ? 0 : 1);  // no close: the program's end closes the file
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents(path), "C:\\TEXTS\\A.TXT\r\nC:\\TEXTS\\B.TXT\r\n");
}

TEST(FoundTextsFile, NothingWrittenWhileClosed) {
  EXPECT_FALSE(FoundTextsFileOpen());
  EXPECT_FALSE(WriteFoundTextName("C:\\X.TXT"));
  ASSERT_TRUE(OpenFoundTextsFile(DosPathInTemp("F2.TXT")));
  CloseFoundTextsFile();
  EXPECT_FALSE(FoundTextsFileOpen());
  EXPECT_FALSE(WriteFoundTextName("C:\\X.TXT"));
  EXPECT_EQ(Contents(LinuxPathInTemp("F2.TXT")), "");
}

}  // namespace
