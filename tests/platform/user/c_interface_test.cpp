/*
 * Tests the C interface from three sides: the header's numbers and packing, the names the shared
 * library exports, and a C program exchanging messages with this process. The peer tests run once
 * for each mode of that program, in a suite both processes share through the environment. The peer
 * announces its handle in a ready file and logs what it receives, and the log is compared with
 * what was sent. Its own post back to this process reaches the handler here only through Dispatch.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/user/HandleRegistry.h"
#include "platform/user/Messages.h"
#include "platform/user/PeerHarness.h"
#include "quill_user.h"

using namespace quill::user;
using namespace std::chrono_literals;

namespace {

class CInterfaceTest : public quill::testing::SuiteFixture,
                       public ::testing::WithParamInterface<const char*> {};

TEST(CInterfaceHeader, MessageNumbersAndLParamPacking) {
  EXPECT_EQ(WM_RESTORECONTROLLER, 1024u);
  EXPECT_EQ(WM_TOOLCOMMAND, 1025u);
  EXPECT_EQ(WM_FORMULAENTERED, 1283u);
  // The sender goes in the low word and the tool id above it: 9 << 16 is 0x00090000, plus 0xBEEF.
  uint32_t l = quill_tool_lparam(0xBEEF, 9);
  EXPECT_EQ(l, 0x0009BEEFu);
  EXPECT_EQ(quill_lparam_sender_wnd(l), 0xBEEF);
  EXPECT_EQ(quill_lparam_tool_id(l), 9);
  EXPECT_EQ(quill_lparam_tool_id(0xFF05FFFFu), 5);  // the tool id is the high word's low byte
}

// The shared library gives its C names and hides the C++ inside.
TEST(CInterfaceLibrary, ExportsOnlyTheCNames) {
  // RTLD_NOW makes a missing dependency fail here and not at a first call; RTLD_LOCAL keeps the
  // library's names from mixing with those of the test program.
  void* lib = dlopen(QUILL_USER_SHARED, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"quill_user_register", "quill_user_unregister", "quill_user_is_window", "quill_user_post",
                           "quill_user_send", "quill_user_fd", "quill_user_receive", "quill_user_reply",
                           "quill_user_dispatch", "quill_user_bring_to_top", "quill_user_restore", "quill_user_move",
                           "quill_user_is_iconic"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  EXPECT_EQ(dlsym(lib, "_ZN5quill4user11IsOwnWindowEt"), nullptr);  // quill::user::IsOwnWindow
  dlclose(lib);
}

// A C program posts, sends and answers through libquill_user.so, with a
// handler or reading its messages itself.
TEST_P(CInterfaceTest, CProgramTalksToUs) {
  std::vector<Message> got;
  Hwnd me = RegisterWindow([&](const Message& m) {
    got.push_back(m);
    return 0;
  });
  ASSERT_NE(me, 0);
  std::string log = dir_ + "/c.log";
  pid_t pid = Spawn({QUILL_USER_C_PEER, log, GetParam()});
  Hwnd peer = 0;
  // Up to about 10 s, in steps of 5 ms.
  for (int i = 0; i < 2000 && peer == 0; ++i) {
    std::ifstream in(log + ".ready");
    unsigned h = 0;
    if (in >> h) peer = static_cast<Hwnd>(h);
    else std::this_thread::sleep_for(5ms);
  }
  ASSERT_NE(peer, 0);
  EXPECT_TRUE(IsWindow(peer));
  ASSERT_TRUE(PostMessage(peer, 1025, 262, (3u << 16) | me));
  // Message 100 makes the peer post WM_TOOLCOMMAND with code 500 back to this window, as tool 5.
  ASSERT_TRUE(PostMessage(peer, 100, 500, me));
  // The send doubles as a barrier: its answer, 41 + 1, comes after the two earlier posts were
  // handled, so the log can be compared below without waiting.
  SendResult r = SendMessage(peer, 7, 41, 0, 5000ms);
  ASSERT_TRUE(r.answered());
  EXPECT_EQ(r.result, 42);
  // The peer's post waits in the queue until Dispatch runs the handler.
  for (int i = 0; i < 500 && got.empty(); ++i) {
    Dispatch();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, 1025);
  EXPECT_EQ(got[0].wParam, 500);
  // Tool 5 over the peer's handle: for handle 2 this would be 0x00050002.
  EXPECT_EQ(got[0].lParam, (5u << 16) | peer);
  EXPECT_EQ(got[0].sender, peer);
  EXPECT_EQ(got[0].pid, pid);
  std::vector<std::string> want = {"msg 1025 262 " + std::to_string((3u << 16) | me) + " " + std::to_string(me) + " posted",
                                   "msg 100 500 " + std::to_string(me) + " " + std::to_string(me) + " posted",
                                   "msg 7 41 0 " + std::to_string(me) + " sent"};
  EXPECT_EQ(Lines(log), want);
  // Message 1 makes the peer leave its loop, unregister its window and return 0.
  ASSERT_TRUE(PostMessage(peer, 1, 0, 0));
  EXPECT_EQ(Wait(pid), 0);
  EXPECT_FALSE(IsWindow(peer));
  UnregisterWindow(me);
}

// A stop signal ends a C program that left it at its default, and its
// window's endpoint goes with it.
TEST_P(CInterfaceTest, AStopSignalTakesTheWindowAway) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    // A log for each signal, so that the ready file of an earlier round cannot supply a dead
    // handle.
    std::string log = dir_ + "/c" + std::to_string(sig) + ".log";
    pid_t pid = Spawn({QUILL_USER_C_PEER, log, GetParam()});
    Hwnd peer = 0;
    for (int i = 0; i < 2000 && peer == 0; ++i) {
      std::ifstream in(log + ".ready");
      unsigned h = 0;
      if (in >> h) peer = static_cast<Hwnd>(h);
      else std::this_thread::sleep_for(5ms);
    }
    ASSERT_NE(peer, 0);
    const std::string endpoint = EndpointPath(peer, nullptr);
    // Checked while the peer lives, or the absence below would prove nothing.
    ASSERT_EQ(access(endpoint.c_str(), F_OK), 0);
    ASSERT_EQ(kill(pid, sig), 0);
    int status = 0;
    // Not Wait, which turns any death by signal into -1; the signal's number is needed here. The
    // pid therefore has to leave children_ by hand.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::erase(children_, pid);
    // The signal itself must end the program: a clean-up followed by a normal exit would not pass.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
    EXPECT_NE(access(endpoint.c_str(), F_OK), 0);
    EXPECT_FALSE(IsWindow(peer));
  }
}

// The values go to the peer as its second argument: handler registers a callback, receive
// registers none and fetches and answers messages itself.
INSTANTIATE_TEST_SUITE_P(Modes, CInterfaceTest, ::testing::Values("handler", "receive"));

}  // namespace
