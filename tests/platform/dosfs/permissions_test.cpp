// Permissions seen by a user who is not the files' owner (as root: uid 65534).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dosfs/DosFs.h"
#include "platform/dosfs/TestDrives.h"

namespace dosfs = quill::dosfs;
using namespace quill::testing;

namespace {

constexpr uint8_t A = dosfs::kAttrArchive, R = dosfs::kAttrReadOnly, D = dosfs::kAttrDirectory;

// Runs in the child or, when the result was -1, in the test itself; the table is reloaded first so
// that QUILLARET_DRIVES as set for this run counts. Read-only means here that the caller may not
// write: file.txt has mode 0444 and gives A | R, shared.txt has 0666 and gives A.
void CheckUnprivileged(const std::string& root) {
  dosfs::ReloadDriveTable();
  EXPECT_EQ(dosfs::GetAttributes("C:\\OPEN\\FILE.TXT"), A | R);
  EXPECT_EQ(dosfs::GetAttributes("C:\\open\\shared.txt"), A);
  EXPECT_EQ(dosfs::GetAttributes("C:\\LOCKED"), D | R);

  dosfs::Search s;
  dosfs::SearchEntry e;
  ASSERT_EQ(s.FindFirst("C:\\Open\\f*.*", 0x21, &e), 0);
  EXPECT_EQ(e.name, "file.txt");
  EXPECT_EQ(e.attr, A | R);

  // A folder that may be passed but not read: no listing, no case folding,
  // but the exact name still reaches the file.
  EXPECT_EQ(s.FindFirst("C:\\Locked\\*.*", 0x3F, &e), dosfs::kErrAccessDenied);
  EXPECT_EQ(dosfs::ToLinuxPath("C:\\Locked\\Secret.txt").value_or(""), root + "/c/Locked/Secret.txt");
  EXPECT_EQ(dosfs::GetAttributes("C:\\Locked\\Secret.txt"), A | R);
  // Matching SECRET.TXT to Secret.txt needs the folder's list of names, which cannot be read.
  EXPECT_EQ(dosfs::GetAttributes("C:\\LOCKED\\SECRET.TXT"), std::nullopt);
  // A folder that may not even be passed.
  EXPECT_EQ(s.FindFirst("C:\\Closed\\*.*", 0x3F, &e), dosfs::kErrAccessDenied);
  EXPECT_EQ(dosfs::GetAttributes("C:\\Closed\\x.txt"), std::nullopt);
  EXPECT_EQ(dosfs::Open("C:\\Closed\\x.txt", dosfs::OpenMode::kRead), -1);
  EXPECT_EQ(errno, EACCES);

  EXPECT_EQ(dosfs::Open("C:\\Open\\FILE.TXT", dosfs::OpenMode::kWrite), -1);
  EXPECT_EQ(errno, EACCES);
  int fd = dosfs::Open("C:\\Open\\FILE.TXT", dosfs::OpenMode::kRead);
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);
  // A new file needs write permission on its folder, which mode 0555 does not give; appending to
  // an existing file needs it on the file, so shared.txt still opens below.
  EXPECT_EQ(dosfs::Open("C:\\Open\\new.txt", dosfs::OpenMode::kWrite), -1);
  fd = dosfs::Open("C:\\OPEN\\SHARED.TXT", dosfs::OpenMode::kAppend);
  EXPECT_GE(fd, 0);
  if (fd >= 0) {
    EXPECT_EQ(write(fd, "+", 1), 1);
    close(fd);
  }
}

TEST(Permissions, UnreadableFolderAndReadOnlyFiles) {
  TempDir dir;
  WriteText(dir / "c/Open/file.txt", "keep");
  WriteText(dir / "c/Open/shared.txt", "s");
  WriteText(dir / "c/Locked/Secret.txt", "");
  WriteText(dir / "c/Closed/x.txt", "");
  // The folders get their modes after the files inside are written: for an ordinary user a folder
  // without write permission takes no new names, and one with mode 0000 cannot be entered.
  chmod((dir / "c/Open/file.txt").c_str(), 0444);
  chmod((dir / "c/Open/shared.txt").c_str(), 0666);
  chmod((dir / "c/Locked/Secret.txt").c_str(), 0444);
  chmod((dir / "c/Open").c_str(), 0555);
  chmod((dir / "c/Locked").c_str(), 0511);
  chmod((dir / "c/Closed").c_str(), 0000);
  fs::create_directory(dir / "out");
  // The child leaves its mark here under another user id. chmod sets the mode outright, where the
  // one given at creation is cut by the umask.
  chmod((dir / "out").c_str(), 0777);
  WriteText(dir / "drives.ini", "[drives]\nC=" + (dir / "c") + "\n");
  int rc = RunAsNobody("PermissionsChild.UnreadableFolderAndReadOnlyFiles",
                       {{"QUILL_TEST_CHILD_ROOT", dir.path()}, {"QUILLARET_DRIVES", dir / "drives.ini"}}, dir);
  if (rc == -1) {
    EnvGuard g("QUILLARET_DRIVES", (dir / "drives.ini").c_str());
    CheckUnprivileged(dir.path());
  } else {
    EXPECT_EQ(rc, 0);
    // A skipped case also ends with 0, so the file written by the child is the proof that the
    // checks ran.
    EXPECT_TRUE(fs::exists(dir / "out/ran")) << "the unprivileged case did not run";
  }
  EXPECT_EQ(ReadText(dir / "c/Open/file.txt"), "keep");
  EXPECT_EQ(ReadText(dir / "c/Open/shared.txt"), "s+");
}

// Run by the case above as the unprivileged user.
TEST(PermissionsChild, UnreadableFolderAndReadOnlyFiles) {
  const char* root = std::getenv("QUILL_TEST_CHILD_ROOT");
  if (!root) GTEST_SKIP() << "run by Permissions.UnreadableFolderAndReadOnlyFiles";
  // Root passes the permission checks, so the refusals expected here would not come.
  ASSERT_NE(geteuid(), 0u);
  CheckUnprivileged(root);
  if (!HasFailure()) WriteText(std::string(root) + "/out/ran", "");
}

}  // namespace
