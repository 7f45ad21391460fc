/*
 * Prepares a program and its surroundings to run without root's rights. CanRunUnprivileged tells
 * whether the switch of user can work at all. MakeRunnableCopy and UnprivilegedEnv must get the
 * same folder, since the library path has to point at the copied libraries; AsUnprivileged then
 * wraps the argv that starts the copy.
 */
#include "testsupport/Unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace quill::testing {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// A folder of the unprivileged user's own, mode 0700.
void MakeOwnFolder(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // Only root hands the folder over; for another caller it stays the caller's own and just gets
  // the private mode.
  if (geteuid() == 0 && chown(path.c_str(), kUnprivilegedUid, kUnprivilegedGid) != 0) return;
  chmod(path.c_str(), 0700);
}
}  // namespace

bool CanRunUnprivileged() { return geteuid() == 0 && access(kSetpriv, X_OK) == 0; }

std::vector<std::string> AsUnprivileged(std::vector<std::string> argv) {
  // A change of uid and gid alone would keep root's supplementary groups, hence --clear-groups.
  std::vector<std::string> out = {kSetpriv, "--reuid=" + std::to_string(kUnprivilegedUid),
                                  "--regid=" + std::to_string(kUnprivilegedGid), "--clear-groups"};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

std::string MakeRunnableCopy(const std::string& program, const fs::path& folder, const std::string& name) {
  fs::create_directories(folder);
  chmod(folder.c_str(), 0755);
  fs::path copy = folder / name;
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  if (const char* bin = std::getenv("QUILL_TEST_BIN_DIR")) {
    std::error_code ec;
    // With ec, a missing suite folder gives an empty loop, not an exception. Subfolders are not
    // copied, and a suite file of the same name as the copy replaces it.
    for (const auto& entry : fs::directory_iterator(fs::path(bin) / "suite", ec)) {
      if (!entry.is_regular_file()) continue;
      fs::path file = folder / entry.path().filename();
      fs::copy_file(entry.path(), file, fs::copy_options::overwrite_existing, ec);
      chmod(file.c_str(), 0755);
    }
  }
  return copy.string();
}

EnvChanges UnprivilegedEnv(const fs::path& folder) {
  MakeOwnFolder(folder / "unprivileged-run");
  MakeOwnFolder(folder / "unprivileged-home");
  return {{"LD_LIBRARY_PATH", folder.string()},
          {"QUILL_TEST_SUITE_COPY", folder.string()},
          {"XDG_RUNTIME_DIR", (folder / "unprivileged-run").string()},
          {"HOME", (folder / "unprivileged-home").string()}};
}

}  // namespace quill::testing
