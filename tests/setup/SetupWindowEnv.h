// The installer's windows on Qt's offscreen platform: a drive table of the
// test's own, an installation set made by the test on C:, the dialog hook
// answering every box, the free space figure set, and XDG folders of its own.
#pragma once

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SetupDrives.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/support/MessageDialog.h"
#include "setup/FreeSpace.h"
#include "setup/Setup1.h"
#include "setup/Setup2.h"
#include "setup/SzddCompress.h"
#include "testsupport/QtApp.h"

namespace quill::setup::testing {

namespace msg = qdeck::msg;

// The program's QApplication, the modal windows tracked from its start.
inline QApplication& App() {
  static QApplication& app = []() -> QApplication& {
    QApplication& a = quill::testing::App();
    qt::TrackModalWindows();
    return a;
  }();
  return app;
}

// The files of the test's installation set, expanded.
inline const std::vector<std::pair<std::string, std::string>>& SetFiles() {
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"libquill_user.so", std::string(5000, 'u')},
      {"liblexpool.so", std::string(9000, 'l')},
      {"qdeck", "#!/bin/sh\necho controller\n"},
      {"qdeck.ini", "[GENERAL SETTINGS]\r\nfresh=1\r\n"},
      {"README.TXT", "Read me first.\r\nSecond line.\r\n"},
      {"SAYINGS.TXT", "A saying.\r\n"},
      {"TORVIK.DOC", "The manual.\r\n"},
  };
  return files;
}

class SetupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    SetFreeSpace(uint64_t{1} << 30);
    home_.emplace("HOME", drives.Root().c_str());
    data_.emplace("XDG_DATA_HOME", (drives.Root() + "/xdg/data").c_str());
    config_.emplace("XDG_CONFIG_HOME", (drives.Root() + "/xdg/config").c_str());
    MakeSet();
  }
  void TearDown() override {
    form.reset();
    readme.reset();
    SetFreeSpace(std::nullopt);
    msg::ResetDialogHook();
  }

  // C:\SET: every file of SetFiles, compressed but README.TXT; qdeck executable.
  void MakeSet() {
    std::filesystem::create_directories(Set());
    for (const auto& [name, content] : SetFiles()) {
      std::string bytes = name == "README.TXT" ? content : SzddCompress(content, name.back());
      quill::testing::WriteText(Set() + "/" + name, bytes);
      chmod((Set() + "/" + name).c_str(), name == "qdeck" ? 0755 : 0644);
    }
  }

  std::string Set() const { return drives.C() + "/set"; }
  std::string C(const std::string& rel) const { return drives.C() + "/" + rel; }

  void Open(const std::string& setup_folder = "C:\\SET") {
    form = std::make_unique<TForm1>(setup_folder);
    readme = std::make_unique<TForm2>(setup_folder);
    form->SetReadme(readme.get());
    qt::SetMainWindow(form.get());
    form->show();
  }

  template <class W>
  W* Find(const char* name) const {
    return form->findChild<W*>(name);
  }
  void SetTarget(const std::string& text) { Find<QLineEdit>("TargetDriveEd")->setText(QString::fromStdString(text)); }
  void OnlyGroups(std::initializer_list<int> groups) {
    for (int g = 0; g < kGroupCount; ++g) {
      auto* box = Find<QCheckBox>(std::string(kGroupChecks[static_cast<std::size_t>(g)].object_name).c_str());
      box->setChecked(std::find(groups.begin(), groups.end(), g) != groups.end());
    }
  }

  // kind TAB text of each dialog recorded so far.
  std::vector<std::string> Dialogs() const {
    static const char* kinds[] = {"warning", "error", "information", "confirmation", "list", "open"};
    std::vector<std::string> out;
    for (const auto& r : msg::RecordedDialogs()) out.push_back(std::string(kinds[static_cast<int>(r.kind)]) + "\t" + r.text);
    return out;
  }

  std::vector<std::string> TargetNames(const std::string& rel) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(C(rel), ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  SetupDrives drives;
  std::optional<quill::testing::EnvGuard> home_, data_, config_;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TForm2> readme;
};

}  // namespace quill::setup::testing
