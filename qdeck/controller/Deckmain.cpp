/*
 * Runs the Controller's main window, from which the tools are started, watched and closed. The
 * constructor only builds controls and menus; FormCreate then registers the window that tools send
 * messages to, reads the settings and sayings, finds the tool programs and may reopen the last
 * work. Messages that arrive before FormsCreated are held and handled afterwards. PutASaying is
 * the common refresh for fonts, the summary of chosen texts and the layout. On closing,
 * FormCloseQuery asks the running tools to end, and FormDestroy undoes what FormCreate registered.
 */
#include "qdeck/controller/Deckmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QStatusTipEvent>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/Genutils.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "platform/help/Help.h"
#include "platform/qt/MessagePump.h"
#include "platform/qt/ModalStack.h"
#include "platform/qt/WindowBinding.h"
#include "platform/shell/Shell.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/DefaultsLink.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/sortorders/LexpoolAccess.h"
#include "qdeck/sortorders/SortOrders.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/SharedDialogs.h"
#include "qdeck/support/SharedUI.h"

#ifndef QDECK_LINK_ADDRESS
#define QDECK_LINK_ADDRESS "https://quillaret.example/screenshots"
#endif

namespace quill::qdeck {

// When true, ReopenLastWork does not bring back the last file.
bool StartedWithParameters = false;

namespace {

// A QPointer becomes null when the form is destroyed, so MainForm gives null afterwards instead of
// a dangling pointer.
QPointer<TForm1> g_main_form;

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL
// Shared by all tools that FormCloseQuery closes, not granted to each; the "/15" in its progress
// text has to match.
constexpr int kCloseBudgetSeconds = 15;

// "short|long": the short part is the tooltip, the long part the hint panel's.
void SetHint(QAction* action, const char* hint) {
  std::string h = hint;
  std::size_t bar = h.find('|');
  // A hint without a bar serves as both tooltip and panel text.
  std::string shortHint = bar == std::string::npos ? h : h.substr(0, bar);
  std::string longHint = bar == std::string::npos ? h : h.substr(bar + 1);
  action->setToolTip(QString::fromUtf8(shortHint.c_str()));
  action->setStatusTip(QString::fromUtf8(longHint.c_str()));
}

void SetHint(QWidget* widget, const char* hint) {
  std::string h = hint;
  std::size_t bar = h.find('|');
  std::string shortHint = bar == std::string::npos ? h : h.substr(0, bar);
  std::string longHint = bar == std::string::npos ? h : h.substr(bar + 1);
  // A hint that starts with a bar, like the link's, has no short part and so leaves the tooltip
  // alone.
  if (!shortHint.empty()) widget->setToolTip(QString::fromUtf8(shortHint.c_str()));
  widget->setStatusTip(QString::fromUtf8(longHint.c_str()));
}

QFont FontFromLogFont(const TLogFont16& lf, int16_t height) {
  // A face name that fills its whole array has no closing NUL, so its length is bounded by the
  // array size.
  QFont font(QString::fromLatin1(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, sizeof lf.lfFaceName))));
  // A negative height in a LOGFONT means character height; Qt wants a positive pixel size. Zero
  // keeps Qt's default size.
  if (height != 0) font.setPixelSize(height < 0 ? -height : height);
  if (lf.lfWeight >= 600) font.setBold(true);
  font.setItalic(lf.lfItalic != 0);
  return font;
}

// A folder of that name counts as absent, as does a path that cannot be read.
bool FileExists(const std::string& dos_path) {
  std::optional<uint8_t> attr = dosfs::GetAttributes(dos_path);
  return attr && (*attr & dosfs::kAttrDirectory) == 0;
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// First line of a file through the DOS view, at most 255 characters.
std::optional<std::string> FirstLine(const std::string& dos_path, int* error) {
  std::FILE* f = dosfs::OpenStream(dos_path, dosfs::OpenMode::kRead);
  if (!f) {
    *error = errno;
    return std::nullopt;
  }
  // An empty file gives an empty line, not a missing one; nullopt is kept for files that cannot be
  // opened or read.
  std::string line;
  int c;
  while ((c = std::fgetc(f)) != EOF && c != '\n' && c != '\r' && line.size() < 255) line.push_back(static_cast<char>(c));
  // The error is taken before fclose, which may change errno.
  bool failed = std::ferror(f) != 0;
  *error = failed ? errno : 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return line;
}

// The client area: its resize runs the form's FormResize.
class ClientArea : public QWidget {
 public:
  ClientArea(TForm1* form) : QWidget(form), form_(form) {}

 protected:
  // Resizing is watched here and not on the main window, because the layout uses the size left
  // below the menu bar.
  void resizeEvent(QResizeEvent*) override { form_->FormResize(); }

 private:
  TForm1* form_;
};

}  // namespace

TForm1* MainForm() { return g_main_form.data(); }

// Does nothing with the outside world; created_ becomes true only in FormCreate, and until then
// closing and destroying skip their work.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent), random_(std::random_device{}()) {
  setObjectName("Form1");
  g_main_form = this;
  BuildControls();
  BuildMenus();
}

// FormDestroy still needs hwnd_, to close the help and to compare it with the registered window,
// so the window is unregistered after it.
TForm1::~TForm1() {
  FormDestroy();
  if (hwnd_ != 0) user::UnregisterWindow(hwnd_);
}

// Builds the controls without positions; LayoutControls places them once the size is known.
void TForm1::BuildControls() {
  QFont base("Arial");
  base.setPixelSize(13);
  setFont(base);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);

  auto* client = new ClientArea(this);
  client->setObjectName("ClientArea");
  setCentralWidget(client);

  SayingsPanel = new QWidget(client);
  SayingsPanel->setObjectName("SayingsPanel");
  SetHint(SayingsPanel, "message changes when this screen is re-sized");
  SayingsLabel = new QLabel(SayingsPanel);
  SayingsLabel->setObjectName("SayingsLabel");
  SayingsLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  SayingsLabel->setWordWrap(true);
  QFont sayings("Arial");
  sayings.setPixelSize(16);
  SayingsLabel->setFont(sayings);
  SuggestionsButton = new QPushButton("Ideas", SayingsPanel);
  SuggestionsButton->setObjectName("SuggestionsButton");
  SetHint(SuggestionsButton, "ideas & map| ideas you may wish to try, plus map of the Tools");
  connect(SuggestionsButton, &QPushButton::clicked, this, [] { dialogs::BringWhereAmIToFront(); });

  UserNamePanel = new QWidget(client);
  UserNamePanel->setObjectName("UserNamePanel");
  UserNameLabel = new QLabel(UserNamePanel);
  UserNameLabel->setObjectName("UserNameLabel");
  UserNameLabel->setAlignment(Qt::AlignCenter);
  HTTPLabel = new QLabel(QString::fromUtf8(QDECK_LINK_ADDRESS), UserNamePanel);
  HTTPLabel->setObjectName("HTTPLabel");
  HTTPLabel->setStyleSheet("color: blue; text-decoration: underline;");
  HTTPLabel->setCursor(Qt::PointingHandCursor);
  SetHint(HTTPLabel, "| view screenshots via Internet");
  HTTPLabel->adjustSize();
  // QLabel has no signal for a double click, so the form listens through eventFilter.
  HTTPLabel->installEventFilter(this);

  HintPanel = new QLabel(client);
  HintPanel->setObjectName("HintPanel");
  HintPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  HintPanel->setFrameShape(QFrame::Panel);
  HintPanel->setFrameShadow(QFrame::Sunken);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // One tick a minute. The timer is only set up here; FormCreate starts it in automated mode.
  Timer1->setInterval(60000);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

// Builds the menus through two helpers that give each entry its object name and hint. The actions
// are kept in members because FindTools greys them and HandleToolCommand ticks them later.
void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto menu = [&](QMenu* parent, const char* name, const char* caption, const char* hint) {
    QMenu* m = parent ? parent->addMenu(QString::fromUtf8(caption)) : bar->addMenu(QString::fromUtf8(caption));
    m->setObjectName(name);
    // The menu's action gets the same name as the menu, so either can be looked up by it.
    m->menuAction()->setObjectName(name);
    SetHint(m->menuAction(), hint);
    return m;
  };
  auto item = [&](QMenu* m, const char* name, const char* caption, const char* hint, auto handler) {
    QAction* a = m->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    SetHint(a, hint);
    // The form is the context of the connection, so handlers that use it are cut off when it is
    // destroyed.
    connect(a, &QAction::triggered, this, handler);
    return a;
  };

  MIFile = menu(nullptr, "MIFile", "&File", "choosing text files && quitting");
  MIChooseTexts = item(MIFile, "MIChooseTexts", "Choose texts", "Choose Texts window called by the Tools", [this] {
    dialogs::ShowChooseTexts();
    // Refreshes the main window, so that the summary reflects the texts chosen.
    PutASaying();
  });
  MIFile->addSeparator();
  MIExit = item(MIFile, "MIExit", "E&xit", "close down all Quillaret Tools", [this] { close(); });
  MIExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));

  MISettings = menu(nullptr, "MISettings", "&Settings", "settings");
  MISeeCurrent = item(MISettings, "MISeeCurrent", "See Current", "show all current settings", [] { ShowCurrentSettings(); });
  MIAdjustSettings = item(MISettings, "MIAdjustSettings", "Adjust Settings...", "open settings dialogue box", [this] {
    dialogs::ShowSettingsNotebook();
    PutASaying();
  });

  MITools = menu(nullptr, "MITools", "&Tools", "access to the various Tools");
  MILinescan = item(MITools, "MILinescan", "Linescan", "run Linescan", [this] { StartTool(1, nullptr); });
  MITallyrex = item(MITools, "MITallyrex", "Tallyrex", "run Tallyrex", [this] { StartTool(0, nullptr); });
  MISalienta = item(MITools, "MISalienta", "Salienta", "run Salienta", [this] { StartTool(2, nullptr); });
  MIUtilities = menu(MITools, "MIUtilities", "Utilities", "the minor Tools");
  MIFileManager = item(MIUtilities, "MIFileManager", "File Manager", "Windows File Manager", [] {
    ReportStartError(shell::ShellExecute(OwnMainWnd, nullptr, GETDEFAULTFILEMANAGER(), nullptr, nullptr, kShowNormal));
  });
  MICleavon = item(MIUtilities, "MICleavon", "Cleavon", "Cleavon breaks up huge text files", [this] { StartTool(4, nullptr); });
  MIRecaster = item(MIUtilities, "MIRecaster", "Recaster", "Recaster (powerful search && replace Tool)",
                    [this] { StartTool(5, nullptr); });
  MIGlancer = item(MIUtilities, "MIGlancer", "Glancer && Twinliner",
                   "with Glancer you can examine any file and do dual text aligning", [this] { StartTool(9, nullptr); });
  MITools->addSeparator();
  MICascadeTools = item(MITools, "MICascadeTools", "&Cascade Tools", "cascade all Tools in use", [this] { MICascadeToolsClick(); });
  // setChecked has no effect on an action that is not checkable, and the tools' started and closed
  // messages are shown by these ticks.
  for (QAction* a : {MILinescan, MITallyrex, MISalienta, MIFileManager, MICleavon, MIRecaster, MIGlancer}) a->setCheckable(true);

  MIHelp = menu(nullptr, "MIHelp", "&Help", "help functions");
  MIContents = item(MIHelp, "MIContents", "&Contents", "Quillaret table of contents", [this] { Help(help::HELP_CONTENTS, 0); });
  MIContents->setShortcut(QKeySequence(Qt::Key_F1));
  Index1 = item(MIHelp, "Index1", "Index", "search through the Help file index", [this] { Help(help::HELP_PARTIALKEY, 0); });
  MIHowtoUseHelp = item(MIHelp, "MIHowtoUseHelp", "&How to Use Help", "standard Windows help on help",
                        [this] { Help(help::HELP_HELPONHELP, 0, "WINHELP.HLP"); });
  HelponLinescan1 = item(MIHelp, "HelponLinescan1", "Help on Linescan", "straight to Linescan section of help file",
                         [this] { Help(help::HELP_CONTEXT, 481); });
  HelponSalienta1 = item(MIHelp, "HelponSalienta1", "Help on Salienta", "straight to Salienta section of help file",
                         [this] { Help(help::HELP_CONTEXT, 482); });
  HelponTallyrex1 = item(MIHelp, "HelponTallyrex1", "Help on Tallyrex", "straight to Tallyrex section of help file",
                         [this] { Help(help::HELP_CONTEXT, 480); });
  HelponUtilities1 = menu(MIHelp, "HelponUtilities1", "Help on Utilities", "access to each Tool's help");
  HelponCleavon1 = item(HelponUtilities1, "HelponCleavon1", "Help on Cleavon", "straight to Cleavon section of help file",
                        [this] { Help(help::HELP_CONTEXT, 484); });
  HelponRecaster1 = item(HelponUtilities1, "HelponRecaster1", "Help on Recaster",
                         "straight to Recaster section of help file", [this] { Help(help::HELP_CONTEXT, 485); });
  HelponGlancer1 = item(HelponUtilities1, "HelponGlancer1", "Help on Glancer", "straight to Glancer section of help file",
                        [this] { Help(help::HELP_CONTEXT, 377); });
  MIHelp->addSeparator();
  MIAbout = item(MIHelp, "MIAbout", "About && Memory", "memory availability and version details", [] { AboutClick(); });
  MIAbout->setShortcut(QKeySequence(Qt::Key_F9));
  // The drop-down menus are windows of their own: they take the menu bar's font.
  for (QMenu* drop_down : findChildren<QMenu*>()) drop_down->setFont(font());
}

// A null file means the program's own help file; Help on Help names another. The current folder is
// set to the program's before the help is called.
void TForm1::Help(uint16_t command, uintptr_t data, const char* file) {
  ChangeToProgramFolder();
  help::WinHelp(hwnd_, file ? file : msg::HelpFile().c_str(), command, data);
}

// Brings the Controller up in an order that later steps rely on. The result is false when another
// Controller runs or the window cannot be registered. An exception after registration is shown and
// skips the remaining steps, but the result is still true and the program goes on with what was
// done.
bool TForm1::FormCreate() {
  OwnToolId = kControllerTool;
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  msg::SetHelpFile(ProgramPathWith(".HLP"));

  // A second start reports itself, brings the running Controller forward and queues its own quit.
  // created_ stays false, so closing this form asks nothing and clears nothing that belongs to the
  // other one.
  if (user::Hwnd running = LiveToolWindow(kControllerTool)) {
    msg::MessageDlg(ProgramPath() + " is already running", msg::TMsgDlgType::Error, msg::mbOK | msg::mbHelp, 9002);
    user::BringWindowToTop(running);
    refused_ = true;
    if (qApp) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return false;
  }

  // Steps that may fail end the creation at that point; start-up goes on.
  try {
    LangInfoPath = ProgramFolder() + "langinfo.txt";
    // Trouble with the special sort has its own handler, so it is reported and the window is still
    // registered; the outer handler would have ended start-up here.
    try {
      uint8_t family = lexpool_access::TextCodePageFamily();
      LoadSpecialSort(family);
    } catch (const std::exception&) {
      ShowFailedToRead(LangInfoPath);
    }

    std::string error;
    // The message function captures this form, so the window must not outlive it; the destructor
    // unregisters it.
    hwnd_ = user::RegisterWindow(
        [this](const user::Message& m) -> int32_t {
          if (m.msg == user::WM_TOOLCOMMAND) return WMToolCommand(m);
          if (m.msg == user::WM_RESTORECONTROLLER) WMRestoreController();
          return 0;
        },
        &error);
    if (hwnd_ == 0) {
      msg::MessageDlg("Cannot make the Controller's window: " + error, msg::TMsgDlgType::Error, msg::mbOK, 0);
      refused_ = true;
      return false;
    }
    qt::BindWindow(hwnd_, this);
    qt::InstallMessagePump();
    qt::SetMainWindow(this);
    // From here on a further start finds this window and gives way. created_ is set straight after
    // it, so FormDestroy takes the registration back even if a later step throws.
    SETWND(kControllerTool, hwnd_);
    created_ = true;

    if (IsOnNetworkDrive()) SETRETRIEVELASTFILE(0);
    INITTEXTCOLLECTIONS();
    OwnMainWnd = hwnd_;
    SayingIndex = 0;
    // The defaults are read before the steps below that ask for automated mode, the default folder
    // and the last-file setting.
    ReadDefaultsFile();
    if (AutomatedModeOn()) Timer1->start();
    else Timer1->stop();
    random_.seed(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    ReadSayings();
    // This has to come before ReopenLastWork, since StartTool runs the program names recorded
    // here.
    FindTools();
    SetGeometryFromScreen();
    TimerTicks = 0;
    std::string dir = GETDEFAULTDIR(9);
    AddBackslash(dir);
    LastWorkPath = dir + "qdeck.dst";
    ReopenLastWork();
    CheckLexpoolVersion();
  } catch (const std::exception& e) {
    msg::MessageDlg(e.what(), msg::TMsgDlgType::Error, msg::mbOK, 0);
  }
  return created_;
}

// Loads one saying a line and picks where to begin. A file that cannot be opened or fails midway
// leaves no sayings, and PutASaying then keeps the label as it is.
void TForm1::ReadSayings() {
  Sayings.clear();
  std::string path = ProgramFolder() + "SAYINGS.TXT";
  std::FILE* f = dosfs::OpenStream(path, dosfs::OpenMode::kRead);
  if (!f) {
    ShowFailedToRead(path);
    return;
  }
  std::string line;
  // Tells whether anything was read since the last LF. A final line without a line end is thus
  // kept, while a file that ends in LF gets no extra empty saying.
  bool any = false;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Sayings.push_back(line);
      line.clear();
      any = false;
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  if (any) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Sayings.push_back(line);
  }
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    Sayings.clear();
    ShowFailedToRead(path);
    return;
  }
  // SayingIndex is 16 bits wide, so the random start is taken from within that range.
  const int count = static_cast<int>(std::min<std::size_t>(Sayings.size(), INT16_MAX));
  // SayingIndex counts from 1. A single saying needs its own case, because the random range 1 to
  // count - 1 would be empty; with five sayings the start is 1 to 4.
  if (count == 1) SayingIndex = 1;
  else if (count > 1) SayingIndex = static_cast<int16_t>(std::uniform_int_distribution<int>(1, count - 1)(random_));
}

// Records the path of each tool found in the program folder and greys the menu and help items of
// those that are missing. It depends on ToolNames being filled already, because an empty name
// counts as not found.
void TForm1::FindTools() {
  const std::string folder = LowerAscii(ProgramFolder());
  struct Items {
    QAction* item;
    QAction* help;
  };
  auto items = [this](TToolNumber id) -> Items {
    switch (id) {
      case 0: return {MITallyrex, HelponTallyrex1};
      case 1: return {MILinescan, HelponLinescan1};
      case 2: return {MISalienta, HelponSalienta1};
      case 4: return {MICleavon, HelponCleavon1};
      case 5: return {MIRecaster, HelponRecaster1};
      case 9: return {MIGlancer, HelponGlancer1};
      // Ids without menu items of their own give nulls, and the loop leaves them alone.
      default: return {nullptr, nullptr};
    }
  };
  for (TToolNumber id = 0; id <= kLastTool; ++id) {
    const char* name = ToolNames[id].data();
    std::string candidate = folder + name + ".exe";
    if (*name && FileExists(candidate)) {
      SETFULLTOOLNAME(id, candidate.c_str());
      continue;
    }
    Items it = items(id);
    if (!it.item) continue;
    // This tool has a second file name to try before its items are greyed.
    if (id == 5) {
      std::string fallback = folder + "recastr.exe";
      bool found = FileExists(fallback);
      MIRecaster->setEnabled(found);
      if (found) SETFULLTOOLNAME(5, fallback.c_str());
      else HelponRecaster1->setEnabled(false);
      continue;
    }
    it.item->setEnabled(false);
    it.help->setEnabled(false);
  }
}

// Half the screen each way, but 65% of the height on screens up to 640 wide. 640 by 480 gives 320
// by 312, and 1024 by 768 gives 512 by 384.
void MainWindowSize(int screen_width, int screen_height, int* width, int* height) {
  *width = screen_width / 2;
  *height = screen_width <= 640 ? static_cast<int>(std::lround(screen_height * 0.65)) : screen_height / 2;
}

void TForm1::SetGeometryFromScreen() {
  int w, h;
  MainWindowSize(sysinfo::GetSystemMetrics(sysinfo::SM_CXSCREEN), sysinfo::GetSystemMetrics(sysinfo::SM_CYSCREEN), &w, &h);
  move(0, 0);
  resize(w, h);
}

// Throws when the line cannot be read. During start-up the handler in FormCreate shows the text
// and skips the steps that were to follow.
std::string ReadLastWork(const std::string& path) {
  int error = 0;
  std::optional<std::string> line = FirstLine(path, &error);
  if (!line) throw std::runtime_error("I/O error " + std::to_string(dosfs::DosErrorFromErrno(error)) + " reading " + path);
  return *line;
}

// In automated mode tools 0 and 2 are started without a last file. Otherwise the first letter of
// the saved line chooses the tool: L for 1, Q for 0, S for 2. An empty line or any other letter
// starts nothing.
void TForm1::ReopenLastWork() {
  const bool automated = AutomatedModeOn();
  if (!automated && GETRETRIEVELASTFILE() && !StartedWithParameters && FileExists(LastWorkPath)) {
    std::string line = ReadLastWork(LastWorkPath);
    char code = line.empty() ? 0 : line[0];
    if (code == 'L') StartTool(1, "last");
    else if (code == 'Q') StartTool(0, "last");
    else if (code == 'S') StartTool(2, "last");
  } else if (automated) {
    StartTool(0, nullptr);
    StartTool(2, nullptr);
  }
}

// From now on new messages are handled directly. The held ones are run from the event loop, after
// the caller has returned, because handling them can open dialogs.
void TForm1::FormsCreated() {
  forms_ready_ = true;
  if (held_.empty()) return;
  QTimer::singleShot(0, this, [this] {
    std::vector<user::Message> held;
    // Swapping empties held_ before the first message is handled, so each is run once and the loop
    // works on a list of its own.
    held.swap(held_);
    for (const user::Message& m : held) HandleToolCommand(m);
  });
}

// Takes the hint handler back on each activation, since another window may have set its own in the
// meantime.
void TForm1::FormActivate() {
  MainHintHandler = [this](const QString& hint) { ShowMainHint(hint); };
  PutASaying();
}

void TForm1::ShowMainHint(const QString& hint) { HintPanel->setText(hint); }

bool TForm1::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowActivate:
      FormActivate();
      break;
    case QEvent::StatusTip:
      // Hints go through the handler and not straight to the panel, so whichever window set it
      // receives them. Returning true keeps QMainWindow from handling the event too.
      if (MainHintHandler) MainHintHandler(static_cast<QStatusTipEvent*>(e)->tip());
      return true;
    default:
      break;
  }
  return QMainWindow::event(e);
}

// Reports a shortage once. PutASaying calls this on every resize and activation, so without the
// flag the message would keep coming back; the flag is cleared when all three values are 10 or
// more again.
void TForm1::CheckResources() {
  using namespace sysinfo;
  bool shortage = GetFreeSystemResources(GFSR_SYSTEMRESOURCES) < 10 || GetFreeSystemResources(GFSR_USERRESOURCES) < 10 ||
                  GetFreeSystemResources(GFSR_GDIRESOURCES) < 10;
  if (!shortage) {
    shortage_reported_ = false;
    return;
  }
  if (shortage_reported_) return;
  shortage_reported_ = true;
  // Shown from the event loop, never from inside the event that noticed it.
  QTimer::singleShot(0, this, [] { ShowNotEnoughResources(); });
}

// Both labels start from the same log font. The summary is fixed at 10 points in Arial, while the
// sayings follow the font and size settings.
void TForm1::UpdateFonts() {
  TLogFont16 lf{};
  GETLOGFONT(&lf, 0);
  QFont summary = FontFromLogFont(lf, FontHeightFromPoints(10));
  summary.setFamily("Arial");
  UserNameLabel->setFont(summary);
  GETLOGFONT(&lf, 0);
  SayingsLabel->setFont(FontFromLogFont(lf, FontHeightFromPoints(FontSizeFromSetting())));
}

// No texts give an empty string and one text gives its full name. More give a count, such as "12
// files in 3 directories", or the folder's name in place of the number when there is just one.
std::string ChosenTextsSummary() {
  int16_t n = GETTEXTCOLLCOUNT();
  if (n <= 0) return {};
  if (n == 1) {
    const char* name = GETTEXTCOLLFULLFILENAME(1);
    return name ? name : "";
  }
  std::string text = FormatThousands(n) + " files in ";
  int16_t dirs = GETTEXTDIRCOUNT();
  if (dirs >= 2) return text + std::to_string(dirs) + " directories";
  const char* dir = GETTEXTDIRNAME(1);
  return text + (dir ? dir : "");
}

void TForm1::UpdateSummary() { UserNameLabel->setText(msg::ToWidgetText(ChosenTextsSummary())); }

// Refreshes the window and moves to the next saying; with three sayings the index runs 1, 2, 3 and
// back to 1. The layout comes last because the height of the label depends on the font and text
// set before it.
void TForm1::PutASaying() {
  CheckResources();
  UpdateFonts();
  UpdateSummary();
  if (SayingIndex > 0 && SayingIndex <= static_cast<int>(Sayings.size())) {
    SayingsLabel->setText(msg::ToWidgetText("\r" + Sayings[SayingIndex - 1]));
    SayingIndex = static_cast<int>(Sayings.size()) > SayingIndex ? static_cast<int16_t>(SayingIndex + 1) : int16_t{1};
  }
  LayoutControls();
}

void TForm1::FormResize() {
  LayoutControls();
  PutASaying();
}

// Splits the client area into three bands. With a height of 320 the sayings get 320 * 2 / 3 = 213,
// the hint panel 20 at the bottom, and the user name panel the 87 between them.
void TForm1::LayoutControls() {
  QWidget* client = centralWidget();
  if (!client) return;
  const int w = client->width();
  const int h = client->height();
  const int hintHeight = 20;
  const int sayingsHeight = (h * 2) / 3;
  SayingsPanel->setGeometry(0, 0, w, sayingsHeight);
  // The label is as high as its wrapped text needs at this width, but not higher than its panel.
  SayingsLabel->setGeometry(0, 0, w, std::min(sayingsHeight, SayingsLabel->heightForWidth(w) > 0
                                                                    ? SayingsLabel->heightForWidth(w)
                                                                    : SayingsLabel->sizeHint().height()));
  HintPanel->setGeometry(0, h - hintHeight, w, hintHeight);
  // In a very low window the two other bands can exceed the height, so the rest is held at 0.
  UserNamePanel->setGeometry(0, sayingsHeight, w, std::max(0, h - hintHeight - sayingsHeight));
  UserNameLabel->setGeometry(0, 0, UserNamePanel->width(), UserNamePanel->height());
  SuggestionsButton->adjustSize();
  SuggestionsButton->move(5, SayingsPanel->height() - SuggestionsButton->height() - 3);
  HTTPLabel->adjustSize();
  HTTPLabel->move(5, UserNamePanel->height() - HTTPLabel->height() - 4);
  // UserNameLabel covers the whole panel; the link has to lie above it to receive the mouse.
  HTTPLabel->raise();
}

// A running tool is restored and raised, not started a second time. param is only tested for null:
// any text at all makes the tool reopen its last file.
void TForm1::StartTool(TToolNumber id, const char* param) {
  if (user::Hwnd wnd = LiveToolWindow(id)) {
    if (user::IsIconic(wnd)) user::OpenIcon(wnd);
    user::BringWindowToTop(wnd);
  } else {
    ReportStartError(shell::ShellExecute(hwnd_, nullptr, GETFULLTOOLNAME(id), nullptr, nullptr, kShowNormal));
  }
  if (param) NotifyTool(id, cmdReopenLastFile);
}

// Lines up the live tool windows, each one caption height further right and down. With a caption
// of 20 and a full-screen area of 1000 by 700, the windows are 750 by 525 and stand at 0,60, then
// 20,80, and so on.
void TForm1::MICascadeToolsClick() {
  using namespace sysinfo;
  const int step = GetSystemMetrics(SM_CYCAPTION);
  const int width = (GetSystemMetrics(SM_CXFULLSCREEN) / 4) * 3;
  const int height = (GetSystemMetrics(SM_CYFULLSCREEN) / 4) * 3;
  int left = 0;
  int top = 3 * step;
  for (TToolNumber id = 0; id <= 9; ++id) {
    if (id == kControllerTool || id == kWhereAmITool) continue;
    user::Hwnd wnd = LiveToolWindow(id);
    // The offsets grow only for windows that are moved, so tools that are not running leave no
    // gaps.
    if (wnd == 0) continue;
    user::MoveWindow(wnd, left, top, width, height, true);
    user::BringWindowToTop(wnd);
    left += step;
    top += step;
  }
}

void TForm1::HTTPLabelDblClick() {
  const char* browser = GETINTERNETBROWSER();
  shell::Outcome outcome = shell::OpenWebAddress(browser ? browser : "", HTTPLabel->text().toStdString());
  if (!shell::Succeeded(outcome.code)) ShowInternetAccessError(outcome.code);
}

void TForm1::WMRestoreController() {
  // showNormal is limited to a minimized window; otherwise a maximized one would lose its size.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

// Codes below 520 count as started and the rest as closed. The flag is set before the code is
// looked up, so it means something only when an item is returned.
QAction* TForm1::ToolItemOfCommand(uint16_t code, bool* started) const {
  *started = code < 520;
  switch (code) {
    case cmdTallyrexStarted: case cmdTallyrexClosed: return MITallyrex;
    case cmdLinescanStarted: case cmdLinescanClosed: return MILinescan;
    case cmdSalientaStarted: case cmdSalientaClosed: return MISalienta;
    case cmdCleavonStarted: case cmdCleavonClosed: return MICleavon;
    case cmdRecasterStarted: case cmdRecasterClosed: return MIRecaster;
    case cmdGlancerStarted: case cmdGlancerClosed: return MIGlancer;
    case cmdFileManagerStarted: case cmdFileManagerClosed: return MIFileManager;
    default: return nullptr;
  }
}

// Commands can arrive while the other forms are still being made; they wait in held_ until
// FormsCreated.
int32_t TForm1::WMToolCommand(const user::Message& msg) {
  if (!forms_ready_) {
    held_.push_back(msg);
    return 0;
  }
  HandleToolCommand(msg);
  return 0;
}

// Started and closed notices just set a tick and work even while a dialog is open. Requests that
// open a window go through the checks further down and are dropped when another window of the
// program is active.
void TForm1::HandleToolCommand(const user::Message& msg) {
  uint16_t code = 0;
  if (!ReadToolMessage(msg, &code)) return;

  bool started = false;
  if (QAction* item = ToolItemOfCommand(code, &started)) {
    item->setChecked(started);
    return;
  }
  if (code == cmdShowWhereAmI) {
    dialogs::ShowWhereAmI();
    return;
  }
  const int page = NotebookPageOfCommand(code);
  if (page >= 0) {
    // If Glancer asks for the text page while Choose Texts is in front, that dialog is closed with
    // OK first; it would otherwise be the active window that blocks the request below.
    if (code == cmdShowTextPage && LastSenderToolId == kGlancerTool && dialogs::ChooseTextsWindow() &&
        qt::ActiveWindow() == dialogs::ChooseTextsWindow())
      dialogs::CloseChooseTextsWithOK();
    QWidget* notebook = dialogs::SettingsNotebookWindow();
    // The page is chosen before the notebook opens, and left alone if the notebook is already in
    // front.
    if (!notebook || qt::ActiveWindow() != notebook) dialogs::PreselectNotebookPage(page);
  }
  const bool request = page >= 0 || code == cmdChooseTexts || code == cmdShowCurrentSettings || code == cmdShowAbout ||
                       code == cmdEnterFormula || code == cmdFocusController;
  if (!request) return;

  activateWindow();
  QWidget* active = qt::ActiveWindow();
  // Another window of the program is in use, so the request is refused with a beep and that window
  // is brought forward.
  if (active && active != this) {
    QApplication::beep();
    active->raise();
    active->activateWindow();
    return;
  }
  if (page >= 0) {
    dialogs::ShowSettingsNotebook();
  } else if (code == cmdChooseTexts) {
    dialogs::ShowChooseTexts();
    PutASaying();
  } else if (code == cmdShowCurrentSettings) {
    ShowCurrentSettings();
  } else if (code == cmdShowAbout) {
    AboutClick();
  } else if (code == cmdEnterFormula) {
    dialogs::ShowFormulaDialog();
  }
  // cmdFocusController: the focus step is all.
}

// Looks for a job on every fifth tick, that is every five minutes with the one-minute timer. The
// mode is asked again because it can be switched off while the timer runs.
void TForm1::Timer1Timer() {
  if (++TimerTicks < 5) return;
  TimerTicks = 0;
  if (!AutomatedModeOn()) return;
  std::string job = ProgramPathWith(".KES");
  if (!FileExists(job)) return;
  int error = 0;
  std::optional<std::string> line = FirstLine(job, &error);
  // The first line must contain a drive path mark, ":\", before it is taken as a folder to
  // process.
  if (!line || line->find(":\\") == std::string::npos) return;
  // The Choose Texts dialog at work or open: this tick's job waits.
  if (dialogs::ChooseTextsBusy()) return;
  // The old texts go only after all checks have passed, so a tick without a usable job leaves the
  // collection alone. Tool 0 is told to begin only if the whole folder was stored.
  CLEARTEXTCOLLECTIONS();
  INITTEXTCOLLECTIONS();
  if (dialogs::StoreAllFilesOfDirectory(*line)) NotifyTool(0, cmdAutoProcessTexts);
}

// Decides whether the form may close and, if so, closes the tools first. No running tools means
// yes without a question.
bool TForm1::FormCloseQuery() {
  // The event loop runs below while tools close, so a second close request can arrive in the
  // middle; it is turned down.
  if (closing_) return false;
  const uint16_t n = CountRunningTools();
  if (n == 0) return true;
  std::string name = n == 1 ? std::string(ToolNames[FirstRunningTool()].data()) : std::to_string(n) + " Tools";
  if (ask_on_close_ && msg::MessageDlg(name + " still open\rClose Quillaret down?", msg::TMsgDlgType::Confirmation,
                                       msg::mbYes | msg::mbNo | msg::mbHelp, 950) != msg::TModalResult::Yes)
    return false;
  closing_ = true;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  auto elapsed = [&] {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
  };
  for (TToolNumber id = 0; id <= 9; ++id) {
    if (id == kControllerTool || id == kWhereAmITool) continue;
    if (LiveToolWindow(id) == 0) continue;
    // Each tool gets what is left of the shared time, but at least one second. If the first takes
    // 12 seconds, the next has 3.
    const int left = std::max(1, kCloseBudgetSeconds - elapsed());
    SendCloseCommand(id, std::chrono::seconds(left));
    int e = elapsed();
    // The loop runs at least once for each tool, even with the time used up, and ends as soon as
    // the tool's window is gone.
    do {
      UserNameLabel->setText(msg::ToWidgetText("Trying to close " + std::string(ToolNames[id].data()) + "\r" +
                                               std::to_string(e) + "/15"));
      // Many passes let the tool's messages through and the progress text repaint; the short sleep
      // after them keeps the wait from using the processor fully.
      for (int i = 0; i < 100; ++i) QCoreApplication::processEvents();
      if (LiveToolWindow(id) == 0) break;
      QThread::msleep(20);
      e = elapsed();
    } while (e <= kCloseBudgetSeconds);
  }
  closing_ = false;
  // A tool that did not close in time does not stop the Controller; FormDestroy sends it another
  // close command.
  return true;
}

// A form whose creation was refused closes without a question. After a yes, close_confirmed_ keeps
// a repeated close event from asking again.
void TForm1::closeEvent(QCloseEvent* e) {
  if (!created_ || close_confirmed_ || FormCloseQuery()) {
    close_confirmed_ = true;
    e->accept();
  } else {
    e->ignore();
  }
}

void TForm1::CloseWithoutAsking() {
  ask_on_close_ = false;
  // Innermost first; each nested loop ends once this call returns.
  for (QWidget* w = qt::ActiveWindow(); qt::ModalDepth() > 0 && w && w != this; w = qt::ActiveWindow()) {
    // Ending a dialog with Rejected makes its nested event loop return as if it had been
    // cancelled; other windows are simply closed.
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->done(QDialog::Rejected);
    else w->close();
    if (qt::ActiveWindow() == w) break;  // it would not close
  }
  // This still passes through FormCloseQuery, which closes the tools but leaves the question out.
  close();
}

// Runs once, and only for a form that was fully registered, so a refused second start does not
// close the tools of the first Controller. The help and the tools are closed while the
// Controller's window is still registered.
void TForm1::FormDestroy() {
  if (destroyed_ || !created_) return;
  destroyed_ = true;
  Timer1->stop();
  help::WinHelp(hwnd_, msg::HelpFile().c_str(), help::HELP_QUIT, 0);
  dialogs::FreeAboutBox();
  Sayings.clear();
  for (TToolNumber id = 0; id <= 9; ++id) {
    // Unlike FormCloseQuery, this loop includes the kWhereAmITool window.
    if (id == kControllerTool) continue;
    if (LiveToolWindow(id) == 0) continue;
    SendCloseCommand(id, std::chrono::seconds(5));
    QCoreApplication::processEvents();
  }
  FreeColumnNames();
  // The entry is cleared only if it still names this window.
  if (GETWND(kControllerTool) == hwnd_) SETWND(kControllerTool, 0);
  OutlineBitmaps.fill(0);
  // Tools that are still running may be using the heap, so it is cleared only when none are left.
  if (CountRunningTools() == 0) CLEARUPHEAP();
  OwnMainWnd = 0;
}

// Returning true ends the double click here; all other events go on to QMainWindow.
bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  if (watched == HTTPLabel && e->type() == QEvent::MouseButtonDblClick) {
    HTTPLabelDblClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

void ShowStartupHelp() {
  if (!ShowHelpAutomaticallyOn()) return;
  help::HelpWinInfo info{14, 256, 0, 768, 921, 0, {0, 0}};
  ChangeToProgramFolder();
  const std::string& file = msg::HelpFile();
  // The contents page is opened only if the help window could be placed first.
  if (help::WinHelp(OwnMainWnd, file.c_str(), help::HELP_SETWINPOS, reinterpret_cast<uintptr_t>(&info)))
    help::WinHelp(OwnMainWnd, file.c_str(), help::HELP_CONTENTS, 0);
}

// Sets the drive first and then the folder. The drive step is skipped for a path that does not
// begin with a letter and a colon.
void ChangeToProgramFolder() {
  const std::string path = ProgramPath();
  if (path.size() >= 2 && path[1] == ':') dosfs::SetCurrentDrive(path[0]);
  std::string folder = ProgramFolder();
  // The closing backslash is dropped from "C:\Q\" but kept for "C:\", where it means the root.
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  if (!folder.empty()) dosfs::SetCurrentFolder(folder);
}

void ShowCurrentSettings() { dialogs::ShowCurrentSettingsDialog(); }

void AboutClick() {
  // A box left from an earlier call is freed before a new one is shown.
  dialogs::FreeAboutBox();
  dialogs::ShowAboutBox();
}

}  // namespace quill::qdeck
