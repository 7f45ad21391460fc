// The built installation set: every row of the install table that the suite
// builds is there and expands to the file it was made from; the analysis
// programs and the help file are not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "SetupDrives.h"
#include "setup/InstallCopy.h"
#include "setup/InstallTable.h"

namespace quill::setup {
namespace {

using quill::testing::ReadText;

TEST(SetupInstallSet, EachBuiltRowExpandsToItsOriginal) {
  const std::string set = QUILL_INSTALL_SET_DIR, suite = QUILL_SUITE_DIR, src = QUILL_SOURCE_DIR;
  const std::map<std::string, std::string> originals = {
      {"libquill_user.so", suite + "/libquill_user.so"},
      {"liblexpool.so", suite + "/liblexpool.so"},
      {"QDECK.EXE", suite + "/qdeck"},
      {"QDECK.INI", src + "/qdeck/data/qdeck.ini"},
      {"SAYINGS.TXT", src + "/qdeck/data/SAYINGS.TXT"},
      {"LANGINFO.TXT", src + "/qdeck/data/langinfo.txt"},
      {"README.TXT", src + "/setup/data/README.TXT"},
  };
  testing::SetupDrives drives;
  // The set is reached through a drive of its own, as setup reaches it.
  quill::testing::WriteText(drives.Root() + "/drives.ini", "[drives]\nC = " + drives.C() + "\nS = " + set + "\n");
  dosfs::ReloadDriveTable();
  int present = 0;
  for (const TInstallEntry& e : kInstallTable) {
    const std::string file(e.file);
    SCOPED_TRACE(file);
    const bool not_built = file == "QDECK.HLP" || (file.ends_with(".EXE") && file != "QDECK.EXE");
    TInstallCopy copy;
    if (not_built) {
      EXPECT_FALSE(copy.OpenSource("S:\\" + file));
      continue;
    }
    ASSERT_TRUE(copy.OpenSource("S:\\" + file));
    ++present;
    auto it = originals.find(file);
    const std::string original = it != originals.end() ? it->second : src + "/setup/data/" + file;
    const std::string linux_name = original.substr(original.rfind('/') + 1);
    EXPECT_EQ(copy.ExpandedName(), linux_name);
    // Compressed, but README.TXT, which the readme window reads.
    int fd = open((set + "/" + linux_name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ReadSzddHeader(fd).has_value(), file != "README.TXT");
    close(fd);
    ASSERT_TRUE(copy.OpenTarget("C:\\"));
    ExpandResult r = copy.Copy();
    EXPECT_GE(r.result, 0);
    EXPECT_TRUE(ReadText(drives.C() + "/" + linux_name) == ReadText(original));
  }
  EXPECT_EQ(present, 27 - 7);
  struct stat st;
  ASSERT_EQ(stat((drives.C() + "/qdeck").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
}

}  // namespace
}  // namespace quill::setup
