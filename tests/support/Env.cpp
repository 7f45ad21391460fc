/*
 * Changes environment variables for tests: EnvGuard sets or removes one and its destructor
 * restores the earlier state, while the two Use functions change the process lastingly and so must
 * run before programs that should inherit their values start.
 */
#include "testsupport/Env.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace quill::testing {

EnvGuard::EnvGuard(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  // Kept apart from old_ because a variable set to "" must not come back as unset.
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

EnvGuard::~EnvGuard() {
  if (had_) setenv(name_.c_str(), old_.c_str(), 1);
  else unsetenv(name_.c_str());
}

void UseOwnRuntime(const std::string& dir, const std::string& suite) {
  std::string run = dir + "/run";
  std::filesystem::create_directories(run);
  chmod(run.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  setenv("QUILLARET_SUITE", suite.c_str(), 1);
}

void UseOwnLogs(const std::string& help_log, const std::string& dialog_log) {
  setenv("QUILLARET_HELP_LOG", help_log.c_str(), 1);
  setenv("QUILLARET_DIALOG_LOG", dialog_log.c_str(), 1);
  unsetenv("QUILLARET_DIALOG_SCRIPT");
}

}  // namespace quill::testing
