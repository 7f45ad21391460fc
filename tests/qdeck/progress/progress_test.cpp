// The progress window offscreen: its texts, the layout with and without
// buttons, the details panel and its memory figures, the placement near a
// form, the Suspend button; and "Quit this Tool" ending a running
// Controller without its close query.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>
#include <functional>

#include "ControllerTestEnv.h"
#include "lexpool.h"
#include "platform/qt/ModalStack.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/progress/Progrss.h"
#include "qdeck/suspend/Suspend.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using quill::testing::App;

class ProgressTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    lexpool_detach();
    ControllerTestBase::SetUp();
    App();
    sysinfo::ResetToDefaults();
    ResetSuspendState();
  }
  void TearDown() override {
    delete ProgressWnd;
    delete SuspendDlg;
    sysinfo::ResetToDefaults();
    ResetSuspendState();
    lexpool_detach();
    ControllerTestBase::TearDown();
  }

  // The window as start-up makes it, with this colour set in the store.
  TProgressWnd& Make() {
    TDefaultColours colours = *GETDEFAULTCOLOURS();
    for (int i = 0; i < 32; ++i) colours.Colours[i] = 0x010101u * static_cast<uint32_t>(i);
    SETDEFAULTCOLOURS(&colours);
    CreateSuspendDlg(nullptr);
    CreateProgressWnd(nullptr);
    return *ProgressWnd;
  }

  // Whether a queued call ran during `step` (the step pumped the queue).
  static bool Pumps(const std::function<void()>& step) {
    QCoreApplication::processEvents();
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    step();
    const bool pumped = ran;
    QCoreApplication::processEvents();
    return pumped;
  }
};

TEST_F(ProgressTest, ShowsItsTextsAndTakesTheGaugeColoursOnce) {
  TProgressWnd& w = Make();
  EXPECT_EQ(w.windowTitle(), "Progress Indicator");
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(w.font().family(), "Arial");
  EXPECT_EQ(w.font().pixelSize(), 13);
  EXPECT_EQ(w.size(), QSize(385, 89));
  EXPECT_EQ(w.SuspendBtn->text(), "Suspend  ");
  EXPECT_EQ(w.DetailsBitBtn->text(), "Details");
  const struct {
    QLabel* label;
    const char* text;
    QPoint at;
  } labels[] = {{w.Label1, "overall", {8, 8}},     {w.Label4, "words:", {8, 69}}, {w.WordCountLabel, "#", {67, 69}},
                {w.Label3, "RAM", {173, 8}},       {w.RamLabel, "#", {173, 48}},  {w.TimeLabel, "#", {336, 8}},
                {w.OverallWPMLabel, "#", {8, 29}}};
  for (const auto& l : labels) {
    EXPECT_EQ(l.label->text(), l.text);
    EXPECT_EQ(l.label->pos(), l.at) << l.text;
  }
  EXPECT_EQ(w.Panel3->geometry(), QRect(0, 89, 385, 89));
  EXPECT_EQ(w.SpeedGauge->geometry(), QRect(99, 17, 36, 28));
  EXPECT_EQ(w.SpeedGauge->Kind(), qt::GaugeKind::Needle);
  EXPECT_EQ(w.SpeedGauge->BackColor(), sysinfo::GetSysColor(sysinfo::COLOR_BTNFACE));
  EXPECT_EQ(w.RamGauge->geometry(), QRect(248, 18, 121, 56));
  EXPECT_EQ(w.RamGauge->ForeColor(), 0x0000FFu);
  EXPECT_EQ(w.RamGauge->BackColor(), sysinfo::GetSysColor(sysinfo::COLOR_HIGHLIGHT));
  EXPECT_TRUE(w.RamGauge->isHidden());
  EXPECT_EQ(w.ThisFileGauge->ForeColor(), 0x090909u);
  EXPECT_EQ(w.ThisFileGauge->BackColor(), 0x1B1B1Bu);  // entry 27
  EXPECT_EQ(w.OverallGauge->ForeColor(), 0x0A0A0Au);
  EXPECT_EQ(w.OverallGauge->BackColor(), 0x1C1C1Cu);  // entry 28
  // A later change of the colour set does not reach the gauges.
  TDefaultColours changed = *GETDEFAULTCOLOURS();
  changed.Colours[9] = 0x123456;
  SETDEFAULTCOLOURS(&changed);
  ShowProgressNearForm(&w, false);
  EXPECT_EQ(w.ThisFileGauge->ForeColor(), 0x090909u);
}

TEST_F(ProgressTest, LayoutWithAndWithoutButtons) {
  TProgressWnd& w = Make();
  const struct {
    bool buttons;
    int left, width;
  } cases[] = {{false, 19, 346}, {true, 18, 225}, {false, 19, 346}};
  for (const auto& c : cases) {
    w.DetailsBitBtnClick();  // expanded before: the layout collapses it
    EXPECT_TRUE(Pumps([&] { w.SetButtonsShown(c.buttons); }));
    EXPECT_EQ(w.ThisFileGauge->geometry(), QRect(c.left, 13, c.width, 25)) << c.buttons;
    EXPECT_EQ(w.OverallGauge->geometry(), QRect(c.left, 49, c.width, 25)) << c.buttons;
    EXPECT_EQ(w.SuspendBtn->isHidden(), !c.buttons);
    EXPECT_EQ(w.DetailsBitBtn->isHidden(), !c.buttons);
    EXPECT_FALSE(w.DetailsShown);
    EXPECT_EQ(w.height(), 89);
  }
}

TEST_F(ProgressTest, DetailsShowTheFreeMemory) {
  TProgressWnd& w = Make();
  ShowProgressNearForm(&w, true);
  const struct {
    uint64_t kb;
    const char* text;
    bool needle;
    int position;
    bool item_colours;
  } cases[] = {{1024, "1024Kb", true, 100, false}, {1025, "1Mb", false, 0, false},
               {3584, "3.5Mb", false, 0, false},   {200, "200Kb", true, 20, false},
               {190, "190Kb", true, 19, false},    {0, "0Kb", true, 0, true},
               {1280, "1.3Mb", false, 0, false},   {5ull << 20, "4096Mb", false, 0, false}};
  for (const auto& c : cases) {
    sysinfo::SetFreeMemoryBytes(c.kb * 1024 + 1023);  // whole kilobytes count
    const bool item = c.position < 20;
    if (!w.DetailsShown) {
      EXPECT_TRUE(Pumps([&] { w.DetailsBitBtnClick(); }));
    }
    EXPECT_TRUE(w.DetailsShown);
    EXPECT_EQ(w.height(), 178);
    EXPECT_TRUE(Pumps([&] { w.ShowFreeMemory(); }));
    EXPECT_EQ(w.RamLabel->text().toStdString(), c.text) << c.kb;
    EXPECT_EQ(w.RamGauge->isVisible(), c.needle) << c.kb;
    if (!c.needle) continue;
    EXPECT_EQ(w.RamGauge->Progress(), c.position) << c.kb;
    const qt::Gauge* like = item ? w.ThisFileGauge : w.OverallGauge;
    EXPECT_EQ(w.RamGauge->ForeColor(), like->ForeColor()) << c.kb;
    EXPECT_EQ(w.RamGauge->BackColor(), like->BackColor()) << c.kb;
  }
  // Details again: collapsed; the figures are then left alone, without a pump.
  EXPECT_TRUE(Pumps([&] { w.DetailsBitBtnClick(); }));
  EXPECT_EQ(w.height(), 89);
  sysinfo::SetFreeMemoryBytes(100 * 1024);
  const QString before = w.RamLabel->text();
  EXPECT_FALSE(Pumps([&] { w.ShowFreeMemory(); }));
  EXPECT_EQ(w.RamLabel->text(), before);
}

TEST_F(ProgressTest, RamNeedleRoundsHalvesToEven) {
  // kb * 100 / 1024 lands on a half for kb = 128 * (2k + 1) / 25 ... e.g.
  // 2.5 at 25.6 is not whole; 512 * 25 / 256 = 50 exactly; 5.12 Kb per
  // percent gives halves at 1024 * n.5 / 100.
  const struct {
    uint32_t kb;
    int position;
  } cases[] = {{512, 50}, {128, 12}, {384, 38}, {640, 62}, {896, 88}, {5, 0}, {6, 1}, {1023, 100}};
  // 128 Kb is 12.5 (to 12), 384 is 37.5 (to 38), 640 is 62.5 (to 62), 896 is
  // 87.5 (to 88); 5 Kb is 0.49 and 6 Kb 0.59.
  for (const auto& c : cases) EXPECT_EQ(RamNeedlePosition(c.kb), c.position) << c.kb;
}

TEST_F(ProgressTest, EachShowingStartsCollapsedWithTheSpeedNeedleAtFifty) {
  TProgressWnd& w = Make();
  QMainWindow form;
  form.setGeometry(100, 120, 600, 400);
  form.show();
  ShowProgressNearForm(&form, true);
  w.OverallWPMLabel->setText("900 wpm");
  w.TimeLabel->setText("0:12");
  w.SpeedGauge->SetProgress(80);
  w.ThisFileGauge->SetProgress(40);
  SetOverallProgress(70);
  w.DetailsBitBtnClick();
  HideProgressWnd();
  EXPECT_FALSE(w.isVisible());
  ShowProgressNearForm(&form, true);
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.DetailsShown);
  EXPECT_EQ(w.height(), 89);
  EXPECT_EQ(w.OverallWPMLabel->text(), "");
  EXPECT_EQ(w.TimeLabel->text(), "");
  EXPECT_EQ(w.SpeedGauge->Progress(), 50);
  EXPECT_EQ(w.ThisFileGauge->Progress(), 0);
  EXPECT_EQ(w.OverallGauge->Progress(), 0);
  // Bottom right, 5 pixels inside the form's edges.
  const QRect outer = form.frameGeometry(), own = w.frameGeometry();
  EXPECT_EQ(own.right(), outer.right() - 5);
  EXPECT_EQ(own.bottom(), outer.bottom() - 5);
}

TEST_F(ProgressTest, WithoutTheWindowLongWorkCallsDoNothing) {
  ASSERT_EQ(ProgressWnd, nullptr);
  QWidget form;
  ShowProgressNearForm(&form, false);
  SetThisFileProgress(10);
  SetOverallProgress(10);
  HideProgressWnd();
  EXPECT_EQ(ProgressWnd, nullptr);
}

TEST_F(ProgressTest, SuspendAndEscapeOpenTheSuspendDialog) {
  TProgressWnd& w = Make();
  ShowProgressNearForm(&w, true);
  CurrentFileNo = 2;
  int opened = 0;
  auto choose_finish = [&] {
    QTimer::singleShot(0, SuspendDlg, [&] {
      ++opened;
      EXPECT_EQ(qt::ActiveWindow(), SuspendDlg);
      EXPECT_EQ(SuspendDlg->windowTitle(), "Suspend pressed during file 2");
      SuspendDlg->FinishFileRadio->setChecked(true);
      SuspendDlg->OKBtn->click();
    });
  };
  choose_finish();
  w.SuspendBtn->click();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(CarryOn);
  EXPECT_EQ(LastFileToDo, 2);
  auto escape = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
  };
  choose_finish();
  escape();
  EXPECT_EQ(opened, 2);
  // Without its buttons Esc does nothing, and closing the window only hides
  // it: neither opens the dialog.
  w.SetButtonsShown(false);
  escape();
  EXPECT_TRUE(w.isVisible());
  w.SetButtonsShown(true);
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(opened, 2);
}

// "Quit this Tool" in a running Controller: the program ends at once with
// status 0, the close query ("... still open") not asked although a tool is
// registered, and the suspend state as for "Finish this file, then stop".
TEST_F(ProgressTest, QuitThisToolEndsTheControllerWithoutTheCloseQuery) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WriteText(c_ + "/SAYINGS.TXT", "one\n");
  auto run = [this] {
    // The child ends before TearDown: it removes its own folder.
    auto leave = [this](int code) {
      quill::testing::RemoveTree(dir_);
      if (code == 0) std::exit(0);
      std::_Exit(code);
    };
    SetProgramPath("C:\\QDECK.EXE");
    msg::ScriptDialogAnswers({"No", "No", "No"});
    RecordingWindow tool;
    char name[] = "qdeck";
    char* args[] = {name, nullptr};
    bool asked_in_time = false;
    const int status = RunController(1, args, [&](TForm1& form) {
      SETWND(0, tool.hwnd);  // a running Tallyrex: a close query would ask
      QTimer::singleShot(20000, [&] { leave(4); });
      QTimer::singleShot(0, &form, [&] {
        CurrentFileNo = 4;
        ShowProgressNearForm(&form, true);
        QTimer::singleShot(0, SuspendDlg, [&] {
          asked_in_time = true;
          SuspendDlg->QuitToolRadio->setChecked(true);
          SuspendDlg->OKBtn->click();
        });
        ProgressWnd->SuspendBtn->click();
        // Long work sees the flag while it pumps.
        if (!ApplicationTerminated()) leave(5);
      });
    });
    for (const auto& r : msg::RecordedDialogs())
      if (r.text.find("still open") != std::string::npos) leave(6);
    if (!asked_in_time || status != 0) leave(7);
    if (CarryOn || StopInFile || LastFileToDo != 4) leave(8);
    leave(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quill::qdeck::test
