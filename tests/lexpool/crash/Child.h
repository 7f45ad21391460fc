// A child program of the crash tests: its environment is the test's with a
// few variables changed; its standard input is a pipe (closing it asks the
// child to finish), its standard output is read when it ends.
#pragma once

#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "testsupport/Program.h"

namespace quill::lexpool::test {

class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    quill::testing::StartOptions options;
    for (const auto& [k, v] : env) options.env[k] = v;
    options.pipe_stdin = true;
    options.pipe_stdout = true;
    child_ = quill::testing::Child(argv, options);
  }

  bool Started() const { return child_.pid() > 0; }
  void Kill() { child_.Kill(SIGKILL); }
  void CloseStdin() { child_.CloseStdin(); }
  // Waits for the end; the waitpid status, its output in *out.
  int Wait(std::string* out = nullptr) {
    child_.CloseStdin();
    std::string all = child_.ReadAll();
    int status = child_.WaitStatus();
    if (out) *out = all;
    return status;
  }

 private:
  quill::testing::Child child_;
};

}  // namespace quill::lexpool::test
