// A test's own suite and runtime folder, and the peer programs it starts.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/Files.h"
#include "testsupport/Program.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Unprivileged.h"

namespace quill::testing {

// Gives each test a runtime folder and suite name of its own through the environment, which the
// programs it starts inherit. A started pid stays in children_ until Wait has reaped it, and
// TearDown ends the rest. A derived class with its own TearDown must call this one too.
class SuiteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder("qut", 0700);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string suite = std::string(info->name()) + "-" + std::to_string(getpid());
    setenv("QUILLARET_SUITE", suite.c_str(), 1);
  }

  void TearDown() override {
    // SIGKILL also ends a stopped or hung peer, so the wait cannot block on it, and every peer is
    // gone before its folder is removed.
    for (pid_t p : children_) {
      kill(p, SIGKILL);
      waitpid(p, nullptr, 0);
    }
    RemoveTree(dir_);
  }

  // Starts a program; `as_nobody` runs it as the unprivileged user.
  pid_t Spawn(std::vector<std::string> args, bool as_nobody = false) {
    if (as_nobody) args = AsUnprivileged(std::move(args));
    pid_t pid = StartProgram(args);
    EXPECT_GT(pid, 0) << args[0];
    // A failed start must stay out of the list: kill with pid -1 signals every process the caller
    // may signal.
    if (pid <= 0) return -1;
    children_.push_back(pid);
    return pid;
  }

  int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Once reaped, the pid may be given to another process, which TearDown must not kill.
    std::erase(children_, pid);
    // Death by a signal gives -1, which no exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  struct Peer {
    pid_t pid = -1;
    uint16_t hwnd = 0;
    std::string log;
  };

  // Starts the peer program in `mode` and waits until its window is registered.
  Peer StartPeer(const std::string& name, const std::string& mode) {
    Peer p;
    p.log = dir_ + "/" + name + ".log";
    p.pid = Spawn({QUILL_USER_PEER, p.log, mode});
    std::string ready = p.log + ".ready";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(ready);
      unsigned h = 0;
      // A file that is missing or still empty fails this read and is tried again.
      if (in >> h) {
        p.hwnd = static_cast<uint16_t>(h);
        return p;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The test goes on after this with a handle of 0, so later checks on this peer fail too.
    ADD_FAILURE() << "peer " << name << " did not register";
    return p;
  }

  static std::vector<std::string> Lines(const std::string& path) { return ReadLines(path); }

  // The log's lines once it has at least n (or what it has after the time-out).
  static std::vector<std::string> WaitLines(const std::string& path, size_t n,
                                            std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      auto lines = Lines(path);
      // The log is read before the clock is checked, so even a zero time-out gets one read.
      if (lines.size() >= n || std::chrono::steady_clock::now() >= deadline) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string dir_;
  std::vector<pid_t> children_;
};

}  // namespace quill::testing
