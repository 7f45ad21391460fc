/*
 * Builds and runs the dialog for picking text files: a folder tree, a drive box and a file-type
 * box choose what is listed, and radio buttons choose the order. A change of folder or filter goes
 * through FillLB, which reads the matching files into Entries, and then ShowLB, which sorts and
 * shows them; StateSelected rewrites the labels and buttons from the selection. FormCreate must
 * run once before Execute. Long work holds a TBusyScope while Pump keeps the window painted, so
 * most handlers return at once when Busy is true.
 */
#include "qdeck/choosetexts/ChooseTextsDialog.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>

#include "base/Genutils.h"
#include "base/ResortList.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/choosetexts/FileRows.h"
#include "qdeck/choosetexts/ProgressLink.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck {

namespace {

// A QPointer, so it turns null by itself when the owner deletes the dialog, and CreateChooseTexts
// can then make a new one.
QPointer<TChoosTxtDlg> g_dialog;

constexpr int kClientWidth = 495;
constexpr int kClientHeight = 427;
constexpr int kStrip = 17;
constexpr int kLeftWidth = 147;
constexpr int kRightWidth = 331;
// The shortest time between two unforced pumps; without it event handling would run for every file
// read.
constexpr std::chrono::milliseconds kPumpEvery{15};

// ASCII letters alone; bytes above 127 in a file name stay as they are.
std::string LowerAZ(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// "short|long": the short part is the pop-up, the long part the panel's.
void SetHint(QWidget* w, const char* hint) {
  // "name| sorts in name order" gives the tool tip "name" and the rest as status tip. With the bar
  // first there is no tool tip, and without a bar both get the whole text.
  std::string h = hint;
  std::size_t bar = h.find('|');
  std::string short_part = bar == std::string::npos ? h : h.substr(0, bar);
  std::string long_part = bar == std::string::npos ? h : h.substr(bar + 1);
  if (!short_part.empty()) w->setToolTip(msg::ToWidgetText(short_part));
  w->setStatusTip(msg::ToWidgetText(long_part));
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QPushButton(msg::ToWidgetText(caption), parent);
  b->setObjectName(name);
  // Otherwise a focused button would take over the Enter key from OK, the dialog's default button.
  b->setAutoDefault(false);
  if (hint) SetHint(b, hint);
  return b;
}

}  // namespace

TChoosTxtDlg* ChoosTxtDlg() { return g_dialog.data(); }

void CreateChooseTexts(QWidget* owner) {
  if (g_dialog) return;
  g_dialog = new TChoosTxtDlg(owner);
  // A second step after construction, so g_dialog is already set while FormCreate runs.
  g_dialog->FormCreate();
}

void TSortRadio::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click: no click of its own.
  e->accept();
  emit DoubleClicked();
}

// Creates and places the controls; the folder, filter and column widths are set later by
// FormCreate.
TChoosTxtDlg::TChoosTxtDlg(QWidget* owner) : QDialog(owner) {
  setObjectName("ChoosTxtDlg");
  setWindowTitle(msg::ToWidgetText("Choose Text(s)"));
  setModal(true);
  QFont font("Arial");
  font.setPixelSize(12);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();
  LayoutControls();
  // Activation as the program's modal stack tells it: the dialog shows its
  // own hints while it is the active window.
  qt::OnActivationChange(this, [this](bool active) {
    if (active) FormActivate();
    else FormDeactivate();
  });
}

TChoosTxtDlg::~TChoosTxtDlg() = default;

void TChoosTxtDlg::BuildControls() {
  PanelTop = new QWidget(this);
  PanelTop->setObjectName("PanelTop");
  PanelLeft = new QWidget(this);
  PanelLeft->setObjectName("PanelLeft");
  PanelBottom = new QLabel(this);
  PanelBottom->setObjectName("PanelBottom");
  PanelBottom->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  MyDirectoryOutline1 = new TMyDirectoryOutline(this);
  MyDirectoryOutline1->setObjectName("MyDirectoryOutline1");
  SetHint(MyDirectoryOutline1, "| double-click to open a directory");
  // Both ways of moving in the tree lead to the same refill.
  MyDirectoryOutline1->OnChange = [this] { DirChanged(); };
  MyDirectoryOutline1->OnDblClick = [this] { DirChanged(); };

  DriveComboBox1 = new QComboBox(this);
  DriveComboBox1->setObjectName("DriveComboBox1");
  SetHint(DriveComboBox1, "change drive here");
  for (const dosfs::Drive& d : dosfs::Drives()) DriveComboBox1->addItem(QString("%1:").arg(QChar(d.letter).toLower()));
  // activated comes from the user's choice alone, so setting the index from code does not call
  // ChangeDrive.
  connect(DriveComboBox1, &QComboBox::activated, this, [this] { ChangeDrive(); });

  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  // Enter does not add the typed filter to the list; UpdateCombo does that when the box loses the
  // focus.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setEditText("*.*");
  SetHint(ComboBox1, "| file type: *.* = any file. Separate with ; eg. *.txt;*.asc;*.ctx");
  connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { FilterChanged(); });
  // The filter watches the box and its inner editor, so a focus-out reported for either reaches
  // UpdateCombo.
  ComboBox1->installEventFilter(this);
  if (ComboBox1->lineEdit()) ComboBox1->lineEdit()->installEventFilter(this);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::VLine);
  Bevel1->setFrameShadow(QFrame::Raised);

  FavouritesGroupBox = new QGroupBox(msg::ToWidgetText("Favourites"), this);
  FavouritesGroupBox->setObjectName("FavouritesGroupBox");
  SetHint(FavouritesGroupBox,
          "the idea of favourites is to save time if choosing texts from various different directories");
  RestoreFavouritesBitBtn = Button(FavouritesGroupBox, "RestoreFavouritesBitBtn", "Get",
                                   "load previously-saved list of favourite text files");
  SaveFavouritesBitBtn =
      Button(FavouritesGroupBox, "SaveFavouritesBitBtn", "Save", "save the currently-selected filenames to disk");
  connect(RestoreFavouritesBitBtn, &QPushButton::clicked, this, [this] { RestoreFavouritesBitBtnClick(); });
  connect(SaveFavouritesBitBtn, &QPushButton::clicked, this, [this] { SaveFavouritesBitBtnClick(); });

  SortGroupBox = new QGroupBox(msg::ToWidgetText("Sort"), this);
  SortGroupBox->setObjectName("SortGroupBox");
  auto radio = [this](const char* name, const char* caption, const char* hint) {
    auto* r = new TSortRadio(msg::ToWidgetText(caption), SortGroupBox);
    r->setObjectName(name);
    SetHint(r, hint);
    // clicked also comes when the button was already checked, so SortClicked compares with
    // checked_sort_ to tell a new choice from a repeated one.
    connect(r, &QRadioButton::clicked, this, [this, r] { SortClicked(r); });
    connect(r, &TSortRadio::DoubleClicked, this, [this, r] { ChangeSort(r); });
    return r;
  };
  NameButton = radio("NameButton", "N", "name| sorts in name order; double-click to reverse sort");
  ExtensionRadio = radio("ExtensionRadio", "T", "type| sorts by type of file; double-click to reverse sort");
  SizeButton = radio("SizeButton", "S", "size| sorts by size of file; double-click to reverse sort");
  DateButton = radio("DateButton", "D", "date| sort by date & time; double-click to reverse sort");

  // No rows: the model exists to give the header its three titles.
  header_model_ = new QStandardItemModel(0, 3, this);
  header_model_->setHorizontalHeaderLabels({"Name", "Size", "Date"});
  Header3 = new QHeaderView(Qt::Horizontal, this);
  Header3->setObjectName("Header3");
  Header3->setModel(header_model_);
  Header3->setSectionsClickable(false);
  Header3->setStretchLastSection(true);
  Header3->setMinimumSectionSize(10);
  Header3->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetHint(Header3, "use the mouse to adjust width of each section");
  // Connected before the widths are first set, so HeaderResized and ShowLB can run while Entries
  // is still null; ShowLB and SelectedRows test for that.
  connect(Header3, &QHeaderView::sectionResized, this, [this] { HeaderResized(); });

  list_model_ = new TFileListModel(this);
  FilenamesListBox = new QListView(this);
  FilenamesListBox->setObjectName("FilenamesListBox");
  FilenamesListBox->setModel(list_model_);
  FilenamesListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FilenamesListBox->setUniformItemSizes(true);
  FilenamesListBox->setItemDelegate(new TFileRowDelegate(this));
  FilenamesListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetHint(FilenamesListBox, "files available in current directory");
  connect(FilenamesListBox, &QListView::clicked, this, [this] { StateSelected(); });
  // Covers selection by keyboard or from code. Changes while the list is being filled are passed
  // over, because ShowLB ends with StateSelected anyway.
  connect(FilenamesListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!Busy()) StateSelected();
  });
  connect(FilenamesListBox, &QListView::doubleClicked, this, [this] { FilenamesListBoxDblClick(); });

  CurrentDirLabel = new QLabel(this);
  CurrentDirLabel->setObjectName("CurrentDirLabel");
  SelectedLabel = new QLabel(this);
  SelectedLabel->setObjectName("SelectedLabel");
  SelectedLabel->setWordWrap(true);
  SelectedLabel->setAutoFillBackground(true);
  SetHint(SelectedLabel, "files selected so far ");
  PreviousLabel = new QLabel(this);
  PreviousLabel->setObjectName("PreviousLabel");
  SetHint(PreviousLabel, "any filenames stored previously");

  SelectAllBitBtn = Button(this, "SelectAllBitBtn", "All", "select all in this directory");
  connect(SelectAllBitBtn, &QPushButton::clicked, this, [this] { SelectAllBitBtnClick(); });
  SubDirsTooCheckBox = new QCheckBox(msg::ToWidgetText("include sub-directories"), this);
  SubDirsTooCheckBox->setObjectName("SubDirsTooCheckBox");
  SubDirsTooCheckBox->setLayoutDirection(Qt::RightToLeft);
  SetHint(SubDirsTooCheckBox, "| operates if All button is pressed");

  ViewBitBtn = Button(this, "ViewBitBtn", "View", "click to view up to 10 selected files");
  ViewBitBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  connect(ViewBitBtn, &QPushButton::clicked, this, [this] { ShowSelectedText(); });
  ClearPreviousBitBtn = Button(this, "ClearPreviousBitBtn", "Clear Previous", "clear any previously stored filenames");
  connect(ClearPreviousBitBtn, &QPushButton::clicked, this, [this] { ClearPreviousSelection(); });
  StoreBitBtn = Button(this, "StoreBitBtn", "Store",
                       "saves filenames, after which you can choose more from another directory");
  connect(StoreBitBtn, &QPushButton::clicked, this, [this] { StoreSelection(); });
  CancelB = Button(this, "CancelB", "Cancel", nullptr);
  CancelB->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  connect(CancelB, &QPushButton::clicked, this, [this] { CancelForm(); });
  HelpBtn = Button(this, "HelpBtn", "&Help", nullptr);
  HelpBtn->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
  OKBtn = Button(this, "OKBtn", "OK", "adds any selected now to any previously stored filenames");
  OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  // Enter anywhere in the dialog presses OK unless the focused control uses the key itself.
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { CloseFormOK(); });

  SaveDialog1.Title = "Save Selected as Favourites";
  SaveDialog1.DefaultExt = "txt";
  SaveDialog1.Filter = "Text files (*.TXT)|*.TXT|All files (*.*)|*.*";
  SaveDialog1.Options = ofHideReadOnly | ofOverwritePrompt;
  OpenDialog1.DefaultExt = "txt";
  OpenDialog1.Filter = "Text files (*.txt)|*.TXT|All files (*.*)|*.*";
  OpenDialog1.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist;
}

void TChoosTxtDlg::LayoutControls() {
  const int bottom = kClientHeight - kStrip;
  PanelTop->setGeometry(0, 0, kClientWidth, kStrip);
  PanelLeft->setGeometry(0, kStrip, kStrip, bottom - kStrip);
  PanelBottom->setGeometry(0, bottom, kClientWidth, kStrip);
  // 410 - 17 - 73 = 320. The 73 hold the two boxes below the tree: 6 + 22 + 6 + 22 and 17 left
  // over.
  const int tree_height = bottom - kStrip - 73;
  MyDirectoryOutline1->setGeometry(kStrip, kStrip, kLeftWidth, tree_height);
  DriveComboBox1->setGeometry(kStrip, kStrip + tree_height + 6, kLeftWidth, 22);
  ComboBox1->setGeometry(kStrip, kStrip + tree_height + 34, kLeftWidth, 22);

  const int right = kClientWidth - kRightWidth;
  Bevel1->setGeometry(right, kStrip, 3, bottom - kStrip);
  // right is 164, where the tree ends (17 + 147); x is then 170 and w 319, a margin of 6 on both
  // sides.
  const int x = right + 6;
  const int w = kClientWidth - x - 6;
  FavouritesGroupBox->setGeometry(x, kStrip, w, 36);
  // Children of a group box are placed relative to the box, not to the dialog.
  RestoreFavouritesBitBtn->setGeometry(8, 13, 70, 20);
  SaveFavouritesBitBtn->setGeometry(84, 13, 70, 20);
  SortGroupBox->setGeometry(x, 54, w, 32);
  int rx = 8;
  for (QRadioButton* r : {NameButton, ExtensionRadio, SizeButton, DateButton}) {
    r->setGeometry(rx, 13, 40, 17);
    rx += 48;
  }
  Header3->setGeometry(x, 88, w, 18);
  FilenamesListBox->setGeometry(x, 106, w, 164);
  CurrentDirLabel->setGeometry(x, 272, w - 72, 15);
  SelectedLabel->setGeometry(x, 287, w - 72, 28);
  PreviousLabel->setGeometry(x, 315, w - 72, 15);
  SelectAllBitBtn->setGeometry(x + w - 66, 276, 66, 24);
  SubDirsTooCheckBox->setGeometry(x + w - 150, 331, 150, 18);
  // Three buttons with gaps of 6: (319 - 12) / 3 = 102, so a row takes 318 of the 319 pixels.
  const int bw = (w - 12) / 3;
  ViewBitBtn->setGeometry(x, 352, bw, 24);
  ClearPreviousBitBtn->setGeometry(x + bw + 6, 352, bw, 24);
  StoreBitBtn->setGeometry(x + 2 * (bw + 6), 352, bw, 24);
  CancelB->setGeometry(x, 380, bw, 24);
  HelpBtn->setGeometry(x + bw + 6, 380, bw, 24);
  OKBtn->setGeometry(x + 2 * (bw + 6), 380, bw, 24);
}

std::string TChoosTxtDlg::Text(const QLabel* label) const { return msg::FromWidgetText(label->text()); }

void TChoosTxtDlg::SetLabel(QLabel* label, const std::string& text, bool repaint) {
  label->setText(msg::ToWidgetText(text));
  // repaint draws at once; a plain update would wait for the event loop, which the busy work does
  // not return to.
  if (repaint) label->repaint();
}

std::string TChoosTxtDlg::TreeFolder() const {
  std::string d = MyDirectoryOutline1->Directory();
  // The trailing backslash lets callers append a file pattern directly.
  AddBackslash(d);
  return d;
}

// Called from inside long loops to let the window repaint. Unforced calls within 15 ms of the last
// one return at once; force is for the end of the work, when the final state must show.
void TChoosTxtDlg::Pump(bool force) {
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - last_pump_ < kPumpEvery) return;
  last_pump_ = now;
  // The model is brought up to date first, so the paint events handled next find the current rows.
  if (list_model_) list_model_->Sync();
  // User input waits until the work is done.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TChoosTxtDlg::BusyEnded() {
  if (!pending_ok_) return;
  // Cleared first, so one request leads to one CloseFormOK.
  pending_ok_ = false;
  // Deferred to the event loop so that the caller has unwound before the dialog closes. The dialog
  // may be hidden by then, hence the test; if it has been destroyed, the timer does not fire.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) CloseFormOK();
  });
}

void TChoosTxtDlg::ResetEntries() {
  // The model holds a bare pointer to the list, so it must let go before the list is deleted.
  list_model_->Detach();
  Entries.reset();
}

// --- creating and showing ------------------------------------------------

void TChoosTxtDlg::FormCreate() {
  SubDirectories.reset();
  // While ShownOnce is false the change handlers return early, so setting up the tree below reads
  // no files.
  SelectionStored = ShownOnce = false;
  DirectoryBytes = 0;
  // A folder that cannot be made current leaves the tree where it was;
  // start-up goes on.
  // DirDraw: the tree lines are the Controller's three outline pictures.
  MyDirectoryOutline1->Pictures.junction = OutlinePicture(OutlineBitmaps[0]);
  MyDirectoryOutline1->Pictures.corner = OutlinePicture(OutlineBitmaps[1]);
  MyDirectoryOutline1->Pictures.vertical = OutlinePicture(OutlineBitmaps[2]);
  // Prohibited drives and the starting root are set before the directory, so the default folder is
  // applied with both already in force.
  MyDirectoryOutline1->SetProhibitedDrives(ProhibitedDrives);
  if (!LimitedDirectory.empty()) MyDirectoryOutline1->SetStartingRoot(LimitedDirectory);
  if (const char* dir = GETDEFAULTTEXTDIR(); dir && *dir) MyDirectoryOutline1->SetDirectory(dir);
  const QString drive = QString("%1:").arg(QChar(MyDirectoryOutline1->Drive()).toLower());
  // A drive missing from the box leaves the box as it is.
  if (int i = DriveComboBox1->findText(drive); i >= 0) DriveComboBox1->setCurrentIndex(i);
  const char* specs_p = GETDEFAULTTEXTSPECS();
  const std::string specs = specs_p ? specs_p : "";
  {
    // Keeps the rebuilding of the list from reaching FilterChanged.
    QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    // The default filter is added last in any case, so "*.*" goes in front just when it is not the
    // default: "*.doc" gives "*.*", "*.txt", "*.doc".
    if (specs != "*.*") ComboBox1->addItem("*.*");
    ComboBox1->addItem("*.txt");
    ComboBox1->addItem(msg::ToWidgetText(specs));
    ComboBox1->setEditText(msg::ToWidgetText(specs));
  }
  const QFontMetrics metrics(font());
  // Widths are measured on sample texts in the dialog's font: a full 8.3 name and an eight-digit
  // size.
  Header3->resizeSection(0, metrics.horizontalAdvance("FFFFFFFF.FFF"));
  Header3->resizeSection(1, metrics.horizontalAdvance("10,000,000"));
  Header3->resizeSection(2, 42);
}

bool TChoosTxtDlg::Execute() {
  // Answers false without showing anything when the dialog is already open or working; a cancelled
  // dialog answers false too.
  if (Busy() || isVisible()) return false;
  // The list is read before the window opens, so the dialog appears filled.
  FormShow();
  return qt::ExecModal(*this) == QDialog::Accepted;
}

void TChoosTxtDlg::FormShow() {
  ChosenSort.Ascending = true;
  SortAscending[0] = true;
  MyDirectoryOutline1->setFont(font());
  // Has to be set before FilterChanged, which otherwise returns without filling the list.
  ShownOnce = true;
  FilterChanged();
}

void TChoosTxtDlg::FormActivate() { hints_here_ = true; }

void TChoosTxtDlg::FormDeactivate() { hints_here_ = false; }

bool TChoosTxtDlg::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::StatusTip: {
      const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
      // The tips of the child controls arrive here at their window. While the dialog is active
      // they go to its own bottom panel, otherwise to MainHintHandler if there is one. Returning
      // true ends the event either way.
      if (hints_here_) PanelBottom->setText(tip);
      else if (MainHintHandler) MainHintHandler(tip);
      return true;
    }
    default:
      break;
  }
  return QDialog::event(e);
}

bool TChoosTxtDlg::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut && (watched == ComboBox1 || watched == ComboBox1->lineEdit())) {
    // Leaving the box for the drop-down list of its own is not leaving it.
    auto* focus = static_cast<QFocusEvent*>(e);
    // The event goes on to the base class afterwards, so the box still handles its own loss of
    // focus.
    if (focus->reason() != Qt::PopupFocusReason) UpdateCombo();
  }
  return QDialog::eventFilter(watched, e);
}

// --- change handlers -----------------------------------------------------

void TChoosTxtDlg::DirChanged() {
  // Without the Busy test, an event handled by Pump could start a second fill inside the first and
  // replace Entries under it.
  if (!ShownOnce || Busy()) return;
  FillLB();
  ShowLB();
}

void TChoosTxtDlg::FilterChanged() {
  if (!ShownOnce || Busy()) return;
  FillLB();
  ShowLB();
}

void TChoosTxtDlg::ChangeDrive() {
  if (Busy()) return;
  SelectionStored = false;
  if (!ShownOnce) return;
  const std::string text = msg::FromWidgetText(DriveComboBox1->currentText());
  // The box holds texts like "c:", so the first character is the drive letter.
  if (!text.empty() && !MyDirectoryOutline1->SetDrive(text[0])) {
    // Refused (a prohibited drive, or one that is not ready): the box
    // shows the tree's drive again.
    const QString drive = QString("%1:").arg(QChar(MyDirectoryOutline1->Drive()).toLower());
    if (int i = DriveComboBox1->findText(drive); i >= 0) DriveComboBox1->setCurrentIndex(i);
  }
  FillLB();
}

void TChoosTxtDlg::UpdateCombo() {
  const QString text = ComboBox1->currentText();
  // Compares whole strings with case, so "*.TXT" is added even when "*.txt" is there.
  if (ComboBox1->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
    // The filter itself has not changed, so adding it to the list must not set off another read.
    QSignalBlocker block(ComboBox1);
    ComboBox1->addItem(text);
    ComboBox1->setEditText(text);
  }
}

void TChoosTxtDlg::HeaderResized() {
  if (Busy()) return;
  // The entries keep their order here: ShowLB skips the sort when the list is already sorted by
  // the current setting.
  ShowLB();
}

void TChoosTxtDlg::FilenamesListBoxDblClick() {
  if (Busy()) return;
  // The totals and labels are renewed from the double-clicked row before the dialog closes.
  StateSelected();
  CloseFormOK();
}

// Cancel, Esc and the window's close box all arrive at reject, so its Busy test covers the three
// of them.
void TChoosTxtDlg::CancelForm() { reject(); }

void TChoosTxtDlg::reject() {
  // The progress window's pump lets input through; the work must end first.
  if (Busy()) return;
  QDialog::reject();
}

void TChoosTxtDlg::HelpBtnClick() { msg::ShowHelpContext(258); }

// --- sorting ---------------------------------------------------------------

TSortRadio* TChoosTxtDlg::ButtonOfKey(uint8_t key) const {
  // Any key other than these three is shown as sorting by name.
  switch (key) {
    case skType: return ExtensionRadio;
    case skDate: return DateButton;
    case skSize: return SizeButton;
    default: return NameButton;
  }
}

void TChoosTxtDlg::MarkSortButton(uint8_t key) {
  // Shows the key; not a choice of the user, so no sort runs.
  TSortRadio* b = ButtonOfKey(key);
  QSignalBlocker block(b);
  b->setChecked(true);
  // Kept in step with the button shown, so that a click on the button just marked counts as a
  // repeated one.
  checked_sort_ = b;
}

void TChoosTxtDlg::SortClicked(TSortRadio* button) {
  // A click on the checked button does nothing.
  if (button == checked_sort_) return;
  checked_sort_ = button;
  ChangeSort(button);
}

void TChoosTxtDlg::ChangeSort(QRadioButton* sender) {
  if (Busy()) return;
  SelectionStored = false;
  // The direction flips on every call, also when the key changes. FormShow starts ascending, so a
  // first click on S sorts by size descending, and a double click on S after that turns it
  // ascending.
  ChosenSort.Ascending = !ChosenSort.Ascending;
  if (sender == NameButton) ChosenSort.SortKey = skName;
  else if (sender == ExtensionRadio) ChosenSort.SortKey = skType;
  else if (sender == SizeButton) ChosenSort.SortKey = skSize;
  else if (sender == DateButton) ChosenSort.SortKey = skDate;
  MarkSortButton(ChosenSort.SortKey);
  ShowLB();
}

// --- listing ---------------------------------------------------------------

void TChoosTxtDlg::FillLB() {
  // Held for the whole fill, so handlers called from Pump turn away. ListMatchingFiles and ShowLB
  // open scopes of their own, so scopes may nest.
  TBusyScope busy(*this);
  SelectionStored = false;
  SetLabel(SelectedLabel, "clearing...", true);
  // The old list goes first, then a new one with the current sort setting is attached before any
  // file is read, so rows can appear while reading goes on. The entries are left unsorted for
  // ShowLB.
  ResetEntries();
  SetLabel(SelectedLabel, "reading...", true);
  SelectedBytes = 0;
  MarkSortButton(ChosenSort.SortKey);
  Entries = std::make_unique<TDiskSortList>(ChosenSort);
  list_model_->Attach(Entries.get());
  const std::string specs = msg::FromWidgetText(ComboBox1->currentText());
  // A filter holding ":\" names its own folder and is used as typed, as in "c:\texts\*.txt";
  // otherwise the tree's folder goes in front.
  const std::string prefix = specs.find(":\\") != std::string::npos ? std::string() : TreeFolder();
  SetLabel(CurrentDirLabel, prefix + specs);
  DirectoryBytes = 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ListMatchingFiles(prefix);
  list_model_->Sync();
  HasEntries = Entries->Count() > 0;
  if (ShownOnce && Entries->Count() > 100) ShowProgressNearForm(this, false);
  // With 501 or more files the order becomes size, whatever button was chosen. The button,
  // ChosenSort and the list's own setting change together; ShowLB compares the last two.
  if (Entries->Count() > 500) {
    MarkSortButton(skSize);
    ChosenSort.SortKey = skSize;
    Entries->SetSortSetting(ChosenSort);
  }
  HideProgress();
  QApplication::restoreOverrideCursor();
  SetLabel(SelectedLabel, "");
  Pump(true);
}

// Adds the files matching each pattern of the filter box to Entries. True when some pattern
// matched and the limit was not reached.
bool TChoosTxtDlg::ListMatchingFiles(const std::string& dir) {
  TBusyScope busy(*this);
  // Makes a list when none exists, so the method does not depend on FillLB having run.
  if (!Entries) {
    Entries = std::make_unique<TDiskSortList>(ChosenSort);
    list_model_->Attach(Entries.get());
  }
  bool found = false;
  std::string specs = msg::FromWidgetText(ComboBox1->currentText());
  std::size_t p = 0;
  do {
    specs = TrimBlanks(specs);
    const std::size_t semi = specs.find(';');
    // For "*.txt;*.asc" p is 6, the pattern is the first 5 characters, and erasing 6 leaves
    // "*.asc". There p is 6 again, past its 5 characters, which ends the loop.
    p = semi == std::string::npos ? specs.size() + 1 : semi + 1;  // 1-based
    // A blank before the ";" ends the name, as the directory search reads it.
    const std::string spec = TrimBlanks(specs.substr(0, p - 1));
    dosfs::Search search;
    dosfs::SearchEntry e;
    // An empty pattern, as in ";*.txt", counts as not found, and the loop goes on to the next one.
    int r = spec.empty() ? dosfs::kErrFileNotFound : search.FindFirst(dir + spec, 0x21, &e);
    if (r == 0) found = true;
    if (specs.size() > p) {
      specs.erase(0, p);
      // p back to 0 makes the loop condition see text left over; otherwise a short remainder would
      // count as finished.
      p = 0;
    }
    while (r == 0 && Entries->Count() < kMaxEntries) {
      e.name = LowerAZ(e.name);
      // Summed while reading; StateSelected shows it when nothing is selected.
      DirectoryBytes += e.size;
      Entries->Add(std::make_unique<TSearchRecHolder>(e));
      Pump();
      if (Entries->Count() >= kMaxEntries) {
        // The rows read so far are shown before the message box opens over them.
        list_model_->Sync();
        msg::MessageDlg(LowerAZ(dir) + " has 16,368 or more files", msg::TMsgDlgType::Warning, msg::mbOK | msg::mbHelp,
                        474);
        // Reaching the limit answers false even though files were added; the outer condition then
        // skips the remaining patterns.
        found = false;
        break;
      }
      r = search.FindNext(&e);
    }
    search.FindClose();
  } while (!(specs.size() <= p || Entries->Count() >= kMaxEntries));
  list_model_->Sync();
  return found;
}

void TChoosTxtDlg::ShowLB() {
  TBusyScope busy(*this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetLabel(SelectedLabel, "sorting...", true);
  // Sorts when the list is unsorted or was sorted by another key or direction, so calling ShowLB
  // again for a repaint costs no sort.
  if (HasEntries && Entries && (!Entries->Sorted() || !(Entries->SortSetting() == ChosenSort))) {
    Entries->SetSortSetting(ChosenSort);
    if (Entries->Count() > 1 && ShownOnce) {
      if (Entries->Count() > 100) ShowProgressNearForm(this, false);
      SortAscending[0] = ChosenSort.Ascending;
      // Both bounds are inclusive. The callback keeps the window painting and moves the progress
      // gauge while the sort runs.
      Entries->Sort(0, Entries->Count() - 1, [this](int32_t done, int32_t total) {
        Pump();
        SetThisFileGauge(ProgressPercent(done, total));
      });
    }
  }
  // Also replaces the "sorting..." text, so it has to follow the sort.
  StateSelected();
  HideProgress();
  list_model_->Refresh();
  update();
  QApplication::restoreOverrideCursor();
}

// --- status ----------------------------------------------------------------

std::vector<int32_t> TChoosTxtDlg::SelectedRows() const {
  std::vector<int32_t> rows;
  const int32_t count = Entries ? Entries->Count() : 0;
  for (const QItemSelectionRange& range : FilenamesListBox->selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r)
      if (r < count) rows.push_back(r);
  // Ranges come in the order they were selected, so the rows are put in ascending order, each one
  // once.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void TChoosTxtDlg::SelectRows(const std::vector<int32_t>& rows) {
  QItemSelection selection;
  for (int32_t r : rows) selection.select(list_model_->index(r), list_model_->index(r));
  // The whole selection is set in one step, so the totals are worked out once rather than for
  // every row.
  FilenamesListBox->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TChoosTxtDlg::StateSelected() {
  // Files stored from earlier folders. With none, the label and the Clear Previous button are
  // hidden; otherwise the text reads like "3 files in 1 directory".
  const int16_t n = GETTEXTCOLLCOUNT();
  if (n > 0) {
    const int16_t d = GETTEXTDIRCOUNT();
    SetLabel(PreviousLabel, FormatThousands(n) + " file" + (n > 1 ? "s" : "") + " in " + FormatThousands(d) +
                                " director" + (d > 1 ? "ies" : "y"));
    PreviousLabel->show();
    ClearPreviousBitBtn->show();
  } else {
    PreviousLabel->hide();
    ClearPreviousBitBtn->hide();
  }
  const std::vector<int32_t> rows = SelectedRows();
  // Added up afresh from the selected rows every time, so repeated calls cannot let the total
  // drift.
  SelectedBytes = 0;
  for (int32_t r : rows) SelectedBytes += Entries->At(r).Size();
  if (SelectedBytes != 0) {
    StoreBitBtn->show();
    ViewBitBtn->setEnabled(true);
    const int64_t j = static_cast<int64_t>(rows.size());
    // Two files of 300 and 200 bytes give "2 files: 500 bytes selected".
    SetLabel(SelectedLabel, (j == 1 ? std::string("1 file: ") : FormatThousands(j) + " files: ") +
                                FormatThousands(SelectedBytes) + " bytes selected");
  } else {
    if (HasEntries && Entries) {
      const int64_t e = Entries->Count();
      // The division drops the remainder: 3 files with 5000 bytes show as "3 files. 4Kb. Ready to
      // select".
      SetLabel(SelectedLabel, FormatThousands(e) + " file" + (e > 1 ? "s" : "") + ". " +
                                  FormatThousands(DirectoryBytes / 1024) + "Kb" + ". Ready to select");
    } else {
      SetLabel(SelectedLabel, "no files");
    }
    ViewBitBtn->setEnabled(false);
    StoreBitBtn->hide();
  }
}

void TChoosTxtDlg::ShowIOError(int error, const std::string& doing, const std::string& path) {
  // The errno is turned into a DOS error number for the message; doing and path follow it, so
  // doing should read as a phrase before a file name.
  msg::MessageDlg("I/O error " + std::to_string(dosfs::DosErrorFromErrno(error)) + " " + doing + " " + path,
                  msg::TMsgDlgType::Error, msg::mbOK, 0);
}

}  // namespace quill::qdeck
