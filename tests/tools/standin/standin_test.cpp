// The stand-in analysis program, started as real processes under the names
// the Controller starts the tools by: it registers under the right tool id,
// logs the commands in the order posted, answers the close command as told
// and reads the chosen texts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lexpool.h"
#include "platform/user/Messages.h"
#include "testsupport/TempFolder.h"
#include "tools/standin/StandinProcess.h"

namespace {

namespace fs = std::filesystem;
namespace user = quill::user;
using quill::test::StandinLine;
using quill::test::StandinProcess;
using namespace std::chrono_literals;

// Carries a command code in wParam and, in lParam, a sender window packed with a tool id; the
// close, text and settings commands below differ just in that code.
constexpr uint16_t kToolCommand = user::WM_TOOLCOMMAND;

// This process's suite, runtime folder and drive C:, set before any call of
// the store or of the windows module (both keep the suite they first saw).
struct Env {
  fs::path temp;
  // The process that made the folder. A forked child that runs static destructors has another pid,
  // so it leaves the parent's folder standing.
  pid_t owner = getpid();
  Env() {
    temp = quill::testing::MakeTempFolder("standin", 0700);
    fs::create_directories(temp / "run");
    // create_directories leaves the mode to the umask, so the owner-only mode is set outright.
    fs::permissions(temp / "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(temp / "c" / "texts");
    fs::create_directories(temp / "windows");
    std::ofstream(temp / "drives.ini") << "[drives]\nC = " << (temp / "c").string()
                                       << "\n[folders]\nwindows = " << (temp / "windows").string() << "\n";
    setenv("XDG_RUNTIME_DIR", (temp / "run").c_str(), 1);
    // The pid keeps test runs going on at the same time in separate suites. Programs started later
    // inherit these three variables and so meet this process in the same store.
    setenv("QUILLARET_SUITE", ("standin-" + std::to_string(getpid())).c_str(), 1);
    setenv("QUILLARET_DRIVES", (temp / "drives.ini").c_str(), 1);
  }
  ~Env() {
    if (getpid() == owner) quill::testing::RemoveTree(temp.string());
  }
};
// Built on first use, so another static initializer may call it without depending on the order of
// initialization.
Env& TheEnv() {
  static Env env;
  return env;
}
// Forces the environment to be built during static initialization; the comma expression drops the
// reference and yields true.
[[maybe_unused]] const bool g_env_ready = (TheEnv(), true);

uint64_t Fnv(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  // Read as unsigned so that a byte such as 0xE9 is not sign-extended and does not flip the upper
  // 56 bits of the hash.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Zero-padded to 16 lower-case digits, so 255 becomes 00000000000000ff; the logged sums are
// compared as text, so the width and case matter.
std::string Hex(uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

class Standin : public ::testing::Test {
 protected:
  // A failed ASSERT here makes the framework skip the test body, while TearDown still runs.
  void SetUp() override {
    dir_ = TheEnv().temp / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
    // Attached first, as the Controller is, so the store outlives every stand-in.
    ASSERT_GE(lexpool_attach(), 0) << lexpool_attach_error();
    own_ = user::RegisterWindow(nullptr);
    ASSERT_NE(own_, 0);
  }
  void TearDown() override {
    procs_.clear();  // kills what is still running
    for (uint8_t id = 0; id <= 10; ++id) SETWND(id, 0);
    user::UnregisterWindow(own_);
  }

  // The stand-in as the build's copy of `name`, or copied under `as` into
  // this test's folder (the file name decides the tool).
  std::string Program(const std::string& name, const std::string& as = "") {
    fs::path from = fs::path(quill::test::StandinSuiteDir()) / name;
    if (as.empty()) return from.string();
    fs::path to = dir_ / as;
    // The folder lasts until the process ends, so a repeated test finds its earlier copy there;
    // without the overwrite option the copy would throw.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to.string();
  }

  StandinProcess& Start(const std::string& program, std::vector<std::string> env = {}) {
    procs_.push_back(std::make_unique<StandinProcess>());
    std::string log = (dir_ / ("log" + std::to_string(procs_.size()))).string();
    EXPECT_TRUE(procs_.back()->Start(program, log, std::move(env))) << program;
    return *procs_.back();
  }

  // Copies the logged window messages in log order, leaving out events such as "started" and
  // "close".
  std::vector<StandinLine> Messages(const StandinProcess& p) {
    std::vector<StandinLine> out;
    for (auto& l : p.Lines())
      if (l.event == "msg") out.push_back(l);
    return out;
  }

  fs::path dir_;
  user::Hwnd own_ = 0;
  std::vector<std::unique_ptr<StandinProcess>> procs_;
};

TEST_F(Standin, RegistersUnderTheToolIdOfItsFileName) {
  struct Case {
    std::string program;  // the build's copy
    std::string as;       // copied under this name; empty: run the copy itself
    std::vector<std::string> env;
    // The slot in which the window is expected.
    int id;
  };
  const std::vector<Case> cases = {
      {"tallyrex", "", {}, 0},
      {"linescan", "", {}, 1},
      {"salienta", "", {}, 2},
      {"cleavon", "", {}, 4},
      {"recaster", "", {}, 5},
      {"recastr", "RECASTR.EXE", {}, 5},   // the fallback name, any case, with ".EXE"
      {"relabeller", "", {}, 7},
      {"glancer", "Glancer.exe", {}, 9},
      {"tallyrex", "", {"QUILL_STANDIN_TOOL=6"}, 6},          // the environment wins
      {"linescan", "", {"QUILL_STANDIN_TOOL=salienta"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.as);
    StandinProcess& p = Start(Program(c.program, c.as), c.env);
    const user::Hwnd hwnd = p.WaitStarted();
    ASSERT_NE(hwnd, 0);
    EXPECT_EQ(GETWND(static_cast<uint8_t>(c.id)), hwnd);
    EXPECT_TRUE(user::IsWindow(hwnd));
    auto started = p.WaitForEvent("started");
    EXPECT_EQ(started->Number("id"), c.id);
    // The second bare number on the line is the pid, which ties the registration to the process
    // just launched and not to an earlier one.
    EXPECT_EQ(std::atoi(started->numbers.at(1).c_str()), p.pid());
  }
  // Every one has a window of its own.
  std::vector<user::Hwnd> seen;
  for (auto& p : procs_) seen.push_back(p->WaitStarted());
  std::sort(seen.begin(), seen.end());
  // unique drops adjacent equals only, hence the sort; it returns the end when nothing was
  // dropped.
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

TEST_F(Standin, AnUnknownNameRegistersNothing) {
  // Starts from empty slots, so a zero found afterwards shows that the program wrote nothing.
  for (uint8_t id = 0; id <= 10; ++id) SETWND(id, 0);
  StandinProcess& p = Start(Program("tallyrex", "notatool"));
  auto status = p.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2);
  for (uint8_t id = 0; id <= 10; ++id) EXPECT_EQ(GETWND(id), 0) << int(id);
  // The process has exited and its log is complete, so a look without waiting is enough.
  EXPECT_TRUE(p.WaitForEvent("failed", 0ms).has_value());
}

TEST_F(Standin, SettingsNoticesArriveInTheOrderPosted) {
  StandinProcess& p = Start(Program("tallyrex"));
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  // The window and the 3 packed here come back in the log as "sender" and "tool"; "from" is the
  // separate last argument of PostMessage.
  const uint32_t lparam = user::ToolCommandLParam(own_, 3);
  const int rounds = 40;
  for (int i = 0; i < rounds; ++i)
    for (uint16_t code : {262, 300, 1238}) ASSERT_TRUE(user::PostMessage(hwnd, kToolCommand, code, lparam, own_));
  // The predicate ignores the line it is given and counts the whole log again, until 3 * 40 = 120
  // messages are there.
  ASSERT_TRUE(p.WaitFor([&](const StandinLine&) { return Messages(p).size() >= 3u * rounds; }));
  auto got = Messages(p);
  ASSERT_EQ(got.size(), 3u * rounds);
  double last = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    const int want[] = {262, 300, 1238};
    // The codes repeat in threes: message 4 has 4 % 3 = 1 and must be 300.
    EXPECT_EQ(got[i].Code(), want[i % 3]) << got[i].raw;
    EXPECT_EQ(got[i].Number("sender"), own_);
    EXPECT_EQ(got[i].Number("tool"), 3);
    EXPECT_EQ(got[i].Number("from"), own_);
    EXPECT_EQ(got[i].Number("pid"), getpid());
    EXPECT_EQ(got[i].Field("how"), "posted");
    double t = std::atof(got[i].Field("time").c_str());
    // Equal times are allowed, since two messages may be logged within one clock step.
    EXPECT_GE(t, last);
    last = t;
  }
  // Other messages are logged too, and a sent one is answered.
  auto r = user::SendMessage(hwnd, user::WM_RESTORECONTROLLER, 0, 0, 5s, own_);
  ASSERT_TRUE(r.answered());
  EXPECT_EQ(r.result, 0);
  // The 120 tool commands are "msg" lines too, so the sent message is picked out by its first bare
  // number.
  auto restore = p.WaitFor([](const StandinLine& l) { return l.event == "msg" && l.numbers.at(0) == "1024"; });
  ASSERT_TRUE(restore.has_value());
  EXPECT_EQ(restore->Field("how"), "sent");
}

// 950 as the Controller sends it: SendMessage, lParam high word 0.
user::SendResult SendClose(user::Hwnd to, user::Hwnd from, std::chrono::milliseconds timeout) {
  // The sender is given twice: inside lParam for the receiver to read, and as the window the
  // message is sent from.
  return user::SendMessage(to, kToolCommand, 950, user::ToolCommandLParam(from, 0), timeout, from);
}

TEST_F(Standin, ClosesOnTheCloseCommandAndClearsItsRegistration) {
  StandinProcess& p = Start(Program("linescan"));
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  auto r = SendClose(hwnd, own_, 5s);
  ASSERT_TRUE(r.answered());
  EXPECT_EQ(r.result, 0);
  // Deregistered before the answer, as a program whose window closed.
  EXPECT_EQ(GETWND(1), 0);
  auto status = p.WaitExit();
  ASSERT_TRUE(status.has_value());
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first, here and in
  // the other exit checks.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_FALSE(user::IsWindow(hwnd));
  auto close = p.WaitForEvent("close", 0ms);
  ASSERT_TRUE(close.has_value());
  EXPECT_EQ(close->Field("mode"), "close");
  EXPECT_TRUE(p.WaitForEvent("ended", 0ms).has_value());
}

TEST_F(Standin, ADelayedCloseAnswersFirstAndDeregistersLater) {
  StandinProcess& p = Start(Program("recaster"), {"QUILL_STANDIN_CLOSE_DELAY_MS=600"});
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  // Taken before the send. The delay cannot begin before the command arrives, so the 600 ms lower
  // bound holds however slow the machine is.
  auto begin = std::chrono::steady_clock::now();
  ASSERT_TRUE(SendClose(hwnd, own_, 5s).answered());
  EXPECT_EQ(GETWND(5), hwnd);  // answered, still registered
  auto status = p.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_GE(std::chrono::steady_clock::now() - begin, 600ms);
  EXPECT_EQ(GETWND(5), 0);
}

TEST_F(Standin, IgnoresTheCloseCommandWhenToldAndAnswersAsToldToo) {
  StandinProcess& p = Start(Program("salienta"), {"QUILL_STANDIN_ON_CLOSE=ignore", "QUILL_STANDIN_ANSWER=7"});
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  auto r = SendClose(hwnd, own_, 5s);
  ASSERT_TRUE(r.answered());
  // A value other than the usual 0 shows that the answer comes from the environment setting.
  EXPECT_EQ(r.result, 7);
  EXPECT_FALSE(p.WaitExit(300ms).has_value());
  EXPECT_EQ(GETWND(2), hwnd);
  EXPECT_TRUE(user::IsWindow(hwnd));
  // Still dispatching; a termination signal ends it cleanly.
  ASSERT_TRUE(user::PostMessage(hwnd, kToolCommand, 262, user::ToolCommandLParam(own_, 3), own_));
  ASSERT_TRUE(p.WaitFor([](const StandinLine& l) { return l.Code() == 262; }).has_value());
  ::kill(p.pid(), SIGTERM);
  auto status = p.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  // Ending by SIGTERM clears the slot as a close does, unlike a process that dies without cleaning
  // up.
  EXPECT_EQ(GETWND(2), 0);
}

TEST_F(Standin, AHangingOneLetsTheCloseCommandTimeOut) {
  StandinProcess& p = Start(Program("cleavon"), {"QUILL_STANDIN_ON_CLOSE=hang"});
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  auto begin = std::chrono::steady_clock::now();
  auto r = SendClose(hwnd, own_, 400ms);
  auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_EQ(r.status, user::SendStatus::kTimedOut);
  // The full timeout must pass, which tells a real timeout from a send that gave up early.
  EXPECT_GE(took, 400ms);
  EXPECT_TRUE(p.WaitForEvent("close").has_value());
  // It no longer dispatches: a later command is never logged.
  ASSERT_TRUE(user::PostMessage(hwnd, kToolCommand, 258, user::ToolCommandLParam(own_, 3), own_));
  // Does two jobs: it shows the process is still alive, and gives command 258 time to be logged if
  // it were going to be, so the next check need not wait.
  EXPECT_FALSE(p.WaitExit(300ms).has_value());
  EXPECT_FALSE(p.WaitFor([](const StandinLine& l) { return l.Code() == 258; }, 0ms).has_value());
  // The slot and the window outlast the hang; killing the process ends the window.
  EXPECT_EQ(GETWND(4), hwnd);
  p.Kill();
  EXPECT_FALSE(user::IsWindow(hwnd));
}

TEST_F(Standin, OneThatDiesOnCloseEndsTheWaitAtOnceAndLeavesItsEntry) {
  StandinProcess& p = Start(Program("glancer"), {"QUILL_STANDIN_ON_CLOSE=die"});
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  auto begin = std::chrono::steady_clock::now();
  // The timeout is twice the 10 s limit checked below, so a wait that ran to its end could not
  // pass as a quick notice of the death.
  auto r = SendClose(hwnd, own_, 20s);
  EXPECT_EQ(r.status, user::SendStatus::kGone);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);
  EXPECT_EQ(GETWND(9), hwnd);  // a stale entry, as a crashed program leaves it
  EXPECT_FALSE(user::IsWindow(hwnd));
}

TEST_F(Standin, ReportsStartAndCloseToTheControllerWhenAsked) {
  SETWND(3, own_);
  StandinProcess& p = Start(Program("glancer"), {"QUILL_STANDIN_NOTIFY=1"});
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  // Polls this process's messages every 5 ms and returns the first of whatever kind, or nothing
  // once the time is up. The start notice has to be taken before the close is sent, so that the
  // second call meets the close notice.
  auto next = [&](std::chrono::milliseconds within) -> std::optional<user::Message> {
    auto end = std::chrono::steady_clock::now() + within;
    user::Incoming in;
    while (std::chrono::steady_clock::now() < end) {
      if (user::Receive(&in)) return in.message;
      std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
  };
  auto started = next(5s);
  ASSERT_TRUE(started.has_value());
  EXPECT_EQ(started->msg, kToolCommand);
  EXPECT_EQ(started->wParam, 508);
  EXPECT_EQ(user::LParamSenderWnd(started->lParam), hwnd);
  EXPECT_EQ(user::LParamToolId(started->lParam), 9);
  ASSERT_TRUE(SendClose(hwnd, own_, 5s).answered());
  auto closed = next(5s);
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closed->wParam, 528);
}

// The chosen texts in the store, as the Choose Texts dialog leaves them.
struct Text {
  std::string name;
  std::string bytes;
  // When false, the text is listed in the store but no file is written, so opening it fails.
  bool on_disk = true;
};

// Starts from fresh collections and adds the folder before the names, because each name refers to
// its folder by number.
void Choose(const std::vector<Text>& texts, const fs::path& folder) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("C:\\TEXTS\\");
  for (const Text& t : texts) {
    if (t.on_disk) std::ofstream(folder / t.name, std::ios::binary) << t.bytes;
    TFileDetails d{};
    // Taken from the bytes even when no file is written, so GONE.TXT is listed with 13 bytes.
    d.FileSize = static_cast<int32_t>(t.bytes.size());
    // Folders count from 1; this is the one added above.
    d.DirNum = 1;
    d.ShortName = const_cast<char*>(t.name.c_str());
    ASSERT_EQ(ADDTOTEXTNAMECOLLECTION(&d), 1);
  }
}

// Repeatable filler text: the same seed gives the same bytes, so sums can be worked out again. It
// holds letters, spaces, CR and LF, with no control byte that a reader might take for an end of
// text.
std::string Letters(size_t n, unsigned seed) {
  std::string s;
  s.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat quickly. Values 0 to
    // 25 are letters, 26 and 27 a space, 28 CR and 29 LF. Seed 7 first gives 52332, and 52332 % 30
    // = 12, an 'm'.
    unsigned v = (seed >> 16) % 30;
    s += v < 26 ? static_cast<char>('a' + v) : v < 28 ? ' ' : v == 28 ? '\r' : '\n';
  }
  return s;
}

class StandinTexts : public Standin {
 protected:
  // The base attaches the store before any setting is written to it. The settings live in that
  // store, so they are reset for each test; one test below turns selection on.
  void SetUp() override {
    Standin::SetUp();
    // Plain reading: nothing is blanked, so the bytes delivered are the file's.
    SETTEXTSELECTINGATALL(0);
    SETTEXTSELECTINGWITHIN(0);
    SETCUTTING_SECTION(0);
    SETCUTSTARTOFTEXTLINE(0);
    GETTEXTSETTINGS()->IgnoreTags = 0;
    folder_ = TheEnv().temp / "c" / "texts";
  }
  void TearDown() override {
    CLEARTEXTCOLLECTIONS();
    Standin::TearDown();
  }

  // Posts 258 (or `code`) and answers the text lines logged for it.
  std::vector<StandinLine> ChooseTexts(StandinProcess& p, user::Hwnd hwnd, uint16_t code = 258) {
    EXPECT_TRUE(user::PostMessage(hwnd, kToolCommand, code, user::ToolCommandLParam(own_, 3), own_));
    // The "texts" line closes the run, so once it appears the "text" lines gathered below are
    // complete.
    EXPECT_TRUE(p.WaitForEvent("texts", 20s).has_value());
    std::vector<StandinLine> out;
    for (auto& l : p.Lines())
      if (l.event == "text") out.push_back(l);
    return out;
  }

  fs::path folder_;
};

TEST_F(StandinTexts, ReadsEveryChosenTextOnCommand258) {
  const std::vector<Text> texts = {
      {"SHORT.TXT", "the cat sat on the mat\r\n"},
      {"EMPTY.TXT", ""},
      {"LONG.TXT", Letters(100000, 7)},  // several big buffer-fuls
      {"GONE.TXT", "never written", false},
      {"LAST.TXT", Letters(31743, 3)},   // exactly one big buffer-ful
  };
  Choose(texts, folder_);
  StandinProcess& p = Start(Program("tallyrex"));
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  auto lines = ChooseTexts(p, hwnd);
  ASSERT_EQ(lines.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i].name);
    const StandinLine& l = lines[i];
    EXPECT_EQ(l.numbers.at(0), std::to_string(i + 1));
    EXPECT_EQ(l.Field("name"), "C:\\TEXTS\\" + texts[i].name);
    EXPECT_EQ(l.Number("size"), static_cast<long long>(texts[i].bytes.size()));
    if (!texts[i].on_disk) {
      // A text that cannot be opened still gets its line, and reading goes on to the next one.
      EXPECT_EQ(l.Field("result"), "3012");
      continue;
    }
    EXPECT_EQ(l.Field("result"), "0");
    // An empty state means the text was read through to its end.
    EXPECT_EQ(l.Field("state"), "");
    EXPECT_EQ(l.Number("bytes"), static_cast<long long>(texts[i].bytes.size()));
    EXPECT_EQ(l.Field("sum"), Hex(Fnv(texts[i].bytes)));
  }
  // 100000 bytes at 31743 a time make three full buffers (95229) and a rest of 4771, so at least
  // four.
  EXPECT_GE(lines[2].Number("buffers"), 4);
  auto done = p.WaitForEvent("texts", 0ms);
  EXPECT_EQ(done->Number("count"), static_cast<long long>(texts.size()));
}

TEST_F(StandinTexts, AReadingStoppedEarlyClosesTheText) {
  const std::vector<Text> texts = {{"WHOLE.TXT", Letters(15000, 2)}, {"STOPPED.TXT", Letters(50000, 1)}};
  Choose(texts, folder_);
  StandinProcess& p =
      Start(Program("salienta"), {"QUILL_STANDIN_READ_BUFFERS=2", "QUILL_STANDIN_SMALL_BUFFERS=1"});
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  auto lines = ChooseTexts(p, hwnd);
  ASSERT_EQ(lines.size(), 2u);
  // Small buffer-fuls of 9998 bytes: two of them read the first text whole.
  EXPECT_EQ(lines[0].Field("state"), "");
  // 9998 + 5002 = 15000: the limit of two buffers is met just as the text ends, and that does not
  // count as stopped.
  EXPECT_EQ(lines[0].Number("buffers"), 2);
  EXPECT_EQ(lines[0].Number("bytes"), 15000);
  EXPECT_EQ(lines[0].Field("sum"), Hex(Fnv(texts[0].bytes)));
  EXPECT_EQ(lines[1].Field("state"), "stopped");
  EXPECT_EQ(lines[1].Number("buffers"), 2);
  // The sum covers what was delivered, so it is compared with the file's beginning, cut to the
  // logged byte count.
  EXPECT_EQ(lines[1].Field("sum"), Hex(Fnv(texts[1].bytes.substr(0, lines[1].Number("bytes")))));
  // The stand-in still runs and holds neither text open.
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(p.pid()) + "/fd")) {
    std::error_code ec;
    // The error code form does not throw if a descriptor closes between the listing and this read;
    // the target is then empty and passes.
    std::string target = fs::read_symlink(fd.path(), ec).string();
    EXPECT_EQ(target.find(".TXT"), std::string::npos) << target;
  }
}

TEST_F(StandinTexts, ProcessesTheTextsOnCommand277AndReportsARejectedOne) {
  // Turns on selection by the word "cat", over the plain reading set up by the fixture. DOG.TXT
  // lacks the word and is rejected with no bytes delivered; CAT.TXT has it and arrives whole.
  SETTEXTSELECTATALLSTRING(1, "cat");
  SETTEXTSELECTINGATALL(1);
  const std::vector<Text> texts = {{"DOG.TXT", "a dog barked\r\n"}, {"CAT.TXT", "a cat slept\r\n"}};
  Choose(texts, folder_);
  StandinProcess& p = Start(Program("tallyrex"));
  const user::Hwnd hwnd = p.WaitStarted();
  ASSERT_NE(hwnd, 0);
  auto lines = ChooseTexts(p, hwnd, 277);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Field("state"), "rejected");
  EXPECT_EQ(lines[0].Number("bytes"), 0);
  EXPECT_EQ(lines[1].Field("state"), "");
  EXPECT_EQ(lines[1].Field("sum"), Hex(Fnv(texts[1].bytes)));
}

}  // namespace
