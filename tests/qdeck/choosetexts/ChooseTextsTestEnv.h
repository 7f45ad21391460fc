// The Choose Texts dialog in this process, over a real folder of the
// test's own (drive C:), with its own suite and runtime folder.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>

#include <QApplication>
#include <QMouseEvent>
#include <ctime>
#include <memory>

#include "lexpool.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/choosetexts/ChooseTextsDialog.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/ControllerTestEnv.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/support/SharedUI.h"
#include "testsupport/Env.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {

using quill::testing::App;

// A file of `size` bytes, changed at the local time given.
inline void MakeFile(const std::string& path, std::size_t size, int year = 2001, int month = 3, int day = 4,
                     int hour = 10, int min = 20, int sec = 30) {
  fs::create_directories(fs::path(path).parent_path());
  WriteText(path, std::string(size, 'x'));
  std::tm t{};
  // The tm structure counts years from 1900 and months from 0, so March 2001 is stored as 101 and
  // 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  // Lets mktime find out whether summer time applies on that date; a fixed 0 would shift summer
  // dates by an hour.
  t.tm_isdst = -1;
  // Sets access and modification time alike, after the writing, which would otherwise leave the
  // current time on the file.
  struct timeval tv[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
  utimes(path.c_str(), tv);
}

// Fixture for the dialog without its modal loop. SetUp fixes the date formats and clears the
// global text collection and drive limits; Open then creates and shows the dialog, and the helpers
// below work on it, so they need Open first.
class ChooseTextsTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    lexpool_detach();
    ControllerTestBase::SetUp();
    home_ = std::make_unique<quill::testing::EnvGuard>("HOME", dir_.c_str());
    App();
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    sysinfo::ResetToDefaults();
    // Fixed formats keep the row texts independent of the machine's own settings.
    sysinfo::SetShortDateFormat("dd.MM.yyyy");
    sysinfo::SetLongTimeFormat("HH:mm:ss");
    INITTEXTCOLLECTIONS();
    InitChooseTextsSupport();
    ProhibitedDrives.clear();
    LimitedDirectory.clear();
    SetProgramPath("C:\\QDECK.EXE");
    texts_ = c_ + "/texts";
    fs::create_directories(texts_);
  }

  void TearDown() override {
    // The dialog goes first, while the pool, the hooks and the environment it was made in still
    // exist.
    dlg_.reset();
    msg::ResetDialogHook();
    lexpool_detach();
    home_.reset();
    ControllerTestBase::TearDown();
  }

  // The dialog made and shown (without its modal loop) at a folder.
  void Open(const std::string& folder = "C:\\TEXTS", const std::string& specs = "*.*") {
    // Folder and specifications are stored before the dialog is made, since it starts from these
    // defaults.
    SETDEFAULTTEXTDIR(folder.c_str());
    SETDEFAULTTEXTSPECS(specs.c_str());
    dlg_ = std::make_unique<TChoosTxtDlg>();
    dlg_->FormCreate();
    dlg_->FormShow();
  }

  void SetSpecs(const std::string& specs) { dlg_->ComboBox1->setEditText(QString::fromLatin1(specs.c_str())); }

  std::vector<std::string> Names() const {
    // Read from the entries and not from the list widget, so the names come in the current sort
    // order.
    std::vector<std::string> out;
    for (int32_t i = 0; i < dlg_->Entries->Count(); ++i) out.push_back(dlg_->Entries->At(i).Name());
    return out;
  }

  std::string Selected() const { return dlg_->Text(dlg_->SelectedLabel); }

  static void DoubleClick(QWidget* w) {
    // Sends just the double-click event, without a press or release, so a test that needs the
    // preceding click makes it itself.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }

  std::unique_ptr<quill::testing::EnvGuard> home_;
  std::unique_ptr<TChoosTxtDlg> dlg_;
  std::string texts_;
};

}  // namespace quill::qdeck::test
