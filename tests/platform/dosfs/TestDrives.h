// Test helpers for the DOS view: temporary folders, drive tables, running a
// test case as an unprivileged user.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dosfs/DosFs.h"

namespace quill::testing {

namespace fs = std::filesystem;

struct EnvGuard {
  std::string name, old;
  bool had;
  EnvGuard(const char* n, const char* value) : name(n) {
    const char* o = std::getenv(n);
    had = o != nullptr;
    if (had) old = o;
    if (value) setenv(n, value, 1);
    else unsetenv(n);
  }
  ~EnvGuard() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

// A temporary folder that the unprivileged user can reach (0755), removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "quill-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    path_ = buf.data();
    chmod(path_.c_str(), 0755);
  }
  ~TempDir() {
    std::error_code ec;
    // Give back permissions a test took away, so everything can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
    }
    chmod(path_.c_str(), 0755);
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a drive table in dir and points QUILLARET_DRIVES at it for the
// guard's life.
class DriveTable {
 public:
  DriveTable(const TempDir& dir, const std::string& content)
      : file_(dir / "drives.ini"), guard_("QUILLARET_DRIVES", file_.c_str()) {
    WriteFile(file_, content);
    quill::dosfs::ReloadDriveTable();
  }
  ~DriveTable() { quill::dosfs::ReloadDriveTable(); }

 private:
  std::string file_;
  EnvGuard guard_;
};

inline constexpr uid_t kNobody = 65534;

// When root: runs this test program again as uid/gid 65534 with a filter
// and extra environment, and answers its exit status (0 = passed). When not
// root, answers -1: the caller runs the case in-process.
inline int RunAsNobody(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env,
                       const TempDir& scratch) {
  if (geteuid() != 0) return -1;
  // A copy of the program that the user may run wherever the build lies.
  std::string copy = scratch / "child-test";
  fs::copy_file("/proc/self/exe", copy, fs::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  pid_t pid = fork();
  if (pid == 0) {
    for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::string f = "--gtest_filter=" + filter;
    execl("/usr/bin/setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", copy.c_str(),
          f.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace quill::testing
