// Test environment of the support units: a temporary folder of the test's
// own (C: of the drive table, reachable by the unprivileged user), its own
// suite and runtime folder, the help and dialog logs, the Controller's
// string table, and a clean dialog hook.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/Env.h"
#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/support/ControllerStrings.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck::test {

namespace fs = std::filesystem;

using quill::testing::ReadLines;
using quill::testing::ReadText;
using quill::testing::WriteText;

class SupportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = quill::testing::MakeTempFolder("qdeck-support");
    c_ = dir_ + "/c";
    fs::create_directories(c_);
    chmod(c_.c_str(), 0777);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string suite = std::string("support-") + info->name() + "-" + std::to_string(getpid());
    quill::testing::UseOwnRuntime(dir_, suite);
    help_log_ = dir_ + "/help.log";
    dialog_log_ = dir_ + "/dialogs.log";
    quill::testing::UseOwnLogs(help_log_, dialog_log_);
    WriteDrives("");
    msg::SetHelpFile(dir_ + "/qdeck.hlp");  // no help pages beside it: nothing is opened
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    UseControllerStrings();
  }

  void TearDown() override {
    msg::ResetDialogHook();
    unsetenv("QUILLARET_DRIVES");
    dosfs::ReloadDriveTable();
    quill::testing::RemoveTree(dir_);
  }

  // C: is the test's folder c; `extra` adds lines to [drives] and [types].
  void WriteDrives(const std::string& extra_drives, const std::string& types = "") {
    std::string table = dir_ + "/drives.ini";
    WriteText(table, "[drives]\nC = " + c_ + "\n" + extra_drives + "[types]\n" + types);
    setenv("QUILLARET_DRIVES", table.c_str(), 1);
    dosfs::ReloadDriveTable();
  }

  // The help contexts requested so far (HELP_CONTEXT lines of the help log).
  std::vector<int> HelpContexts() const {
    std::vector<int> out;
    for (const std::string& line : ReadLines(help_log_)) {
      std::vector<std::string> f;
      std::stringstream s(line);
      for (std::string p; std::getline(s, p, '\t');) f.push_back(p);
      if (f.size() == 4 && f[2] == "1") out.push_back(std::stoi(f[3]));
    }
    return out;
  }

  std::string dir_, c_, help_log_, dialog_log_;
};

}  // namespace quill::qdeck::test
