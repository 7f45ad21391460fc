/*
 * Starts programs with chosen environment changes and pipes, and collects their output and exit
 * status. A Child owns one process and the parent's pipe ends; it ends and reaps the process
 * unless Release has handed the pid on. RunProgram builds on it, feeding input and reading both
 * outputs in one poll loop under a deadline, whereas StartProgram lets go of the process at once.
 */
#include "testsupport/Program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace quill::testing {

namespace {

// Resetting to -1 makes a second call harmless; closing the old number again could hit a
// descriptor opened since.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The pointers lead into the strings, so the vector must stay alive and unchanged while they are
// used. posix_spawn needs the null at the end.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::vector<std::string> EnvironmentWith(const EnvChanges& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // A change without a value removes the variable; one with a value adds or replaces it.
  for (const auto& [name, value] : changes) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// On failure pid_ stays unset and no pipe remains open. O_CLOEXEC keeps the pipe ends out of the
// child; dup2 clears that flag on the copies at 0, 1 and 2.
Child::Child(const std::vector<std::string>& argv, const StartOptions& options) {
  if (argv.empty()) return;
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  auto close_pair = [](int (&p)[2]) {
    CloseFd(p[0]);
    CloseFd(p[1]);
  };
  if ((options.pipe_stdin && pipe2(in, O_CLOEXEC) != 0) || (options.pipe_stdout && pipe2(out, O_CLOEXEC) != 0) ||
      (options.pipe_stderr && pipe2(err, O_CLOEXEC) != 0)) {
    close_pair(in);
    close_pair(out);
    close_pair(err);
    return;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (options.pipe_stdin) posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  if (options.pipe_stdout) posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  else if (!options.stdout_file.empty())
    posix_spawn_file_actions_addopen(&fa, 1, options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (options.pipe_stderr) posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  std::vector<std::string> args = argv;
  std::vector<char*> arg_pointers = Pointers(args);
  std::vector<std::string> env = EnvironmentWith(options.env);
  std::vector<char*> env_pointers = Pointers(env);
  pid_t pid = -1;
  // posix_spawn takes args[0] as a path and does not search PATH.
  int rc = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, arg_pointers.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&fa);
  // The child's ends must be closed here: with out[1] still open in the parent, reading would
  // never reach the end of the output.
  CloseFd(in[0]);
  CloseFd(out[1]);
  CloseFd(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  if (rc != 0) {
    CloseAll();
    return;
  }
  pid_ = pid;
}

Child::~Child() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    WaitStatus();
  }
  CloseAll();
}

// The emptied source owns nothing, so its destructor neither kills nor closes.
Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      status_(std::exchange(other.status_, std::nullopt)),
      in_(std::exchange(other.in_, -1)),
      out_(std::exchange(other.out_, -1)),
      err_(std::exchange(other.err_, -1)) {}

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    this->~Child();
    pid_ = std::exchange(other.pid_, -1);
    status_ = std::exchange(other.status_, std::nullopt);
    in_ = std::exchange(other.in_, -1);
    out_ = std::exchange(other.out_, -1);
    err_ = std::exchange(other.err_, -1);
  }
  return *this;
}

void Child::CloseAll() {
  CloseFd(in_);
  CloseFd(out_);
  CloseFd(err_);
}

// Loops because a pipe may take only part of the bytes. Gives false once stdin is closed, even for
// no bytes.
bool Child::Write(const std::string& bytes) {
  std::size_t done = 0;
  while (in_ >= 0 && done < bytes.size()) {
    ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return in_ >= 0;
}

void Child::CloseStdin() { CloseFd(in_); }

// Reads single bytes so that nothing past the newline is taken from a later read. An empty line
// and the end of output both give "".
std::string Child::ReadLine() {
  std::string line;
  char c;
  while (out_ >= 0 && read(out_, &c, 1) == 1) {
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

std::string Child::ReadAll() {
  std::string all;
  char buf[4096];
  for (ssize_t n; out_ >= 0 && (n = read(out_, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    all.append(buf, static_cast<std::size_t>(n));
  }
  return all;
}

void Child::Kill(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

// Reaps the process if it has ended and then forgets the pid, so a later Kill cannot signal a new
// process that got the same number.
bool Child::Ended() {
  if (pid_ <= 0) return true;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r != pid_) return false;
  status_ = status;
  pid_ = -1;
  return true;
}

// Looks before checking the time, so a limit of 0 still tests once.
bool Child::WaitEnd(std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!Ended()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    usleep(5000);
  }
  return true;
}

// Returns the raw wait status, not the exit code, or -1 if nothing was started.
int Child::WaitStatus() {
  if (pid_ > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    pid_ = -1;
  }
  return status_.value_or(-1);
}

int Child::ExitCode() const {
  if (!status_) return -1;
  if (WIFEXITED(*status_)) return WEXITSTATUS(*status_);
  // A process ended by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(*status_)) return 128 + WTERMSIG(*status_);
  return -1;
}

// The caller takes over the pid and has to wait for it; the destructor then leaves the process
// alone.
pid_t Child::Release() {
  CloseAll();
  return std::exchange(pid_, -1);
}

pid_t StartProgram(const std::vector<std::string>& argv, const StartOptions& options) {
  return Child(argv, options).Release();
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
  ProgramResult r;
  StartOptions start;
  start.env = options.env;
  start.pipe_stdin = true;
  start.pipe_stdout = true;
  start.pipe_stderr = options.capture_stderr;
  Child child(argv, start);
  if (!child.Started()) return r;
  // Nothing to write: the child sees the end of its input at once.
  std::size_t written = 0;
  int in = child.stdin_fd();
  if (options.input.empty()) {
    child.CloseStdin();
    in = -1;
  } else {
    // Without O_NONBLOCK a large input could block here while the child itself waits for its
    // output to be read.
    fcntl(in, F_SETFL, fcntl(in, F_GETFL) | O_NONBLOCK);
  }
  int out = child.stdout_fd(), err = child.stderr_fd();
  auto end = std::chrono::steady_clock::now() + options.deadline;
  char buf[4096];
  while (out >= 0 || err >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timed_out = true;
      break;
    }
    pollfd fds[3];
    nfds_t n = 0;
    if (out >= 0) fds[n++] = {out, POLLIN, 0};
    if (err >= 0) fds[n++] = {err, POLLIN, 0};
    if (in >= 0) fds[n++] = {in, POLLOUT, 0};
    // Sleeps until a pipe is ready, for at most a second or the time left, if shorter.
    int ready = poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    for (nfds_t i = 0; ready > 0 && i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in) {
        ssize_t w = write(in, options.input.data() + written, options.input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // A child that stops reading makes the write fail; the rest of the input is given up, but
        // its output is still collected.
        if (w < 0 && errno != EAGAIN && errno != EINTR) written = options.input.size();
        if (written >= options.input.size()) {
          child.CloseStdin();
          in = -1;
        }
        continue;
      }
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (fds[i].fd == out ? r.out : r.err).append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // Only ends the polling; the Child still owns the descriptor and closes it.
        if (fds[i].fd == out) out = -1;
        else err = -1;
      }
    }
  }
  child.CloseStdin();
  if (!r.timed_out) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Closed outputs do not mean the process has ended, so it gets what is left of the deadline.
    r.timed_out = !child.WaitEnd(std::max(left, std::chrono::milliseconds(0)));
  }
  if (r.timed_out) child.Kill(SIGKILL);
  // Reaps the killed process too, so a timeout normally leaves status 137 beside timed_out.
  child.WaitStatus();
  r.status = child.ExitCode();
  return r;
}

}  // namespace quill::testing
