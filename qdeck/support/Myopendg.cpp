/*
 * Lets the user pick DOS files in a modal window and keeps the result for the next time. Execute
 * builds a TOpenWindow from the dialog's settings and history, runs it through RunDialog and, on
 * OK, passes the chosen paths to TakeChosen. Inside the window, folder_ and pattern_ are the
 * shared state: moving to a folder or drive, or changing the filter, sets one of them and Refresh
 * rebuilds the lists. OkClick reads only the name box, so a selection in the list counts because
 * SelectionToName writes it there.
 */
#include "qdeck/support/Myopendg.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/dosfs/DosFs.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/Messages.h"

namespace quill::qdeck {

namespace {

std::string LowerAZ(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Keeps empty fields, so that labels and patterns stay in their places: "Text|*.txt|" gives three
// fields, the last one empty, and an empty string gives one empty field.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A folder ending in "\" or ":" gets no further separator: "C:\" and "A.TXT" give "C:\A.TXT",
// while "C:\TEXTS" gives "C:\TEXTS\A.TXT".
std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == ':')) return folder + name;
  return folder + "\\" + name;
}

// The folder part without its closing "\" (but for a drive's root).
std::string FolderToCheck(const std::string& path);

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool IsDirectory(const std::string& dos_path) {
  auto attr = dosfs::GetAttributes(dos_path);
  return attr && (*attr & dosfs::kAttrDirectory);
}

// Not the opposite of IsDirectory: for a path without attributes to read, both answer false.
bool IsFile(const std::string& dos_path) {
  auto attr = dosfs::GetAttributes(dos_path);
  return attr && !(*attr & dosfs::kAttrDirectory);
}

// The folder part of a name, up to and with its last "\" or ":".
std::string FolderPart(const std::string& name) {
  std::size_t at = name.find_last_of("\\:");
  return at == std::string::npos ? std::string() : name.substr(0, at + 1);
}

// The rest that FolderPart leaves, so the two together give the name back: "C:\TEXTS\A.TXT" splits
// into "C:\TEXTS\" and "A.TXT".
std::string NamePart(const std::string& name) {
  std::size_t at = name.find_last_of("\\:");
  return at == std::string::npos ? name : name.substr(at + 1);
}

std::string FolderToCheck(const std::string& path) {
  std::string f = FolderPart(path);
  // "C:\" is three characters long and keeps its backslash, since "C:" alone would mean the
  // drive's current folder; "C:\TEXTS\" becomes "C:\TEXTS".
  if (f.size() > 3 && f.back() == '\\') f.pop_back();
  return f;
}

// Names typed in the combo box: one name, or several in double quotes.
std::vector<std::string> TypedNames(const std::string& text) {
  std::string t = Trim(text);
  // Without a leading quote the whole text is one name, blanks included, so a name with spaces
  // needs no quotes.
  if (t.empty() || t.front() != '"') return t.empty() ? std::vector<std::string>{} : std::vector<std::string>{t};
  std::vector<std::string> out;
  std::size_t i = 0;
  // i stands on an opening quote and end on its closing one; the search goes on behind the pair.
  // An empty pair gives no name, and a quote without a partner ends the loop.
  while ((i = t.find('"', i)) != std::string::npos) {
    std::size_t end = t.find('"', i + 1);
    if (end == std::string::npos) break;
    if (end > i + 1) out.push_back(t.substr(i + 1, end - i - 1));
    i = end + 1;
  }
  return out;
}

// Holds a reference to its TMyOpenDialog and reads the options from it while open, so the dialog
// must outlive the window. The object names of the buttons are the ones RunDialog's script
// presses.
class TOpenWindow : public QDialog {
 public:
  TOpenWindow(TMyOpenDialog& owner, const std::vector<std::string>& history)
      : QDialog(qt::ActiveWindow()), owner_(owner) {
    setObjectName("OpenDialog");
    setWindowTitle(msg::ToWidgetText(owner.Title.empty() ? std::string("Open") : owner.Title));
    auto* grid = new QGridLayout(this);

    folder_label_ = new QLabel(this);
    folder_label_->setObjectName("FolderLabel");
    grid->addWidget(folder_label_, 0, 0, 1, 2);

    name_combo_ = new QComboBox(this);
    name_combo_->setObjectName("FileNameCombo");
    name_combo_->setEditable(true);
    // Keeps Enter from adding the typed text to the drop-down list; the history grows in
    // TakeChosen alone, after a successful choice.
    name_combo_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& h : history) name_combo_->addItem(msg::ToWidgetText(h));
    name_combo_->setEditText(msg::ToWidgetText(NamePart(owner.FileName)));
    grid->addWidget(name_combo_, 1, 0);

    file_list_ = new QListWidget(this);
    file_list_->setObjectName("FileList");
    file_list_->setSelectionMode((owner.Options & ofAllowMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                                       : QAbstractItemView::SingleSelection);
    grid->addWidget(file_list_, 2, 0);
    connect(file_list_, &QListWidget::itemSelectionChanged, this, [this] { SelectionToName(); });
    connect(file_list_, &QListWidget::itemActivated, this, [this] { OkClick(); });

    dir_list_ = new QListWidget(this);
    dir_list_->setObjectName("DirList");
    grid->addWidget(dir_list_, 2, 1);
    connect(dir_list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
      std::string name = msg::FromWidgetText(item->text());
      auto full = dosfs::FullDosPath(Join(folder_, name));
      if (full) Navigate(*full);
    });

    filter_combo_ = new QComboBox(this);
    filter_combo_->setObjectName("FilterCombo");
    std::vector<std::string> parts = Split(owner.Filter, '|');
    // Takes label and pattern in pairs, and a last label without a pattern is dropped. Both go in
    // together, so an index in the combo box is also the index in patterns_.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
      filter_combo_->addItem(msg::ToWidgetText(parts[i]));
      patterns_.push_back(parts[i + 1]);
    }
    if (patterns_.empty()) {
      filter_combo_->addItem("All files (*.*)");
      patterns_.push_back("*.*");
    }
    // FilterIndex counts from 1 and is forced into range: with two patterns, 0 selects the first
    // and 5 the second.
    int index = std::clamp(owner.FilterIndex, 1, static_cast<int>(patterns_.size())) - 1;
    // Set before the signal is connected, so that no Refresh runs while folder_ is still empty.
    filter_combo_->setCurrentIndex(index);
    pattern_ = patterns_[static_cast<std::size_t>(index)];
    grid->addWidget(filter_combo_, 3, 0);
    connect(filter_combo_, &QComboBox::currentIndexChanged, this, [this](int i) {
      if (i < 0 || i >= static_cast<int>(patterns_.size())) return;
      pattern_ = patterns_[static_cast<std::size_t>(i)];
      Refresh();
    });

    drive_combo_ = new QComboBox(this);
    drive_combo_->setObjectName("DriveCombo");
    for (const dosfs::Drive& d : dosfs::Drives()) drive_combo_->addItem(QString("%1:").arg(QChar(d.letter)));
    grid->addWidget(drive_combo_, 3, 1);
    // activated comes only from a user's choice, unlike currentIndexChanged, so Navigate can set
    // the drive box without being called back. The drive opens at its current folder, not at its
    // root.
    connect(drive_combo_, &QComboBox::activated, this, [this](int i) {
      std::string letter = msg::FromWidgetText(drive_combo_->itemText(i)).substr(0, 1);
      std::string folder = letter.empty() ? std::string() : dosfs::CurrentFolder(letter[0]);
      if (!folder.empty()) Navigate(folder);
    });

    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelBtn");
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* help = new QPushButton("&Help", this);
    help->setObjectName("HelpBtn");
    help->setVisible(owner.Options & ofShowHelp);
    connect(help, &QPushButton::clicked, this, [this] { msg::ShowHelpContext(owner_.HelpContext); });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 2, 3, 1);

    std::string start = owner.InitialDir;
    // InitialDir may end in a backslash, as TakeChosen leaves it; it is cut off except at a
    // drive's root.
    if (start.size() > 3 && start.back() == '\\') start.pop_back();
    auto full = start.empty() ? std::nullopt : dosfs::FullDosPath(start);
    // Comes last because Navigate fills the label, both lists and the drive box, which must exist
    // by then. A start folder that is empty or not a directory gives way to the current folder.
    Navigate(full && IsDirectory(*full) ? *full : dosfs::CurrentFolder());
  }

  const std::vector<std::string>& Chosen() const { return chosen_; }
  const std::string& Folder() const { return folder_; }

 private:
  // Expects a full path and does not check it, so callers test or resolve it first. The label
  // shows it in lower case while folder_ keeps its spelling; the first letter selects the drive.
  void Navigate(const std::string& folder) {
    folder_ = folder;
    folder_label_->setText(msg::ToWidgetText(LowerAZ(folder_)));
    if (!folder_.empty()) {
      int i = drive_combo_->findText(QString("%1:").arg(QChar(folder_[0]).toUpper()));
      if (i >= 0) drive_combo_->setCurrentIndex(i);
    }
    Refresh();
  }

  void Refresh() {
    file_list_->clear();
    for (const std::string& name : TMyOpenDialog::ListFiles(folder_, pattern_))
      file_list_->addItem(msg::ToWidgetText(name));
    dir_list_->clear();
    dosfs::Search search;
    dosfs::SearchEntry e;
    // Folders are searched with "*.*" whatever the file pattern is, so a filter never hides them.
    // The attribute adds directories to the search without excluding plain files, hence the test
    // in the loop; ".." stays in the list as the way up.
    for (int rc = search.FindFirst(Join(folder_, "*.*"), dosfs::kAttrDirectory, &e); rc == 0;
         rc = search.FindNext(&e)) {
      if ((e.attr & dosfs::kAttrDirectory) && e.name != ".") dir_list_->addItem(msg::ToWidgetText(LowerAZ(e.name)));
    }
  }

  void SelectionToName() {
    std::vector<std::string> names;
    for (QListWidgetItem* item : file_list_->selectedItems()) names.push_back(msg::FromWidgetText(item->text()));
    // An empty selection leaves the box alone, so a typed name is not wiped out.
    if (names.empty()) return;
    std::string text;
    if (names.size() == 1) {
      text = names[0];
    } else {
      // Several names are quoted and parted by blanks, the form TypedNames takes apart again:
      // "a.txt" "b.txt".
      for (const std::string& n : names) text += (text.empty() ? "\"" : " \"") + n + "\"";
    }
    name_combo_->setEditText(msg::ToWidgetText(text));
  }

  // A name with a drive or a leading backslash stands by itself; any other is taken from the
  // folder shown, not from the program's current folder.
  std::optional<std::string> Resolve(const std::string& name) {
    bool rooted = name.size() >= 2 && name[1] == ':';
    if (rooted || (!name.empty() && name[0] == '\\')) return dosfs::FullDosPath(name);
    return dosfs::FullDosPath(Join(folder_, name));
  }

  // Ends in one of three ways: a wildcard changes the list, a single folder is opened, and file
  // names close the window. A failed check returns early with the window still open and chosen_
  // untouched, so the user can correct the name.
  void OkClick() {
    std::vector<std::string> typed = TypedNames(msg::FromWidgetText(name_combo_->currentText()));
    if (typed.empty()) return;
    if (typed.size() == 1 && HasWildcard(typed[0])) {  // a new pattern for the list
      std::string folder = FolderPart(typed[0]);
      if (!folder.empty()) {
        auto full = Resolve(folder);
        if (!full || !IsDirectory(*full)) return ShowCantFindFile();
        // Typing "C:\TEXTS\*.ABC" changes folder and pattern together; both are set before
        // Navigate, so the lists are rebuilt once. The typed pattern then holds until the filter
        // changes or another is typed.
        folder_ = *full;
      }
      pattern_ = NamePart(typed[0]);
      name_combo_->setEditText(msg::ToWidgetText(pattern_));
      Navigate(folder_);
      return;
    }
    std::vector<std::string> chosen;
    for (const std::string& name : typed) {
      auto full = Resolve(name);
      if (!full) return ShowCantFindFile();
      // Only a name typed alone opens a folder; among several names a directory goes on through
      // the file checks.
      if (typed.size() == 1 && IsDirectory(*full)) {
        name_combo_->setEditText(QString());
        return Navigate(*full);
      }
      std::string path = *full;
      // The extension is added only if no such file exists and the name has no dot: with "TXT",
      // "LETTER" becomes "LETTER.TXT", but an existing file "LETTER" is taken as it is.
      if (!IsFile(path) && !owner_.DefaultExt.empty() && NamePart(path).find('.') == std::string::npos)
        path += "." + owner_.DefaultExt;
      if ((owner_.Options & ofPathMustExist) && !IsDirectory(FolderToCheck(path)))
        return ShowCantFindFile();
      if ((owner_.Options & ofFileMustExist) && !IsFile(path)) return ShowCantFindFile();
      chosen.push_back(path);
    }
    for (const std::string& path : chosen) {
      if (path.size() > TMyOpenDialog::kMaxNameLength) return ShowFailedToRead(LowerAZ(path));
    }
    // The conditions run from left to right, so the question appears only for a single existing
    // file. Any answer but Yes, Escape included, returns to the open window.
    if ((owner_.Options & ofOverwritePrompt) && chosen.size() == 1 && IsFile(chosen[0]) &&
        msg::MessageDlg(LowerAZ(chosen[0]) + " already exists." + "\rDo you want to replace it?",
                        msg::TMsgDlgType::Warning, msg::mbYes | msg::mbNo, 0) != msg::TModalResult::Yes)
      return;
    // Stored before done, because Execute reads Chosen as soon as RunDialog returns.
    chosen_ = chosen;
    done(msg::detail::ResultCode(msg::TModalResult::OK));
  }

  TMyOpenDialog& owner_;
  QLabel* folder_label_;
  QComboBox* name_combo_;
  QListWidget* file_list_;
  QListWidget* dir_list_;
  QComboBox* filter_combo_;
  QComboBox* drive_combo_;
  std::vector<std::string> patterns_;
  // May hold several patterns separated by ";", either from the filter or as typed by the user.
  std::string pattern_;
  std::string folder_;
  std::vector<std::string> chosen_;
};

}  // namespace

TMyOpenDialog::TMyOpenDialog() = default;
TMyOpenDialog::~TMyOpenDialog() = default;

// Splits patterns at ";" and drops blank parts, so "*.txt; *.doc" gives two patterns and a blank
// string lists no files. A file that matches more than one pattern is listed once.
std::vector<std::string> TMyOpenDialog::ListFiles(const std::string& dos_folder, const std::string& patterns) {
  std::vector<std::string> wanted;
  for (const std::string& p : Split(patterns, ';')) {
    std::string t = Trim(p);
    if (!t.empty()) wanted.push_back(t);
  }
  std::vector<std::string> out;
  dosfs::Search search;
  dosfs::SearchEntry e;
  for (int rc = search.FindFirst(Join(dos_folder, "*.*"), 0, &e); rc == 0; rc = search.FindNext(&e)) {
    if (e.attr & dosfs::kAttrDirectory) continue;
    bool match = std::any_of(wanted.begin(), wanted.end(),
                             [&](const std::string& p) { return dosfs::MatchesWildcard(p, e.name); });
    if (match) out.push_back(LowerAZ(e.name));
  }
  return out;
}

// Checks every name before it changes a field: one name that is too long is reported and leaves
// Files, FileName, InitialDir and the history as they were.
bool TMyOpenDialog::TakeChosen(const std::vector<std::string>& names) {
  if (names.empty()) return false;
  std::vector<std::string> lowered;
  for (const std::string& n : names) {
    std::string l = LowerAZ(n);
    if (l.size() > kMaxNameLength) {
      ShowFailedToRead(l);
      return false;
    }
    lowered.push_back(l);
  }
  Files = lowered;
  FileName = lowered.front();
  // The next Execute starts in the folder of this choice.
  InitialDir = FolderPart(FileName);
  std::string name = NamePart(FileName);
  // New names go to the front; a name already in the history keeps its place.
  if (std::find(history_.begin(), history_.end(), name) == history_.end()) history_.insert(history_.begin(), name);
  // One call adds at most one name, so one is removed: with a limit of 5, a sixth entry at index 5
  // goes. A negative MaxStrings means no limit and must be tested before the cast, which would
  // turn it into a huge number.
  if (MaxStrings >= 0 && history_.size() > static_cast<std::size_t>(MaxStrings))
    history_.erase(history_.begin() + MaxStrings);
  return true;
}

bool TMyOpenDialog::Execute() {
  TOpenWindow window(*this, history_);
  msg::DialogRecord record;
  record.kind = msg::DialogKind::Open;
  record.text = Title;
  record.buttons = msg::mbOK | msg::mbCancel | ((Options & ofShowHelp) ? msg::mbHelp : 0);
  record.help_context = HelpContext;
  // Cancel replaces OK as the default answer, so a script without an answer for this dialog
  // chooses no file. Any result but OK leaves the fields of the last choice unchanged.
  if (msg::detail::RunDialog(window, std::move(record), msg::TModalResult::Cancel) != msg::TModalResult::OK) return false;
  return TakeChosen(window.Chosen());
}

}  // namespace quill::qdeck
