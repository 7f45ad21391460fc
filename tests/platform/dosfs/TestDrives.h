// Test helpers for the DOS view: temporary folders, drive tables, running a
// test case as an unprivileged user.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dosfs/DosFs.h"
#include "testsupport/Env.h"
#include "testsupport/Files.h"
#include "testsupport/Program.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Unprivileged.h"

namespace quill::testing {

namespace fs = std::filesystem;

// A temporary folder that the unprivileged user can reach (0755), removed at the end.
using TempDir = TempFolder;

// Writes a drive table in dir and points QUILLARET_DRIVES at it for the
// guard's life.
class DriveTable {
 public:
  DriveTable(const TempDir& dir, const std::string& content)
      : file_(dir / "drives.ini"), guard_("QUILLARET_DRIVES", file_.c_str()) {
    WriteText(file_, content);
    quill::dosfs::ReloadDriveTable();
  }
  ~DriveTable() { quill::dosfs::ReloadDriveTable(); }

 private:
  std::string file_;
  EnvGuard guard_;
};

inline constexpr uid_t kNobody = kUnprivilegedUid;

// When root: runs this test program again as the unprivileged user with a
// filter and extra environment, and answers its exit status (0 = passed);
// its output goes to this program's. When not root, answers -1: the caller
// runs the case in-process.
inline int RunAsNobody(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env,
                       const TempDir& scratch) {
  if (geteuid() != 0) return -1;
  // A copy of the program that the user may run wherever the build lies.
  fs::path folder = scratch / "child";
  std::string copy = MakeRunnableCopy("/proc/self/exe", folder, "child-test");
  RunOptions options;
  options.env = UnprivilegedEnv(folder);
  for (auto& [k, v] : env) options.env[k] = v;
  ProgramResult r = RunProgram(AsUnprivileged({copy, "--gtest_filter=" + filter}), options);
  std::fwrite(r.out.data(), 1, r.out.size(), stdout);
  return r.status;
}

}  // namespace quill::testing
