/*
 * Makes uniquely named folders and deletes whole trees, unlocking the folders inside a tree before
 * the deletion has to enter them.
 */
#include "testsupport/TempFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quill::testing {

namespace fs = std::filesystem;

std::string MakeTempFolder(const std::string& prefix, mode_t mode) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
  // mkdtemp creates the folder with 0700, so a wider mode is set afterwards; chmod is not narrowed
  // by the umask.
  chmod(pattern.c_str(), mode);
  return pattern;
}

void RemoveTree(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  chmod(path.c_str(), 0755);
  for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Runs before increment opens the entry. Links are left out because chmod would change their
    // target.
    if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
  }
  fs::remove_all(path, ec);
}

}  // namespace quill::testing
