// TChoosTxtDlg: the Choose Texts dialog, where the user picks the text
// files every analysis program works on. A drive box and a directory tree
// choose the folder, a specification box which of its files are listed; the
// list shows them with size and date, sorted by name, type, size or date.
// Selected files are stored into LEXPOOL's text collection.
//
// The dialog keeps the message queue moving during long work (listing,
// sorting, storing, walking sub-folders) but shuts out user input while it
// does; every way in (user input, the automated mode's timer, the tools'
// commands) checks Busy() first, so no work starts inside another.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qdeck/diroutline/MyDirectoryOutline.h"
#include "qdeck/filelist/DiskSortList.h"
#include "qdeck/support/Myopendg.h"

namespace quill::qdeck {

// Most entries a listing and the text collection hold.
inline constexpr int32_t kMaxEntries = 16368;

class TFileListModel;

// A sort button: a radio button that also reports a double click.
class TSortRadio : public QRadioButton {
  Q_OBJECT

 public:
  TSortRadio(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

 signals:
  void DoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TChoosTxtDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TChoosTxtDlg(QWidget* owner = nullptr);
  ~TChoosTxtDlg() override;

  // Shows the dialog modally; true when it ended with OK.
  bool Execute();
  // Long work is running (user input is shut out meanwhile).
  bool Busy() const { return busy_ > 0; }
  // Escape, the window's close box and Cancel: nothing while work runs.
  void reject() override;

  // --- handlers -------------------------------------------------------
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void DirChanged();
  void FilterChanged();
  void ChangeDrive();
  void UpdateCombo();
  void ChangeSort(QRadioButton* sender);
  void HeaderResized();
  void StateSelected();
  void FilenamesListBoxDblClick();
  void SelectAllBitBtnClick();
  void StoreSelection();
  void ClearPreviousSelection();
  void RestoreFavouritesBitBtnClick();
  void SaveFavouritesBitBtnClick();
  void ShowSelectedText();
  void CloseFormOK();
  void CancelForm();
  void HelpBtnClick();

  // --- routines -------------------------------------------------------
  void FillLB();
  void ShowLB();
  bool ListMatchingFiles(const std::string& dir);
  bool StoreFiles(const std::string& dir, int32_t last_index, bool all);
  // Stores every file of a folder that matches the file specifications; the
  // folder's "\" is added when it is missing. False when busy.
  bool StoreAllFilesOfDirectory(const std::string& dir);
  void CollectSubDirectories(const std::string& mask);

  // The tree's folder with "\" (the folder the listed names belong to).
  std::string TreeFolder() const;
  // Rows selected, in row order.
  std::vector<int32_t> SelectedRows() const;
  void SelectRows(const std::vector<int32_t>& rows);
  // The texts of the status labels and the long hint panel (bytes).
  std::string Text(const QLabel* label) const;
  // The row texts LBWrite draws: name, size and date columns.
  struct RowTexts {
    std::string name, size, date;
  };
  RowTexts RowTextsOf(int32_t row) const;

  // --- controls (objectName: the design name) --------------------------
  QWidget* PanelTop = nullptr;
  QWidget* PanelLeft = nullptr;
  QLabel* PanelBottom = nullptr;
  TMyDirectoryOutline* MyDirectoryOutline1 = nullptr;
  QComboBox* DriveComboBox1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QGroupBox* FavouritesGroupBox = nullptr;
  QPushButton* RestoreFavouritesBitBtn = nullptr;
  QPushButton* SaveFavouritesBitBtn = nullptr;
  QGroupBox* SortGroupBox = nullptr;
  TSortRadio* NameButton = nullptr;
  TSortRadio* ExtensionRadio = nullptr;
  TSortRadio* SizeButton = nullptr;
  TSortRadio* DateButton = nullptr;
  QHeaderView* Header3 = nullptr;
  QListView* FilenamesListBox = nullptr;
  QLabel* CurrentDirLabel = nullptr;
  QLabel* SelectedLabel = nullptr;
  QLabel* PreviousLabel = nullptr;
  QPushButton* SelectAllBitBtn = nullptr;
  QCheckBox* SubDirsTooCheckBox = nullptr;
  QPushButton* ViewBitBtn = nullptr;
  QPushButton* ClearPreviousBitBtn = nullptr;
  QPushButton* StoreBitBtn = nullptr;
  QPushButton* CancelB = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* OKBtn = nullptr;
  TMyOpenDialog OpenDialog1;
  TMyOpenDialog SaveDialog1;

  // --- fields ---------------------------------------------------------
  std::unique_ptr<std::vector<std::string>> SubDirectories;
  int64_t DirectoryBytes = 0;
  int64_t SelectedBytes = 0;
  std::unique_ptr<TDiskSortList> Entries;
  bool SelectionStored = false;
  bool ShownOnce = false;
  bool HasEntries = false;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  friend class TBusyScope;
  void BuildControls();
  void LayoutControls();
  void MarkSortButton(uint8_t key);
  TSortRadio* ButtonOfKey(uint8_t key) const;
  void SortClicked(TSortRadio* button);
  void SetLabel(QLabel* label, const std::string& text, bool repaint = false);
  // Keeps the queue moving without user input; at most every few
  // milliseconds, unless forced.
  void Pump(bool force = false);
  void ResetEntries();
  void ShowIOError(int error, const std::string& doing, const std::string& path);
  bool StoreAllFilesOfDirectoryNow(const std::string& dir);
  void BusyEnded();
  void DrawRow(QPainter& painter, const QRect& rect, int32_t row, bool selected) const;
  friend class TFileRowDelegate;

  TFileListModel* list_model_ = nullptr;
  QStandardItemModel* header_model_ = nullptr;
  TSortRadio* checked_sort_ = nullptr;
  int busy_ = 0;
  bool pending_ok_ = false;
  bool hints_here_ = false;
  std::chrono::steady_clock::time_point last_pump_{};
  std::set<std::pair<uint64_t, uint64_t>> visited_;
};

// Runs a piece of long work: Busy() holds while it lives.
class TBusyScope {
 public:
  explicit TBusyScope(TChoosTxtDlg& dlg) : dlg_(dlg) { ++dlg_.busy_; }
  ~TBusyScope() {
    if (--dlg_.busy_ == 0) dlg_.BusyEnded();
  }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  TChoosTxtDlg& dlg_;
};

// The one dialog (null before CreateChooseTexts and after it is gone).
TChoosTxtDlg* ChoosTxtDlg();
void CreateChooseTexts(QWidget* owner);

// The packed DOS date and time as the row shows it: short date, a blank
// and the long time (left out at exactly midnight); "***" when the value
// is not a valid date.
std::string FileDateText(uint32_t packed);

// The size of a file as the favourites reader records it, taken without
// opening the file (read-only files count too); -1 when it cannot be read.
int32_t FileSizeOf(const std::string& path);

}  // namespace quill::qdeck
