// Test environment of the Controller: a temporary folder of the test's own
// (C: of the drive table, where the program "lies"), its own suite and
// runtime folder, the help and dialog logs, and a window of the test that
// stands for an analysis program and records what it receives.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/Env.h"
#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "platform/user/Messages.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck::test {

namespace fs = std::filesystem;

using quill::testing::Fields;
using quill::testing::ReadLines;
using quill::testing::ReadText;
using quill::testing::WriteText;

inline void WriteProgram(const std::string& path) {
  WriteText(path, "#!/bin/sh\nexit 0\n");
  chmod(path.c_str(), 0755);
}

// Runs the Qt loop (and so the message pump) until done() or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    else user::Dispatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A window of the test process, registered as a tool when asked; records
// every message and the raise requests.
struct RecordingWindow {
  user::Hwnd hwnd = 0;
  std::vector<user::Message> received;
  int raised = 0;
  std::vector<std::vector<int>> moves;

  RecordingWindow() {
    hwnd = user::RegisterWindow([this](const user::Message& m) -> int32_t {
      received.push_back(m);
      return 0;
    });
    user::WindowOps ops;
    ops.bringToTop = [this] { ++raised; };
    ops.restore = [] {};
    ops.isIconic = [] { return false; };
    ops.move = [this](int l, int t, int w, int h, bool) { moves.push_back({l, t, w, h}); };
    user::SetWindowOps(hwnd, ops);
  }
  ~RecordingWindow() { user::UnregisterWindow(hwnd); }
  std::vector<uint16_t> Codes() const {
    std::vector<uint16_t> out;
    for (const auto& m : received)
      if (m.msg == user::WM_TOOLCOMMAND) out.push_back(m.wParam);
    return out;
  }
};

class ControllerTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = quill::testing::MakeTempFolder("qdeck-controller");
    c_ = dir_ + "/c";
    fs::create_directories(c_);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Short: socket paths are limited to 108 bytes.
    std::string suite = "ctl-" + std::to_string(std::hash<std::string>{}(info->name()) % 100000) + "-" +
                        std::to_string(getpid());
    quill::testing::UseOwnRuntime(dir_, suite);
    help_log_ = dir_ + "/help.log";
    dialog_log_ = dir_ + "/dialogs.log";
    quill::testing::UseOwnLogs(help_log_, dialog_log_);
    std::string table = dir_ + "/drives.ini";
    WriteText(table, "[drives]\nC = " + c_ + "\n[folders]\nwindows = " + dir_ + "/windows\n");
    setenv("QUILLARET_DRIVES", table.c_str(), 1);
    dosfs::ReloadDriveTable();
  }

  void TearDown() override { quill::testing::RemoveTree(dir_); }

  // The dialogs recorded in the log: kind, buttons, help context, text.
  std::vector<std::vector<std::string>> LoggedDialogs() const {
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : ReadLines(dialog_log_)) out.push_back(Fields(line));
    return out;
  }

  // HELP_CONTEXT requests recorded for a process (pid 0: any).
  std::vector<int> HelpContexts(pid_t pid = 0) const {
    std::vector<int> out;
    for (const std::string& line : ReadLines(help_log_)) {
      std::vector<std::string> f = Fields(line);
      if (f.size() == 4 && f[2] == "1" && (pid == 0 || f[0] == std::to_string(pid))) out.push_back(std::stoi(f[3]));
    }
    return out;
  }

  bool HelpCommandSeen(pid_t pid, int command) const {
    for (const std::string& line : ReadLines(help_log_)) {
      std::vector<std::string> f = Fields(line);
      if (f.size() >= 3 && f[0] == std::to_string(pid) && f[2] == std::to_string(command)) return true;
    }
    return false;
  }

  std::string dir_, c_, help_log_, dialog_log_;
};

}  // namespace quill::qdeck::test
