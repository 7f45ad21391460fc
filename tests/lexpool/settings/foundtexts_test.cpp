// The found-texts file: opened for the calling program only when saving
// found texts as favourites is on and the favourites file is named; an
// earlier file of the same program is closed first.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"
#include "testsupport/Files.h"

namespace {

using namespace quill::lexpool::test;

class FoundTexts : public SettingsTest {
 protected:
  void TearDown() override { CLOSESAVINGFOUNDTEXTFILE(); }
};

// How many descriptors of this process are open on the file at path.
int OpenDescriptors(const std::string& path) {
  char real[PATH_MAX];
  if (realpath(path.c_str(), real) == nullptr) return 0;
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* e = readdir(dir)) {
    std::string link = std::string("/proc/self/fd/") + e->d_name;
    char target[PATH_MAX];
    ssize_t len = readlink(link.c_str(), target, sizeof target - 1);
    if (len <= 0) continue;
    target[len] = '\0';
    if (std::string(target) == real) ++n;
  }
  closedir(dir);
  return n;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string Contents(const std::string& path) { return quill::testing::ReadText(path); }

TEST_F(FoundTexts, NothingOpenedUnlessWantedAndNamed) {
  const std::string path = LinuxPathInTemp("fav1.txt");
  SETFAVOURITETEXTFILESFILENAME(DosPathInTemp("fav1.txt").c_str());
  EXPECT_EQ(OPENEDSAVINGFOUNDTEXTFILE(), 0);  // saving as favourites is off
  EXPECT_FALSE(Exists(path));
  SETSAVINGFOUNDTEXTFILESASFAVOURITES(1);
  SETFAVOURITETEXTFILESFILENAME(nullptr);
  EXPECT_EQ(OPENEDSAVINGFOUNDTEXTFILE(), 0);  // no file named
  CLOSESAVINGFOUNDTEXTFILE();                 // closing a file never opened is harmless
}

TEST_F(FoundTexts, CreatedEmptyAndReopeningClosesThePrevious) {
  const std::string path = LinuxPathInTemp("fav2.txt");
  {
    std::ofstream old(path);
    old << "C:\\OLD\\NAME.TXT\r\n";
  }
  SETSAVINGFOUNDTEXTFILESASFAVOURITES(1);
  SETFAVOURITETEXTFILESFILENAME(DosPathInTemp("FAV2.TXT").c_str());
  ASSERT_EQ(OPENEDSAVINGFOUNDTEXTFILE(), 1);
  EXPECT_EQ(Contents(path), "");  // an existing file is emptied
  EXPECT_EQ(OpenDescriptors(path), 1);
  ASSERT_EQ(OPENEDSAVINGFOUNDTEXTFILE(), 1);
  EXPECT_EQ(OpenDescriptors(path), 1);  // the first one was closed

  // Another name: the file open before is closed.
  const std::string other = LinuxPathInTemp("fav3.txt");
  SETFAVOURITETEXTFILESFILENAME(DosPathInTemp("fav3.txt").c_str());
  ASSERT_EQ(OPENEDSAVINGFOUNDTEXTFILE(), 1);
  EXPECT_EQ(OpenDescriptors(path), 0);
  EXPECT_EQ(OpenDescriptors(other), 1);
  CLOSESAVINGFOUNDTEXTFILE();
  EXPECT_EQ(OpenDescriptors(other), 0);
  CLOSESAVINGFOUNDTEXTFILE();
}

TEST_F(FoundTexts, UnopenableFileAnswersFalse) {
  SETSAVINGFOUNDTEXTFILESASFAVOURITES(1);
  SETFAVOURITETEXTFILESFILENAME(DosPathInTemp("fav4.txt").c_str());
  ASSERT_EQ(OPENEDSAVINGFOUNDTEXTFILE(), 1);
  const std::string opened = LinuxPathInTemp("fav4.txt");
  // No such folder, an unknown drive, a folder.
  const char* bad[] = {"C:\\NO\\SUCH\\FOLDER\\FAV.TXT", "Q:\\FAV.TXT", "C:\\"};
  for (const char* name : bad) {
    SETFAVOURITETEXTFILESFILENAME(name);
    EXPECT_EQ(OPENEDSAVINGFOUNDTEXTFILE(), 0) << name;
    EXPECT_EQ(OpenDescriptors(opened), 0) << name;  // the earlier file is closed all the same
  }
  EXPECT_FALSE(Exists(LinuxPathInTemp("NO")));
}

}  // namespace
