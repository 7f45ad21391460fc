// A runtime folder of the benchmark's own (XDG_RUNTIME_DIR), removed with
// everything in it when the object goes, so runs leave no store files or
// lock files in the user's runtime folder.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace quill::bench {

class OwnRuntimeFolder {
 public:
  OwnRuntimeFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quill-bench-run-XXXXXX";
    if (mkdtemp(pattern.data())) {
      path_ = pattern;
      setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    } else {
      std::perror("cannot make a runtime folder");
    }
  }
  ~OwnRuntimeFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  OwnRuntimeFolder(const OwnRuntimeFolder&) = delete;
  OwnRuntimeFolder& operator=(const OwnRuntimeFolder&) = delete;

  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

}  // namespace quill::bench
