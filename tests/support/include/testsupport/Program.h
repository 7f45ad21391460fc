// Starting programs from tests: an argument vector, the environment with
// changes, pipes on stdin, stdout and stderr, a deadline, the exit status
// and the output. Programs are started with posix_spawn, never with fork
// alone (flock locks are shared across a fork).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quill::testing {

// Variables set (a value) or removed (nullopt) on top of this process's
// environment.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// This process's environment with the changes, as NAME=value entries.
std::vector<std::string> EnvironmentWith(const EnvChanges& changes);

struct StartOptions {
  EnvChanges env;
  bool pipe_stdin = false;   // the child's stdin is a pipe this side writes
  bool pipe_stdout = false;  // the child's stdout is a pipe this side reads
  bool pipe_stderr = false;
  // The child's stdout goes to this file (made or truncated) when set and
  // not piped.
  std::string stdout_file;
};

// A started program. The destructor kills it (SIGKILL) and reaps it if it
// is still running, and closes the pipes.
class Child {
 public:
  Child() = default;
  // Starts argv[0] (a path) with argv.
  explicit Child(const std::vector<std::string>& argv, const StartOptions& options = {});
  ~Child();
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0 || status_.has_value(); }
  pid_t pid() const { return pid_; }
  int stdin_fd() const { return in_; }
  int stdout_fd() const { return out_; }
  int stderr_fd() const { return err_; }

  // Writes bytes to its stdin; false when the pipe is closed.
  bool Write(const std::string& bytes);
  void CloseStdin();
  // The next line of its stdout without the LF; "" at its end.
  std::string ReadLine();
  // Everything left on its stdout, to its end.
  std::string ReadAll();

  void Kill(int sig = SIGKILL);
  // True once it ended (then reaped; Status() holds how).
  bool Ended();
  // Waits until it ends, at most `limit`: true when it ended.
  bool WaitEnd(std::chrono::milliseconds limit = std::chrono::minutes(2));
  // Waits without limit; the waitpid status (-1 when it never started).
  int WaitStatus();
  // The waitpid status once it ended.
  const std::optional<int>& Status() const { return status_; }
  // The exit code once it ended: 128 + the signal when a signal ended it,
  // -1 while it runs or when it never started.
  int ExitCode() const;
  // Gives the running program up (the caller reaps it); closes the pipes.
  pid_t Release();

 private:
  void CloseAll();
  pid_t pid_ = -1;
  std::optional<int> status_;
  int in_ = -1, out_ = -1, err_ = -1;
};

// Starts argv[0] (a path) with argv and answers its pid (-1 when it did not
// start); the caller waits for it.
pid_t StartProgram(const std::vector<std::string>& argv, const StartOptions& options = {});

struct RunOptions {
  EnvChanges env;
  std::string input;           // written to its stdin, which is then closed
  bool capture_stderr = false;  // else stderr stays the test's own
  // The program is killed when it has not ended by then.
  std::chrono::milliseconds deadline = std::chrono::minutes(2);
};

struct ProgramResult {
  // The exit code; -1 when the program did not start, 128 + the signal when
  // a signal ended it (SIGKILL after the deadline: timed_out).
  int status = -1;
  bool timed_out = false;
  std::string out;
  std::string err;
};

// Runs argv[0] (a path) with argv to its end and collects its output.
ProgramResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

}  // namespace quill::testing
