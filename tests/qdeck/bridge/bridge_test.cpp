// The 32-bit bridge over our stand-in thunks and libraries: the
// declarations, the masks and limits, the table's growth, calls through
// good and failed ids, the window-handle conversion, the clean-up, and the
// start-up's finding.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "base/Genutils.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/user/Messages.h"
#include "qdeck/bridge/Call32.h"
#include "qdeck/bridge/Call32Functions.h"
#include "qdeck/bridge/Thunks.h"
#include "qdeck/messages/Message.h"
#include "testsupport/Env.h"
#include "testsupport/TempFolder.h"

namespace quill::qdeck {
namespace {

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge::ResetStandIn();
    InitCall32();
    sysinfo::ResetToDefaults();
    msg::SetMessageSink([this](const msg::Message& m) {
      shown_.push_back(m);
      // A box with no scripted answer gets Yes, which lets the call go on; No would end the test
      // program.
      msg::TModalResult r = answers_.empty() ? msg::TModalResult::Yes : answers_.front();
      if (!answers_.empty()) answers_.pop_front();
      return r;
    });
  }
  void TearDown() override {
    FreeDeclared32Libraries();
    InitCall32();
    bridge::ResetStandIn();
    // The sink captures this fixture, so it is removed before the fixture is destroyed.
    msg::SetMessageSink({});
    sysinfo::ResetToDefaults();
  }

  // Position of a name in the declaration list, or -1. It equals the function's place in the call
  // table only when every declaration succeeded, since a failed one takes no place there.
  static int32_t Index(const char* name) {
    auto list = Declared32Functions();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!std::strcmp(list[i].Name, name)) return static_cast<int32_t>(i);
    return -1;
  }

  std::vector<msg::Message> shown_;
  std::deque<msg::TModalResult> answers_;
};

TEST_F(BridgeTest, EveryDeclarationSucceedsInItsOrder) {
  InitCall32Functions();
  EXPECT_TRUE(Call32Available);
  EXPECT_TRUE(Win32Capable);
  EXPECT_TRUE(Win32CapableCopy);
  EXPECT_FALSE(DeclareFailed);
  ASSERT_EQ(Declared32Functions().size(), 53u);
  for (int32_t i = 0; i < 53; ++i) EXPECT_EQ(Declared32Id(static_cast<std::size_t>(i)), i);
  EXPECT_EQ(Call32Count, 53);
  // The table grows in steps of ten, so 53 entries need room for 60.
  EXPECT_EQ(Call32Capacity, 60);
  // Each declaration loads its library once more (kernel32 once more while
  // the thunks are set up, freed again at once); nothing else is freed.
  const struct {
    const char* library;
    int declared;
  } libraries[] = {{"kernel32", 41}, {"user32", 5}, {"gdi32", 4}, {"shell32", 2}, {"comdlg32", 1}};
  for (const auto& l : libraries) {
    // The set-up adds one load and one free to kernel32, making 42 loads for its 41 functions.
    // Over the five libraries that is 54 loads less 1 free, which leaves the 53 modules checked
    // below.
    const int setup = std::string(l.library) == "kernel32" ? 1 : 0;
    EXPECT_EQ(bridge::LibraryLoads(l.library), l.declared + setup) << l.library;
    EXPECT_EQ(bridge::LibraryFrees(l.library), setup) << l.library;
  }
  EXPECT_EQ(bridge::LoadedModules(), 53);
  // The masks of a few: bit 0 is the last parameter.
  const TCall32Entry* t = Call32Table();
  // ShellExecute has six parameters, so its first is bit 5: 0x20 marks it as a window, and 0x1E,
  // bits 1 to 4, marks the next four as pointers. In CreateFile's seven, 0x48 is bits 6 and 3, the
  // first and the fourth.
  const struct {
    const char* name;
    uintptr_t pointers, windows, count;
  } masks[] = {{"GetEnvironmentVariable", 6, 0, 3}, {"ReleaseDC", 0, 2, 2}, {"GetLastError", 0, 0, 0},
               {"ShellExecute", 0x1E, 0x20, 6},     {"CreateFile", 0x48, 0, 7}};
  for (const auto& m : masks) {
    const TCall32Entry& e = t[Index(m.name)];
    EXPECT_EQ(e.PointerMask, m.pointers) << m.name;
    EXPECT_EQ(e.WindowMask, m.windows) << m.name;
    EXPECT_EQ(e.ParamCount, m.count) << m.name;
    EXPECT_NE(e.Proc, 0u) << m.name;
  }
}

// A failed declaration returns -(1 + number of parameters), so a later call can still tell how
// many arguments to remove: -3 means two of them, -4 three.
TEST_F(BridgeTest, AMissingNameOrThunkFailsWithItsNegativeId) {
  const struct {
    const char* library;  // null: a thunk of the 16-bit KERNEL
    const char* removed;
    const char* function;  // the declaration that fails; null: every one
    int32_t id;
  } cases[] = {
      {"kernel32", "SetEnvironmentVariableA", "SetEnvironmentVariable", -3},  // found only with "A"
      {"gdi32", "_PolyBezier@12", "PolyBezier", -4},                          // only under its decorated name
      {"kernel32", "GlobalMemoryStatus", "GlobalMemoryStatus", -2},
      {"kernel32", "GetLastError", nullptr, 0},  // the thunks' proof is missing
      {nullptr, "CALLPROC32W", nullptr, 0},
      {nullptr, "GETPROCADDRESS32W", nullptr, 0},
  };
  for (const auto& c : cases) {
    FreeDeclared32Libraries();
    InitCall32();
    bridge::ResetStandIn();
    if (c.library)
      bridge::RemoveExport(c.library, c.removed);
    else
      bridge::RemoveThunk(c.removed);
    InitCall32Functions();
    EXPECT_FALSE(Call32Available) << c.removed;
    EXPECT_FALSE(Win32Capable) << c.removed;
    EXPECT_TRUE(DeclareFailed) << c.removed;
    if (c.function) {
      EXPECT_EQ(Declared32IdOf(c.function), c.id) << c.removed;
      // The others still succeed, in order, without a gap.
      EXPECT_EQ(Call32Count, 52) << c.removed;
      // Counts successes alone. Functions declared after the failed one get an id one lower than
      // their position in the list, so ids must be looked up and not assumed equal to positions.
      int32_t next = 0;
      for (std::size_t i = 0; i < 53; ++i) {
        if (std::strcmp(Declared32Functions()[i].Name, c.function) != 0) {
          EXPECT_EQ(Declared32Id(i), next++);
        }
      }
      EXPECT_EQ(bridge::LoadedModules(), 52) << c.removed;  // the failed one's library freed again
    } else {
      EXPECT_EQ(Call32Count, 0) << c.removed;
      // With the thunks unusable every declaration fails, each with the negative id for its own
      // parameter count.
      for (std::size_t i = 0; i < 53; ++i)
        EXPECT_EQ(Declared32Id(i), -(1 + static_cast<int32_t>(std::strlen(Declared32Functions()[i].Params))));
      EXPECT_EQ(bridge::LoadedModules(), 0) << c.removed;
    }
  }
}

TEST_F(BridgeTest, ParameterLettersAndLibraries) {
  // One letter above the limit: 32 parameters are accepted, 33 give -34.
  const std::string letters33(33, 'i');
  const struct {
    const char* name;
    const char* module;
    std::string params;
    bool ok;
  } cases[] = {
      {"GetLastError", "kernel32", "", true},        {"GetTempPath", "kernel32", "ip", true},
      {"GetTempPath", "kernel32", std::string(32, 'i'), true},
      {"GetTempPath", "kernel32", letters33, false}, {"GetTempPath", "kernel32", "px", false},
      {"GetTempPath", "nosuch32", "ip", false},      {"NoSuchFunction", "user32", "ii", false},
      {"GetShortPathName", "KERNEL32", "ppi", true},
  };
  for (const auto& c : cases) {
    // A successful declaration returns the count from before the call as its id; a failed one
    // leaves the count alone.
    const int32_t before = Call32Count;
    const int32_t id = Declare32BitFunction(c.name, c.module, c.params.c_str());
    if (c.ok) {
      EXPECT_EQ(id, before) << c.name << "/" << c.params;
    } else {
      EXPECT_EQ(id, -(1 + static_cast<int32_t>(c.params.size()))) << c.name << "/" << c.params;
      EXPECT_EQ(Call32Count, before);
    }
  }
  // A failed declaration stays on record through later successes.
  EXPECT_TRUE(DeclareFailed);
  // Both user32 loads and frees must balance: the unknown function's library was loaded for the
  // search and released when the name was not found.
  EXPECT_EQ(bridge::LibraryLoads("user32"), bridge::LibraryFrees("user32"));
}

TEST_F(BridgeTest, TheTableGrowsByTen) {
  for (int32_t i = 0; i < 21; ++i) {
    EXPECT_EQ(Declare32BitFunction("GetFileSize", "kernel32", "ip"), i);
    // Room is added only when an entry no longer fits: index 9 still has a capacity of 10, index
    // 10 makes it 20 and index 20 makes it 30.
    EXPECT_EQ(Call32Capacity, (i / 10 + 1) * 10) << i;
  }
  EXPECT_FALSE(DeclareFailed);
}

TEST_F(BridgeTest, CallsRemoveTheirArguments) {
  InitCall32Functions();
  ASSERT_TRUE(Call32Available);
  // If a call removed one word too many, this marker would be gone; if one too few, something
  // would remain above it.
  constexpr uintptr_t kBelow = 0xABCD;  // the caller's own word under the arguments
  // A declared call: GetDriveType is not implemented here; it answers 0 and
  // sets the last error, which GetLastError answers.
  Call32Stack stack{kBelow, reinterpret_cast<uintptr_t>("C:\\"), static_cast<uintptr_t>(Declared32IdOf("GetDriveType"))};
  EXPECT_EQ(Call32BitFunction(stack), 0u);
  EXPECT_EQ(stack, Call32Stack{kBelow});
  // Takes no arguments and answers the error left by the previous call, so no other call may come
  // between.
  EXPECT_EQ(Call32(Declared32IdOf("GetLastError"), {}), bridge::kErrorCallNotImplemented);
  EXPECT_TRUE(shown_.empty());
  // Failed ids: the box, then 0 with the id and its arguments removed.
  const struct {
    int32_t id;
    // The argument count follows from the id: -3 stands for two arguments, -1 for none.
    std::size_t args;
  } failed[] = {{-3, 2}, {-1, 0}};
  for (const auto& f : failed) {
    Call32Stack s{kBelow};
    for (std::size_t i = 0; i < f.args; ++i) s.push_back(100 + i);
    // The cast through the signed pointer-sized type extends the sign, so a negative id stays
    // negative when read back from the unsigned word.
    s.push_back(static_cast<uintptr_t>(static_cast<intptr_t>(f.id)));
    EXPECT_EQ(Call32BitFunction(s), 0u) << f.id;
    EXPECT_EQ(s, Call32Stack{kBelow}) << f.id;
  }
  // An id no declaration gave: the box, and only the id goes.
  Call32Stack unknown{kBelow, 5, 53};
  EXPECT_EQ(Call32BitFunction(unknown), 0u);
  EXPECT_EQ(unknown, (Call32Stack{kBelow, 5}));
  // Two failed ids and one unknown id make three boxes; the successful calls made none.
  ASSERT_EQ(shown_.size(), 3u);
  for (const msg::Message& m : shown_) {
    EXPECT_EQ(m.Text, "Error calling 32 bit function, continue?");
    EXPECT_EQ(m.Caption, "Call32");
    EXPECT_EQ(m.Type, msg::TMsgDlgType::Confirmation);
    EXPECT_EQ(m.Buttons, msg::mbYes | msg::mbNo);
    EXPECT_EQ(m.HelpContext, 0);
  }
}

TEST_F(BridgeTest, NoEndsTheProgramWithStatusOne) {
  // The threadsafe style runs the test binary anew for the child process instead of continuing in
  // a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child answers No and calls through a failed id with one argument. The exit with 0 is
  // reached only if No did not end the program, and then the status does not match.
  EXPECT_EXIT(
      {
        answers_.push_back(msg::TModalResult::No);
        Call32(-2, {7});
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(BridgeTest, GlobalMemoryStatusFillsItsRecord) {
  InitCall32Functions();
  const struct {
    // The second amount, 5 GB or 5,368,709,120 bytes, does not fit in 32 bits, so the field must
    // hold the highest value and not the remainder of the division by 2^32.
    uint64_t free;
    uint32_t avail;
  } cases[] = {{3500000, 3500000}, {5ull << 30, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    sysinfo::SetFreeMemoryBytes(c.free);
    TMemoryStatus status{};
    status.dwLength = 32;
    GlobalMemoryStatus32(status);
    uint32_t at12 = 0;
    // Read by byte offset and not by field name, so the test also fixes the record's layout: the
    // available physical memory is the fourth 32-bit field, after three of 4 bytes.
    std::memcpy(&at12, reinterpret_cast<const char*>(&status) + 12, 4);
    EXPECT_EQ(at12, c.avail);
    EXPECT_EQ(status.dwLength, 32u);
  }
  EXPECT_EQ(bridge::MemoryStatusCalls(), 2);
}

TEST_F(BridgeTest, WindowHandlesStayTheSameAndTheCaptureGoesBack) {
  testing::TempFolder dir("bridge");
  testing::EnvGuard runtime("XDG_RUNTIME_DIR", nullptr), suite("QUILLARET_SUITE", nullptr);
  testing::UseOwnRuntime(dir.path(), "bridge-" + std::to_string(getpid()));
  InitCall32Functions();
  const user::Hwnd live = user::RegisterWindow([](const user::Message&) { return 0; });
  ASSERT_NE(live, 0);
  const user::Hwnd other = user::RegisterWindow([](const user::Message&) { return 0; });
  const user::Hwnd gone = user::RegisterWindow([](const user::Message&) { return 0; });
  user::UnregisterWindow(gone);
  // No window, a live one, a value with a bit above the lower 16, and a window already
  // unregistered: all four must come through unchanged.
  const struct {
    uintptr_t in, out;
  } cases[] = {{0, 0}, {live, live}, {0x10000u | live, 0x10000u | live}, {gone, gone}};
  // Run once without a capture and once with another window holding it, since the conversion must
  // leave the capture as it found it in both situations.
  for (uint16_t capture : {uint16_t{0}, uint16_t(other)}) {
    bridge::SetCapture16(capture);
    for (const auto& c : cases) {
      uintptr_t arg = c.in;
      WindowHandleTo32(arg);
      EXPECT_EQ(arg, c.out) << c.in;
      EXPECT_EQ(bridge::GetCapture16(), capture);
    }
  }
  // GetCapture is looked up once.
  EXPECT_EQ(bridge::LibraryLoads("user32"), 5 + 1);
  user::UnregisterWindow(live);
  user::UnregisterWindow(other);
}

TEST_F(BridgeTest, ExitFreesEveryLibraryLastToFirst) {
  InitCall32Functions();
  // The set-up already freed one module; the order is checked from behind that entry.
  const std::size_t setup_frees = bridge::FreedModules().size();
  FreeDeclared32Libraries();
  EXPECT_EQ(bridge::LoadedModules(), 0);
  EXPECT_EQ(Call32Count, 0);
  EXPECT_EQ(Call32Capacity, 0);
  EXPECT_EQ(Call32Table(), nullptr);
  const std::vector<uint32_t> freed = bridge::FreedModules();
  ASSERT_EQ(freed.size(), setup_frees + 53);
  // The handles of the modules must fall from one free to the next, the reverse of the order of
  // loading. The index starts one later because each is compared with its predecessor.
  for (std::size_t i = setup_frees + 1; i < freed.size(); ++i) EXPECT_GT(freed[i - 1], freed[i]);
}

TEST_F(BridgeTest, AnOlderWindowsDeclaresNothing) {
  // The low byte is the major version and the next one the minor: 0x03 and 0x0A read 3.10.
  sysinfo::SetVersion(0x07000A03);  // 3.10
  InitCall32Functions();
  EXPECT_FALSE(Call32Available);
  EXPECT_FALSE(Win32Capable);
  EXPECT_FALSE(Win32CapableCopy);
  EXPECT_EQ(Call32Count, 0);
  // The version is judged before the thunks are set up, so not even the set-up's load of kernel32
  // takes place.
  EXPECT_EQ(bridge::LibraryLoads("kernel32"), 0);
}

}  // namespace
}  // namespace quill::qdeck
