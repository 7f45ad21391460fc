/*
 * Checks how the suite name is made from the environment and how the private runtime folder is
 * created, accepted or refused. Each test sets the variables through EnvGuard and then calls the
 * functions, which report a refusal as an empty path. The folder tests work on the real file
 * system and remove what they made.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/runtime/RuntimeDir.h"
#include "testsupport/Env.h"

namespace fs = std::filesystem;

namespace {

using quill::testing::EnvGuard;

TEST(RuntimeDir, SuiteNameCannotNameAnotherPath) {
  // Slashes and blanks become underscores, so "../x" gives ".._x", a single path component. Plain
  // ".." has nothing to replace but would name the parent folder, so it gets an underscore in
  // front. Unset and empty both give "default".
  struct Case { const char* env; const char* want; } cases[] = {
      {nullptr, "default"}, {"", "default"}, {"t1", "t1"}, {"../x", ".._x"}, {"a/b c", "a_b_c"}, {"..", "_.."}};
  for (auto& c : cases) {
    EnvGuard g("QUILLARET_SUITE", c.env);
    EXPECT_EQ(quill::runtime::SuiteName(), c.want) << (c.env ? c.env : "(unset)");
  }
}

TEST(RuntimeDir, CreatesPrivateFolderAndRefusesWideOne) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  fs::path base = fs::temp_directory_path() / ("rt-test-" + std::to_string(getpid()));
  fs::create_directories(base);
  EnvGuard g("XDG_RUNTIME_DIR", base.c_str());
  std::string err;
  std::string folder = quill::runtime::RuntimeFolder(&err);
  ASSERT_EQ(folder, (base / "quillaret").string()) << err;
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // An existing folder with wider permissions is refused, not quietly narrowed.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(quill::runtime::RuntimeFolder(&err), "");
  EXPECT_NE(err.find("0700"), std::string::npos);

  fs::remove(folder);
  // A link in the folder's place is refused too, although it leads to an existing directory.
  fs::create_directory_symlink(base, folder);
  EXPECT_EQ(quill::runtime::RuntimeFolder(&err), "");
  fs::remove_all(base);
}

// A strict umask takes bits from mkdir's mode; the folder is 0700 anyway,
// and usable the next time too.
TEST(RuntimeDir, StrictUmaskStillGivesAUsablePrivateFolder) {
  fs::path base = fs::temp_directory_path() / ("rt-umask-" + std::to_string(getpid()));
  fs::create_directories(base);
  EnvGuard g("XDG_RUNTIME_DIR", base.c_str());
  // Under this mask a mkdir with 0700 yields only 0500, a folder its owner cannot write to.
  mode_t old = umask(0277);
  std::string err;
  std::string first = quill::runtime::RuntimeFolder(&err);
  // The second call meets the existing folder and must accept it.
  std::string second = quill::runtime::RuntimeFolder(&err);
  // The mask belongs to the whole process, so it is restored before an assertion can leave the
  // test.
  umask(old);
  EXPECT_EQ(first, (base / "quillaret").string()) << err;
  EXPECT_EQ(second, first) << err;
  struct stat st;
  ASSERT_EQ(stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  fs::remove_all(base);
}

TEST(RuntimeDir, FallsBackToTmpWhenUnset) {
  EnvGuard g("XDG_RUNTIME_DIR", nullptr);
  const std::string fallback = "/tmp/quillaret-" + std::to_string(geteuid());
  // Must be asked before RuntimeFolder runs, since that call may create the folder.
  const bool was_there = fs::exists(fallback);
  std::string err;
  EXPECT_EQ(quill::runtime::RuntimeFolder(&err), fallback) << err;
  if (!was_there) rmdir(fallback.c_str());  // only while still empty: another program may use it now
}

}  // namespace
