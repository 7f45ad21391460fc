// Running a test's subject as the unprivileged user (uid and gid 65534):
// tests run as root in CI, and root passes every permission check.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/Program.h"

namespace quill::testing {

inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr gid_t kUnprivilegedGid = 65534;

// True when this process may start programs as the unprivileged user (it
// is root and setpriv is there).
bool CanRunUnprivileged();

// argv prefixed with the setpriv call that runs it as the unprivileged user.
std::vector<std::string> AsUnprivileged(std::vector<std::string> argv);

// Copies program into folder (made mode 0755) as name, and every file of
// the build's suite folder (its shared libraries, langinfo.txt, ...) beside
// it, so the user may run it wherever the build lies (a build below /root
// is closed to it). Answers the copy's path.
std::string MakeRunnableCopy(const std::string& program, const std::filesystem::path& folder,
                             const std::string& name);

// The environment of a runnable copy in folder: LD_LIBRARY_PATH and
// QUILL_TEST_SUITE_COPY name the folder; XDG_RUNTIME_DIR and HOME are
// folders of the user's own below it (made here), so the child leaves
// nothing in the user's real runtime folder or home.
EnvChanges UnprivilegedEnv(const std::filesystem::path& folder);

}  // namespace quill::testing
