// The dialog with the main window: the tools' commands while it is open or
// at work, the automated mode's timer during a listing, and the automated
// mode end to end with real tool processes and a real store.
#include <signal.h>

#include <QStatusTipEvent>
#include <QTimer>

#include "ChooseTextsTestEnv.h"
#include "qdeck/controller/ControllerFormsEnv.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/controller/ToolProtocol.h"
#include "tools/standin/StandinProcess.h"

namespace quill::qdeck::test {
namespace {

class MainWindowTest : public ChooseTextsTest {
 protected:
  void SetUp() override {
    ChooseTextsTest::SetUp();
    WriteText(c_ + "/SAYINGS.TXT", "first\n");
    dialogs::SetProbe([this](const std::string& name, int arg) { heard_.emplace_back(name, arg); });
  }
  void TearDown() override {
    form_.reset();
    dialogs::SetProbe({});
    AutomatedMode = false;
    ChooseTextsTest::TearDown();
  }

  void Start() {
    ASSERT_NO_FATAL_FAILURE(StartControllerForms(form_));
    ASSERT_NE(ChoosTxtDlg(), nullptr);
  }

  void Post(RecordingWindow& from, uint16_t code, uint32_t tool) {
    ASSERT_TRUE(user::PostMessage(form_->Handle(), user::WM_TOOLCOMMAND, code, (tool << 16) | from.hwnd, from.hwnd));
  }

  bool Heard(const std::string& name, int arg = -1) const {
    for (const auto& [n, a] : heard_)
      if (n == name && (arg < 0 || a == arg)) return true;
    return false;
  }

  std::unique_ptr<TForm1> form_;
  std::vector<std::pair<std::string, int>> heard_;
};

TEST_F(MainWindowTest, GlancersTextPageCommandClosesTheOpenDialogWithOk) {
  MakeFile(texts_ + "/a.txt", 10);
  SETDEFAULTTEXTDIR("C:\\TEXTS");
  Start();
  form_->show();
  RecordingWindow glancer;
  SETWND(9, glancer.hwnd);
  TChoosTxtDlg* dlg = ChoosTxtDlg();
  bool posted = false;
  // Once the dialog is the active window, Glancer asks for the Text page.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, dlg, [&] {
    if (posted || qt::ActiveWindow() != dlg) return;
    dlg->SelectRows({0});
    Post(glancer, cmdShowTextPage, 9);
    posted = true;
  });
  poll.start(20);
  // A guard: the dialog must not stay open.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, dlg, [dlg] { dlg->reject(); });
  guard.start(10000);
  EXPECT_TRUE(dialogs::ShowChooseTexts());
  EXPECT_TRUE(posted);
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 1);  // closed as if OK were pressed: stored
  EXPECT_TRUE(Heard("PreselectNotebookPage", 2));
  // The notebook is not shown: the dialog was still the active window.
  EXPECT_FALSE(Heard("ShowSettingsNotebook"));
}

TEST_F(MainWindowTest, ATimerTickDuringAListingSkipsItsJob) {
  for (int i = 0; i < 3000; ++i) WriteText(texts_ + "/f" + std::to_string(i) + ".txt", "x");
  MakeFile(c_ + "/job/j.txt", 3);
  WriteText(c_ + "/QDECK.KES", "C:\\JOB\\\r\n");
  AutomatedMode = true;
  SETDEFAULTTEXTDIR("C:\\TEXTS");
  Start();
  ADDTOTEXTDIRCOLLECTION("C:\\KEPT\\");
  TFileDetails kept{1, 0, 1, const_cast<char*>("k.txt")};
  ADDTOTEXTNAMECOLLECTION(&kept);
  TChoosTxtDlg* dlg = ChoosTxtDlg();
  dlg->FormShow();
  form_->TimerTicks = 4;
  bool ticked = false, busy_then = false;
  // The tick arrives while the listing keeps the queue moving.
  QTimer::singleShot(0, form_.get(), [&] {
    busy_then = dlg->Busy();
    form_->Timer1Timer();
    ticked = true;
  });
  dlg->FillLB();
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(busy_then);
  EXPECT_EQ(dlg->Entries->Count(), 3000);
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 1);  // nothing cleared, nothing stored
  EXPECT_FALSE(Heard("StoreAllFilesOfDirectory"));
  // Idle and closed, the next fifth tick does the job.
  dlg->hide();
  for (int i = 0; i < 5; ++i) form_->Timer1Timer();
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 1);
  EXPECT_STREQ(GETTEXTCOLLFULLFILENAME(1), "C:\\JOB\\j.txt");
}

TEST_F(MainWindowTest, AChooseTextsCommandDuringTheTimersStoreOpensNothing) {
  for (int i = 0; i < 2000; ++i) WriteText(c_ + "/job/f" + std::to_string(i) + ".txt", "x");
  WriteText(c_ + "/QDECK.KES", "C:\\JOB\r\n");  // no closing "\": it is added
  AutomatedMode = true;
  Start();
  RecordingWindow tool;
  TChoosTxtDlg* dlg = ChoosTxtDlg();
  bool shown = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, dlg, [&] {
    if (dlg->isVisible()) {
      shown = true;
      dlg->reject();
    }
  });
  guard.start(20);
  Post(tool, cmdChooseTexts, 1);  // handled while the store keeps the queue moving
  for (int i = 0; i < 5; ++i) form_->Timer1Timer();
  PumpUntil([&] { return Heard("ShowChooseTexts"); }, std::chrono::seconds(5));
  EXPECT_TRUE(Heard("ShowChooseTexts"));
  EXPECT_FALSE(shown);
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 2000);
  EXPECT_STREQ(GETTEXTDIRNAME(1), "C:\\JOB\\");
}

// A job file, a real store, real tool processes: 277 reaches Tallyrex at
// every fifth tick while the job file stays; a tool that hangs on the close
// command does not hold up the end.
TEST_F(MainWindowTest, AutomatedModeEndToEnd) {
  MakeFile(c_ + "/job/a.txt", 10);
  MakeFile(c_ + "/job/b.txt", 20);
  MakeFile(c_ + "/job/c.asc", 30);
  WriteText(c_ + "/QDECK.KES", "C:\\JOB\\\r\n");
  WriteText(c_ + "/QDECK.INI", "[GENERAL SETTINGS]\r\nKestrane Automated=YES\r\n");
  SETDEFAULTTEXTSPECS("*.txt");
  const std::string log = dir_ + "/standin.log";
  quill::test::StandinProcess tallyrex, salienta;
  ASSERT_TRUE(tallyrex.Start(quill::test::StandinSuiteDir() + "/tallyrex", log));
  ASSERT_TRUE(salienta.Start(quill::test::StandinSuiteDir() + "/salienta", log, {"QUILL_STANDIN_ON_CLOSE=hang"}));
  ASSERT_NE(tallyrex.WaitStarted(), 0);
  ASSERT_NE(salienta.WaitStarted(), 0);
  Start();
  ASSERT_TRUE(AutomatedMode);
  ASSERT_TRUE(PumpUntil([] { return GETWND(0) != 0 && GETWND(2) != 0; }));
  auto processed = [&] {
    int n = 0;
    for (const auto& l : quill::test::ReadStandinLog(log))
      if (l.tool == "tallyrex" && l.Code() == cmdAutoProcessTexts) ++n;
    return n;
  };
  for (int round = 1; round <= 2; ++round) {
    for (int tick = 1; tick <= 4; ++tick) form_->Timer1Timer();
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(processed(), round - 1);
    form_->Timer1Timer();
    ASSERT_TRUE(PumpUntil([&] { return processed() == round; })) << round;
    // The collection starts afresh for each job.
    EXPECT_EQ(GETTEXTCOLLCOUNT(), 2);
    EXPECT_STREQ(GETTEXTCOLLFULLFILENAME(1), "C:\\JOB\\a.txt");
    EXPECT_STREQ(GETTEXTCOLLFULLFILENAME(2), "C:\\JOB\\b.txt");
  }
  form_->FormDestroy();
  EXPECT_TRUE(tallyrex.WaitExit().has_value());
  EXPECT_EQ(salienta.WaitExit(std::chrono::milliseconds(100)), std::nullopt);
  EXPECT_EQ(GETWND(3), 0);
}

// While the dialog is the active window its hints go to its bottom panel
// (again after a message box over it); once it has closed, to the main
// window's.
TEST_F(MainWindowTest, HintsFollowTheActiveWindow) {
  MakeFile(texts_ + "/a.txt", 10);
  SETDEFAULTTEXTDIR("C:\\TEXTS");
  Start();
  form_->show();
  form_->FormActivate();
  TChoosTxtDlg* dlg = ChoosTxtDlg();
  auto hint = [dlg](QWidget* from) {
    QStatusTipEvent tip(from->statusTip());
    QApplication::sendEvent(dlg, &tip);
  };
  std::string in_dialog, under_box;
  bool done = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, dlg, [&] {
    if (done || qt::ActiveWindow() != dlg) return;
    done = true;
    hint(dlg->StoreBitBtn);
    in_dialog = dlg->Text(dlg->PanelBottom);
    msg::ScriptDialogAnswers({"OK"});
    dlg->SelectRows({0});
    dlg->StoreSelection();
    dlg->ClearPreviousSelection();  // a message box over the dialog, answered OK
    hint(dlg->ViewBitBtn);
    under_box = dlg->Text(dlg->PanelBottom);
    dlg->reject();
  });
  poll.start(20);
  dialogs::ShowChooseTexts();
  ASSERT_TRUE(done);
  EXPECT_EQ(in_dialog, "saves filenames, after which you can choose more from another directory");
  // Once the box over it has closed, the dialog is the active window again.
  EXPECT_EQ(under_box, "click to view up to 10 selected files");
  hint(dlg->SelectAllBitBtn);
  EXPECT_EQ(form_->HintPanel->text().toStdString(), "select all in this directory");
}

}  // namespace
}  // namespace quill::qdeck::test
