// The main window in this process: tool discovery, sayings, the summary,
// geometry, the incoming command table, NotifyTool and cascading, with real
// window messages between this test's windows and the Controller's.
#include <signal.h>

#include <QMenu>
#include <QMenuBar>
#include <QDialog>
#include <QTimer>
#include <memory>

#include "ControllerTestEnv.h"
#include "lexpool.h"
#include "platform/qt/ModalStack.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/controller/ToolProtocol.h"
#include "qdeck/support/SharedUI.h"
#include "testsupport/QtApp.h"
#include "tools/standin/StandinProcess.h"

namespace quill::qdeck::test {
namespace {

using quill::testing::App;

// Fixture for the Controller's main form. SetUp gives the test an empty folder, scripted dialogs
// and a probe that records calls to the later dialogs. The test then writes the files it needs and
// calls Start, because the form is made there. Tools are RecordingWindows entered into the tool
// table with SETWND. Posted commands arrive only while PumpUntil runs the loop.
class FormTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    // The process lets go of the pool before the base class names a new suite, so that the form
    // attaches to this test's suite and not to the one of the test before.
    lexpool_detach();
    ControllerTestBase::SetUp();
    App();
    msg::ResetDialogHook();
    // The empty script holds no answers, yet dialogs are still recorded, and tests read them with
    // msg::RecordedDialogs. ResetDialogHook drops the script as well as the record, so the tests
    // that reset it later set a script again.
    msg::ScriptDialogAnswers({});
    heard_.clear();
    // The probe captures this fixture, so TearDown has to clear it before the fixture is gone.
    dialogs::SetProbe([this](const std::string& name, int arg) { heard_.emplace_back(name, arg); });
    sysinfo::ResetToDefaults();
    // Readable sayings keep a missing-file report out of the recorded dialogs. A test that wants
    // other sayings rewrites or removes the file before it calls Start.
    WriteText(c_ + "/SAYINGS.TXT", "first\nsecond\nthird\n");
  }

  void TearDown() override {
    // The form goes first, while the tool table, the probe and the folder it may use on its way
    // out still exist. The folder is removed last, by the base class.
    form_.reset();
    dialogs::SetProbe({});
    msg::ResetDialogHook();
    lexpool_detach();
    ControllerTestBase::TearDown();
  }

  // Starts the form without CreateForms, so the tests see requests for later dialogs through the
  // probe. With forms_ready false, FormsCreated is left to the test, and until it is called the
  // form holds commands back. A failed ASSERT here leaves only Start and not the calling test,
  // which would go on with a form_ that may be null.
  void Start(bool forms_ready = true) {
    // The path puts the program in C:, which the drive table maps to c_. It has to be set before
    // the units and globals start, since files beside the program are looked up from it.
    SetProgramPath("C:\\QDECK.EXE");
    InitUnits();
    ASSERT_TRUE(InitControllerGlobals());
    form_ = std::make_unique<TForm1>();
    ASSERT_TRUE(form_->FormCreate());
    if (forms_ready) form_->FormsCreated();
  }

  // Posts a command as a tool would. The high word of lParam is the sender's tool id and the low
  // word its window: tool 1 with window 0x20 gives 0x10020. The id is not checked here, so a test
  // can pass one that no tool has.
  void Post(RecordingWindow& from, uint16_t code, uint32_t tool) {
    ASSERT_TRUE(user::PostMessage(form_->Handle(), user::WM_TOOLCOMMAND, code, (tool << 16) | from.hwnd, from.hwnd));
  }

  // Posts the code, then a marker (500 sets Tallyrex's check mark); the
  // code has been handled once the marker has.
  void PostAndSettle(RecordingWindow& from, uint16_t code, uint32_t tool = 0) {
    // A mark left by an earlier call would end the wait at once, before the new code had been
    // handled. The method relies on messages being handled in the order posted. It leaves Tallyrex
    // checked and the last sender's id at 0, whatever tool was passed.
    form_->MITallyrex->setChecked(false);
    Post(from, code, tool);
    Post(from, cmdTallyrexStarted, 0);
    ASSERT_TRUE(PumpUntil([&] { return form_->MITallyrex->isChecked(); }));
  }

  // A negative arg matches a call with any argument, so a recorded call with a negative argument
  // cannot be asked for by its value.
  bool Heard(const std::string& name, int arg = -1) const {
    for (const auto& [n, a] : heard_)
      if (n == name && (arg < 0 || a == arg)) return true;
    return false;
  }

  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> out;
    for (const auto& r : msg::RecordedDialogs()) out.push_back(r.text);
    return out;
  }

  // Held by pointer because some tests destroy the form and start another one midway.
  std::unique_ptr<TForm1> form_;
  // The name and argument of the probed calls in the order they came. Tests clear it before the
  // step they look at.
  std::vector<std::pair<std::string, int>> heard_;
};

TEST_F(FormTest, RegistersAsToolThreeAndDeregistersAtTheEnd) {
  Start();
  EXPECT_EQ(OwnToolId, 3);
  EXPECT_NE(form_->Handle(), 0);
  EXPECT_EQ(GETWND(3), form_->Handle());
  EXPECT_EQ(OwnMainWnd, form_->Handle());
  EXPECT_EQ(form_->windowTitle().toStdString(), "Quillaret Tools Controller");
  EXPECT_EQ(std::string(ToolNames[0].data()), "Tallyrex");
  EXPECT_EQ(std::string(ToolNames[6].data()), "");
  EXPECT_EQ(std::string(ToolNames[10].data()), "File Manager");
  // Destroying the form has to empty its slot, or other programs would go on finding a window that
  // is gone.
  form_.reset();
  EXPECT_EQ(GETWND(3), 0);
}

// Which programs lie beside qdeck decides the tool items and the paths
// registered.
struct DiscoveryCase {
  // Bare file names written to C: as executable scripts. Their case may differ from the registered
  // name: LINESCAN on disk is registered as c:\Linescan.exe.
  std::vector<std::string> files;
  // Object names of menu actions, as findChild looks them up, not their captions.
  std::vector<std::string> enabled;
  std::vector<std::string> disabled;
  std::vector<std::pair<int, std::string>> registered;  // id, path (lower-cased folder)
  // Ids of tools that were not found. Their path reads back as a single blank, not as an empty
  // string.
  std::vector<int> unregistered;
};

TEST_F(FormTest, ToolDiscoveryBesideTheProgram) {
  const std::vector<DiscoveryCase> cases = {
      {{},
       {"MIFileManager"},
       {"MITallyrex", "HelponTallyrex1", "MILinescan", "HelponLinescan1", "MISalienta", "HelponSalienta1", "MICleavon",
        "HelponCleavon1", "MIRecaster", "HelponRecaster1", "MIGlancer", "HelponGlancer1"},
       {},
       {0, 1, 2, 4, 5, 9}},
      {{"tallyrex", "LINESCAN", "glancer"},
       {"MITallyrex", "HelponTallyrex1", "MILinescan", "HelponLinescan1", "MIGlancer", "HelponGlancer1"},
       {"MISalienta", "HelponSalienta1", "MIRecaster", "HelponRecaster1"},
       {{0, "c:\\Tallyrex.exe"}, {1, "c:\\Linescan.exe"}, {9, "c:\\Glancer.exe"}},
       {2, 5}},
      // Recaster's older file name.
      {{"recastr"}, {"MIRecaster", "HelponRecaster1"}, {"MICleavon"}, {{5, "c:\\recastr.exe"}}, {4}},
      {{"recaster", "salienta", "cleavon"},
       {"MIRecaster", "MISalienta", "MICleavon", "HelponCleavon1"},
       {"MITallyrex"},
       {{5, "c:\\Recaster.exe"}, {2, "c:\\Salienta.exe"}, {4, "c:\\Cleavon.exe"}},
       {0}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    lexpool_detach();
    // A suite name for each case keeps paths registered by the case before out of the new tool
    // table. Without it, an id expected to be unregistered could still hold an old path. The
    // process id keeps test runs at the same time apart.
    setenv("QUILLARET_SUITE", ("ctl-discovery-" + std::to_string(getpid()) + "-" + std::to_string(i)).c_str(), 1);
    // Programs of the case before must go, or they would be discovered again. The sayings stay, so
    // that Start has no missing file to report.
    for (const auto& e : fs::directory_iterator(c_))
      if (e.path().filename() != "SAYINGS.TXT") fs::remove(e.path());
    for (const std::string& f : cases[i].files) WriteProgram(c_ + "/" + f);
    form_.reset();
    Start();
    for (const std::string& name : cases[i].enabled) {
      QAction* a = form_->findChild<QAction*>(QString::fromStdString(name));
      ASSERT_NE(a, nullptr) << name;
      EXPECT_TRUE(a->isEnabled()) << name;
    }
    for (const std::string& name : cases[i].disabled) {
      QAction* a = form_->findChild<QAction*>(QString::fromStdString(name));
      ASSERT_NE(a, nullptr) << name;
      EXPECT_FALSE(a->isEnabled()) << name;
    }
    for (const auto& [id, path] : cases[i].registered) EXPECT_STREQ(GETFULLTOOLNAME(static_cast<uint8_t>(id)), path.c_str());
    for (int id : cases[i].unregistered) EXPECT_STREQ(GETFULLTOOLNAME(static_cast<uint8_t>(id)), " ") << id;
  }
}

TEST_F(FormTest, SayingsMissingFileIsReportedAndShowsNothing) {
  fs::remove(c_ + "/SAYINGS.TXT");
  Start();
  // Start may report other things too, so the test asks for at least one dialog and then looks for
  // the exact text and help context among them.
  ASSERT_EQ(msg::RecordedDialogs().size() >= 1, true);
  bool reported = false;
  for (const auto& r : msg::RecordedDialogs())
    if (r.text == "Failed to read\rC:\\SAYINGS.TXT" && r.help_context == 401) reported = true;
  EXPECT_TRUE(reported);
  form_->PutASaying();
  // Index 0 stands for no saying at all; real lines count from 1. PutASaying must leave it at 0
  // here and not step to a line that does not exist.
  EXPECT_EQ(form_->SayingIndex, 0);
  EXPECT_TRUE(form_->SayingsLabel->text().isEmpty());
}

TEST_F(FormTest, SayingsEmptyFileGivesNoSayingAndNoMessage) {
  WriteText(c_ + "/SAYINGS.TXT", "");
  Start();
  // A file that exists but is empty is no read failure. Other dialogs are allowed, so only texts
  // that mention SAYINGS count against it.
  for (const std::string& t : DialogTexts()) EXPECT_EQ(t.find("SAYINGS"), std::string::npos) << t;
  form_->PutASaying();
  EXPECT_EQ(form_->SayingIndex, 0);
  EXPECT_TRUE(form_->SayingsLabel->text().isEmpty());
}

TEST_F(FormTest, SayingsOneLineShowsThatLineEachTime) {
  WriteText(c_ + "/SAYINGS.TXT", "only one\r\n");
  Start();
  for (int i = 0; i < 3; ++i) {
    form_->PutASaying();
    // The carriage return is stripped along with the line feed, and the label puts a line break of
    // its own before the saying. With one line, the step past the end comes back to index 1 each
    // time.
    EXPECT_EQ(form_->SayingsLabel->text().toStdString(), "\nonly one");
    EXPECT_EQ(form_->SayingIndex, 1);
  }
}

TEST_F(FormTest, SayingsStartBeforeTheLastLineAndCycle) {
  WriteText(c_ + "/SAYINGS.TXT", "a\nb\nc\nd");  // no line break at the end
  Start();
  // The last line counts although no line break ends it, so four letters give four sayings.
  ASSERT_EQ(form_->Sayings.size(), 4u);
  ASSERT_GE(form_->SayingIndex, 1);
  ASSERT_LE(form_->SayingIndex, 3);
  std::vector<std::string> shown;
  // Five showings of four lines pass the end at least once, wherever the start was. After d the
  // sum is (3 + 1) % 4 = 0, which is a again. The substr(1) drops the label's leading line break.
  for (int i = 0; i < 5; ++i) {
    form_->PutASaying();
    shown.push_back(form_->SayingsLabel->text().toStdString().substr(1));
  }
  // Consecutive lines, cyclically.
  for (int i = 1; i < 5; ++i) EXPECT_EQ((shown[i - 1][0] - 'a' + 1) % 4, shown[i][0] - 'a');
}

TEST_F(FormTest, SummaryOfTheChosenTexts) {
  Start();
  form_->PutASaying();
  EXPECT_EQ(form_->UserNameLabel->text().toStdString(), "");
  auto add = [](const char* dir, const char* name) {
    ADDTOTEXTDIRCOLLECTION(dir);
    TFileDetails d{10, 0, static_cast<uint16_t>(GETTEXTDIRNUM(dir)), const_cast<char*>(name)};
    ASSERT_TRUE(ADDTOTEXTNAMECOLLECTION(&d));
  };
  add("C:\\TEXTS\\", "a.txt");
  // The summary is refreshed by PutASaying along with the saying, so each change of the collection
  // needs a call before the label is read. One file shows its full path, several in one folder a
  // count and the folder, and more folders two counts.
  form_->PutASaying();
  EXPECT_EQ(form_->UserNameLabel->text().toStdString(), "C:\\TEXTS\\a.txt");
  add("C:\\TEXTS\\", "b.txt");
  form_->PutASaying();
  EXPECT_EQ(form_->UserNameLabel->text().toStdString(), "2 files in C:\\TEXTS\\");
  add("C:\\MORE\\", "c.txt");
  form_->PutASaying();
  EXPECT_EQ(form_->UserNameLabel->text().toStdString(), "3 files in 2 directories");
}

TEST_F(FormTest, GeometryFollowsTheScreen) {
  // Both sides are half the screen's, except that a 640-wide screen gets a height of 312 instead
  // of 240. The 641 row shows that the exception ends one pixel further on.
  struct {
    int sw, sh, w, h;
  } cases[] = {{640, 480, 320, 312}, {641, 480, 320, 240}, {1024, 768, 512, 384}, {1920, 1080, 960, 540}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    MainWindowSize(c.sw, c.sh, &w, &h);
    EXPECT_EQ(w, c.w) << c.sw;
    EXPECT_EQ(h, c.h) << c.sw;
  }
  sysinfo::SetScreenSize(640, 480);
  Start();
  EXPECT_EQ(form_->x(), 0);
  EXPECT_EQ(form_->width(), 320);
  EXPECT_EQ(form_->height(), 312);
  form_->show();
  form_->resize(400, 300);
  // The panels are placed when the resized window is laid out, which takes a turn of the loop.
  // Measuring straight after resize could read the old sizes.
  ASSERT_TRUE(PumpUntil([&] { return form_->centralWidget()->height() > 0; }));
  QCoreApplication::processEvents();
  // The client height is read from the central widget, as the menu bar and the hint panel take
  // part of the 300. Two thirds is whole-number arithmetic with the product first: 200 gives 400 /
  // 3 = 133.
  const int client = form_->centralWidget()->height();
  EXPECT_EQ(form_->SayingsPanel->height(), client * 2 / 3);
  EXPECT_EQ(form_->SuggestionsButton->x(), 5);
  EXPECT_EQ(form_->SuggestionsButton->y(), form_->SayingsPanel->height() - form_->SuggestionsButton->height() - 3);
  EXPECT_EQ(form_->HTTPLabel->y(), form_->UserNamePanel->height() - form_->HTTPLabel->height() - 4);
  EXPECT_EQ(form_->HintPanel->height(), 20);
}

TEST_F(FormTest, StartedAndClosedCommandsSetTheCheckMarks) {
  Start();
  RecordingWindow tool;
  const struct {
    uint16_t on, off;
    const char* item;
  } rows[] = {{500, 520, "MITallyrex"}, {501, 521, "MILinescan"},  {502, 522, "MISalienta"},   {504, 524, "MICleavon"},
              {505, 525, "MIRecaster"}, {508, 528, "MIGlancer"}, {509, 529, "MIFileManager"}};
  for (const auto& r : rows) {
    QAction* item = form_->findChild<QAction*>(r.item);
    ASSERT_NE(item, nullptr);
    // All the rows are sent with tool id 1, so a mark can follow only from the code and not from
    // the sender's id.
    Post(tool, r.on, 1);
    ASSERT_TRUE(PumpUntil([&] { return item->isChecked(); })) << r.item;
    Post(tool, r.off, 1);
    ASSERT_TRUE(PumpUntil([&] { return !item->isChecked(); })) << r.item;
  }
  EXPECT_EQ(LastSenderToolId, 1);
  EXPECT_EQ(LastSenderWnd, tool.hwnd);
  // Glancer's and the file manager's codes are not 500 + id.
  Post(tool, 509, 1);
  ASSERT_TRUE(PumpUntil([&] { return form_->MIFileManager->isChecked(); }));
  // Glancer is tool 9 but starts with code 508. A rule of 500 plus the id would therefore set
  // Glancer's mark for 509.
  EXPECT_FALSE(form_->MIGlancer->isChecked());
}

TEST_F(FormTest, PageCommandsWithTheMainWindowActive) {
  Start();
  RecordingWindow tool;
  const struct {
    uint16_t code;
    int page;
  } pages[] = {{251, 0}, {252, 1}, {232, 2}, {262, 3}, {263, 4}, {253, 5},
               {461, 6}, {234, 7}, {235, 8}, {249, 9}, {237, 10}};
  for (const auto& p : pages) {
    heard_.clear();
    PostAndSettle(tool, p.code);
    // A page command makes two calls, one to choose the page and one to show the notebook. While a
    // modal dialog is open only the first is made, so the two are checked apart.
    EXPECT_TRUE(Heard("PreselectNotebookPage", p.page)) << p.code;
    EXPECT_TRUE(Heard("ShowSettingsNotebook", p.page)) << p.code;
    EXPECT_EQ(dialogs::NotebookPage(), p.page);
  }
  const struct {
    uint16_t code;
    const char* call;
  } others[] = {{258, "ShowChooseTexts"}, {248, "ShowCurrentSettingsDialog"}, {951, "ShowAboutBox"},
                {259, "ShowFormulaDialog"}, {240, "ShowWhereAmI"}};
  for (const auto& o : others) {
    heard_.clear();
    PostAndSettle(tool, o.code);
    EXPECT_TRUE(Heard(o.call)) << o.code;
    // The exact count also shows that the marker posted by PostAndSettle reaches no dialog call.
    EXPECT_EQ(heard_.size(), 1u) << o.code;
  }
  // Unknown codes, and the focus command, open nothing.
  for (uint16_t code : {0, 1, 231, 233, 300, 475, 503, 950, 1238, 65535}) {
    // Neighbours of known codes, such as 231 and 233 around 232 or 950 below 951, show that codes
    // are matched exactly and not by range. The values 0 and 65535 are the ends of the 16-bit
    // code.
    heard_.clear();
    PostAndSettle(tool, code);
    EXPECT_TRUE(heard_.empty()) << code;
  }
  heard_.clear();
  PostAndSettle(tool, 260);
  EXPECT_TRUE(heard_.empty());
}

TEST_F(FormTest, DialogRequestsWhileAModalDialogIsOpenAreDropped) {
  Start();
  form_->show();
  RecordingWindow tool;
  QDialog dialog(form_.get());
  dialog.setModal(true);
  bool done = false;
  // ExecModal returns only when the dialog ends, so the posts are made from a timer that fires
  // inside the dialog's own loop. An ASSERT that fails within PostAndSettle leaves only that
  // helper, so dialog.done is still reached and the test does not hang.
  QTimer::singleShot(0, &dialog, [&] {
    heard_.clear();
    PostAndSettle(tool, 251);
    // The page is remembered although the notebook stays closed.
    EXPECT_TRUE(Heard("PreselectNotebookPage", 0));
    EXPECT_FALSE(Heard("ShowSettingsNotebook"));
    for (uint16_t code : {258, 248, 951, 259}) {
      heard_.clear();
      PostAndSettle(tool, code);
      EXPECT_TRUE(heard_.empty()) << code;
    }
    // The "Where am I?" window is shown all the same.
    heard_.clear();
    PostAndSettle(tool, 240);
    EXPECT_TRUE(Heard("ShowWhereAmI"));
    done = true;
    dialog.done(0);
  });
  qt::ExecModal(dialog);
  EXPECT_TRUE(done);
}

TEST_F(FormTest, CommandsFromAnIdOutsideTheToolsAreDropped) {
  Start();
  RecordingWindow tool;
  // Id 4 belongs to a tool, so this command is accepted. It sets the contrast for the ids below,
  // which do not.
  PostAndSettle(tool, 251, 4);
  ASSERT_EQ(LastSenderToolId, 0);  // the marker's sender
  heard_.clear();
  Post(tool, cmdLinescanStarted, 11);
  // 0x100 cut to one byte would be 0, the id of Tallyrex. The whole high word must be checked
  // before it is narrowed, or this command would pass as Tallyrex's.
  Post(tool, cmdShowAbout, 0x100);
  PostAndSettle(tool, 520, 0);  // clears nothing set: a marker of its own
  EXPECT_FALSE(form_->MILinescan->isChecked());
  EXPECT_FALSE(Heard("ShowAboutBox"));
}

TEST_F(FormTest, CommandsArrivingBeforeTheFormsExistAreHeldBack) {
  Start(/*forms_ready=*/false);
  RecordingWindow tool;
  Post(tool, cmdSalientaStarted, 2);
  Post(tool, cmdShowColoursPage, 2);
  // A condition that is never met turns PumpUntil into a fixed wait, and its false result is
  // expected. That something does not happen can only be shown by giving it time; later tests wait
  // in the same way.
  PumpUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(form_->MISalienta->isChecked());
  EXPECT_TRUE(heard_.empty());
  // The held commands are not lost: both take effect after this call without being posted again.
  form_->FormsCreated();
  ASSERT_TRUE(PumpUntil([&] { return form_->MISalienta->isChecked(); }));
  ASSERT_TRUE(PumpUntil([&] { return Heard("ShowSettingsNotebook", 0); }));
}

TEST_F(FormTest, NotifyToolPostsInOrderWithTheControllersLParam) {
  Start();
  RecordingWindow tool;
  SETWND(0, tool.hwnd);
  EXPECT_TRUE(NotifyTool(0, 262));
  EXPECT_TRUE(NotifyTool(0, 300));
  EXPECT_TRUE(NotifyTool(0, 1238));
  ASSERT_TRUE(PumpUntil([&] { return tool.received.size() == 3; }));
  EXPECT_EQ(tool.Codes(), (std::vector<uint16_t>{262, 300, 1238}));
  for (const auto& m : tool.received) {
    // The high word 3 is the Controller's own tool id, so a tool can tell who is asking: window
    // 0x20 would give 0x30020.
    EXPECT_EQ(m.lParam, (3u << 16) | form_->Handle());
    EXPECT_EQ(m.sender, form_->Handle());
  }
  // Never to the Controller itself, nor to a tool that is not registered.
  EXPECT_FALSE(NotifyTool(3, 262));
  EXPECT_FALSE(NotifyTool(1, 262));
  EXPECT_FALSE(NotifyTool(11, 262));
}

TEST_F(FormTest, ARegistrationLeftByADeadWindowIsClearedAndNotPostedTo) {
  Start();
  user::Hwnd gone = user::RegisterWindow([](const user::Message&) { return 0; });
  ASSERT_NE(gone, 0);
  // The handle keeps its value but no longer names a window. In the table it looks like the entry
  // of a tool that died without deregistering.
  ASSERT_TRUE(user::UnregisterWindow(gone));
  SETWND(2, gone);
  EXPECT_FALSE(NotifyTool(2, 262));  // the post failed: not reported as sent
  // The table still held a nonzero handle, so a test for zero alone would not find the tool gone.
  // After NotifyTool and LiveToolWindow the slot is empty and the tool can be started afresh.
  EXPECT_EQ(LiveToolWindow(2), 0);
  EXPECT_EQ(GETWND(2), 0);
}

TEST_F(FormTest, StartToolRaisesARunningToolAndAsksItToReopen) {
  Start();
  RecordingWindow tool;
  SETWND(1, tool.hwnd);
  // For a running tool the second argument decides whether cmdReopenLastFile is posted. With
  // nullptr, as below, the window is only raised, so the count of codes stays at one.
  form_->StartTool(1, "last");
  ASSERT_TRUE(PumpUntil([&] { return tool.raised == 1 && tool.Codes().size() == 1; }));
  EXPECT_EQ(tool.Codes()[0], cmdReopenLastFile);
  form_->StartTool(1, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return tool.raised == 2; }));
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(tool.Codes().size(), 1u);
}

TEST_F(FormTest, StartToolReportsAToolThatCannotBeStarted) {
  Start();
  // Drops dialogs recorded during Start, so that the one found below can only come from StartTool.
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({});
  form_->StartTool(0, nullptr);  // no Tallyrex beside the program
  ASSERT_FALSE(msg::RecordedDialogs().empty());
}

TEST_F(FormTest, CascadeMovesTheRunningToolsButNotTheControllersOwn) {
  Start();
  form_->MICascadeToolsClick();  // nothing running: nothing happens
  RecordingWindow t0, t2, t6;
  SETWND(0, t0.hwnd);
  SETWND(2, t2.hwnd);
  SETWND(6, t6.hwnd);
  form_->MICascadeToolsClick();
  ASSERT_TRUE(PumpUntil([&] { return t0.moves.size() == 1 && t2.moves.size() == 1; }));
  const int step = sysinfo::GetSystemMetrics(sysinfo::SM_CYCAPTION);
  // The division comes first, as in the code under test: a width of 1023 gives 255 * 3 = 765 and
  // not 767. Turning the two steps round would break the comparison on such sizes.
  const int w = sysinfo::GetSystemMetrics(sysinfo::SM_CXFULLSCREEN) / 4 * 3;
  const int h = sysinfo::GetSystemMetrics(sysinfo::SM_CYFULLSCREEN) / 4 * 3;
  EXPECT_EQ(t0.moves[0], (std::vector<int>{0, 3 * step, w, h}));
  // Places go by the count of windows moved, not by tool id. Tool 2 is the second running tool, so
  // it lies one step right and down, although slot 1 is empty between them. With a caption of 20
  // the corners are (0, 60) and (20, 80).
  EXPECT_EQ(t2.moves[0], (std::vector<int>{step, 4 * step, w, h}));
  EXPECT_EQ(t0.raised, 1);
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(t6.moves.empty());
  EXPECT_EQ(t6.raised, 0);
}

TEST_F(FormTest, ResourceShortageIsReportedOncePerShortage) {
  Start();
  form_->show();
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({});
  sysinfo::SetFreeSystemResources(sysinfo::GFSR_GDIRESOURCES, 5);
  // Several rounds of sayings and repaints under the same shortage must add up to one report, or
  // the user would face a new dialog at each of them.
  for (int i = 0; i < 4; ++i) {
    form_->PutASaying();
    form_->repaint();
  }
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  sysinfo::SetFreeSystemResources(sysinfo::GFSR_GDIRESOURCES, 50);
  // This call sees the resources recovered, which ends the first shortage. The drop to 9 that
  // follows is then a new one and is reported, although it concerns the other kind of resource;
  // the repeated call adds nothing.
  form_->PutASaying();
  sysinfo::SetFreeSystemResources(sysinfo::GFSR_USERRESOURCES, 9);
  form_->PutASaying();
  form_->PutASaying();
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(msg::RecordedDialogs().size(), 2u);
}

TEST_F(FormTest, TheCloseQueryNamesTheRunningTools) {
  Start();
  EXPECT_TRUE(form_->FormCloseQuery());  // nothing running
  RecordingWindow t0, t1, t2;
  SETWND(0, t0.hwnd);
  msg::ResetDialogHook();
  // One answer for each of the two queries below that find tools running. The query before the
  // reset found none and needed no answer.
  msg::ScriptDialogAnswers({"No", "No"});
  EXPECT_FALSE(form_->FormCloseQuery());
  SETWND(1, t1.hwnd);
  SETWND(2, t2.hwnd);
  EXPECT_FALSE(form_->FormCloseQuery());
  ASSERT_EQ(msg::RecordedDialogs().size(), 2u);
  // A single running tool is named, while several are only counted, as the next text shows.
  EXPECT_EQ(msg::RecordedDialogs()[0].text, "Tallyrex still open\rClose Quillaret down?");
  EXPECT_EQ(msg::RecordedDialogs()[0].help_context, 950);
  EXPECT_EQ(msg::RecordedDialogs()[1].text, "3 Tools still open\rClose Quillaret down?");
  // After No, the tools must not have been told to close.
  EXPECT_TRUE(t0.Codes().empty());
}

TEST_F(FormTest, HelpItemsAskForTheirTopicsFromTheProgramFolder) {
  fs::create_directories(c_ + "/elsewhere");
  // Moves the current folder away, so that the last check proves the help items went back to the
  // program's folder and did not merely find it current.
  ASSERT_TRUE(dosfs::SetCurrentFolder("C:\\ELSEWHERE"));
  for (const char* tool : {"tallyrex", "linescan", "salienta", "cleavon", "recaster", "glancer"})
    WriteProgram(c_ + "/" + tool);  // a missing tool's help item is disabled
  Start();
  const struct {
    const char* item;
    // The help log writes a backslash as \x5C and Fields leaves it so; the expected names are
    // spelled the same way.
    const char* file;
    int command;
    const char* data;
  } rows[] = {{"MIContents", "C:\\x5CQDECK.HLP", 3, "0"},       {"Index1", "C:\\x5CQDECK.HLP", 0x105, ""},
              {"MIHowtoUseHelp", "WINHELP.HLP", 4, "0"},         {"HelponLinescan1", "C:\\x5CQDECK.HLP", 1, "481"},
              {"HelponSalienta1", "C:\\x5CQDECK.HLP", 1, "482"}, {"HelponTallyrex1", "C:\\x5CQDECK.HLP", 1, "480"},
              {"HelponCleavon1", "C:\\x5CQDECK.HLP", 1, "484"},  {"HelponRecaster1", "C:\\x5CQDECK.HLP", 1, "485"},
              {"HelponGlancer1", "C:\\x5CQDECK.HLP", 1, "377"}};
  for (const auto& r : rows) {
    // With the log emptied for each item, exactly one line must follow, which also catches an item
    // that asks for help twice.
    fs::remove(help_log_);
    QAction* a = form_->findChild<QAction*>(r.item);
    ASSERT_NE(a, nullptr) << r.item;
    a->trigger();
    std::vector<std::string> lines = ReadLines(help_log_);
    ASSERT_EQ(lines.size(), 1u) << r.item;
    std::vector<std::string> f = Fields(lines[0]);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[1], r.file) << r.item;
    EXPECT_EQ(f[2], std::to_string(r.command)) << r.item;
    EXPECT_EQ(f[3], r.data) << r.item;
  }
  EXPECT_EQ(dosfs::CurrentFolder(), "C:\\");
}

TEST_F(FormTest, ShortcutsAndCaptions) {
  Start();
  EXPECT_EQ(form_->MIExit->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
  EXPECT_EQ(form_->MIContents->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(form_->MIAbout->shortcut(), QKeySequence(Qt::Key_F9));
  // In the text of a Qt action a single & marks the access key, so a visible one has to be
  // doubled. Tool tips and status tips take it as it is.
  EXPECT_EQ(form_->MIGlancer->text().toStdString(), "Glancer && Twinliner");
  EXPECT_EQ(form_->MIExit->statusTip().toStdString(), "close down all Quillaret Tools");
  EXPECT_EQ(form_->SuggestionsButton->toolTip().toStdString(), "ideas & map");
  EXPECT_EQ(form_->SuggestionsButton->statusTip().toStdString(), " ideas you may wish to try, plus map of the Tools");
  // The interval of one minute is set even when the timer is not running. As the job file is
  // looked for at the fifth tick, automated mode checks it about every five minutes.
  EXPECT_EQ(form_->Timer1->interval(), 60000);
  EXPECT_FALSE(form_->Timer1->isActive());  // not in automated mode
  form_->ShowMainHint("a hint");
  EXPECT_EQ(form_->HintPanel->text().toStdString(), "a hint");
}

// A tool that deregisters when told to close.
struct ClosingTool : RecordingWindow {
  explicit ClosingTool(uint8_t id) : id_(id) {
    // The base class has already registered a window whose handler only records. It is replaced by
    // one that also clears the tool's slot, and hwnd is updated so that the base destructor
    // unregisters the new window. The window operations set for the old handle do not carry over.
    user::UnregisterWindow(hwnd);
    hwnd = user::RegisterWindow([this](const user::Message& m) -> int32_t {
      received.push_back(m);
      // An empty slot is what the Controller takes as the tool having closed. Clearing it within
      // the handler means the tool is gone by the time the send returns.
      if (m.msg == user::WM_TOOLCOMMAND && m.wParam == cmdCloseTool) SETWND(id_, 0);
      return 0;
    });
    SETWND(id_, hwnd);
  }
  uint8_t id_;
};

TEST_F(FormTest, TheCloseQuerySendsTheCloseCommandAndWaitsForTheTool) {
  Start();
  ClosingTool tallyrex(0);
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({"Yes"});
  EXPECT_TRUE(form_->FormCloseQuery());
  ASSERT_EQ(tallyrex.Codes(), std::vector<uint16_t>{cmdCloseTool});
  // The close command is sent, not posted, so the handler has run before the Controller goes on.
  // Its lParam is the bare window handle, unlike the one NotifyTool builds with the id 3 in the
  // high word.
  EXPECT_TRUE(tallyrex.received[0].sent);
  EXPECT_EQ(tallyrex.received[0].lParam, form_->Handle());  // high word 0
  EXPECT_EQ(GETWND(0), 0);
  // The label counts seconds against the limit of 15. It still stands at 0 because the tool closed
  // at once.
  EXPECT_EQ(form_->UserNameLabel->text().toStdString(), "Trying to close Tallyrex\n0/15");
}

TEST_F(FormTest, TheEndClosesTheToolsAndFreesTheStoreOnlyWhenNoneIsLeft) {
  Start();
  {
    RecordingWindow stays;
    SETWND(1, stays.hwnd);
    SETINTERNETBROWSER("C:\\BROWSER.EXE");
    // This tool records the close command but keeps its slot, so the store must survive for it.
    // The Controller gives up its own slot 3 all the same.
    form_->FormDestroy();
    EXPECT_EQ(stays.Codes(), std::vector<uint16_t>{cmdCloseTool});
    EXPECT_EQ(GETWND(3), 0);
    EXPECT_STREQ(GETINTERNETBROWSER(), "C:\\BROWSER.EXE");  // a tool still runs: the store stays
    SETWND(1, 0);
  }
  form_.reset();
  // The second half needs a pool that no other tool has entered. The old form is destroyed first,
  // then the pool is detached and a new suite is named before the next Start.
  lexpool_detach();
  setenv("QUILLARET_SUITE", ("ctl-end2-" + std::to_string(getpid())).c_str(), 1);
  Start();
  SETINTERNETBROWSER("C:\\BROWSER.EXE");
  form_->FormDestroy();
  EXPECT_STREQ(GETINTERNETBROWSER(), " ");  // the last program: the store's texts are freed
}

TEST_F(FormTest, RestoreControllerShowsTheWindowAgain) {
  Start();
  form_->show();
  form_->showMinimized();
  RecordingWindow tool;
  ASSERT_TRUE(user::PostMessage(form_->Handle(), user::WM_RESTORECONTROLLER, 0, 0, tool.hwnd));
  ASSERT_TRUE(PumpUntil([&] { return !form_->isMinimized(); }));
}

TEST_F(FormTest, AutomatedModeChecksTheJobFileAtEveryFifthTick) {
  // The setting has to be in place before Start, which decides whether the timer runs.
  WriteText(c_ + "/QDECK.INI", "[GENERAL SETTINGS]\r\nKestrane Automated=YES\r\n");
  Start();
  EXPECT_TRUE(form_->Timer1->isActive());
  // Puts one text into the collections. The folder number is written as 1, which holds because the
  // collections have just been emptied and this is the first folder added.
  auto chosen_text = [] {
    ADDTOTEXTDIRCOLLECTION("C:\\TEXTS\\");
    TFileDetails d{10, 0, 1, const_cast<char*>("a.txt")};
    ADDTOTEXTNAMECOLLECTION(&d);
  };
  struct {
    // A job naming a folder without a drive is not run. The last job runs although a second line
    // follows its folder.
    const char* job;  // nullptr: no job file
    bool runs;
  } cases[] = {{nullptr, false}, {"texts\\", false}, {"C:\\TEXTS\\\r\nmore", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job ? c.job : "no job file");
    fs::remove(c_ + "/QDECK.KES");
    if (c.job) WriteText(c_ + "/QDECK.KES", c.job);
    CLEARTEXTCOLLECTIONS();
    INITTEXTCOLLECTIONS();
    chosen_text();
    heard_.clear();
    // The handler is called directly, so no minutes pass. Four ticks must leave the choice of
    // texts alone. The fifth sets the count back to 0, so the next case starts its own five from
    // there.
    for (int tick = 1; tick <= 4; ++tick) form_->Timer1Timer();
    EXPECT_EQ(GETTEXTCOLLCOUNT(), 1);
    form_->Timer1Timer();
    EXPECT_EQ(form_->TimerTicks, 0);
    // A job that runs drops the texts chosen before. The count then stays at 0, as the request to
    // store the folder's files adds none in this test; the probe shows that it was made.
    EXPECT_EQ(GETTEXTCOLLCOUNT(), c.runs ? 0 : 1);
    EXPECT_EQ(Heard("StoreAllFilesOfDirectory"), c.runs);
  }
}

TEST_F(FormTest, TheLinkLabelOpensItsAddress) {
  // Recording stand-ins for xdg-open and for a browser.
  const std::string bin = dir_ + "/bin";
  const std::string record = dir_ + "/opened.txt";
  for (const char* name : {"xdg-open", "browser"}) {
    WriteText(bin + "/" + name, std::string("#!/bin/sh\necho \"") + name + " $*\" >> " + record + "\n");
    chmod((bin + "/" + name).c_str(), 0755);
  }
  // The browser is set as C:\BROWSER.EXE but lies on disk as browser, so its DOS name has to be
  // mapped to the program here. The script writes its fixed name, and the record thus tells which
  // of the two was run.
  fs::copy_file(bin + "/browser", c_ + "/browser");
  const char* old_path = std::getenv("PATH");
  // The test's folder is put in front of the path, so its xdg-open is found before an installed
  // one while other programs can still be found. This must happen before the click that starts it.
  setenv("PATH", (bin + ":" + (old_path ? old_path : "/usr/bin:/bin")).c_str(), 1);
  Start();
  const std::string address = form_->HTTPLabel->text().toStdString();
  ASSERT_EQ(address.rfind("https://", 0), 0u);
  form_->HTTPLabelDblClick();  // no browser set: the desktop opens it
  // The opener is a process of its own and writes its line some time after the click. Waiting for
  // it before the next click also fixes the order of the two lines.
  ASSERT_TRUE(PumpUntil([&] { return ReadLines(record).size() == 1; }));
  SETINTERNETBROWSER("C:\\BROWSER.EXE");
  form_->HTTPLabelDblClick();
  ASSERT_TRUE(PumpUntil([&] { return ReadLines(record).size() == 2; }));
  EXPECT_EQ(ReadLines(record), (std::vector<std::string>{"xdg-open " + address, "browser " + address}));
  if (old_path) setenv("PATH", old_path, 1);
}

// xdg-open that fails (no opener for the kind) is reported once it has
// ended; its own words reach the error stream only then.
TEST_F(FormTest, AFailedHandOffIsReported) {
  const std::string bin = dir_ + "/bin";
  WriteText(bin + "/xdg-open", "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
  chmod((bin + "/xdg-open").c_str(), 0755);
  const char* old_path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + (old_path ? old_path : "/usr/bin:/bin")).c_str(), 1);
  Start();
  SETDEFAULTFILEMANAGER("WINFILE.EXE");
  // Start may have recorded dialogs of its own, so the new ones are counted from here instead of
  // from zero.
  const size_t before = msg::RecordedDialogs().size();
  form_->MIFileManager->trigger();
  ASSERT_TRUE(PumpUntil([&] { return msg::RecordedDialogs().size() == before + 1; }));
  EXPECT_EQ(msg::RecordedDialogs()[before].text, "Failed to start that Tool\rClose the Controller (qdeck.exe) and try again");
  EXPECT_EQ(msg::RecordedDialogs()[before].help_context, 382);
  form_->HTTPLabelDblClick();
  ASSERT_TRUE(PumpUntil([&] { return msg::RecordedDialogs().size() == before + 2; }));
  // The number in the text is 31 although the script ended with 3: the exit status is not what the
  // user is shown.
  EXPECT_EQ(msg::RecordedDialogs()[before + 1].text, "Failed to access Internet (error = 31)");
  EXPECT_EQ(msg::RecordedDialogs()[before + 1].help_context, 462);
  if (old_path) setenv("PATH", old_path, 1);
}

// The help book beside the program opens in the desktop's browser: the
// contents, a tool's page at its section, the index.
TEST_F(FormTest, HelpOpensTheHelpBookBesideTheProgram) {
  fs::copy(fs::path(QUILL_SUITE_DIR) / "qdeck-help", c_ + "/qdeck-help", fs::copy_options::recursive);
  const std::string bin = dir_ + "/bin";
  const std::string record = dir_ + "/opened.txt";
  WriteText(bin + "/xdg-open", "#!/bin/sh\necho \"$*\" >> " + record + "\n");
  chmod((bin + "/xdg-open").c_str(), 0755);
  const char* old_path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + (old_path ? old_path : "/usr/bin:/bin")).c_str(), 1);
  // Without the programs the tools' help items would be disabled, and triggering one would open
  // nothing.
  for (const char* tool : {"tallyrex", "linescan", "salienta", "cleavon", "recaster", "glancer"}) WriteProgram(c_ + "/" + tool);
  Start();
  // The expected pages use the resolved path, so the comparison also holds where the temporary
  // folder is reached through a symbolic link.
  const std::string book = fs::canonical(c_ + "/qdeck-help").string();
  const std::vector<std::pair<const char*, std::string>> rows = {
      {"MIContents", book + "/contents.html"},
      {"HelponLinescan1", "file://" + book + "/tools.html#linescan"},
      {"Index1", book + "/index.html"},
  };
  std::vector<std::string> want;
  for (const auto& [item, page] : rows) {
    form_->findChild<QAction*>(item)->trigger();
    want.push_back(page);
    ASSERT_TRUE(PumpUntil([&] { return ReadLines(record).size() == want.size(); })) << item;
  }
  EXPECT_EQ(ReadLines(record), want);
  if (old_path) setenv("PATH", old_path, 1);
}

TEST_F(FormTest, DropDownMenusUseTheMenuBarsFont) {
  Start();
  const QFont bar = form_->menuBar()->font();
  // Counted because the loop would pass without a single check if no menu were found.
  int menus = 0;
  for (QMenu* m : form_->findChildren<QMenu*>()) {
    ++menus;
    EXPECT_EQ(m->font().family(), bar.family()) << m->objectName().toStdString();
    // Qt gives -1 as the pixel size of a font set in points. The check thus tells sizes apart only
    // when the fonts are set in pixels.
    EXPECT_EQ(m->font().pixelSize(), bar.pixelSize()) << m->objectName().toStdString();
  }
  EXPECT_GT(menus, 3);
}

TEST_F(FormTest, AToolLeftRegisteredByADeadProgramIsStartedAgain) {
  fs::copy_file(quill::test::StandinSuiteDir() + "/tallyrex", c_ + "/tallyrex");
  chmod((c_ + "/tallyrex").c_str(), 0755);
  const std::string log = dir_ + "/standin.log";
  // The started tool inherits this variable and writes its log there. It is removed at the end so
  // that later tests do not inherit it.
  setenv("QUILL_STANDIN_LOG", log.c_str(), 1);
  Start();
  user::Hwnd gone = user::RegisterWindow([](const user::Message&) { return 0; });
  ASSERT_TRUE(user::UnregisterWindow(gone));
  SETWND(0, gone);
  form_->StartTool(0, "last");
  // The start waited for the tool's window, so the reopen command reached it.
  std::optional<quill::test::StandinLine> reopen;
  // The log is written by another process, so it is read afresh on each turn until the command
  // shows up.
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& l : quill::test::ReadStandinLog(log))
      if (l.Code() == cmdReopenLastFile) reopen = l;
    return reopen.has_value();
  }));
  EXPECT_NE(GETWND(0), gone);
  EXPECT_TRUE(user::IsWindow(GETWND(0)));
  // StartTool gives the test no process to hold on to. The process id is therefore taken from the
  // log's started line, and the tool is killed so that it does not outlive the test.
  for (const auto& l : quill::test::ReadStandinLog(log))
    if (l.event == "started") kill(static_cast<pid_t>(std::atoi(l.numbers[1].c_str())), SIGKILL);
  unsetenv("QUILL_STANDIN_LOG");
}

// Real tool processes: one ignores the close command and uses up the budget
// of 15 seconds; the next one still gets its command and closes.
TEST_F(FormTest, TheCloseBudgetIsSharedByAllTools) {
  Start();
  const std::string log = dir_ + "/standin.log";
  quill::test::StandinProcess stubborn, willing;
  ASSERT_TRUE(stubborn.Start(quill::test::StandinSuiteDir() + "/tallyrex", log, {"QUILL_STANDIN_ON_CLOSE=ignore"}));
  ASSERT_TRUE(willing.Start(quill::test::StandinSuiteDir() + "/linescan", log));
  ASSERT_NE(stubborn.WaitStarted(), 0);
  ASSERT_NE(willing.WaitStarted(), 0);
  // A started process is not yet a registered tool. Without this wait the close query could find
  // fewer than two tools and ask a different question.
  ASSERT_TRUE(PumpUntil([] { return GETWND(0) != 0 && GETWND(1) != 0; }));
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({"Yes"});
  auto t0 = std::chrono::steady_clock::now();
  // The query answers true even though one tool refuses to close: the user said yes, and the
  // budget only limits the waiting.
  EXPECT_TRUE(form_->FormCloseQuery());
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  EXPECT_EQ(msg::RecordedDialogs()[0].text, "2 Tools still open\rClose Quillaret down?");
  EXPECT_GE(seconds, 15);
  // Below two full budgets, with room for a slow machine while the willing tool closes.
  EXPECT_LT(seconds, 30);
  auto closes = [&](const std::string& tool) {
    int n = 0;
    for (const auto& l : quill::test::ReadStandinLog(log))
      if (l.tool == tool && l.Code() == cmdCloseTool) {
        ++n;
        // The command reached the real processes by a send with a zero high word in lParam, the
        // same form that the test with ClosingTool sees from inside.
        EXPECT_EQ(l.Field("how"), "sent");
        EXPECT_EQ(l.Field("tool"), "0");
      }
    return n;
  };
  EXPECT_EQ(closes("tallyrex"), 1);
  EXPECT_EQ(closes("linescan"), 1);
  EXPECT_TRUE(willing.WaitExit().has_value());
  EXPECT_NE(GETWND(0), 0);  // the stubborn one stays
  // No exit within a short wait means the process is still running, so its slot above belongs to a
  // live tool and is no leftover.
  EXPECT_TRUE(stubborn.WaitExit(std::chrono::milliseconds(100)) == std::nullopt);
}

}  // namespace
}  // namespace quill::qdeck::test
