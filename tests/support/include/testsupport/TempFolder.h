// Temporary folders of tests: made fresh under the temporary directory
// ($TMPDIR, else /tmp), removed with everything in them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace quill::testing {

// Makes a fresh folder "<prefix>-XXXXXX" with the mode (0755 lets an
// unprivileged user pass through it) and answers its path; throws
// std::runtime_error when it cannot.
std::string MakeTempFolder(const std::string& prefix = "quill-test", mode_t mode = 0755);

// Removes a folder and everything in it, first giving back the permissions
// a test took away from folders below it.
void RemoveTree(const std::string& path);

// A fresh temporary folder for the object's life.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "quill-test", mode_t mode = 0755)
      : path_(MakeTempFolder(prefix, mode)) {}
  ~TempFolder() { RemoveTree(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

}  // namespace quill::testing
