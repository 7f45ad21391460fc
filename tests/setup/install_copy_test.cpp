// The copy of one installation file: expanded under its expanded name with
// the source's permission bits, or, when it fails, nothing changed in the
// target folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "SetupDrives.h"
#include "setup/InstallCopy.h"
#include "setup/SzddCompress.h"

namespace quill::setup {
namespace {

using quill::testing::ReadText;
using quill::testing::WriteText;
namespace fs = std::filesystem;

// Copies single files from C:\SET to C:\TARGET through TInstallCopy and checks name, length, bytes
// and permission bits in the Linux folders behind those paths. CopyOne runs the steps in the order
// they need: open the source, open the target folder, copy. The failure tests also list the target
// folder, so that a leftover partial file would show up.
unsigned ModeOf(const std::string& path) {
  struct stat st;
  // 01000 lies outside the 0777 mask, so a missing file can't match any expected mode.
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 01000;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(out.begin(), out.end());
  return out;
}

ExpandResult CopyOne(const std::string& dos_source, const std::string& dos_folder, std::string* name = nullptr) {
  TInstallCopy copy;
  // -100 and -101 are this helper's own codes, telling which open failed before any copying began.
  if (!copy.OpenSource(dos_source)) return {-100, 0};
  if (name) *name = copy.ExpandedName();
  if (!copy.OpenTarget(dos_folder)) return {-101, 0};
  return copy.Copy();
}

TEST(SetupInstallCopy, ExpandsUnderTheExpandedNameWithTheSourcesMode) {
  testing::SetupDrives drives;
  fs::create_directories(drives.C() + "/set");
  fs::create_directories(drives.C() + "/target");
  const std::string program(30000, 'p');
  WriteText(drives.C() + "/set/qdeck", SzddCompress(program, 'k'));
  chmod((drives.C() + "/set/qdeck").c_str(), 0751);
  // The second argument is the last letter of the expanded name, which the underscore hides. It is
  // given as 't', but NOTES.TXT is expected with a capital.
  WriteText(drives.C() + "/set/NOTES.TX_", SzddCompress("notes\r\n", 't'));
  chmod((drives.C() + "/set/NOTES.TX_").c_str(), 0640);
  WriteText(drives.C() + "/set/README.TXT", "plain\r\n");

  struct {
    const char* dos_source;
    const char* expanded;
    std::string content;
    unsigned mode;
  } cases[] = {
      {"C:\\SET\\QDECK.EXE", "qdeck", program, 0751},  // the executable, reached as NAME.EXE
      {"C:\\SET\\notes.tx_", "NOTES.TXT", "notes\r\n", 0640},
      {"C:\\SET\\README.TXT", "README.TXT", "plain\r\n", ModeOf(drives.C() + "/set/README.TXT")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos_source);
    std::string name;
    ExpandResult r = CopyOne(c.dos_source, "C:\\TARGET", &name);
    EXPECT_EQ(name, c.expanded);
    // On success the result is the expanded length, not the packed one: 30000 for the program and
    // 7 for "notes\r\n".
    EXPECT_EQ(r.result, static_cast<int32_t>(c.content.size()));
    EXPECT_TRUE(ReadText(drives.C() + "/target/" + c.expanded) == c.content);
    EXPECT_EQ(ModeOf(drives.C() + "/target/" + c.expanded), c.mode);
  }
  EXPECT_EQ(Names(drives.C() + "/target"), (std::vector<std::string>{"NOTES.TXT", "README.TXT", "qdeck"}));
  // Again over the installed files: replaced, through the same names.
  WriteText(drives.C() + "/set/README.TXT", "second\r\n");
  EXPECT_EQ(CopyOne("C:\\SET\\README.TXT", "C:\\TARGET").result, 8);
  EXPECT_EQ(ReadText(drives.C() + "/target/README.TXT"), "second\r\n");
  EXPECT_EQ(Names(drives.C() + "/target").size(), 3u);
}

TEST(SetupInstallCopy, AFailedCopyLeavesTheTargetFolderAsItWas) {
  testing::SetupDrives drives;
  fs::create_directories(drives.C() + "/set");
  fs::create_directories(drives.C() + "/target");
  std::string packed = SzddCompress(std::string(20000, 'x') + "end", 'I');
  // Only the last two bytes are cut off, so the header is intact and the damage shows at the end
  // of the data, after about 20000 good bytes.
  WriteText(drives.C() + "/set/qdeck.ini", packed.substr(0, packed.size() - 2));  // damaged
  WriteText(drives.C() + "/target/qdeck.ini", "old settings\r\n");
  EXPECT_EQ(CopyOne("C:\\SET\\QDECK.INI", "C:\\TARGET").result, kLzErrorBadData);
  EXPECT_EQ(ReadText(drives.C() + "/target/qdeck.ini"), "old settings\r\n");
  EXPECT_EQ(Names(drives.C() + "/target"), std::vector<std::string>{"qdeck.ini"});
}

TEST(SetupInstallCopy, AFileSizeLimitGivesDiskFullAndKeepsTheOldFile) {
  testing::SetupDrives drives;
  fs::create_directories(drives.C() + "/set");
  fs::create_directories(drives.C() + "/target");
  std::string big;
  // The changing digits keep the text from shrinking much, so the packed file, like the plain one,
  // holds far more than the 4096 bytes allowed below.
  for (int i = 0; i < 20000; ++i) big += std::to_string(i * 7919) + ",";
  WriteText(drives.C() + "/set/BIG.TXT", SzddCompress(big, 'T'));
  WriteText(drives.C() + "/set/PLAIN.TXT", big);
  WriteText(drives.C() + "/target/BIG.TXT", "old");
  WriteText(drives.C() + "/target/PLAIN.TXT", "old");
  for (const char* source : {"C:\\SET\\BIG.TXT", "C:\\SET\\PLAIN.TXT"}) {
    SCOPED_TRACE(source);
    // The limit applies to a whole process and its hard value can't be raised again by an ordinary
    // user, so a child takes it on and the test process stays unlimited.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      struct rlimit limit = {4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      ExpandResult r = CopyOne(source, "C:\\TARGET");
      // _exit ends the child without running the destructor of drives, which would delete the
      // folder the parent still checks. The exit status is the child's only report.
      _exit(r.result == kLzErrorWrite && r.error == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Writing past the limit raises SIGXFSZ, which kills a process by default; a child that died
    // that way fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(ReadText(drives.C() + "/target/BIG.TXT"), "old");
  EXPECT_EQ(ReadText(drives.C() + "/target/PLAIN.TXT"), "old");
  EXPECT_EQ(Names(drives.C() + "/target"), (std::vector<std::string>{"BIG.TXT", "PLAIN.TXT"}));
}

TEST(SetupInstallCopy, FailureTexts) {
  // The texts begin with a blank because they follow a file name in the message.
  EXPECT_EQ(CopyFailureText(kLzErrorMemory), " not copied for lack of memory");
  EXPECT_EQ(CopyFailureText(kLzErrorWrite), " not copied as disk full");
  for (int32_t other : {-1, kLzErrorBadOutHandle, kLzErrorRead, kLzErrorBadData, -8})
    EXPECT_EQ(CopyFailureText(other), " not copied");
}

TEST(SetupInstallCopy, ASourceOrFolderThatIsNotThereFailsToOpen) {
  testing::SetupDrives drives;
  fs::create_directories(drives.C() + "/set");
  WriteText(drives.C() + "/set/A.TXT", "a");
  TInstallCopy missing;
  EXPECT_FALSE(missing.OpenSource("C:\\SET\\B.TXT"));
  // The test's drive table lists only C:, so Q: leads nowhere.
  EXPECT_FALSE(missing.OpenSource("Q:\\SET\\A.TXT"));
  TInstallCopy no_folder;
  // The source has to open first, so that the failure below can only be the folder's. OpenTarget
  // does not create a missing folder.
  ASSERT_TRUE(no_folder.OpenSource("C:\\SET\\A.TXT"));
  EXPECT_FALSE(no_folder.OpenTarget("C:\\NOWHERE"));
}

}  // namespace
}  // namespace quill::setup
