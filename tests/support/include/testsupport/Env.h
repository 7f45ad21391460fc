// The environment of tests: a variable set for a scope, and the per-test
// runtime folder, suite and logs of programs that keep them (each test its
// own, so tests run in parallel).
#pragma once

#include <string>

namespace quill::testing {

// Sets (or, with a null value, unsets) an environment variable for the
// guard's life; the old value comes back at the end.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value);
  EnvGuard(const char* name, const std::string& value) : EnvGuard(name, value.c_str()) {}
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

// XDG_RUNTIME_DIR is dir/run (made mode 0700), QUILLARET_SUITE is suite.
void UseOwnRuntime(const std::string& dir, const std::string& suite);

// Help requests go to help_log and dialogs to dialog_log; no dialog script.
void UseOwnLogs(const std::string& help_log, const std::string& dialog_log);

}  // namespace quill::testing
