// The per-test environment of programs that keep a runtime folder and the
// help and dialog logs: each test its own, so tests run in parallel.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quill::testing {

// XDG_RUNTIME_DIR is dir/run (made mode 0700), QUILLARET_SUITE is suite.
inline void UseOwnRuntime(const std::string& dir, const std::string& suite) {
  std::string run = dir + "/run";
  std::filesystem::create_directories(run);
  chmod(run.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  setenv("QUILLARET_SUITE", suite.c_str(), 1);
}

// Help requests go to help_log and dialogs to dialog_log; no dialog script.
inline void UseOwnLogs(const std::string& help_log, const std::string& dialog_log) {
  setenv("QUILLARET_HELP_LOG", help_log.c_str(), 1);
  setenv("QUILLARET_DIALOG_LOG", dialog_log.c_str(), 1);
  unsetenv("QUILLARET_DIALOG_SCRIPT");
}

}  // namespace quill::testing
