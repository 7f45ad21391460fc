/*
 * Gives setup its folder tests and a modal dialog for choosing a target folder. The dialog's list
 * and edit work as a pair: activating a listed folder writes its full path into the edit and lists
 * that folder's own subfolders. Typing alone does not refresh the list, so the folder last listed
 * is remembered apart from the typed text. OK accepts whatever the edit holds, after offering to
 * make a folder that does not exist, and the text is read from the dialog once it has closed.
 */
#include "setup/SelectDirectory.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dosfs/DosFs.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::setup {

namespace msg = qdeck::msg;

// False both for a path whose attributes cannot be read and for one that names a file.
bool DirectoryExists(std::string_view dos_path) {
  std::optional<uint8_t> attr = dosfs::GetAttributes(dos_path);
  return attr && (*attr & dosfs::kAttrDirectory);
}

bool ForceDirectories(std::string_view dos_path) {
  std::optional<std::string> full = dosfs::FullDosPath(dos_path);
  // The loop below starts at index 3, just past "C:\", so it needs the full form with a drive.
  if (!full) return false;
  while (full->size() > 3 && (full->back() == '\\' || full->back() == '/')) full->pop_back();
  // Each folder from the drive's root down: "C:\A", "C:\A\B", ...
  for (std::size_t at = 3; at <= full->size(); ++at) {
    // A prefix ends at a separator or at the end of the path. For "C:\A\B" that is at 4 ("C:\A")
    // and at 6 (the whole path).
    if (at != full->size() && (*full)[at] != '\\' && (*full)[at] != '/') continue;
    std::string part = full->substr(0, at);
    // The second test accepts a folder that came into being between the first test and the failed
    // attempt to make it.
    if (!DirectoryExists(part) && !dosfs::MakeDirectory(part) && !DirectoryExists(part)) return false;
  }
  return DirectoryExists(*full);
}

namespace {

class TSelectDirDlg : public QDialog {
 public:
  explicit TSelectDirDlg(std::string_view start) : QDialog(qt::ActiveWindow()) {
    setObjectName("SelectDirDlg");
    setWindowTitle("Select Directory");
    auto* outer = new QVBoxLayout(this);
    auto* label = new QLabel("Directory &Name:", this);
    outer->addWidget(label);
    combo_ = new QComboBox(this);
    combo_->setObjectName("FileNameCombo");
    combo_->setEditable(true);
    combo_->setEditText(msg::ToWidgetText(start));
    combo_->setMinimumWidth(280);
    label->setBuddy(combo_);
    outer->addWidget(combo_);
    list_ = new QListWidget(this);
    list_->setObjectName("DirectoryList");
    outer->addWidget(list_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelBtn");
    row->addWidget(ok);
    row->addWidget(cancel);
    outer->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(msg::detail::ResultCode(msg::TModalResult::Cancel)); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Enter(item->text()); });
    // Comes last because it reads the start folder from combo_ and fills list_.
    ListFolders();
  }

  std::string Chosen() const { return msg::FromWidgetText(combo_->currentText()); }
  // Escape arrives here too, so it gives the same result code as the Cancel button instead of Qt's
  // own.
  void reject() override { done(msg::detail::ResultCode(msg::TModalResult::Cancel)); }

 private:
  // The folders of the typed folder, or of its nearest folder that exists.
  void ListFolders() {
    list_->clear();
    std::string folder = Chosen();
    while (!folder.empty() && !DirectoryExists(folder)) {
      std::size_t cut = folder.find_last_of("\\/");
      // Cutting at index 2 keeps the root's separator: "C:\A" becomes "C:\", not "C:". A root that
      // does not exist yields itself as parent, and the next line then empties the folder to end
      // the loop.
      std::string parent = cut == std::string::npos ? std::string() : folder.substr(0, cut == 2 ? 3 : cut);
      folder = parent == folder ? std::string() : parent;
    }
    if (folder.empty()) return;
    listed_ = folder;
    dosfs::Search search;
    dosfs::SearchEntry e;
    std::string pattern = folder + (folder.back() == '\\' ? "" : "\\") + "*.*";
    for (int rc = search.FindFirst(pattern, dosfs::kAttrDirectory, &e); rc == 0; rc = search.FindNext(&e)) {
      // The attribute given to the search admits folders but does not shut out plain files, hence
      // the test for each entry. Only "." is dropped, so a ".." entry can lead upwards.
      if ((e.attr & dosfs::kAttrDirectory) && e.name != ".") list_->addItem(msg::ToWidgetText(e.name));
    }
  }

  void Enter(const QString& name) {
    // Joined to listed_, not to the edit, which the user may have changed since. Items are added
    // only after listed_ is set, so back() has a character to read.
    std::string next = listed_ + (listed_.back() == '\\' ? "" : "\\") + msg::FromWidgetText(name);
    if (std::optional<std::string> full = dosfs::FullDosPath(next)) next = *full;
    combo_->setEditText(msg::ToWidgetText(next));
    ListFolders();
  }

  void OKBtnClick() {
    std::string dir = Chosen();
    if (dir.empty()) return;
    // Yes makes the folder; No takes it as it is.
    if (!DirectoryExists(dir) && msg::MessageDlg(dir + " does not exist. Create it?", msg::TMsgDlgType::Confirmation,
                                                 msg::mbYes | msg::mbNo, 0) == msg::TModalResult::Yes) {
      if (!ForceDirectories(dir)) {
        msg::MessageDlg("Can't make " + dir, msg::TMsgDlgType::Error, msg::mbOK, 0);
        return;
      }
    }
    done(msg::detail::ResultCode(msg::TModalResult::OK));
  }

  QComboBox* combo_;
  QListWidget* list_;
  std::string listed_;
};

}  // namespace

std::optional<std::string> SelectDirectory(std::string_view start) {
  TSelectDirDlg dialog(start);
  msg::DialogRecord record;
  record.kind = msg::DialogKind::Open;
  record.text = "Select Directory";
  record.buttons = msg::mbOK | msg::mbCancel;
  // Unanswered by a script, the dialog is cancelled.
  if (msg::detail::RunDialog(dialog, std::move(record), msg::TModalResult::Cancel) != msg::TModalResult::OK)
    return std::nullopt;
  return dialog.Chosen();
}

}  // namespace quill::setup
