// A peer program of the store tests, with pipes on its stdin and stdout.
#pragma once

#include <sys/wait.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/Program.h"

namespace quill::lexpool::test {

class Peer {
 public:
  // env: variables to set (a value) or remove (nullopt).
  Peer(const std::string& program, const std::vector<std::string>& args,
       const std::map<std::string, std::optional<std::string>>& env) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    quill::testing::StartOptions options;
    options.env = env;
    options.pipe_stdin = true;
    options.pipe_stdout = true;
    child_ = quill::testing::Child(argv, options);
  }

  bool Started() const { return child_.Started(); }

  // The next line of its output without the newline; "" at its end.
  std::string ReadLine() { return child_.ReadLine(); }

  void CloseStdin() { child_.CloseStdin(); }

  void Kill(int sig) { child_.Kill(sig); }

  // Its exit status (waitpid form); -1 when not started or waited already.
  int Wait() {
    if (child_.Status() || child_.pid() <= 0) return -1;
    return child_.WaitStatus();
  }

  // Reads everything, waits, and answers the exit code (-1 when killed).
  int Finish(std::string* output) {
    CloseStdin();
    std::string all = child_.ReadAll();
    if (output) *output = all;
    int status = Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  quill::testing::Child child_;
};

}  // namespace quill::lexpool::test
