// Programs killed in the middle of the store's changes: at every step of a
// collection clear, a list load, a heap text SET and a collection add (the
// store's own kill hook), and at random in a storm of eight writers. The
// next program finds the store whole (the checker walks every block and
// every reference) and the settings of the survivors as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Child.h"
#include "Storm.h"
#include "CrashTexts.h"
#include "lexpool.h"
#include "lexpool_collection.h"
#include "lexpool_lists.h"
#include "lexpool/settings/Settings.h"
#include "lexpool/settings/StoreCheck.h"

namespace quill::lexpool::test {
namespace {

namespace fs = std::filesystem;

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    base_ = fs::temp_directory_path() / ("lexpool-crash-" + std::to_string(getpid()) + "-" + name);
    fs::create_directories(base_ / "run");
    fs::create_directories(base_ / "home");
    fs::create_directories(base_ / "c" / "windows");
    fs::permissions(base_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(base_ / "drives.ini") << "[drives]\nC = " << (base_ / "c").string()
                                       << "\n[folders]\nwindows = " << (base_ / "c" / "windows").string() << "\n";
    env_ = {{"QUILLARET_SUITE", "crash-" + std::to_string(getpid()) + "-" + name},
            {"XDG_RUNTIME_DIR", (base_ / "run").string()},
            {"HOME", (base_ / "home").string()},
            {"QUILLARET_DRIVES", (base_ / "drives.ini").string()}};
    for (const auto& [k, v] : env_) setenv(k.c_str(), v.c_str(), 1);
    // The survivors' settings: scalar, fixed text, heap text, select string.
    SETTOKENLIMIT(kSentinelWord);
    SETFONTFAMILY(kSentinelFont);
    SETDEFAULTTEXTDIR("D:\\KEEP\\");
    SETTEXTSELECTATALLSTRING(12, "kept");  // the storm's writers own 1..8
    std::string words;
    for (int i = 0; i < kStopWords; ++i) words += "word" + std::to_string(i) + (i % 5 == 4 ? "\r\n" : " ");
    std::ofstream(base_ / "c" / "STOP.LST") << words;
    std::ofstream(base_ / "c" / "TAGS.TAG") << "<a>,<b>,</a>,<c d>,<e>\r\n";
    SETSTOPFILENAME(0, "C:\\STOP.LST");
    SETTAGFILENAME("C:\\TAGS.TAG");
  }

  void TearDown() override {
    lexpool_detach();
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  std::map<std::string, std::string> Env(int kill_at) {
    auto env = env_;
    if (kill_at > 0) env["QUILLARET_STORE_KILL_AT"] = std::to_string(kill_at);
    return env;
  }

  void ExpectWhole(const std::string& when) {
    SettingsGuard g;
    std::vector<std::string> faults = CheckStore(g.S());
    EXPECT_TRUE(faults.empty()) << when << ": " << faults.size() << " faults, the first: " << faults.front();
    EXPECT_EQ(StoreGeneration(), 1u) << when << ": the store was started afresh";
    EXPECT_EQ(g.S().TokenLimit, kSentinelWord) << when;
    EXPECT_STREQ(g.S().FontFamily, kSentinelFont) << when;
    EXPECT_STREQ(g.S().DefaultTextDir, "D:\\KEEP") << when;
    EXPECT_STREQ(g.S().TextSelectAtAllString[11], "kept") << when;
  }

  // Runs `crash_peer args` killed at step 1, 2, ... until a run gets to its
  // end; before each run Prepare sets the scene, after it Check looks at
  // what the kill left. The number of runs that were killed.
  template <class Prepare, class Check>
  int KillAtEveryStep(const std::vector<std::string>& args, Prepare prepare, Check check) {
    int killed = 0;
    for (int k = 1; k < 100000; ++k) {
      prepare();
      std::vector<std::string> argv = {CRASH_PEER};
      argv.insert(argv.end(), args.begin(), args.end());
      int status = Child(argv, Env(k)).Wait();
      std::string when = args[0] + " killed at step " + std::to_string(k);
      ExpectWhole(when);
      check(when);
      if (::testing::Test::HasFailure()) return killed;
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << when;
        return killed;
      }
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << when << ": status " << status;
      ++killed;
    }
    return killed;
  }

  fs::path base_;
  std::map<std::string, std::string> env_;
};

bool KillHookBuilt() {
#ifdef QUILL_STORE_KILL_HOOK
  return true;
#else
  return false;
#endif
}

void FillTexts(int dirs, int texts) {
  CLEARTEXTCOLLECTIONS();
  INITTEXTCOLLECTIONS();
  for (int d = 0; d < dirs; ++d) ADDTOTEXTDIRCOLLECTION(("C:\\D" + std::to_string(d) + "\\").c_str());
  for (int i = 0; i < texts; ++i) {
    std::string name = CheckedText("F", 1, i);
    TFileDetails t{};
    t.FileSize = 1000 + i;
    t.DirNum = static_cast<uint16_t>(1 + i % dirs);
    t.ShortName = name.data();
    ASSERT_TRUE(ADDTOTEXTNAMECOLLECTION(&t));
  }
}

TEST_F(CrashTest, KilledAtEveryStepOfAClearTheNextProgramFindsTheCollectionWholeOrGone) {
  if (!KillHookBuilt()) GTEST_SKIP() << "this build has no kill hook (a Release build)";
  int killed = KillAtEveryStep(
      {"clear"}, [] { FillTexts(10, 40); },
      [](const std::string& when) {
        int16_t n = GETTEXTCOLLCOUNT();
        EXPECT_TRUE(n == 0 || n == 40) << when << ": count " << n;
        for (int16_t i = 1; i <= n; ++i) ASSERT_TRUE(WholeText(GETTEXTCOLLSHORTFILENAME(i))) << when;
        // The next program clears and fills again without a fault: the
        // prepare step of the next round, and a churn of SETs here.
        for (int i = 0; i < 200; ++i) SETLASTFILENAME(CheckedText("S", 9, i).c_str());
      });
  EXPECT_GT(killed, 100) << "forty texts in ten directories take more steps to clear";
}

TEST_F(CrashTest, KilledAtEveryStepOfAnAddTheCollectionHoldsWholeEntries) {
  if (!KillHookBuilt()) GTEST_SKIP() << "this build has no kill hook (a Release build)";
  int killed = KillAtEveryStep(
      {"add", "12"}, [] { FillTexts(1, 3); },
      [](const std::string& when) {
        int16_t n = GETTEXTCOLLCOUNT();
        EXPECT_TRUE(n >= 3 && n <= 15) << when << ": count " << n;
        for (int16_t i = 1; i <= n; ++i) {
          const char* name = GETTEXTCOLLSHORTFILENAME(i);
          ASSERT_TRUE(WholeText(name)) << when;
          TFileDetails d = *GETTEXTCOLLFILEDETAILS(i);
          EXPECT_EQ(GETTEXTCOLLNUM(&d), i) << when << ": entry " << i << " is not found as itself";
        }
      });
  EXPECT_GT(killed, 12);
}

TEST_F(CrashTest, KilledAtEveryStepOfAHeapTextSetEachTextIsOldOrNew) {
  if (!KillHookBuilt()) GTEST_SKIP() << "this build has no kill hook (a Release build)";
  int killed = KillAtEveryStep(
      {"settext"},
      [] {
        SETLASTFILENAME("OLD");
        SETTEXTSELECTATALLSTRING(2, "old");
      },
      [](const std::string& when) {
        std::string last = GETLASTFILENAME();
        EXPECT_TRUE(last == "OLD" || last == "C:\\KILLED\\LAST.TXT") << when << ": " << last;
        std::string sel = GETTEXTSELECTATALLSTRING(2);
        EXPECT_TRUE(sel == "old" || sel == "killed" || sel == "replaced") << when << ": " << sel;
      });
  EXPECT_GT(killed, 4);
}

TEST_F(CrashTest, KilledAtEveryStepOfAListLoadTheListsAreWholeOrAbsent) {
  if (!KillHookBuilt()) GTEST_SKIP() << "this build has no kill hook (a Release build)";
  int killed = KillAtEveryStep(
      {"load"}, [] {},
      [](const std::string& when) {
        SETSTOPWANTED(0, 1);
        if (GETSTOPWANTED(0)) {
          EXPECT_TRUE(ISINSTOPWORDS(0, "word29")) << when;
        }
        EXPECT_FALSE(ISINSTOPWORDS(0, "word30")) << when;
        for (int16_t i = 0; GETTAGCOLLECTIONWORD(i); ++i) {
          EXPECT_LT(i, 5) << when;
        }
      });
  EXPECT_GT(killed, 6);
}

// Eight writers mixing heap texts, their own settings, collections and list
// loads, SIGKILLed at random 300 times and started again: no crash, no
// restart of the store, no lost setting of a survivor, no torn text.
// In a mount namespace of its own with a 16 MiB /dev/shm, a program holds
// the store, fills /dev/shm and adds 16000 texts: no SIGBUS, the store
// answers as a full heap does.
TEST_F(CrashTest, SmallDevShmMakesTheStoreFullNeverASignal) {
  if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0 ||
      std::system("/usr/bin/unshare -m /bin/true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs a private mount namespace (unshare -m, as root) to mount a small /dev/shm";
  {
    std::ofstream big(base_ / "c" / "BIG.LST");
    for (int i = 0; i < 16000; ++i) big << "w" << i << "\r\n";
  }
  std::string script = "mount -t tmpfs -o size=16m tmpfs /dev/shm && exec '" + std::string(CRASH_PEER) + "' shmfull";
  std::string out;
  auto env = Env(0);
  env["QUILLARET_SUITE"] += "-small";
  int status = Child({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script}, env).Wait(&out);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(out, "added some refused some count right set BEFORE stop 3006\n");
}

TEST_F(CrashTest, StormOfRandomKillsAmongEightWritersLosesNothing) {
  StormCounts c = RunStorm(CRASH_PEER, Env(0), 8, 300, 20261227);
  PrintStorm(c, 8);
  EXPECT_EQ(c.crashes, 0);
  EXPECT_EQ(c.unfinished, 0);
  EXPECT_EQ(c.restarts, 0);
  EXPECT_EQ(c.lost, 0);
  EXPECT_EQ(c.torn, 0);
  EXPECT_GT(c.ops, 0);
  ExpectWhole("after the storm");
}

}  // namespace
}  // namespace quill::lexpool::test
