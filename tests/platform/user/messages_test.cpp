#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <thread>

#include "platform/runtime/RuntimeDir.h"
#include "platform/user/Messages.h"
#include "platform/user/Packet.h"
#include "platform/user/PeerHarness.h"

using namespace quill::user;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

class MessagesTest : public quill::testing::SuiteFixture {
 protected:
  void TearDown() override {
    for (Hwnd h : own_) UnregisterWindow(h);
    SuiteFixture::TearDown();
  }
  Hwnd Own(Handler handler = nullptr) {
    std::string error;
    Hwnd h = RegisterWindow(std::move(handler), &error);
    EXPECT_NE(h, 0) << error;
    own_.push_back(h);
    return h;
  }
  // Every message posted to the peer before has been handled once this returns.
  void Flush(const Peer& p) {
    SendResult r = SendMessage(p.hwnd, 2, 0, 0, 5000ms);
    ASSERT_TRUE(r.answered());
    EXPECT_EQ(r.result, 1);
  }
  std::string Line(uint16_t msg, uint16_t w, uint32_t l, Hwnd sender, bool sent) {
    return "msg " + std::to_string(msg) + " " + std::to_string(w) + " " + std::to_string(l) + " " +
           std::to_string(sender) + " " + (sent ? "sent " : "posted ") + std::to_string(getpid());
  }
  static void RawSend(const std::string& path, const void* data, size_t size) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int s = socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_EQ(sendto(s, data, size, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr), static_cast<ssize_t>(size))
        << std::strerror(errno);
    close(s);
  }
  std::vector<Hwnd> own_;
};

TEST_F(MessagesTest, PostedCommandsArriveInOrderWithSenderAndPid) {
  Hwnd me = Own();
  Peer p = StartPeer("tool", "answer");
  uint32_t lparam = (3u << 16) | me;
  for (uint16_t code : {262, 300, 1238}) EXPECT_TRUE(PostMessage(p.hwnd, WM_USER + 1, code, lparam));
  Flush(p);
  std::vector<std::string> want = {Line(1025, 262, lparam, me, false), Line(1025, 300, lparam, me, false),
                                   Line(1025, 1238, lparam, me, false), Line(2, 0, 0, me, true)};
  EXPECT_EQ(Lines(p.log), want);
}

TEST_F(MessagesTest, SendMessageAnswersTimesOutOrGivesUp) {
  Own();
  Peer answer = StartPeer("answer", "answer");
  Peer hang = StartPeer("hang", "hang");
  Peer die = StartPeer("die", "die");

  SendResult r = SendMessage(answer.hwnd, 500, 41, 0, 5000ms);
  EXPECT_EQ(r.status, SendStatus::kAnswered);
  EXPECT_EQ(r.result, 42);

  auto t0 = Clock::now();
  r = SendMessage(hang.hwnd, 500, 1, 0, 300ms);
  auto took = Clock::now() - t0;
  EXPECT_EQ(r.status, SendStatus::kTimedOut);
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 3000ms);

  t0 = Clock::now();
  r = SendMessage(die.hwnd, 500, 1, 0, 20000ms);
  took = Clock::now() - t0;
  EXPECT_EQ(r.status, SendStatus::kGone);
  EXPECT_LT(took, 3000ms);
  EXPECT_EQ(Wait(die.pid), 7);  // it died in the handler, so it got the message
}

TEST_F(MessagesTest, TwoProgramsSendingToEachOtherGoOn) {
  Peer p = StartPeer("tool", "answer");
  int nested_answer = -1;
  Hwnd me = Own([&](const Message& m) -> int32_t {
    if (m.msg == 2000) {
      // Sent back while the peer waits for us: it must serve this meanwhile.
      SendResult r = SendMessage(p.hwnd, 2002, 7, 0, 5000ms);
      nested_answer = r.answered() ? r.result : -1;
      return 99;
    }
    return 0;
  });
  // The peer sends 2000 to us while we send 2001 to it.
  ASSERT_TRUE(PostMessage(p.hwnd, 105, 2000, me));
  auto t0 = Clock::now();
  SendResult r = SendMessage(p.hwnd, 2001, 5, 0, 5000ms);
  EXPECT_LT(Clock::now() - t0, 3000ms);
  ASSERT_TRUE(r.answered());
  EXPECT_EQ(r.result, 6);
  EXPECT_EQ(nested_answer, 8);
  auto lines = WaitLines(p.log, 4);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "answer 0 99"), lines.end()) << ::testing::PrintToString(lines);
}

TEST_F(MessagesTest, PostsArrivingDuringSendMessageWaitForDispatchInOrder) {
  Peer p = StartPeer("tool", "answer");
  std::vector<uint16_t> got;
  Hwnd me = Own([&](const Message& m) {
    got.push_back(m.msg);
    return 0;
  });
  // The peer posts 21, 22, 23 to us before it answers.
  SendResult r = SendMessage(p.hwnd, 106, 0, me, 5000ms);
  ASSERT_TRUE(r.answered());
  EXPECT_TRUE(got.empty());
  pollfd pfd{EventFd(), POLLIN, 0};
  EXPECT_EQ(poll(&pfd, 1, 0), 1);  // they wait, and the descriptor says so
  EXPECT_EQ(Dispatch(), 3);
  EXPECT_EQ(got, (std::vector<uint16_t>{21, 22, 23}));
  EXPECT_EQ(poll(&pfd, 1, 0), 0);
}

TEST_F(MessagesTest, KilledProgramsHandleIsNotLiveNorGivenOut) {
  Peer p = StartPeer("tool", "answer");
  EXPECT_TRUE(IsWindow(p.hwnd));
  EXPECT_TRUE(ProcessHasWindow(p.pid));
  EXPECT_EQ(HandleOwner(p.hwnd), p.pid);
  kill(p.pid, SIGKILL);
  Wait(p.pid);
  std::string path = EndpointPath(p.hwnd, nullptr);
  EXPECT_TRUE(std::filesystem::exists(path));  // the killed program's socket file stays behind
  EXPECT_FALSE(ProcessHasWindow(p.pid));
  EXPECT_FALSE(std::filesystem::exists(path));  // until the window table finds its owner dead
  EXPECT_FALSE(IsWindow(p.hwnd));
  EXPECT_FALSE(PostMessage(p.hwnd, 1025, 262, 0));
  auto t0 = Clock::now();
  EXPECT_EQ(SendMessage(p.hwnd, 1025, 950, 0, 10000ms).status, SendStatus::kGone);
  EXPECT_LT(Clock::now() - t0, 2000ms);
  Hwnd h = Own();
  EXPECT_NE(h, p.hwnd);
  EXPECT_FALSE(IsWindow(p.hwnd));
}

TEST_F(MessagesTest, HandlesCycleSkippingLiveOnes) {
  Peer p = StartPeer("tool", "answer");
  ASSERT_EQ(p.hwnd, 1);  // a new suite starts the cycle at 1
  SetNextHandle(1);
  Hwnd a = Own();
  EXPECT_EQ(a, 2);  // 1 is live
  SetNextHandle(65535);
  EXPECT_EQ(Own(), 65535);
  EXPECT_EQ(Own(), 3);  // wrapped, past 1 (the peer's) and 2 (ours)
  UnregisterWindow(a);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(Own(), 4);  // a freed handle waits for its turn
}

TEST_F(MessagesTest, UnregisteredWindowIsNoWindowWhileItsOwnerLives) {
  Own();
  Peer p = StartPeer("tool", "answer");
  ASSERT_TRUE(PostMessage(p.hwnd, 3, 0, 0));
  auto deadline = Clock::now() + 5s;
  while (IsWindow(p.hwnd) && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(IsWindow(p.hwnd));
  EXPECT_EQ(kill(p.pid, 0), 0);
  EXPECT_EQ(SendMessage(p.hwnd, 2, 0, 0, 5000ms).status, SendStatus::kGone);
}

TEST_F(MessagesTest, ProgramThatEndsGivesItsWindowUp) {
  Own();
  Peer p = StartPeer("tool", "answer");
  std::string path = EndpointPath(p.hwnd, nullptr);
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_TRUE(PostMessage(p.hwnd, 1, 0, 0));
  EXPECT_EQ(Wait(p.pid), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(IsWindow(p.hwnd));
  EXPECT_EQ(HandleOwner(p.hwnd), 0);
}

TEST_F(MessagesTest, SendMessageGivesUpWhenTheWindowClosesWithTheMessageQueued) {
  Own();
  Peer p = StartPeer("tool", "answer");
  ASSERT_TRUE(PostMessage(p.hwnd, 107, 0, 0));  // the peer closes its window in 300 ms
  std::this_thread::sleep_for(100ms);             // it has read 107 and sleeps: ours stays in the socket
  auto t0 = Clock::now();
  EXPECT_EQ(SendMessage(p.hwnd, 2, 0, 0, 20000ms).status, SendStatus::kGone);
  EXPECT_LT(Clock::now() - t0, 3000ms);
  EXPECT_EQ(kill(p.pid, 0), 0);
}

TEST_F(MessagesTest, DatagramFromAnotherUserIsDropped) {
  Own();
  Peer p = StartPeer("tool", "answer");
  Packet pkt = MakePacket(PacketKind::kPost, p.hwnd, 777, 1, 2, 0);
  std::string hex;
  for (size_t i = 0; i < sizeof pkt; ++i) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", reinterpret_cast<unsigned char*>(&pkt)[i]);
    hex += b;
  }
  std::string path = EndpointPath(p.hwnd, nullptr);
  std::string folder = quill::runtime::RuntimeFolder(nullptr);
  // Let the other user reach the socket, as a careless set-up might.
  ASSERT_EQ(chmod(dir_.c_str(), 0711), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  pid_t nobody = Spawn({QUILL_USER_PEER, "-", "rawsend", path, hex}, true);
  int rc = Wait(nobody);
  chmod(folder.c_str(), 0700);
  chmod(dir_.c_str(), 0700);
  ASSERT_EQ(rc, 0) << "the other user could not send";
  RawSend(path, &pkt, sizeof pkt);  // the same datagram from this user is taken
  Flush(p);
  auto lines = Lines(p.log);
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("msg 777 1 2 0 posted ", 0), 0u);
}

TEST_F(MessagesTest, MalformedDatagramsAreDropped) {
  Own();
  Peer p = StartPeer("tool", "answer");
  std::string path = EndpointPath(p.hwnd, nullptr);
  Packet good = MakePacket(PacketKind::kPost, p.hwnd, 778, 0, 0, 0);
  struct Case {
    const char* what;
    void (*spoil)(Packet&);
  } cases[] = {
      {"magic", [](Packet& x) { x.magic ^= 1; }},
      {"version", [](Packet& x) { x.version = 2; }},
      {"kind 0", [](Packet& x) { x.kind = 0; }},
      {"kind 9", [](Packet& x) { x.kind = 9; }},
      {"reply to a window", [](Packet& x) { x.kind = static_cast<uint8_t>(PacketKind::kReply); }},
      {"another window", [](Packet& x) { x.hwnd = static_cast<uint16_t>(x.hwnd + 1); }},
      {"reserved", [](Packet& x) { x.reserved = 1; }},
      {"unknown request", [](Packet& x) { x.kind = static_cast<uint8_t>(PacketKind::kRequest); x.msg = 99; }},
      {"query that is a request", [](Packet& x) { x.kind = static_cast<uint8_t>(PacketKind::kQuery); x.msg = 1; }},
  };
  for (const Case& c : cases) {
    Packet bad = good;
    c.spoil(bad);
    RawSend(path, &bad, sizeof bad);
  }
  char longer[sizeof good + 1] = {};
  std::memcpy(longer, &good, sizeof good);
  RawSend(path, longer, sizeof longer);
  RawSend(path, &good, sizeof good - 1);
  RawSend(path, "", 0);
  {  // a well-formed packet that carries a descriptor
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int s = socket(AF_UNIX, SOCK_DGRAM, 0);
    iovec iov{&good, sizeof good};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr mh{};
    mh.msg_name = &addr;
    mh.msg_namelen = sizeof addr;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    mh.msg_control = control;
    mh.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&mh);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    int fd = s;
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    ASSERT_EQ(sendmsg(s, &mh, 0), static_cast<ssize_t>(sizeof good)) << std::strerror(errno);
    close(s);
  }
  Flush(p);
  RawSend(path, &good, sizeof good);
  Flush(p);
  auto lines = Lines(p.log);
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[1].rfind("msg 778 0 0 0 posted ", 0), 0u);
  EXPECT_EQ(kill(p.pid, 0), 0);
}

TEST_F(MessagesTest, OwnerCarriesOutRequestsOnItsWindow) {
  Own();
  Peer p = StartPeer("tool", "answer");
  EXPECT_FALSE(IsIconic(p.hwnd));
  EXPECT_TRUE(OpenIcon(p.hwnd));
  EXPECT_TRUE(BringWindowToTop(p.hwnd));
  EXPECT_TRUE(MoveWindow(p.hwnd, 1, -2, 300, 200, true));
  EXPECT_TRUE(MoveWindow(p.hwnd, 0, 0, 40000, 5, false));
  EXPECT_TRUE(PostMessage(p.hwnd, 4, 1, 0));
  EXPECT_TRUE(IsIconic(p.hwnd));
  Flush(p);
  auto lines = Lines(p.log);
  ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "op restore");
  EXPECT_EQ(lines[1], "op top");
  EXPECT_EQ(lines[2], "op move 1 -2 300 200 repaint");
  EXPECT_EQ(lines[3], "op move 0 0 32767 5");  // sizes are 16-bit, as the window system's were

  Peer hang = StartPeer("hang", "hang");
  auto t0 = Clock::now();
  EXPECT_FALSE(IsIconic(hang.hwnd, 200ms));
  EXPECT_GE(Clock::now() - t0, 200ms);
  EXPECT_FALSE(IsIconic(0));
  EXPECT_FALSE(BringWindowToTop(0));
}

// A program whose message thread never comes back: its queue takes
// kMaxQueuedMessages posts, then a post answers False.
TEST_F(MessagesTest, PostToAHungWindowFailsOnceItsQueueIsFull) {
  Own();
  Peer hang = StartPeer("hang", "hang");
  std::size_t posted = 0;
  auto t0 = Clock::now();
  while (posted < 100000 && PostMessage(hang.hwnd, 1025, 262, 0)) ++posted;
  EXPECT_GE(posted, kMaxQueuedMessages);
  EXPECT_LT(posted, 100000u);
  EXPECT_LT(Clock::now() - t0, 10s);
}

// The program sleeps 5 s before it reads a message: 10,000 posts go in at
// once and arrive whole, in order.
TEST_F(MessagesTest, TenThousandPostsToASleepingProgramArriveInOrder) {
  Hwnd me = Own();
  Peer p = StartPeer("sleepy", "sleep5");
  constexpr int kPosts = 10000;
  int posted = 0;
  for (int i = 0; i < kPosts; ++i) posted += PostMessage(p.hwnd, 30, static_cast<uint16_t>(i), 0) ? 1 : 0;
  EXPECT_EQ(posted, kPosts);
  SendResult r = SendMessage(p.hwnd, 2, 0, 0, 60000ms);
  ASSERT_TRUE(r.answered());
  std::vector<std::string> want;
  for (int i = 0; i < kPosts; ++i) want.push_back(Line(30, static_cast<uint16_t>(i), 0, me, false));
  want.push_back(Line(2, 0, 0, me, true));
  EXPECT_EQ(Lines(p.log), want);
}

// A stopped program takes nothing: once its socket is full a post answers
// False at once (it used to wait 2 s each); what went in arrives once it
// runs again.
TEST_F(MessagesTest, PostToAStoppedProgramAnswersFalseAtOnce) {
  Hwnd me = Own();
  Peer p = StartPeer("stopped", "answer");
  ASSERT_EQ(kill(p.pid, SIGSTOP), 0);
  std::string state;
  for (int i = 0; i < 500 && state.find(") T") == std::string::npos; ++i) {
    std::this_thread::sleep_for(2ms);
    state = Lines("/proc/" + std::to_string(p.pid) + "/stat").front();
  }
  int posted = 0;
  auto slowest = Clock::duration::zero();
  bool refused = false;
  while (posted < 1000 && !refused) {
    auto t0 = Clock::now();
    refused = !PostMessage(p.hwnd, 31, static_cast<uint16_t>(posted), 0);
    slowest = std::max(slowest, Clock::now() - t0);
    if (!refused) ++posted;
  }
  EXPECT_TRUE(refused);
  EXPECT_LT(slowest, 1000ms) << "a post to a stopped program must not wait";
  std::printf("stopped program: %d posts went in, the slowest post took %.3f ms\n", posted,
              std::chrono::duration<double, std::milli>(slowest).count());
  ASSERT_EQ(kill(p.pid, SIGCONT), 0);
  Flush(p);
  std::vector<std::string> want;
  for (int i = 0; i < posted; ++i) want.push_back(Line(31, static_cast<uint16_t>(i), 0, me, false));
  want.push_back(Line(2, 0, 0, me, true));
  EXPECT_EQ(Lines(p.log), want);
}

}  // namespace

namespace {

// A child made with fork() has the parent's descriptors; it must not take the
// parent's messages, and its own windows are its own.
TEST_F(MessagesTest, ForkedChildNeitherTakesTheParentsMessagesNorSharesItsQueue) {
  int parent_got = 0;
  bool settled = false;
  Hwnd a = Own([&](const Message& m) {
    if (m.msg == 5) ++parent_got;
    if (m.msg == 7) settled = true;
    return 0;
  });
  // The fork waits until the inbox's thread has carried a message, so that it
  // has started and sits idle: the sanitizers' allocator leaves a lock held in
  // the child when another thread of the parent allocates at the fork.
  ASSERT_TRUE(PostMessage(a, 7, 0, 0));
  for (auto end = Clock::now() + 5s; !settled && Clock::now() < end;) {
    pollfd p{EventFd(), POLLIN, 0};
    poll(&p, 1, 20);
    Dispatch();
  }
  ASSERT_TRUE(settled);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    int child_got = 0;
    Hwnd b = RegisterWindow([&](const Message& m) {
      if (m.msg == 6) ++child_got;
      return 0;
    });
    if (b == 0 || IsOwnWindow(a)) _exit(10);
    (void)!write(ready[1], &b, sizeof b);
    // Until its own ten have come (a loaded machine may take its time).
    auto end = Clock::now() + 20s;
    while (child_got < 10 && Clock::now() < end) {
      pollfd p{EventFd(), POLLIN, 0};
      poll(&p, 1, 20);
      Dispatch();
    }
    _exit(child_got == 10 ? 0 : 11);
  }
  children_.push_back(child);
  close(ready[1]);
  Hwnd b = 0;
  ASSERT_EQ(read(ready[0], &b, sizeof b), static_cast<ssize_t>(sizeof b));
  close(ready[0]);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(PostMessage(a, 5, 0, 0));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(PostMessage(b, 6, 0, 0));
  auto end = Clock::now() + 5s;
  while (parent_got < 20 && Clock::now() < end) {
    pollfd p{EventFd(), POLLIN, 0};
    poll(&p, 1, 20);
    Dispatch();
  }
  EXPECT_EQ(parent_got, 20);
  EXPECT_EQ(Wait(child), 0);
}

}  // namespace
