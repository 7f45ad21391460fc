// The lower-case store helpers of liblexpool.so, as programs outside the
// suite use them: plain data handed to another program by address.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Peer.h"
#include "lexpool_store.h"

namespace quill::lexpool::test {
namespace {

class StoreCTest : public ::testing::Test {
 protected:
  // The suite name joins the process id and the test's name, so tests and parallel runs do not
  // share a store. It is set before the body's first lexpool call, which picks the store by it.
  // The alarm ends the program after 120 seconds if a call blocks.
  void SetUp() override {
    suite_ = std::string("storectest-") + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    setenv("QUILLARET_SUITE", suite_.c_str(), 1);
    alarm(120);
  }
  // Detaches before the name is unlinked; the unlink also clears the object that a test made by
  // hand. Its result is ignored, as the name may already be gone.
  void TearDown() override {
    lexpool_detach();
    shm_unlink(ObjectName().c_str());
    alarm(0);
  }
  // Must spell the name the store itself opens: user 1000 gets "/quillaret-1000-" plus the suite
  // and ".store".
  std::string ObjectName() const { return "/quillaret-" + std::to_string(geteuid()) + "-" + suite_ + ".store"; }
  std::string RunPeer(std::vector<std::string> args) {
    Peer peer(STORE_C_PEER, args, {{"QUILLARET_SUITE", suite_}});
    EXPECT_TRUE(peer.Started());
    std::string out;
    peer.Finish(&out);
    return out;
  }
  std::string suite_;
};

TEST_F(StoreCTest, BlockAllocatedByOneProgramIsReadByAnotherAtTheSameAddress) {
  ASSERT_EQ(lexpool_attach(), LEXPOOL_STORE_OK) << lexpool_attach_error();
  EXPECT_EQ(lexpool_attach(), LEXPOOL_STORE_OK) << "attaching again is harmless";
  auto* p = static_cast<char*>(lexpool_store_alloc(64));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(lexpool_in_store(p), 1);
  int local = 0;
  EXPECT_EQ(lexpool_in_store(&local), 0);
  EXPECT_EQ(lexpool_in_store(nullptr), 0);
  std::strcpy(p, "grid headings");
  char addr[32];
  // Hex without a prefix, which the peer reads back with strtoull in base 16.
  std::snprintf(addr, sizeof addr, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  EXPECT_EQ(RunPeer({"read", addr}), "text=grid headings\n");
  lexpool_store_free(p);
  lexpool_store_free(&local);  // not the store's: ignored
  lexpool_store_free(nullptr);
  EXPECT_STREQ(p, "grid headings") << "a freed block is reclaimed late";

  lexpool_detach();
  // Here p is only compared as an address; after the detach it must not be read.
  EXPECT_EQ(lexpool_in_store(p), 0);
  EXPECT_NE(lexpool_store_alloc(8), nullptr) << "the next call attaches again";
}

TEST_F(StoreCTest, RefusedStoreGivesTheReasonAndNoMemory) {
  int fd = shm_open(ObjectName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // The umask can strip bits from the mode given to shm_open, so fchmod sets 0666 exactly.
  ASSERT_EQ(fchmod(fd, 0666), 0);
  EXPECT_EQ(lexpool_attach(), LEXPOOL_STORE_ERR_UNSAFE);
  EXPECT_NE(std::strstr(lexpool_attach_error(), "mode 0666"), nullptr) << lexpool_attach_error();
  EXPECT_EQ(lexpool_store_alloc(16), nullptr);
  std::string out = RunPeer({"attach"});
  EXPECT_EQ(out.rfind("attach=2 ", 0), 0u) << out;
  EXPECT_NE(out.find("refused"), std::string::npos) << out;
  close(fd);
}

}  // namespace
}  // namespace quill::lexpool::test
