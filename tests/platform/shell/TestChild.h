// Small helpers for tests that run other programs: temporary folders, child
// processes started from an argument vector, files written by children.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quill::testing {

namespace fs = std::filesystem;

// A fresh folder under /tmp, mode 0755 so an unprivileged user can pass
// through it; removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quill-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    chmod(path_.c_str(), 0755);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& text, fs::perms perms = fs::perms(0644)) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

// Items separated by NUL bytes.
inline std::vector<std::string> SplitNul(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// Waits until `ready()` holds, at most `limit`.
template <typename F>
bool WaitUntil(F ready, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Starts argv[0] (an absolute path) with argv; stdout goes to `out_fd` when >= 0.
inline pid_t StartChild(const std::vector<std::string>& argv, int out_fd = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

struct ChildRun {
  int status = -1;  // as waitpid reports it
  std::string out;
};

// Runs a program to its end and collects what it printed.
inline ChildRun RunAndCapture(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = StartChild(argv, pipe_fds[1]);
  close(pipe_fds[1]);
  ChildRun run;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  waitpid(pid, &run.status, 0);
  return run;
}

// Sets an environment variable for the test's life.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
  }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, &value) {}
  ~ScopedEnv() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1); else unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

// A recording stand-in for xdg-open in `folder`: each run appends its
// argument count and arguments, NUL-separated, to `log`.
inline void WriteRecordingOpener(const fs::path& folder, const fs::path& log) {
  WriteFile(folder / "xdg-open", "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >> '" + log.string() + "'\n",
            fs::perms(0755));
}

// The runs recorded by the stand-in: each one's arguments.
inline std::vector<std::vector<std::string>> RecordedRuns(const fs::path& log) {
  std::vector<std::string> items = SplitNul(ReadFile(log));
  std::vector<std::vector<std::string>> runs;
  for (size_t i = 0; i < items.size();) {
    size_t count = std::stoul(items[i++]);
    std::vector<std::string> args;
    for (size_t k = 0; k < count && i < items.size(); ++k) args.push_back(items[i++]);
    runs.push_back(args);
  }
  return runs;
}

}  // namespace quill::testing
