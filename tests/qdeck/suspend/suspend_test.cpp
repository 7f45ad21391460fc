// The suspend dialog offscreen: its texts, the caption by file number, the
// state each choice leaves, and the choice kept across Help.
#include <QApplication>
#include <QTimer>
#include <functional>

#include "ControllerTestEnv.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/suspend/Suspend.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using quill::testing::App;

// Drives one suspend dialog through real modal showings and checks the globals it leaves behind.
// Each test sets CurrentFileNo and its neighbours first, then hands Run an action that works the
// controls from inside the modal loop and closes the dialog. Results are read back from CarryOn,
// StopInFile and LastFileToDo once Run returns. As those are shared by the whole process, they are
// reset both before and after each test.
class SuspendTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    ControllerTestBase::SetUp();
    App();
    msg::SetHelpFile(dir_ + "/qdeck.hlp");
    ResetSuspendState();
    dlg_ = std::make_unique<TSuspendDlg>();
  }
  void TearDown() override {
    dlg_.reset();
    ResetSuspendState();
    ControllerTestBase::TearDown();
  }

  // Shows the dialog modally and runs `act` inside it; the dialog's result.
  int Run(const std::function<void(TSuspendDlg&)>& act) {
    // Queued before the modal loop starts, so it fires once that loop is running. `act` has to
    // close the dialog, or ExecModal does not return.
    QTimer::singleShot(0, dlg_.get(), [this, act] { act(*dlg_); });
    return qt::ExecModal(*dlg_);
  }

  std::unique_ptr<TSuspendDlg> dlg_;
};

TEST_F(SuspendTest, ShowsItsTextsAndHints) {
  EXPECT_EQ(dlg_->windowTitle(), "Suspend pressed...");
  EXPECT_EQ(dlg_->font().family(), "MS Sans Serif");
  EXPECT_EQ(dlg_->font().pixelSize(), 11);
  EXPECT_TRUE(dlg_->font().bold());
  EXPECT_TRUE(dlg_->windowFlags() & Qt::WindowStaysOnTopHint);
  const struct {
    QRadioButton* radio;
    const char* text;
    const char* hint;
  } radios[] = {{dlg_->ContinueRadio, "Continue", "carry on as before..."},
                {dlg_->FinishFileRadio, "Finish this file, then stop", "stop gracefully..."},
                {dlg_->StopInFileRadio, "Stop now", "finish quickly..."},
                {dlg_->QuitToolRadio, "Quit this Tool", "panic stop..."}};
  // Below any valid top, so a first radio at y 0 still passes.
  int last_top = -1;
  for (const auto& r : radios) {
    EXPECT_EQ(r.radio->text(), r.text);
    EXPECT_EQ(r.radio->toolTip(), r.hint);
    // Both rectangles are relative to a parent, so the check means something only while bevel and
    // radio share one.
    EXPECT_TRUE(dlg_->Bevel1->geometry().contains(r.radio->geometry())) << r.text;
    EXPECT_GT(r.radio->y(), last_top);  // top to bottom in this order
    last_top = r.radio->y();
    // The text fits its button.
    EXPECT_LE(r.radio->sizeHint().width(), r.radio->width()) << r.text;
  }
  EXPECT_EQ(dlg_->OKBtn->text(), "OK");
  EXPECT_TRUE(dlg_->OKBtn->isDefault());
  EXPECT_EQ(dlg_->HelpBitBtn->text(), "Help");
}

TEST_F(SuspendTest, CaptionNamesTheFileInHand) {
  // Zero and negative numbers give the plain caption. One dialog serves all the rows, so the 0
  // after 3 also shows that an old number is not kept.
  const struct {
    int16_t file;
    const char* caption;
  } cases[] = {{3, "Suspend pressed during file 3"}, {0, "Suspend pressed..."}, {-2, "Suspend pressed..."},
               {32767, "Suspend pressed during file 32767"}};
  for (const auto& c : cases) {
    CurrentFileNo = c.file;
    QString seen;
    // The dialog was built before CurrentFileNo was set, so the title is read while it is showing.
    Run([&](TSuspendDlg& d) {
      seen = d.windowTitle();
      d.reject();
    });
    EXPECT_EQ(seen, c.caption) << c.file;
  }
}

TEST_F(SuspendTest, EachChoiceLeavesItsState) {
  enum Choice { kContinue, kFinish, kStop, kClosed };
  const struct {
    Choice choice;
    int16_t file;
    bool carry_on;
    bool stop_in_file;
    // Finish with file 3 leaves 3, but with file 0 it leaves 32767, the int16_t maximum, as no
    // file is in hand.
    int16_t last;  // LastFileToDo afterwards; it starts at 7
  } cases[] = {
      {kContinue, 3, true, false, 32767}, {kFinish, 3, false, false, 3}, {kStop, 3, false, true, 3},
      {kClosed, 3, true, false, 7},       {kContinue, 0, true, false, 32767}, {kFinish, 0, false, false, 32767},
      {kStop, -1, false, true, 32767},    {kClosed, 0, true, false, 7},
  };
  for (const auto& c : cases) {
    CurrentFileNo = c.file;
    // 7 is neither a file number used here nor 32767, so a row expecting 7 proves the value was
    // not touched.
    LastFileToDo = 7;
    // What an earlier showing left must not leak into this one.
    CarryOn = false;
    StopInFile = true;
    int result = Run([&](TSuspendDlg& d) {
      // Checked before any click: showing the dialog has already reset the radio and both flags.
      EXPECT_TRUE(d.ContinueRadio->isChecked());
      EXPECT_TRUE(CarryOn);
      EXPECT_FALSE(StopInFile);
      switch (c.choice) {
        case kContinue: d.ContinueRadio->setChecked(true); break;
        case kFinish: d.FinishFileRadio->setChecked(true); break;
        case kStop: d.StopInFileRadio->setChecked(true); break;
        case kClosed:
          // Only OK applies a choice, so StopInFile stays false here and CarryOn keeps the true
          // set on showing.
          d.StopInFileRadio->setChecked(true);  // chosen, then the window closed
          d.close();
          return;
      }
      d.OKBtn->click();
    });
    // Names the failing row, such as "1/3" for kFinish with file 3.
    const std::string where = std::to_string(c.choice) + "/" + std::to_string(c.file);
    EXPECT_EQ(result, c.choice == kClosed ? QDialog::Rejected : QDialog::Accepted) << where;
    EXPECT_EQ(CarryOn, c.carry_on) << where;
    EXPECT_EQ(StopInFile, c.stop_in_file) << where;
    EXPECT_EQ(LastFileToDo, c.last) << where;
  }
  EXPECT_FALSE(ApplicationTerminated());
}

TEST_F(SuspendTest, ChoiceSurvivesHelpAndReactivation) {
  CurrentFileNo = 5;
  Run([&](TSuspendDlg& d) {
    d.StopInFileRadio->setChecked(true);
    d.HelpBitBtn->click();
    // Coming back from the help window activates the dialog again.
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers before it returns, so the next check sees the handled activation, and the
    // event can live on the stack.
    QApplication::sendEvent(&d, &activate);
    EXPECT_TRUE(d.StopInFileRadio->isChecked());
    d.OKBtn->click();
  });
  // Exactly one entry: the reactivation did not ask for help again.
  EXPECT_EQ(HelpContexts(), std::vector<int>{428});
  EXPECT_FALSE(CarryOn);
  EXPECT_TRUE(StopInFile);
  EXPECT_EQ(LastFileToDo, 5);
}

TEST_F(SuspendTest, ShowingLiftsTheHourGlass) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Starts as the wait shape, so the test fails if the action never runs.
  Qt::CursorShape shape = Qt::WaitCursor;
  Run([&](TSuspendDlg& d) {
    shape = QApplication::overrideCursor()->shape();
    d.reject();
  });
  // Override cursors stack. This undoes the one set above, and the null below shows that the
  // dialog left none of its own.
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(shape, Qt::ArrowCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace quill::qdeck::test
