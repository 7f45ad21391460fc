// A suite program waited for with the real window test of the windows module.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/shell/Shell.h"
#include "platform/shell/Spawn.h"
#include "platform/shell/TestChild.h"
#include "platform/user/Messages.h"

namespace {

using namespace quill::shell;
using namespace quill::testing;
using namespace std::chrono_literals;

// The posts at the end follow the start with no retry, so they get through only if Execute returns
// once the program's window exists.
TEST(ShellWindowWait, ACommandPostedRightAfterTheStartReachesTheProgram) {
  TempFolder runtime, suite;
  fs::permissions(runtime.path(), fs::perms(0700));
  // The guards stand before Execute because the started program inherits the environment. It must
  // get the same runtime folder and suite name as this test, or neither would find the other's
  // window.
  EnvGuard xdg("XDG_RUNTIME_DIR", runtime.path());
  EnvGuard name("QUILLARET_SUITE", "shellwait-" + std::to_string(getpid()));
  EnvGuard delay("WINDOW_DELAY_MS", "300");
  EnvGuard linger("LINGER_MS", "20000");
  EnvGuard record("RECORD_FILE", (suite / "messages"));
  EnvGuard handle("HANDLE_FILE", (suite / "handle"));
  fs::copy_file(WINDOW_TOOL, suite / "linescan");
  fs::permissions(suite / "linescan", fs::perms(0755));

  Options options;
  options.suite_folder = suite.path();
  int pumped = 0;
  options.pump = [&] { ++pumped; };
  options.window_appeared = quill::user::ProcessHasWindow;
  options.wait_limit = 20s;
  Outcome outcome = Execute({"", (suite / "linescan"), {}, ""}, options);
  ASSERT_EQ(outcome.code, kStarted);
  EXPECT_TRUE(outcome.window_seen);
  // Shows that the wait kept calling the pump and did not block straight through.
  EXPECT_GT(pumped, 0);
  EXPECT_TRUE(quill::user::ProcessHasWindow(outcome.pid));

  // Seeing the window does not prove that the handle file is written yet, so the file has its own
  // wait.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(suite / "handle"); }));
  auto hwnd = static_cast<quill::user::Hwnd>(std::stoi(ReadText(suite / "handle")));
  EXPECT_EQ(quill::user::HandleOwner(hwnd), outcome.pid);
  ASSERT_TRUE(quill::user::PostMessage(hwnd, 262, 0, 0));
  ASSERT_TRUE(quill::user::PostMessage(hwnd, 950, 0, 0));
  std::optional<int> status = WaitForExit(outcome.pid, 20s);
  // Killed before the assertion, which leaves the test at once and would let the program linger.
  if (!status) kill(outcome.pid, SIGKILL);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(ReadText(suite / "messages"), "262\n950\n");
}

}  // namespace
