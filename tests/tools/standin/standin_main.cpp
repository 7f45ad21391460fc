// A stand-in for the suite's analysis programs, for tests: an outside
// program on the public interfaces only (lexpool.h, quill_user.h).
//
// It plays the tool its file name says (tallyrex, linescan, salienta,
// cleavon, recaster or recastr, relabeller, glancer; ".exe" and case do not
// matter) or QUILL_STANDIN_TOOL (a name or an id 0..10) says, registers its
// window under that id with SETWND, logs every message to QUILL_STANDIN_LOG
// and clears its registration when it ends. Further settings:
//   QUILL_STANDIN_ON_CLOSE   close (default), ignore, hang or die: the answer
//                            to command 950
//   QUILL_STANDIN_CLOSE_DELAY_MS  with close: answer 950 at once and
//                            deregister and end only after this long
//   QUILL_STANDIN_ANSWER     the result of every sent message (default 0)
//   QUILL_STANDIN_NOTIFY     1: post "started" (500 + id; Glancer 508) to the
//                            Controller after registering and "closed"
//                            (520 + id; Glancer 528) when it ends
//   QUILL_STANDIN_SMALL_BUFFERS, QUILL_STANDIN_READ_BUFFERS: see TextReading.
//   QUILL_STANDIN_FORMULA    "column,kind,value,heading;..." (heading "-":
//                            none): after registering, builds these grid
//                            headings in the store (SETGRIDHEADINGSPTR), sets
//                            QUILL_STANDIN_ROWS rows (SETCURRENTENTRIES) and
//                            posts command 259 to the Controller
//   QUILL_STANDIN_REPEAT     a command code posted to the Controller every
//                            50 ms while it runs
//
// Log lines (name is the tool's file name; time is CLOCK_MONOTONIC):
//   started <name> <hwnd> <pid> id <id> time <t>
//   msg <name> <msg> code <wparam> lparam <lparam> sender <low word>
//       tool <high word's low byte> from <sending window> pid <pid>
//       how posted|sent time <t>
//   close <name> mode close|ignore|hang|die time <t>
//   text <name> <n> size <size> [result ...] name <full name>
//   texts <name> count <n> time <t>
//   formula <name> wparam <w> formula <the stored formula>
//   ended <name> <hwnd> <pid> time <t>
//   failed <name> why <reason>
// After the numbers that follow the name come key-value pairs; "name",
// "why" and "formula" take the rest of the line.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FormulaRequest.h"
#include "StandinLog.h"
#include "TextReading.h"
#include "ToolNames.h"
#include "lexpool.h"
#include "quill_user.h"

namespace {

using standin::LogLine;
using standin::Now;

constexpr uint16_t kCmdChooseTexts = 258;
constexpr uint16_t kCmdAutoProcessTexts = 277;
constexpr uint16_t kCmdCloseTool = 950;
constexpr uint16_t kCmdEnterFormula = 259;
constexpr uint8_t kController = 3;

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

struct Tool {
  standin::ToolIdentity who;
  quill_hwnd hwnd = 0;
  std::string close_mode = "close";
  int32_t answer = 0;
  long close_delay_ms = 0;
  bool notify = false;
  int repeat = -1;  // code posted every 50 ms; -1: none
};

uint16_t StartedCode(int id) { return static_cast<uint16_t>(id == 9 ? 508 : 500 + id); }
uint16_t ClosedCode(int id) { return static_cast<uint16_t>(id == 9 ? 528 : 520 + id); }

void PostToController(const Tool& t, uint16_t code) {
  quill_hwnd controller = GETWND(kController);
  if (controller != 0 && controller != t.hwnd)
    quill_user_post(t.hwnd, controller, WM_TOOLCOMMAND, code, quill_tool_lparam(t.hwnd, static_cast<uint8_t>(t.who.id)));
}

void Notify(const Tool& t, uint16_t code) {
  if (!t.notify) return;
  quill_hwnd controller = GETWND(kController);
  if (controller != 0 && controller != t.hwnd)
    quill_user_post(t.hwnd, controller, WM_TOOLCOMMAND, code, quill_tool_lparam(t.hwnd, static_cast<uint8_t>(t.who.id)));
}

// Deregisters as the real programs do when their main window goes.
[[noreturn]] void End(const Tool& t, const quill_message* pending, int code) {
  Notify(t, ClosedCode(t.who.id));
  SETWND(static_cast<uint8_t>(t.who.id), 0);
  if (pending && pending->sent) quill_user_reply(pending, t.answer);
  quill_user_unregister(t.hwnd);
  LogLine("ended " + t.who.name + " " + std::to_string(t.hwnd) + " " + std::to_string(getpid()) + " time " + Now());
  std::exit(code);
}

void LogMessage(const Tool& t, const quill_message& m) {
  char line[256];
  std::snprintf(line, sizeof line, "msg %s %u code %u lparam %u sender %u tool %u from %u pid %d how %s time %s",
                t.who.name.c_str(), m.msg, m.wparam, m.lparam, quill_lparam_sender_wnd(m.lparam),
                quill_lparam_tool_id(m.lparam), m.sender, static_cast<int>(m.pid), m.sent ? "sent" : "posted",
                Now().c_str());
  LogLine(line);
}

[[noreturn]] void Hang() {
  // Stopped dispatching: nothing is read or answered until the program is killed.
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  for (;;) pause();
}

void Handle(const Tool& t, const quill_message& m) {
  LogMessage(t, m);
  if (m.msg == WM_TOOLCOMMAND && m.wparam == kCmdCloseTool) {
    LogLine("close " + t.who.name + " mode " + t.close_mode + " time " + Now());
    if (t.close_mode == "hang") Hang();
    if (t.close_mode == "die") _exit(1);  // gone without a word: its registration stays behind
    if (t.close_mode == "close" && t.close_delay_ms > 0) {
      if (m.sent) quill_user_reply(&m, t.answer);
      usleep(static_cast<useconds_t>(t.close_delay_ms) * 1000);
      End(t, nullptr, 0);
    }
    if (t.close_mode == "close") End(t, &m, 0);
  } else if (m.msg == WM_FORMULAENTERED) {
    const char* formula = GETPARSEINPUTPCHAR();
    LogLine("formula " + t.who.name + " wparam " + std::to_string(m.wparam) + " formula " + (formula ? formula : ""));
  } else if (m.msg == WM_TOOLCOMMAND && (m.wparam == kCmdChooseTexts || m.wparam == kCmdAutoProcessTexts)) {
    standin::ReadChosenTexts(t.who.name);
  }
  if (m.sent) quill_user_reply(&m, t.answer);
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  standin::OpenLog();
  Tool t;
  const char* setting = std::getenv("QUILL_STANDIN_TOOL");
  t.who = setting && *setting ? standin::ToolFromSetting(setting) : standin::ToolFromFileName(argv[0]);
  if (t.who.id < 0) {
    std::fprintf(stderr, "standin: no tool is named \"%s\"\n", t.who.name.c_str());
    LogLine("failed " + t.who.name + " why unknown tool");
    return 2;
  }
  if (const char* v = std::getenv("QUILL_STANDIN_ON_CLOSE"); v && *v) t.close_mode = v;
  if (t.close_mode != "close" && t.close_mode != "ignore" && t.close_mode != "hang" && t.close_mode != "die") {
    std::fprintf(stderr, "standin: QUILL_STANDIN_ON_CLOSE must be close, ignore, hang or die\n");
    return 2;
  }
  if (const char* v = std::getenv("QUILL_STANDIN_ANSWER"); v && *v) t.answer = static_cast<int32_t>(std::strtol(v, nullptr, 10));
  if (const char* v = std::getenv("QUILL_STANDIN_CLOSE_DELAY_MS"); v && *v) t.close_delay_ms = std::strtol(v, nullptr, 10);
  if (const char* v = std::getenv("QUILL_STANDIN_NOTIFY"); v && *v) t.notify = std::strcmp(v, "0") != 0;
  if (const char* v = std::getenv("QUILL_STANDIN_REPEAT"); v && *v) t.repeat = static_cast<int>(std::strtol(v, nullptr, 10));

  if (lexpool_attach() < 0) {
    std::fprintf(stderr, "standin: %s\n", lexpool_attach_error());
    LogLine("failed " + t.who.name + " why store: " + lexpool_attach_error());
    return 3;
  }
  t.hwnd = quill_user_register(nullptr, nullptr);
  if (t.hwnd == 0) {
    std::fprintf(stderr, "standin: could not register a window\n");
    LogLine("failed " + t.who.name + " why no window");
    return 3;
  }

  struct sigaction sa{};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);

  SETWND(static_cast<uint8_t>(t.who.id), t.hwnd);
  LogLine("started " + t.who.name + " " + std::to_string(t.hwnd) + " " + std::to_string(getpid()) + " id " +
          std::to_string(t.who.id) + " time " + Now());
  Notify(t, StartedCode(t.who.id));
  if (const char* spec = std::getenv("QUILL_STANDIN_FORMULA"); spec && *spec) {
    if (!standin::BuildGridHeadings(spec)) LogLine("failed " + t.who.name + " why grid headings");
    const char* rows = std::getenv("QUILL_STANDIN_ROWS");
    SETCURRENTENTRIES(rows ? static_cast<int32_t>(std::strtol(rows, nullptr, 10)) : 0);
    PostToController(t, kCmdEnterFormula);
  }

  const int fd = quill_user_fd();
  while (!g_stop) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, t.repeat >= 0 ? 50 : 500) < 0 && errno != EINTR) break;
    if (t.repeat >= 0) PostToController(t, static_cast<uint16_t>(t.repeat));
    quill_message m;
    while (!g_stop && quill_user_receive(&m) == 1) Handle(t, m);
  }
  End(t, nullptr, 0);
}
