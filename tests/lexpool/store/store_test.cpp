// The shared store with real shared memory and real processes: the test
// program and its peers (store_peer, started with posix_spawn) attach to a
// suite of their own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Peer.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Unprivileged.h"
#include "TestRoot.h"
#include "lexpool/store/Store.h"
#include "lexpool/store/StoreTesting.h"
#include "lexpool_store.h"
#include "platform/runtime/RuntimeDir.h"

namespace quill::lexpool::test {
namespace {

namespace fs = std::filesystem;

bool KillHookBuilt() {
#ifdef QUILL_STORE_KILL_HOOK
  return true;
#else
  return false;
#endif
}
using Env = std::map<std::string, std::optional<std::string>>;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    suite_ = std::string("storetest-") + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    setenv("QUILLARET_SUITE", suite_.c_str(), 1);
    SetStoreInitialiser(&TestInitialiser);
    alarm(120);  // a lock that is never recovered ends the test
  }

  void TearDown() override {
    DetachStore();
    shm_unlink(StoreObjectName().c_str());
    std::string error;
    for (const char* what : {"store-create.lock", "store-users.lock"}) {
      std::string f = runtime::SuiteFile(what, &error);
      if (!f.empty()) unlink(f.c_str());
    }
    alarm(0);
  }

  std::unique_ptr<Peer> Start(std::vector<std::string> args, Env env = {}) {
    env["QUILLARET_SUITE"] = suite_;
    auto p = std::make_unique<Peer>(STORE_PEER, args, env);
    EXPECT_TRUE(p->Started());
    return p;
  }

  // Runs a peer to its end; its output.
  std::string Run(std::vector<std::string> args, Env env = {}, int expect_code = 0) {
    std::string out;
    EXPECT_EQ(Start(std::move(args), std::move(env))->Finish(&out), expect_code) << out;
    return out;
  }

  bool ObjectExists() {
    int fd = shm_open(StoreObjectName().c_str(), O_RDONLY, 0);
    if (fd >= 0) close(fd);
    return fd >= 0;
  }

  // A stand-in object under the store's name, 4096 bytes of 'x'.
  int MakeObject(mode_t mode) {
    int fd = shm_open(StoreObjectName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(fchmod(fd, mode), 0);
    std::string bytes(4096, 'x');
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), 4096);
    return fd;
  }

  void ExpectObjectUntouched(int fd) {
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 4096);
    std::string bytes(4096, '\0');
    EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), 4096);
    EXPECT_EQ(bytes, std::string(4096, 'x'));
  }

  TestRoot* RootOf(StoreGuard& g) {
    auto* r = static_cast<TestRoot*>(g.Root());
    EXPECT_NE(r, nullptr);
    if (r) {
      EXPECT_EQ(r->tag, kTestRootTag);
    }
    return r;
  }

  std::string suite_;
};

TEST_F(StoreTest, SecondProgramSeesFirstsValueAndAThirdFindsAFreshStore) {
  auto first = Start({"set", "42", "hold"});
  ASSERT_EQ(first->ReadLine(), "ready");
  EXPECT_EQ(Run({"get"}), "value=42 text=fresh gen=1\n");
  EXPECT_TRUE(ObjectExists());
  EXPECT_EQ(first->Finish(nullptr), 0);
  EXPECT_FALSE(ObjectExists()) << "the last program to detach discards the store";
  EXPECT_EQ(Run({"get"}), "value=0 text=fresh gen=1\n");

  // This program is attached too: values go both ways, and its guards nest.
  {
    StoreGuard g;
    StoreGuard inner;  // a no-op: no deadlock
    RootOf(g)->value = 7;
  }
  EXPECT_EQ(Run({"get", "set", "8"}), "value=7 text=fresh gen=1\n");
  StoreGuard g;
  EXPECT_EQ(RootOf(g)->value, 8);
  EXPECT_TRUE(InStore(g.Root()));
  int local = 0;
  EXPECT_FALSE(InStore(&local));
}

TEST_F(StoreTest, StoreLeftByCrashedProgramsStartsFromTheDefaults) {
  auto first = Start({"set", "42", "hold"});
  ASSERT_EQ(first->ReadLine(), "ready");
  first->Kill(SIGKILL);
  first->Wait();
  EXPECT_TRUE(ObjectExists()) << "a crashed program discards nothing";
  EXPECT_EQ(Run({"get"}), "value=0 text=fresh gen=1\n");
}

TEST_F(StoreTest, HolderKilledWhileHoldingTheMutexIsRecovered) {
  {
    StoreGuard g;
    RootOf(g)->value = 7;
    char* t = StoreStrDup("kept");
    StoreFree(RootOf(g)->text);
    RootOf(g)->text = t;
  }
  auto holder = Start({"lock-hang"});
  ASSERT_EQ(holder->ReadLine(), "locked");
  holder->Kill(SIGKILL);
  holder->Wait();
  {
    StoreGuard g;  // EOWNERDEAD, recovered; the store goes on
    EXPECT_EQ(RootOf(g)->value, -1) << "the dead holder's own change stays";
    EXPECT_STREQ(RootOf(g)->text, "kept");
    EXPECT_EQ(StoreGeneration(), 1u);
    RootOf(g)->value = 9;
  }
  EXPECT_EQ(Run({"get"}), "value=9 text=kept gen=1\n");
}

// Every step of the allocator (cutting, popping, freeing, reclaiming) and
// of a text replaced by hand: a program killed at step k leaves a heap that
// walks whole, the root's own text in use, and the store not restarted.
TEST_F(StoreTest, ProgramKilledAtAnyStepOfTheAllocatorLeavesTheHeapWhole) {
  if (!KillHookBuilt()) GTEST_SKIP() << "this build has no kill hook (a Release build)";
  {
    StoreGuard g;
    RootOf(g)->value = 7;
    // Ripe blocks of two classes, so the peers reclaim and reuse as well.
    std::vector<void*> blocks;
    for (int i = 0; i < 400; ++i) blocks.push_back(StoreAlloc(i % 2 ? 3 : 200));
    for (void* p : blocks) StoreFree(p);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(LEXPOOL_STORE_FREE_DELAY_MS + 200));
  int killed = 0;
  for (int k = 1; k <= 120; ++k) {
    std::string out;
    int code = Start({"churn", "30"}, {{"QUILLARET_STORE_KILL_AT", std::to_string(k)}})->Finish(&out);
    if (code == -1) ++killed;
    StoreGuard g;
    TestRoot* r = RootOf(g);
    ASSERT_NE(r, nullptr);
    std::vector<std::string> faults = CheckStoreHeap({r, r->text});
    ASSERT_TRUE(faults.empty()) << "killed at step " << k << ": " << faults.front();
    EXPECT_EQ(r->value, 7);
    EXPECT_EQ(StoreGeneration(), 1u);
    ASSERT_NE(r->text, nullptr);
    EXPECT_TRUE(std::strcmp(r->text, "fresh") == 0 || (r->text[0] == 'c' && std::atoi(r->text + 1) < 30)) << r->text;
  }
  EXPECT_EQ(killed, 120) << "thirty rounds have more than 120 steps";
  EXPECT_EQ(Run({"get"}).substr(0, 8), "value=7 ");
}

TEST_F(StoreTest, EightProcessesCountingConcurrentlyLoseNothing) {
  ASSERT_TRUE(EnsureAttached(nullptr));
  std::vector<std::unique_ptr<Peer>> peers;
  for (int i = 0; i < kMaxPeers; ++i) peers.push_back(Start({"count", "3", std::to_string(i)}));
  std::int64_t counts[kMaxPeers] = {};
  for (int i = 0; i < kMaxPeers; ++i) {
    std::string out;
    ASSERT_EQ(peers[i]->Finish(&out), 0) << out;
    ASSERT_EQ(out.rfind("count=", 0), 0u) << out;
    counts[i] = std::atoll(out.c_str() + 6);
    EXPECT_GT(counts[i], 0);
  }
  StoreGuard g;
  TestRoot* r = RootOf(g);
  std::int64_t sum = 0;
  for (int i = 0; i < kMaxPeers; ++i) {
    EXPECT_EQ(r->counters[i], counts[i]) << "peer " << i;
    sum += counts[i];
  }
  EXPECT_EQ(r->total, sum);
  EXPECT_EQ(std::string(r->text), "n=" + std::to_string(sum));
}

TEST_F(StoreTest, ThreadsOfOneProgramShareTheLock) {
  constexpr int kThreads = 4, kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kRounds; ++i) {
        StoreGuard g;
        TestRoot* r = RootOf(g);
        std::int64_t total = r->total;
        StoreGuard nested;  // helpers calling helpers
        r->total = total + 1;
        ++r->counters[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  StoreGuard g;
  EXPECT_EQ(RootOf(g)->total, kThreads * kRounds);
}

// flock locks belong to the open file, which a fork shares: the child must
// neither release the parent's hold nor discard the store when it ends.
TEST_F(StoreTest, ForkedChildNeverDiscardsItsParentsStore) {
  {
    StoreGuard g;
    RootOf(g)->value = 11;
  }
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    {
      StoreGuard g;
      static_cast<TestRoot*>(g.Root())->value = 12;
    }
    DetachStore();
    std::exit(0);  // the exit-time detach runs too
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ObjectExists());
  EXPECT_EQ(Run({"get"}), "value=12 text=fresh gen=1\n");
}

TEST_F(StoreTest, ObjectOpenToOthersIsRefusedAndNeverUsed) {
  int fd = MakeObject(0644);
  std::string error;
  EXPECT_FALSE(EnsureAttached(&error));
  EXPECT_NE(error.find("mode 0644"), std::string::npos) << error;
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
  EXPECT_EQ(AttachStore(nullptr), LEXPOOL_STORE_ERR_UNSAFE);
  EXPECT_FALSE(InStore(reinterpret_cast<void*>(kStoreAddress)));
  // A peer is refused the same way and ends with the reason.
  EXPECT_EQ(Run({"attach"}), "attach=2 " + error + "\n");
  std::string out;
  EXPECT_EQ(Start({"get"})->Finish(&out), 70);
  ExpectObjectUntouched(fd);
  close(fd);
}

// Root passes every permission check, so only the store's own ownership
// check can refuse another user's object here; run as that other user, the
// open itself would fail and prove nothing about the check.
TEST_F(StoreTest, ObjectOfAnotherUserIsRefusedAndNeverUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give an object to another user";
  int fd = MakeObject(0600);
  ASSERT_EQ(fchown(fd, 65534, 65534), 0);
  std::string error;
  EXPECT_EQ(AttachStore(&error), LEXPOOL_STORE_ERR_UNSAFE);
  EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
  ExpectObjectUntouched(fd);
  close(fd);
}

// Run as nobody, with the kernel letting it open (and so read and change) an
// object that another user laid in its name: only the store's checks stop it.
TEST_F(StoreTest, UnprivilegedProgramRefusesAnObjectLaidInItsNameByAnotherUser) {
  if (!quill::testing::CanRunUnprivileged()) GTEST_SKIP() << "needs root and setpriv";
  // A copy of the peer in a folder that nobody may enter, wherever the build lies.
  quill::testing::TempFolder folder("store-peer");
  std::string peer_copy = quill::testing::MakeRunnableCopy(STORE_PEER, folder.path(), "store_peer");
  std::string name = "/quillaret-65534-" + suite_ + ".store";
  int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fchmod(fd, 0666), 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kStoreSize)), 0);
  Env env = quill::testing::UnprivilegedEnv(folder.path());
  env["QUILLARET_SUITE"] = suite_;
  std::vector<std::string> argv = quill::testing::AsUnprivileged({peer_copy, "attach", "get"});
  Peer peer(argv[0], {argv.begin() + 1, argv.end()}, env);
  std::string out;
  EXPECT_EQ(peer.Finish(&out), 70) << out;
  EXPECT_EQ(out.rfind("attach=2 ", 0), 0u) << out;
  EXPECT_NE(out.find("belongs to another user (uid 0)"), std::string::npos) << out;
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_size, static_cast<off_t>(kStoreSize));
  close(fd);
  shm_unlink(name.c_str());
}

TEST_F(StoreTest, ProcessWhoseStoreAddressIsTakenFailsToAttach) {
  void* taken = mmap(reinterpret_cast<void*>(kStoreAddress), 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  ASSERT_EQ(taken, reinterpret_cast<void*>(kStoreAddress));
  std::string error;
  EXPECT_EQ(AttachStore(&error), LEXPOOL_STORE_ERR_ADDRESS);
  EXPECT_NE(error.find("0x7e9000000000"), std::string::npos) << error;
  munmap(taken, 4096);
  EXPECT_EQ(AttachStore(&error), LEXPOOL_STORE_OK) << error;
}

TEST_F(StoreTest, FallbackRuntimeFolderWorksWithoutXdgRuntimeDir) {
  Env no_xdg{{"XDG_RUNTIME_DIR", std::nullopt}};
  const std::string fallback = "/tmp/quillaret-" + std::to_string(geteuid());
  const bool was_there = fs::exists(fallback);
  auto first = Start({"set", "5", "hold"}, no_xdg);
  ASSERT_EQ(first->ReadLine(), "ready");
  EXPECT_EQ(Run({"get"}, no_xdg), "value=5 text=fresh gen=1\n");
  std::string users = "/tmp/quillaret-" + std::to_string(geteuid()) + "/" + suite_ + ".store-users.lock";
  EXPECT_TRUE(fs::exists(users)) << users;
  EXPECT_EQ(first->Finish(nullptr), 0);
  fs::remove(users);
  fs::remove(fallback + "/" + suite_ + ".store-create.lock");
  if (!was_there) rmdir(fallback.c_str());  // only while still empty: another program may use it now
}

TEST_F(StoreTest, RuntimeFolderOpenToOthersIsRefused) {
  fs::path dir = fs::temp_directory_path() / ("storetest-xdg-" + std::to_string(getpid()));
  fs::create_directories(dir / "quillaret");
  fs::permissions(dir / "quillaret", fs::perms(0755));
  std::string out = Run({"attach"}, {{"XDG_RUNTIME_DIR", dir.string()}});
  EXPECT_EQ(out.rfind("attach=1 ", 0), 0u) << out;
  EXPECT_NE(out.find("0700"), std::string::npos) << out;
  EXPECT_FALSE(ObjectExists());
  fs::remove_all(dir);
}

// Two runtime folders mean two sets of locks over one object: a program
// that sees its own folder's locks unheld must not wipe a store that is held
// through the other.
TEST_F(StoreTest, StoreHeldThroughAnotherRuntimeFolderIsNotWiped) {
  fs::path base = fs::temp_directory_path() / ("storetest-two-" + std::to_string(getpid()));
  fs::create_directories(base / "a");
  fs::create_directories(base / "b");
  Env in_a{{"XDG_RUNTIME_DIR", (base / "a").string()}};
  Env in_b{{"XDG_RUNTIME_DIR", (base / "b").string()}};
  auto holder = Start({"set", "5", "hold"}, in_a);
  ASSERT_EQ(holder->ReadLine(), "ready");
  std::string out = Run({"attach"}, in_b);
  EXPECT_EQ(out.rfind("attach=6 ", 0), 0u) << out;
  EXPECT_NE(out.find((base / "a").string()), std::string::npos) << out;
  EXPECT_EQ(Run({"get"}, in_a), "value=5 text=fresh gen=1\n");
  // Once its holders have crashed, the store is free to start again.
  holder->Kill(SIGKILL);
  holder->Wait();
  EXPECT_EQ(Run({"get"}, in_b), "value=0 text=fresh gen=1\n");
  fs::remove_all(base);
}

// However many blocks are freed after it, a freed block is not given out
// again before it has waited its time; then it is.
TEST_F(StoreTest, FreedBlockIsNotReusedBeforeItsTimeWhateverTheRateOfFrees) {
  auto start = std::chrono::steady_clock::now();
  char* kept;
  {
    StoreGuard g;
    kept = StoreStrDup("still readable");
    ASSERT_NE(kept, nullptr);
    StoreFree(kept);
    StoreFree(kept);  // a second free of the same block is ignored
    for (int i = 0; i < 20000; ++i) {
      char* other = StoreStrDup("other block!!");
      ASSERT_NE(other, nullptr);
      if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(LEXPOOL_STORE_FREE_DELAY_MS)) {
        ASSERT_NE(other, kept) << "a freed block was given out again after " << i << " frees";
      }
      StoreFree(other);
    }
    EXPECT_STREQ(kept, "still readable");
    EXPECT_GE(StoreTestPendingFrees(), 1u);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(LEXPOOL_STORE_FREE_DELAY_MS + 100));
  StoreGuard g;
  bool reused = false;
  for (int i = 0; i < 30000 && !reused; ++i) reused = StoreStrDup("reused block!") == kept;
  EXPECT_TRUE(reused) << "a block whose time is up is given out again";
  EXPECT_TRUE(CheckStoreHeap({g.Root()}).empty());
}

TEST_F(StoreTest, FullHeapAnswersNullptrAndTheStoreStaysUsable) {
  constexpr std::size_t kBlock = (8u << 20) - 64;  // with its header, one size class
  std::vector<void*> blocks;
  {
    StoreGuard g;
    RootOf(g)->value = 3;
    for (void* p; (p = StoreAlloc(kBlock)) != nullptr;) {
      blocks.push_back(p);
      ASSERT_LT(blocks.size(), kStoreSize / kBlock) << "more than the store can hold";
    }
    EXPECT_GE(blocks.size(), kStoreSize / kBlock - 2);
    EXPECT_EQ(StoreAlloc(kStoreSize), nullptr);
  }
  // Another program still reads and writes its settings.
  EXPECT_EQ(Run({"get", "set", "4"}), "value=3 text=fresh gen=1\n");
  StoreGuard g;
  EXPECT_EQ(RootOf(g)->value, 4);
  for (void* p : blocks) StoreFree(p);
  // The freed blocks wait their time even on a full heap; then they serve.
  std::this_thread::sleep_for(std::chrono::milliseconds(LEXPOOL_STORE_FREE_DELAY_MS + 100));
  EXPECT_NE(StoreAlloc(kBlock), nullptr);
}

}  // namespace
}  // namespace quill::lexpool::test
