// Storing chosen texts into the text collection: the selected rows, a whole
// folder, a folder with all its sub-folders; OK, Clear Previous.
#include <sys/stat.h>

#include <QApplication>

#include "base/Genutils.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/choosetexts/ChooseTextsDialog.h"
#include "qdeck/choosetexts/FileRows.h"
#include "qdeck/choosetexts/ProgressLink.h"
#include "qdeck/controller/DefaultsLink.h"
#include "qdeck/controller/ToolProtocol.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck {

namespace {

// Changes only the letters A to Z, whatever the locale; other bytes stay as they are.
std::string LowerAZ(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The folder's identity, so a walk never enters a folder twice (links).
std::optional<std::pair<uint64_t, uint64_t>> FolderId(const std::string& dos_folder) {
  std::optional<std::string> linux_path = dosfs::ToLinuxPath(dos_folder);
  struct stat st {};
  // stat follows links, so a link and the folder it points to give the same device and inode pair.
  // A folder that cannot be mapped or read gives no identity.
  if (!linux_path || stat(linux_path->c_str(), &st) != 0) return std::nullopt;
  return std::make_pair(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
}

}  // namespace

// Stores the selected rows of the folder shown. With no entries the last index is -1, so
// StoreFiles stores no row but still marks the selection as stored. StoreFiles makes a busy scope
// of its own inside this one, so the scopes have to nest.
void TChoosTxtDlg::StoreSelection() {
  if (Busy()) return;
  TBusyScope busy(*this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int32_t items = Entries ? Entries->Count() : 0;
  // The progress window appears only for more than 500 entries; StoreFiles hides it at the end in
  // this mode.
  if (items > 500) ShowProgressNearForm(this, false);
  StoreFiles(MyDirectoryOutline1->Directory(), items - 1, false);
  StateSelected();
  QApplication::restoreOverrideCursor();
}

// Adds rows 0 to last_index of Entries to the collection, either all of them or just the selected
// ones. The result is false once an add fails or the collection is full, and the rows after that
// are not tried. dir must be the folder that Entries lists, because the entries carry bare names.
bool TChoosTxtDlg::StoreFiles(const std::string& dir, int32_t last_index, bool all) {
  TBusyScope busy(*this);
  SelectionStored = true;
  std::string d = dir;
  if (RightChars(d, 1) != "\\") d += "\\";
  SETDEFAULTTEXTDIR(d.c_str());
  // The folder has to be in the folder collection before its number can be asked for.
  ADDTOTEXTDIRCOLLECTION(d.c_str());
  const int16_t n = GETTEXTDIRNUM(d.c_str());
  bool ok = true;
  SetThisFileGauge(0);
  std::vector<int32_t> rows;
  if (all) {
    for (int32_t i = 0; i <= last_index; ++i) rows.push_back(i);
  } else {
    for (int32_t r : SelectedRows())
      if (r <= last_index) rows.push_back(r);
  }
  for (int32_t i : rows) {
    if (!ok) break;
    // The bound is tested again for each row because Pump runs inside the loop.
    if (!Entries || i >= Entries->Count()) break;
    const TSearchRecHolder& h = Entries->At(i);
    // Gauges and Pump run on row indexes divisible by 32, which limits what they cost. In a
    // selection this goes by the row's index, not by how many rows have been done.
    if (i % 32 == 0) {
      SetThisFileGauge(ProgressPercent(i, last_index + 1));
      SetOverallGauge(ProgressPercent(GETTEXTCOLLCOUNT(), kMaxEntries));
      Pump();
    }
    std::string name = h.Name();
    TFileDetails details{};
    details.FileSize = RecordedSize(h.Size());
    details.FileWords = 0;
    details.DirNum = static_cast<uint16_t>(n);
    details.ShortName = name.data();
    if (GETTEXTCOLLCOUNT() < kMaxEntries) {
      // The duplicate test is made for selected rows only; when a whole folder is stored, the
      // result of the add decides alone.
      if (all) ok = ADDTOTEXTNAMECOLLECTION(&details) != 0;
      else if (!ALREADYINTEXTNAMECOLLECTION(&details)) ok = ADDTOTEXTNAMECOLLECTION(&details) != 0;
    }
    // Tested after the add, so the file that fills the collection is stored and the warning
    // follows on the same row. Clearing ok ends the loop, so the warning comes once a call.
    if (GETTEXTCOLLCOUNT() >= kMaxEntries) {
      msg::MessageDlg("Limit of 16,368 files reached while processing " + LowerAZ(dir), msg::TMsgDlgType::Warning,
                      msg::mbOK | msg::mbHelp, 474);
      ok = false;
    }
  }
  // When whole folders are stored, the caller may go on to the next one, so the progress window is
  // left to it.
  if (all) SetOverallGauge(ProgressPercent(GETTEXTCOLLCOUNT(), kMaxEntries));
  else HideProgress();
  return ok;
}

bool TChoosTxtDlg::StoreAllFilesOfDirectory(const std::string& dir) {
  // A tick that finds the dialog at work (or in the user's hands) skips.
  if (Busy() || isVisible()) return false;
  return StoreAllFilesOfDirectoryNow(dir);
}

// Lists one folder into Entries and stores all of it, without the busy test, since
// SelectAllBitBtnClick calls it while holding a busy scope. What the file list showed before is
// replaced.
bool TChoosTxtDlg::StoreAllFilesOfDirectoryNow(const std::string& dir) {
  TBusyScope busy(*this);
  std::string d = dir;
  AddBackslash(d);
  if (!Entries) Entries = std::make_unique<TDiskSortList>(ChosenSort);
  // The model lets go of the list before it is cleared, so the view has no rows that point at
  // missing entries.
  list_model_->Detach();
  Entries->Clear();
  list_model_->Attach(Entries.get());
  bool ok = GETTEXTCOLLCOUNT() < kMaxEntries;
  if (ok && Entries->Count() < kMaxEntries) {
    ok = ListMatchingFiles(d);
    HasEntries = Entries->Count() > 0;
    if (Entries->Count() > 0) ok = StoreFiles(d, Entries->Count() - 1, true);
  }
  return ok;
}

// Selects all rows and, if sub-folders are wanted, stores the whole tree at once. In that case
// StoreFiles sets SelectionStored and OK does not store again; without sub-folders it stays false
// and the rows are stored when OK is pressed.
void TChoosTxtDlg::SelectAllBitBtnClick() {
  if (Busy()) return;
  TBusyScope busy(*this);
  SelectionStored = false;
  const int32_t items = Entries ? Entries->Count() : 0;
  if (items > 0) FilenamesListBox->selectAll();
  FilenamesListBox->viewport()->update();
  if (SubDirsTooCheckBox->isChecked()) {
    std::string root = MyDirectoryOutline1->Directory();
    AddBackslash(root);
    SubDirectories = std::make_unique<std::vector<std::string>>();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowProgressNearForm(this, false);
    visited_.clear();
    // The root counts as visited from the start, so a link inside the tree that leads back to it
    // is not followed.
    if (auto id = FolderId(root)) visited_.insert(*id);
    CollectSubDirectories(root + "*.*");
    // The root goes last because each folder stored replaces Entries; the list is thus left
    // showing the root's files, unless the root can no longer be listed for lack of room.
    SubDirectories->push_back(root);
    for (const std::string& d : *SubDirectories) StoreAllFilesOfDirectoryNow(d);
    SubDirectories.reset();
    visited_.clear();
    HideProgress();
    QApplication::restoreOverrideCursor();
    if (Entries && Entries->Count() > 0) FilenamesListBox->selectAll();
    FilenamesListBox->viewport()->update();
  }
  StateSelected();
}

// Walks the tree depth first and appends each folder before its own sub-folders. If A is found
// before C under C:\T\, and A holds B, the list becomes C:\T\A\, C:\T\A\B\, C:\T\C\.
// SubDirectories must exist and visited_ must hold the root before the first call.
void TChoosTxtDlg::CollectSubDirectories(const std::string& mask) {
  dosfs::Search search;
  dosfs::SearchEntry e;
  std::string folder = mask;
  if (std::size_t at = folder.find_last_of("\\:"); at != std::string::npos) folder.erase(at + 1);
  else folder.clear();
  AddBackslash(folder);
  for (int r = search.FindFirst(mask, dosfs::kAttrAnyFile, &e); r == 0; r = search.FindNext(&e)) {
    // Names that begin with a dot are skipped, which covers "." and ".."; following those would
    // lead back up the tree. Hidden folders and volume labels are skipped too.
    if (!e.name.empty() && e.name[0] != '.' && !(e.attr & dosfs::kAttrVolume) && !(e.attr & dosfs::kAttrHidden) &&
        (e.attr & dosfs::kAttrDirectory)) {
      const std::string d = folder + e.name + "\\";
      if (SubDirectories->size() < static_cast<std::size_t>(kMaxEntries)) {
        std::optional<std::pair<uint64_t, uint64_t>> id = FolderId(d);
        // insert reports false for a folder entered before. Without this test a link to a parent
        // folder would send the recursion round until the folder limit stopped it. A folder
        // without an identity is skipped as well.
        if (id && visited_.insert(*id).second) {
          SetThisFileGauge(ProgressPercent(static_cast<int32_t>(SubDirectories->size()), kMaxEntries));
          Pump();
          SubDirectories->push_back(d);
          CollectSubDirectories(d + "*.*");
        }
      }
    }
    Pump();
  }
  search.FindClose();
}

// While work is going on, the OK is noted in pending_ok_ and nothing else happens. Otherwise the
// rows are stored if that is still to be done, and the tools are told before the dialog closes.
void TChoosTxtDlg::CloseFormOK() {
  if (Busy()) {
    pending_ok_ = true;
    return;
  }
  if (!SelectionStored) StoreSelection();
  SelectionStored = false;
  const bool automated = AutomatedModeOn();
  // Each tool id gets the message. In automated mode tool 0 is told to process the texts instead
  // of merely hearing of the choice.
  for (TToolNumber id = 0; id <= kLastTool; ++id)
    NotifyTool(id, id == 0 && automated ? cmdAutoProcessTexts : cmdChooseTexts);
  HideProgress();
  accept();
}

// The row selection goes at once, but the stored collection is emptied only after the user agrees;
// Cancel keeps it. An empty collection raises no question.
void TChoosTxtDlg::ClearPreviousSelection() {
  if (Busy()) return;
  SelectionStored = false;
  {
    // Only the rows change; the status texts stay unless the clear is made.
    QSignalBlocker block(FilenamesListBox->selectionModel());
    FilenamesListBox->clearSelection();
  }
  FilenamesListBox->viewport()->update();
  if (GETTEXTCOLLCOUNT() > 0 &&
      msg::MessageDlg("Clear Previous Selection?", msg::TMsgDlgType::Confirmation, msg::mbOK | msg::mbCancel | msg::mbHelp,
                      258) == msg::TModalResult::OK) {
    CLEARTEXTCOLLECTIONS();
    INITTEXTCOLLECTIONS();
    StateSelected();
  }
}

}  // namespace quill::qdeck
