/*
 * Checks that one program name can be claimed by one process at a time, with holders run as
 * separate processes and OneCopy objects made in the test itself. Environment variables set by the
 * fixture give each test its own runtime folder and a suite name with the process id. StartHolder
 * returns once a holder has reported, so the claims that follow have a known rival.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "platform/onecopy/OneCopy.h"
#include "platform/runtime/RuntimeDir.h"
#include "platform/shell/TestChild.h"

namespace {

using namespace quill::onecopy;
using namespace quill::testing;

class OneCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The XDG rules ask for a runtime folder with mode 0700, so the mode is set whatever the umask
    // left.
    fs::permissions(runtime_.path(), fs::perms(0700));
    suite_name_ = "onecopy-" + std::to_string(getpid());
  }
  void TearDown() override {
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // Starts a holder and waits for its report.
  std::string StartHolder(const std::string& program, pid_t* pid, bool sleeper = false) {
    // A new name for each holder, report-1, then report-2, so the wait cannot end on an earlier
    // holder's file.
    fs::path report = runtime_ / ("report-" + std::to_string(++reports_));
    std::vector<std::string> argv = {ONECOPY_HOLDER, program, report.string()};
    if (sleeper) argv.push_back("sleeper");
    *pid = StartProgram(argv);
    children_.push_back(*pid);
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(report); }));
    return ReadText(report);
  }

  // Returns after the process is reaped, so a claim made next does not race its exit. The pid
  // leaves children_, because TearDown must not signal a number the system may have given to
  // another process.
  void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::erase(children_, pid);
  }

  // Declared before xdg_, whose initializer reads its path; members are destroyed in reverse
  // order.
  TempFolder runtime_;
  std::string suite_name_;
  EnvGuard xdg_{"XDG_RUNTIME_DIR", runtime_.path()};
  EnvGuard suite_{"QUILLARET_SUITE", "onecopy-" + std::to_string(getpid())};
  std::vector<pid_t> children_;
  int reports_ = 0;
};

TEST_F(OneCopyTest, HeldWhileTheHolderLivesAndFreeAfterItsKill) {
  pid_t holder = -1;
  ASSERT_EQ(StartHolder("qdeck", &holder), "first");
  EXPECT_EQ(OneCopy("qdeck").claim(), Claim::kAlreadyRunning);
  pid_t second = -1;
  EXPECT_EQ(StartHolder("qdeck", &second), "running");
  // Another program, or the same one in another suite, is not held.
  EXPECT_EQ(OneCopy("setup").claim(), Claim::kFirst);
  {
    EnvGuard other_suite("QUILLARET_SUITE", suite_name_ + "-b");
    EXPECT_EQ(OneCopy("qdeck").claim(), Claim::kFirst);
  }

  Kill(holder);
  OneCopy after("qdeck");
  EXPECT_EQ(after.claim(), Claim::kFirst) << after.error();
  EXPECT_TRUE(after.first());
}

TEST_F(OneCopyTest, ProgramsStartedByTheHolderDoNotKeepTheClaim) {
  pid_t holder = -1;
  std::string report = StartHolder("qdeck", &holder, true);
  ASSERT_EQ(report.rfind("first ", 0), 0u) << report;
  // Skips the six characters of "first ", so "first 1234" gives 1234.
  pid_t sleeper = std::stoi(report.substr(6));
  Kill(holder);
  // Signal 0 sends nothing and only asks whether the process exists.
  ASSERT_EQ(kill(sleeper, 0), 0) << "the holder's child should still run";
  EXPECT_EQ(OneCopy("qdeck").claim(), Claim::kFirst);
  kill(sleeper, SIGKILL);
}

TEST_F(OneCopyTest, TheClaimEndsWithItsObjectAndLastsForTheProgramsLife) {
  {
    OneCopy first("qdeck");
    ASSERT_EQ(first.claim(), Claim::kFirst) << first.error();
    EXPECT_EQ(OneCopy("qdeck").claim(), Claim::kAlreadyRunning);
  }
  EXPECT_EQ(ClaimForProgramLife("qdeck"), Claim::kFirst);
  EXPECT_EQ(ClaimForProgramLife("qdeck"), Claim::kFirst);  // the same claim again
  EXPECT_EQ(OneCopy("qdeck").claim(), Claim::kAlreadyRunning);
}

TEST_F(OneCopyTest, ARefusedRuntimeFolderFails) {
  // Made in advance with a mode open to others; the claim must refuse it and put nothing inside.
  fs::path folder = fs::path(runtime_.path()) / "quillaret";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms(0755));
  OneCopy claim("qdeck");
  EXPECT_EQ(claim.claim(), Claim::kFailed);
  EXPECT_NE(claim.error().find("0700"), std::string::npos) << claim.error();
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
