// The qdeck program itself, run as a second process in a folder of the
// test's own: one Controller per suite, a start after a killed one, and the
// reopening of the last work, with this test's window standing for a tool.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ControllerTestEnv.h"
#include "lexpool.h"
#include "platform/runtime/RuntimeDir.h"
#include "testsupport/Program.h"
#include "tools/standin/StandinProcess.h"

namespace quill::qdeck::test {
namespace {

class ProcessTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    ControllerTestBase::SetUp();
    fs::copy_file(QDECK_PROGRAM, c_ + "/qdeck");
    fs::copy_file(LEXPOOL_LIBRARY, c_ + "/liblexpool.so");
    chmod((c_ + "/qdeck").c_str(), 0755);
    WriteText(c_ + "/SAYINGS.TXT", "one saying\n");
    WriteIni("");
    script_ = dir_ + "/script.txt";
    WriteText(script_, "");
    setenv(msg::kDialogScriptVariable, script_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    standin_log_ = dir_ + "/standin.log";
    // The tools are started by the Controller, not by the test, so the log's path travels through
    // the environment. WaitForLog and TearDown read the same file.
    setenv("QUILL_STANDIN_LOG", standin_log_.c_str(), 1);
  }

  // Puts stand-ins beside the program under the names given.
  void PlaceTools(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      fs::copy_file(quill::test::StandinSuiteDir() + "/" + name, c_ + "/" + name);
      chmod((c_ + "/" + name).c_str(), 0755);
    }
  }

  // Reads the whole log again at each poll, so a line written before the call matches too, and the
  // earliest match in the file wins. The result is empty after 20 seconds without a match.
  std::optional<quill::test::StandinLine> WaitForLog(const std::function<bool(const quill::test::StandinLine&)>& match) {
    std::optional<quill::test::StandinLine> found;
    PumpUntil([&] {
      for (const auto& l : quill::test::ReadStandinLog(standin_log_))
        if (match(l)) {
          found = l;
          return true;
        }
      return false;
    }, std::chrono::seconds(20));
    return found;
  }

  // Gone, or a zombie waiting for its parent: either way its locks are free.
  static bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The command name stands in parentheses and may itself hold spaces or a ')', so the search
    // runs from the end. In "42 (a) b) Z 1" the last ')' is at 8 and the state letter at 10.
    std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
  }

  void TearDown() override {
    // Tools the Controller started outlive it when it is killed.
    std::vector<pid_t> tools;
    for (const quill::test::StandinLine& l : quill::test::ReadStandinLog(standin_log_))
      if (l.event == "started" && l.numbers.size() >= 2) tools.push_back(static_cast<pid_t>(std::atoi(l.numbers[1].c_str())));
    for (pid_t pid : tools) kill(pid, SIGKILL);
    // These are this process's own children and can be reaped with waitpid. The tools are not,
    // which is why the loop further down polls Ended for them.
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    // Killed programs leave their store behind; once they are gone this
    // process is its last user and takes it away.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // One deadline covers all the tools together, so a tool that won't go costs at most about five
    // seconds in total.
    for (pid_t pid : tools)
      while (!Ended(pid) && std::chrono::steady_clock::now() < deadline) usleep(10000);
    if (lexpool_attach() == LEXPOOL_STORE_OK) lexpool_detach();
    unsetenv(msg::kDialogScriptVariable);
    ControllerTestBase::TearDown();
  }

  // The extra lines land in the same section, as no other header follows, and each needs its own
  // line end, as in "Kestrane Automated=YES\r\n".
  void WriteIni(const std::string& general) {
    WriteText(c_ + "/qdeck.ini", "[GENERAL SETTINGS]\r\nrestore last file=YES\r\nshow help automatically=YES\r\n" + general);
  }

  pid_t Start(std::vector<std::string> args = {}) {
    std::vector<std::string> argv = {c_ + "/qdeck"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = quill::testing::StartProgram(argv);
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
    EXPECT_GT(pid, 0);
    children_.push_back(pid);
    return pid;
  }

  // Waits for the process to end; its exit status, -1 when it did not end.
  int WaitExit(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        // A reaped pid may be given to another process, so TearDown must not signal it any more.
        std::erase(children_, pid);
        // A death by signal is reported as 128 plus its number, so SIGKILL (9) gives 137 and -1 is
        // left to mean only the time limit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      user::Dispatch();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  // The Controller has gone through its start-up (the start-up help step
  // comes after the main window's creation).
  bool WaitStarted(pid_t pid) {
    // The command is looked up by pid, so one from an earlier Controller doesn't count for this
    // one.
    return PumpUntil([&] { return HelpCommandSeen(pid, 0x0203); }, std::chrono::seconds(20));
  }

  // An ended child is reaped by this very call, so WaitExit can't fetch its status afterwards.
  bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

  std::vector<pid_t> children_;
  std::string script_;
  std::string standin_log_;
};

// The defaulted comparison takes in every field, so a new one is compared at once but has to be
// filled in Snapshot.
struct StoreSnapshot {
  std::vector<uint16_t> wnds;
  std::vector<std::string> tools;
  std::string text_settings;
  int collection = 0;
  bool operator==(const StoreSnapshot&) const = default;
};

StoreSnapshot Snapshot() {
  StoreSnapshot s;
  for (uint8_t id = 0; id <= 10; ++id) {
    s.wnds.push_back(GETWND(id));
    s.tools.push_back(GETFULLTOOLNAME(id));
  }
  const TTextSettings* ts = GETTEXTSETTINGS();
  // Copied with an explicit length, so zero bytes inside the structure don't cut the comparison
  // short.
  s.text_settings.assign(reinterpret_cast<const char*>(ts), sizeof(TTextSettings));
  s.collection = GETTEXTCOLLCOUNT();
  return s;
}

TEST_F(ProcessTest, ASecondStartRaisesTheFirstAndChangesNothing) {
  pid_t first = Start();
  ASSERT_TRUE(WaitStarted(first));
  ASSERT_NE(GETWND(3), 0);
  // Taken only after the first start-up is through; otherwise its own writes to the store would
  // show up as changes made by the second.
  StoreSnapshot before = Snapshot();

  pid_t second = Start();
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_EQ(HelpContexts(second), std::vector<int>{9002});
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(Alive(first));
  EXPECT_TRUE(user::IsWindow(GETWND(3)));
}

TEST_F(ProcessTest, AControllerStartsAfterOneWasKilled) {
  pid_t first = Start();
  ASSERT_TRUE(WaitStarted(first));
  const user::Hwnd old = GETWND(3);
  ASSERT_NE(old, 0);
  kill(first, SIGKILL);
  ASSERT_NE(WaitExit(first), -1);
  EXPECT_EQ(GETWND(3), old);  // left behind in the store this test holds
  EXPECT_FALSE(user::IsWindow(old));

  pid_t second = Start();
  ASSERT_TRUE(WaitStarted(second));
  EXPECT_TRUE(Alive(second));
  EXPECT_NE(GETWND(3), old);
  EXPECT_TRUE(user::IsWindow(GETWND(3)));
  for (const auto& d : LoggedDialogs())
    for (const std::string& f : d) EXPECT_EQ(f.find("already running"), std::string::npos);
}

struct ReopenCase {
  std::string line;
  std::vector<std::string> args;
  int tool;  // the tool that is told to reopen, -1 none
};

TEST_F(ProcessTest, TheLastWorkIsReopenedByItsFirstLetter) {
  const std::vector<ReopenCase> cases = {
      {"L:\\texts\\a.cnc", {}, 1}, {"Q", {}, 0},  {"S words", {}, 2}, {"l", {}, -1},
      {"x", {}, -1},               {"", {}, -1},  {"L", {"C:\\a.txt"}, -1},
  };
  int round = 0;
  for (const ReopenCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    // The store belongs to a suite name, so the old one is let go before the name changes. The
    // round number then gives each case a store of its own.
    lexpool_detach();
    setenv("QUILLARET_SUITE", ("ctl-reopen-" + std::to_string(getpid()) + "-" + std::to_string(round++)).c_str(), 1);
    RecordingWindow tools[3];
    // This test's windows fill the tools' slots before the start, so the Controller finds a window
    // for each tool and the message arrives here.
    for (uint8_t id = 0; id < 3; ++id) SETWND(id, tools[id].hwnd);
    SETDEFAULTDIR(9, "C:\\");
    SETRETRIEVELASTFILE(1);
    WriteText(c_ + "/qdeck.dst", c.line + "\r\nmore\r\n");
    pid_t pid = Start(c.args);
    ASSERT_TRUE(WaitStarted(pid));
    // The condition never holds, so this simply pumps for 150 ms. Stray or repeated messages get
    // time to arrive before their absence is checked.
    PumpUntil([] { return false; }, std::chrono::milliseconds(150));
    for (int id = 0; id < 3; ++id) {
      if (id == c.tool) {
        ASSERT_EQ(tools[id].Codes(), std::vector<uint16_t>{475}) << id;
        // The high word carries 3, the slot of the Controller's own window, and the low word that
        // window's handle: 0x00031234 would mean slot 3, window 0x1234.
        EXPECT_EQ(tools[id].received[0].lParam >> 16, 3u);
        EXPECT_EQ(tools[id].received[0].lParam & 0xFFFF, GETWND(3));
        EXPECT_GE(tools[id].raised, 1);
      } else {
        EXPECT_TRUE(tools[id].Codes().empty()) << id;
        EXPECT_EQ(tools[id].raised, 0) << id;
      }
    }
    kill(pid, SIGKILL);
    WaitExit(pid);
  }
}

TEST_F(ProcessTest, TheLastWorkStartsItsToolAndTheReopenCommandReachesIt) {
  PlaceTools({"linescan", "tallyrex"});
  WriteText(c_ + "/qdeck.dst", "L\r\n");
  pid_t pid = Start();
  auto reopen = WaitForLog([](const quill::test::StandinLine& l) { return l.Code() == 475; });
  ASSERT_TRUE(reopen.has_value());
  EXPECT_EQ(reopen->tool, "linescan");
  EXPECT_EQ(reopen->Field("tool"), "3");
  EXPECT_EQ(reopen->Field("how"), "posted");
  ASSERT_TRUE(WaitStarted(pid));
  EXPECT_STREQ(GETFULLTOOLNAME(1), "c:\\Linescan.exe");
  EXPECT_NE(GETWND(1), 0);
  // tallyrex was placed beside the program and could have been started, so its absence from the
  // log means something.
  for (const auto& l : quill::test::ReadStandinLog(standin_log_)) EXPECT_NE(l.tool, "tallyrex") << l.raw;
}

TEST_F(ProcessTest, AutomatedModeStartsTallyrexThenSalientaAndReopensNothing) {
  PlaceTools({"tallyrex", "salienta", "linescan"});
  WriteIni("Kestrane Automated=YES\r\n");
  WriteText(c_ + "/qdeck.dst", "L\r\n");
  pid_t pid = Start();
  ASSERT_TRUE(WaitForLog([](const quill::test::StandinLine& l) { return l.event == "started" && l.tool == "salienta"; }));
  ASSERT_TRUE(WaitStarted(pid));
  std::vector<std::string> started;
  for (const auto& l : quill::test::ReadStandinLog(standin_log_)) {
    if (l.event == "started") started.push_back(l.tool);
    EXPECT_NE(l.Code(), 475) << l.raw;
  }
  // Comparing the whole list checks the order and also that linescan, named by the "L" in
  // qdeck.dst, was not started.
  EXPECT_EQ(started, (std::vector<std::string>{"tallyrex", "salienta"}));
}

// A stop signal ends the Controller as File > Exit does, without asking:
// the tool gets its 950 and closes, and the store and every window socket
// of the suite are gone.
TEST_F(ProcessTest, AStopSignalClosesTheToolsAndLeavesNothingBehind) {
  PlaceTools({"linescan"});
  WriteText(c_ + "/qdeck.dst", "L\r\n");
  const std::string store = "/dev/shm/quillaret-" + std::to_string(geteuid()) + "-" + runtime::SuiteName() + ".store";
  const std::string folder = runtime::RuntimeFolder(nullptr);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    // Emptied for each signal, because WaitForLog reads from the top and would accept the previous
    // round's lines.
    WriteText(standin_log_, "");
    pid_t pid = Start();
    ASSERT_TRUE(WaitForLog([](const quill::test::StandinLine& l) { return l.event == "started" && l.tool == "linescan"; }));
    ASSERT_TRUE(WaitStarted(pid));
    ASSERT_EQ(kill(pid, sig), 0);
    // Zero shows an orderly exit; a Controller killed by SIGTERM (15) would give 143.
    EXPECT_EQ(WaitExit(pid), 0);
    EXPECT_TRUE(WaitForLog([](const quill::test::StandinLine& l) { return l.event == "ended" && l.tool == "linescan"; }));
    int closes = 0;
    for (const auto& l : quill::test::ReadStandinLog(standin_log_)) closes += l.Code() == 950;
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(fs::exists(store));
    std::vector<std::string> sockets;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // True only for names that begin with the suite's prefix, so other entries in the folder
      // don't count.
      if (name.rfind(runtime::SuiteName() + ".w", 0) == 0) sockets.push_back(name);
    }
    EXPECT_EQ(sockets, std::vector<std::string>{});
    EXPECT_TRUE(HelpCommandSeen(pid, 0x0203));  // it had started in full
  }
}

}  // namespace
}  // namespace quill::qdeck::test
