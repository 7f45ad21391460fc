/*
 * Tests that messages from other programs are handled while Qt runs modal dialogs, and that the
 * modal stack names the right active window. A peer program sends posts and window requests, which
 * arrive while RunUntil or a dialog's own loop is running. Where no peer is used, timers of zero
 * delay act from inside the nested loops, since the call that opens a dialog blocks until it
 * closes.
 */
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/MessagePump.h"
#include "platform/qt/ModalStack.h"
#include "platform/qt/WindowBinding.h"
#include "platform/user/Messages.h"
#include "platform/user/PeerHarness.h"
#include "testsupport/QtApp.h"

using namespace quill::user;
using namespace quill::qt;

namespace {

using quill::testing::App;

// Runs the Qt event loop until `done()` or 10 s.
bool RunUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // Asks once more, so a condition met in the last round counts even if the time is up.
  return done();
}

class QtAdapterTest : public quill::testing::SuiteFixture {
 protected:
  void SetUp() override {
    SuiteFixture::SetUp();
    App();
    ASSERT_TRUE(InstallMessagePump().ok());
  }
  // The widgets were locals of the test body and are gone by now, so the main window is cleared
  // before the next test.
  void TearDown() override {
    if (me_) UnregisterWindow(me_);
    SetMainWindow(nullptr);
    SuiteFixture::TearDown();
  }
  // Stays 0 in tests that register no window, and TearDown then has nothing to unregister.
  Hwnd me_ = 0;
};

TEST_F(QtAdapterTest, DispatchesInsideModalExecAndReportsTheDialog) {
  QWidget main;
  main.setObjectName("Main");
  main.show();
  SetMainWindow(&main);
  QDialog dialog(&main);
  dialog.setObjectName("ModalDlg");
  Peer peer = StartPeer("tool", "answer");

  QWidget* before = nullptr;
  QWidget* inside = nullptr;
  // A marker that is no real widget, so that a value never stored differs from a null result. It
  // must not be dereferenced.
  QWidget* after = reinterpret_cast<QWidget*>(1);
  int depth_inside = -1;
  int result = -1;
  bool done = false;
  // Entered a second time while the first call is still running: message 10 blocks in ExecModal,
  // and message 11 arrives through the dialog's loop and accepts it. Without dispatch inside that
  // loop the dialog would never close.
  me_ = RegisterWindow([&](const Message& m) -> int32_t {
    if (m.msg == 10) {
      before = ActiveWindow();
      PostMessage(peer.hwnd, 100, 11, me_);  // the peer posts 11 back while the dialog is open
      result = ExecModal(dialog);
      after = ActiveWindow();
      done = true;
    } else if (m.msg == 11) {
      inside = ActiveWindow();
      depth_inside = ModalDepth();
      dialog.accept();
    }
    return 0;
  });
  ASSERT_NE(me_, 0);
  // The peer posts the number in the third argument back to me_, so this one starts the handler
  // with message 10.
  ASSERT_TRUE(PostMessage(peer.hwnd, 100, 10, me_));
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_EQ(before, &main);
  EXPECT_EQ(inside, &dialog);
  EXPECT_EQ(depth_inside, 1);
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(after, &main);
  EXPECT_EQ(ModalDepth(), 0);
}

TEST_F(QtAdapterTest, NestedDialogsStackInnermostOnTop) {
  QWidget main;
  SetMainWindow(&main);
  QDialog outer(&main), inner(&outer);
  QWidget* seen_inner = nullptr;
  QWidget* seen_outer_again = nullptr;
  int depth = -1;
  QTimer::singleShot(0, &outer, [&] {
    // Armed before ExecModal(inner), which does not return until inner closes; the timer fires
    // inside that loop.
    QTimer::singleShot(0, &inner, [&] {
      seen_inner = ActiveWindow();
      depth = ModalDepth();
      inner.reject();
    });
    ExecModal(inner);
    seen_outer_again = ActiveWindow();
    outer.reject();
  });
  EXPECT_EQ(ExecModal(outer), QDialog::Rejected);
  EXPECT_EQ(seen_inner, &inner);
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(seen_outer_again, &outer);
  EXPECT_EQ(ActiveWindow(), &main);
}

TEST_F(QtAdapterTest, ModalWindowsShownOtherwiseAreTrackedToo) {
  QWidget main;
  main.show();
  SetMainWindow(&main);
  QDialog sheet(&main);
  sheet.open();  // window-modal, no nested loop
  EXPECT_EQ(ActiveWindow(), &sheet);
  QWidget* seen = nullptr;
  QDialog box(&main);  // run with its own exec(), as QMessageBox runs itself
  QTimer::singleShot(0, &box, [&] {
    seen = ActiveWindow();
    box.accept();
  });
  box.exec();
  EXPECT_EQ(seen, &box);
  // The sheet is still open under the closed box, so it becomes the active window again.
  EXPECT_EQ(ActiveWindow(), &sheet);
  sheet.accept();
  EXPECT_EQ(ActiveWindow(), &main);
  QDialog modeless(&main);
  modeless.show();
  EXPECT_EQ(ActiveWindow(), &main);
}

// Records each gain as '+' and each loss as '-', in the order heard.
TEST_F(QtAdapterTest, ActivationFollowsTheTopOfTheStack) {
  QWidget main;
  QDialog notebook(&main), box(&notebook), report(&notebook);
  std::vector<std::string> heard;
  auto record = [&heard](const char* name) {
    return [&heard, name](bool active) { heard.push_back(std::string(active ? "+" : "-") + name); };
  };
  OnActivationChange(&main, record("main"));
  OnActivationChange(&notebook, record("notebook"));
  OnActivationChange(&box, record("box"));
  // A second callback for the same window; both run. The reject waits for a timer, so the
  // notification finishes before the box closes.
  OnActivationChange(&box, [&](bool active) {
    if (active) QTimer::singleShot(0, &box, [&] { box.reject(); });
  });
  // The notebook loses the top to a box; while it is told so it shows a
  // report of its own (a nested change), then the box closes.
  bool reported = false;
  OnActivationChange(&notebook, [&](bool active) {
    // The notebook loses the top twice, to the box and when it closes itself. Without the flag the
    // report would open again at the close.
    if (active || reported) return;
    reported = true;
    QTimer::singleShot(0, &report, [&] { report.reject(); });
    ExecModal(report);
  });
  SetMainWindow(&main);
  QTimer::singleShot(0, &notebook, [&] {
    box.exec();  // shown the way a message box shows itself
    notebook.reject();
  });
  ExecModal(notebook);
  // The report has no recorder and leaves no entry. It opens before the box has been told
  // anything, so the box still hears exactly one '+' and one '-'.
  const std::vector<std::string> expected = {"+main", "-main", "+notebook", "-notebook", "+box",
                                             "-box", "+notebook", "-notebook", "+main"};
  EXPECT_EQ(heard, expected);
  // Cleared first, so that unsetting the main window adds no "-main" to the list.
  ClearActivationCallbacks(&main);
  SetMainWindow(nullptr);
  EXPECT_EQ(heard.size(), expected.size());
}

TEST_F(QtAdapterTest, OtherProgramsRequestsReachTheWidget) {
  QWidget main;
  main.setGeometry(50, 60, 200, 100);
  main.showMinimized();
  int iconic_answer = -1;
  me_ = RegisterWindow([&](const Message& m) -> int32_t {
    // The peer sends its IsIconic result back as message 12, with the answer in wParam.
    if (m.msg == 12) iconic_answer = m.wParam;
    return 0;
  });
  ASSERT_NE(me_, 0);
  BindWindow(me_, &main);
  Peer peer = StartPeer("tool", "answer");
  ASSERT_TRUE(main.isMinimized());
  ASSERT_TRUE(PostMessage(peer.hwnd, 101, 0, me_));  // the peer asks IsIconic of our window
  ASSERT_TRUE(RunUntil([&] { return iconic_answer != -1; }));
  EXPECT_EQ(iconic_answer, 1);

  ASSERT_TRUE(PostMessage(peer.hwnd, 103, 0, me_));  // OpenIcon
  EXPECT_TRUE(RunUntil([&] { return !main.isMinimized(); }));
  ASSERT_TRUE(PostMessage(peer.hwnd, 102, 0, me_));  // MoveWindow to 10, 20, 300 x 200
  EXPECT_TRUE(RunUntil([&] { return main.geometry() == QRect(10, 20, 300, 200); })) << main.geometry().x();
  ASSERT_TRUE(PostMessage(peer.hwnd, 104, 0, me_));  // BringWindowToTop
  // Reset before asking again, or the wait would end at once on the earlier answer of 1.
  iconic_answer = -1;
  ASSERT_TRUE(PostMessage(peer.hwnd, 101, 0, me_));
  ASSERT_TRUE(RunUntil([&] { return iconic_answer != -1; }));
  EXPECT_EQ(iconic_answer, 0);
}

}  // namespace
