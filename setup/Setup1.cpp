/*
 * Builds the installer's main window and runs its two jobs, copying the installation set and
 * making the program group. The copy button first settles on a target folder, asking for another
 * when the typed one cannot be made, and then walks the install table, copying rows whose group is
 * checked. Events are processed between files, so the gauge repaints and the window can be closed
 * in mid-copy; copying_ and ending_ carry that state between the handlers. Hints travel as Qt
 * status tips, which a filter on the application catches and shows in the bottom panel.
 */
#include "setup/Setup1.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QValidator>
#include <QVBoxLayout>
#include <cmath>

#include "platform/codepage/CodePage.h"
#include "platform/dosfs/DosFs.h"
#include "platform/qt/Gauge.h"
#include "qdeck/support/MessageDialog.h"
#include "setup/DesktopGroup.h"
#include "setup/FreeSpace.h"
#include "setup/InstallCopy.h"
#include "setup/SelectDirectory.h"
#include "setup/Setup2.h"
#include "platform/qt/ScreenCentre.h"

namespace quill::setup {

namespace msg = qdeck::msg;

namespace {

constexpr const char* kDefaultTarget = "c:\\qlaret";
constexpr const char* kDefaultGroup = "Quillaret Tools";
constexpr const char* kItemTitle = "Quillaret Tools";

// Changes ASCII letters only; other bytes of the code page pass through unchanged.
std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string UpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

void ErrorBox(const std::string& text) { msg::MessageDlg(text, msg::TMsgDlgType::Error, msg::mbOK, 0); }
void InformationBox(const std::string& text) { msg::MessageDlg(text, msg::TMsgDlgType::Information, msg::mbOK, 0); }

// A folder of that name does not count as a file.
bool FileExists(const std::string& dos_path) {
  std::optional<uint8_t> attr = dosfs::GetAttributes(dos_path);
  return attr && !(*attr & dosfs::kAttrDirectory);
}

// True when two DOS paths name the same folder.
bool SameFolder(const std::string& a, const std::string& b) {
  // Compares device and inode, so two spellings of one folder, or a link to it, still match. The
  // order of the tests matters: sa and sb are read only after both stat calls succeed. A path that
  // cannot be mapped or found counts as different.
  std::optional<std::string> la = dosfs::ToLinuxPath(a), lb = dosfs::ToLinuxPath(b);
  struct stat sa, sb;
  return la && lb && stat(la->c_str(), &sa) == 0 && stat(lb->c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Characters typed into the target edit become lower case.
class LowerCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Accepts any text; its effect lies in rewriting the input in place.
  State validate(QString& input, int&) const override {
    input = input.toLower();
    return Acceptable;
  }
};

// The suite's icon: a quill over an open page.
QPixmap SuiteIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(250, 248, 235));
  p.drawRect(QRectF(3.5, 14.5, 25, 15));
  p.drawLine(QPointF(16, 14.5), QPointF(16, 29.5));
  QPainterPath feather;
  feather.moveTo(9, 26);
  feather.cubicTo(12, 14, 20, 5, 29, 2);
  feather.cubicTo(26, 10, 19, 19, 9, 26);
  p.setBrush(QColor(30, 60, 140));
  p.setPen(QPen(QColor(10, 25, 70), 1));
  p.drawPath(feather);
  p.setPen(QPen(QColor(230, 230, 250), 1));
  p.drawLine(QPointF(10, 25), QPointF(26, 5));
  return pixmap;
}

}  // namespace

// A pair of ampersands gives one and skips both, so "drive && directory" shows as "drive &
// directory", while "&File" shows as "File". An ampersand at the very end is dropped.
QString PanelText(std::string_view hint) {
  std::string out;
  for (std::size_t i = 0; i < hint.size(); ++i) {
    if (hint[i] == '&') {
      if (i + 1 < hint.size() && hint[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += hint[i];
  }
  return msg::ToWidgetText(out);
}

TForm1::TForm1(std::string setup_folder, QWidget* parent) : QWidget(parent), setup_folder_(std::move(setup_folder)) {
  setObjectName("Form1");
  setWindowTitle("Quillaret Tools Setup");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  // Stores the hint as a status tip, which reaches HintPanel through eventFilter. PanelText
  // handles ampersands there, so literal ones are doubled in these texts.
  auto hint = [](QWidget* w, std::string_view text) { w->setStatusTip(msg::ToWidgetText(text)); };

  // Left panel: where to, the gauge, the groups.
  auto* left = new QWidget(this);
  left->setObjectName("LeftPanel");
  auto* l = new QVBoxLayout(left);
  InstallToLabel = new QLabel("Install to", left);
  InstallToLabel->setObjectName("InstallToLabel");
  l->addWidget(InstallToLabel);
  TargetDriveEd = new QLineEdit(left);
  TargetDriveEd->setObjectName("TargetDriveEd");
  TargetDriveEd->setValidator(new LowerCaseValidator(TargetDriveEd));
  hint(TargetDriveEd, "enter the drive && directory for Quillaret Tools");
  l->addWidget(TargetDriveEd);
  Gauge1 = new qt::Gauge(qt::GaugeKind::HorizontalBar, left);
  Gauge1->setObjectName("Gauge1");
  Gauge1->setFixedHeight(20);
  hint(Gauge1, "progress bar");
  Gauge1->hide();
  l->addWidget(Gauge1);
  GroupBox1 = new QGroupBox("Tools", left);
  GroupBox1->setObjectName("GroupBox1");
  auto* grid = new QGridLayout(GroupBox1);
  // The loop index is the group code: it picks the caption from kGroupChecks and the slot in
  // checks_, which CopyInstallationSet later reads by the group of each table row. The two tables
  // must keep the same order.
  for (int g = 0; g < kGroupCount; ++g) {
    const TGroupCheck& c = kGroupChecks[static_cast<std::size_t>(g)];
    auto* box = new QCheckBox(msg::ToWidgetText(c.caption), GroupBox1);
    box->setObjectName(QString::fromLatin1(c.object_name.data(), static_cast<qsizetype>(c.object_name.size())));
    box->setChecked(true);
    hint(box, c.hint);
    // Fills two columns of four, going down first: group 5 lands in row 1, column 1.
    grid->addWidget(box, g % 4, g / 4);
    checks_[static_cast<std::size_t>(g)] = box;
  }
  l->addWidget(GroupBox1);
  CopyButton1 = new QPushButton("Install Files", left);
  CopyButton1->setObjectName("CopyButton1");
  hint(CopyButton1, "starts the file installation");
  l->addWidget(CopyButton1);
  l->addStretch(1);

  // Right panel: the program group.
  auto* right = new QWidget(this);
  right->setObjectName("RightPanel");
  auto* r = new QVBoxLayout(right);
  IconGroupLabel = new QLabel("Group Name:", right);
  IconGroupLabel->setObjectName("IconGroupLabel");
  r->addWidget(IconGroupLabel);
  IconEdit = new QLineEdit(kDefaultGroup, right);
  IconEdit->setObjectName("IconEdit");
  hint(IconEdit, "name for the program group");
  r->addWidget(IconEdit);
  IconButton = new QPushButton("Install Icon", right);
  IconButton->setObjectName("IconButton");
  hint(IconButton, "installs the icon");
  r->addWidget(IconButton);
  Image1 = new QLabel(right);
  Image1->setObjectName("Image1");
  Image1->setPixmap(SuiteIcon());
  Image1->setAlignment(Qt::AlignCenter);
  hint(Image1, "this is it!");
  r->addWidget(Image1);
  r->addStretch(1);

  // Bottom panel.
  auto* bottom = new QWidget(this);
  bottom->setObjectName("BottomPanel");
  auto* b = new QHBoxLayout(bottom);
  InfoButton = new QPushButton("Readme", bottom);
  InfoButton->setObjectName("InfoButton");
  hint(InfoButton, "shows readme.txt file");
  CancelButton = new QPushButton("Quit", bottom);
  CancelButton->setObjectName("CancelButton");
  b->addStretch(1);
  b->addWidget(InfoButton);
  b->addWidget(CancelButton);
  b->addStretch(1);

  HintPanel = new QLabel(this);
  HintPanel->setObjectName("HintPanel");
  HintPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Reserves a line of text even while no hint is shown.
  HintPanel->setMinimumHeight(HintPanel->fontMetrics().height() + 6);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  top->addWidget(left, 3);
  top->addWidget(right, 2);
  outer->addLayout(top);
  outer->addWidget(bottom);
  outer->addWidget(HintPanel);
  // Ties the window to its layout's size, so the user cannot resize it and it adapts when the
  // hidden gauge appears.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(CopyButton1, &QPushButton::clicked, this, [this] { CopyButton1Click(); });
  connect(IconButton, &QPushButton::clicked, this, [this] { IconButtonClick(); });
  connect(InfoButton, &QPushButton::clicked, this, [this] { InfoButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  // Must follow the building of the widgets, since it uses the buttons and the target edit and
  // starts the filter that writes to HintPanel.
  FormCreate();
}

void TForm1::FormCreate() {
  count_ = 0;
  // The application's hints, whichever window they come from, show here.
  qApp->installEventFilter(this);
  IconButton->setEnabled(true);
  InfoButton->setEnabled(true);
  TargetDriveEd->setText(kDefaultTarget);
}

std::string TForm1::TargetText() const { return msg::FromWidgetText(TargetDriveEd->text()); }

void TForm1::ShowHint(const QString& text) { HintPanel->setText(PanelText(msg::FromWidgetText(text))); }

// Sees events for objects throughout the application, and passes them on after noting the tip, so
// normal handling still takes place.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::StatusTip) ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
  return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centres on the first show only; a later show leaves the window where the user moved it.
  if (centred_) return;
  centred_ = true;
  qt::CentreOnScreen(*this);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing while files are copied stops the copy after the current file.
  ending_ = true;
  // Closes the readme window too, so that it is not left open without its main window.
  if (readme_) readme_->close();
  event->accept();
}

void TForm1::CancelButtonClick() { close(); }

void TForm1::InfoButtonClick() {
  // Until SetReadme has supplied the window, the button does nothing.
  if (!readme_) return;
  readme_->show();
  // The readme may already be open behind other windows, where show alone would not bring it
  // forward.
  readme_->raise();
  readme_->activateWindow();
}

void TForm1::CopyButton1Click() {
  // The button stays enabled during a copy, and processEvents in the copy loop can deliver another
  // click, which would start a second copy inside the first.
  if (copying_) return;
  // Clears a stop request left by an earlier close, which would otherwise end this run after its
  // first file.
  ending_ = false;
  Gauge1->show();
  if (!dosfs::SetCurrentFolder(setup_folder_)) {
    ErrorBox("I/O error " + std::to_string(dosfs::kErrPathNotFound));
    return;
  }
  std::string target = TargetText();
  // The result is not needed, since the next test asks whether the folder is there.
  ForceDirectories(target);
  if (!DirectoryExists(target)) {
    std::optional<std::string> chosen = SelectDirectory(target);
    if (!chosen) return;
    // The choice goes through the edit because CopyInstallationSet reads the target from there
    // again.
    TargetDriveEd->setText(msg::ToWidgetText(*chosen));
    target = TargetText();
  }
  // Copying into the folder of the sources would replace them.
  if (SameFolder(target, setup_folder_)) {
    ErrorBox("Can't install into the folder setup runs from: " + target);
    return;
  }
  CopyInstallationSet();
}

void TForm1::CopyInstallationSet() {
  count_ = 0;
  int32_t result = 0;
  const std::string target = TargetText();
  // Checked before any file is touched. The message names the drive from the first two characters,
  // so "c:\qlaret" gives "C:".
  if (FreeSpaceOf(target) < kRoomNeeded) {
    ErrorBox("Not enough room on " + UpperCase(target.substr(0, 2)));
    IconButton->setEnabled(true);
    return;
  }
  copying_ = true;
  for (const TInstallEntry& e : kInstallTable) {
    const std::string file(e.file);
    const bool selected = checks_[e.group]->isChecked();
    const std::string source = setup_folder_ + "\\" + file;
    const bool exists = FileExists(source);
    // Once a result is negative, no further row is copied, but the loop runs on and still reports
    // selected files that are missing.
    if (result >= 0 && exists && selected) {
      TInstallCopy copy;
      const bool source_open = copy.OpenSource(source);
      const bool target_open = source_open && copy.OpenTarget(target);
      // The expanded name is known only from an open source; otherwise the table's name stands in
      // for the label.
      const std::string name = source_open ? copy.ExpandedName() : file;
      if (source_open && target_open) {
        ++count_;
        // The defaults file the user has is kept as .old, and put back when
        // the fresh copy fails.
        std::optional<std::string> kept;
        const std::string installed = target + "\\" + name;
        if (e.group == kRenamedGroup && FileExists(installed)) {
          // Replaces the extension: "x.ini" becomes "x.old". With no dot, rfind gives npos, the
          // whole name is kept and ".old" is added.
          std::string old = target + "\\" + name.substr(0, name.rfind('.')) + ".old";
          // Set only when the rename worked, so a failed copy never tries to restore a file that
          // was not moved.
          if (dosfs::RenameFile(installed, old)) kept = old;
        }
        result = copy.Copy().result;
        if (result < 0) {
          if (kept) dosfs::RenameFile(*kept, installed);
          ErrorBox(installed + std::string(CopyFailureText(result)));
        }
      } else {
        ErrorBox("Failed to read " + file);
        result = -1;
      }
      // Measured against the whole table, not the checked groups: 1 file gives 4, 20 give 74, and
      // all 27 give 100.
      Gauge1->SetProgress(static_cast<int>(std::lround(count_ * 100.0 / kInstallCount)));
      InstallToLabel->setText(msg::ToWidgetText(std::to_string(count_) + ": " + LowerCase(name)));
      // Repaints the gauge and label and lets a close request through; closeEvent then sets
      // ending_, which the next line tests.
      QCoreApplication::processEvents();
      if (ending_) break;
    } else if (!exists && selected) {
      ErrorBox(file + " not found");
    }
  }
  copying_ = false;
  if (ending_) return;
  InformationBox(std::to_string(count_) + " files out of " + std::to_string(kInstallCount) + " installed to " + target);
  // A failed copy disables the icon button. Files merely missing leave the result as it was, so
  // they do not.
  IconButton->setEnabled(result >= 0);
}

// Makes the program group and its one item, which points at qdeck in the target folder. It uses
// the target as typed now and does not check that anything was installed there.
void TForm1::IconButtonClick() {
  const std::string name = msg::FromWidgetText(IconEdit->text());
  if (name.empty()) {
    ErrorBox("Group name may not be blank.");
    return;
  }
  std::optional<std::string> folder = dosfs::ToLinuxPath(TargetText());
  bool made = false;
  if (folder) {
    while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
    TProgramGroup group;
    // The item is added only if the group was made. A target at the root becomes an empty prefix,
    // giving "/qdeck" rather than "//qdeck".
    made = group.CreateGroup(codepage::ToUtf8(msg::WidgetCodePage(), name)) &&
           group.AddItem((*folder == "/" ? "" : *folder) + "/qdeck", kItemTitle);
  }
  // An unmapped target path and a failure of either step share this message; success shows none.
  if (!made) InformationBox("Unable to create group.");
  TargetDriveEd->selectAll();
}

}  // namespace quill::setup
