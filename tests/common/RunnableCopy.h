// A copy of a test program, with the suite's shared libraries beside it, in
// a folder any user may enter: tests that run a program as the unprivileged
// user work wherever the build lies (a build below /root is closed to it).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quill::testing {

// Copies program into folder (made mode 0755) as name, and every file of
// the build's suite folder (its shared libraries, langinfo.txt, ...) beside
// it. The child runs with LD_LIBRARY_PATH=folder and finds the suite's
// files through QUILL_TEST_SUITE_COPY=folder. Answers the copy's path.
inline std::string MakeRunnableCopy(const std::string& program, const std::filesystem::path& folder,
                                    const std::string& name) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  chmod(folder.c_str(), 0755);
  fs::path copy = folder / name;
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  if (const char* bin = std::getenv("QUILL_TEST_BIN_DIR")) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(bin) / "suite", ec)) {
      if (!entry.is_regular_file()) continue;
      fs::path file = folder / entry.path().filename();
      fs::copy_file(entry.path(), file, fs::copy_options::overwrite_existing, ec);
      chmod(file.c_str(), 0755);
    }
  }
  return copy.string();
}

}  // namespace quill::testing
