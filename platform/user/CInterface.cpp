// The C interface of quill_user.h over the C++ one.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/user/HandleRegistry.h"
#include "platform/user/Messages.h"
#include "quill_user.h"

using namespace quill::user;

// Message numbers cross this interface unchanged, so a shift in one of these stops the build.
static_assert(WM_RESTORECONTROLLER == quill::user::WM_USER && WM_TOOLCOMMAND == quill::user::WM_USER + 1 &&
              WM_FORMULAENTERED == quill::user::WM_USER + 259);
// Handles are passed between the two types without a conversion step, so their sizes must agree.
static_assert(sizeof(quill_hwnd) == sizeof(Hwnd));

namespace {

void ToC(const Incoming& in, quill_message* out) {
  out->hwnd = in.message.hwnd;
  out->msg = in.message.msg;
  out->wparam = in.message.wParam;
  out->lparam = in.message.lParam;
  out->sender = in.message.sender;
  out->pid = in.message.pid;
  out->sent = in.message.sent ? 1 : 0;
  out->serial = in.serial;
}

// Windows given up when a stop signal ends the program: their socket files,
// ready for the handler, which may only unlink them and end as before.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// A fixed static table, since a signal handler may not allocate or lock. A window that finds no
// free slot is still registered, but the handler does not unlink its file.
constexpr int kWatchedWindows = 64;
struct WatchedWindow {
  volatile sig_atomic_t used;
  quill_hwnd hwnd;
  char path[108];  // sun_path
};
WatchedWindow watched[kWatchedWindows];

extern "C" void GiveUpWindowsAndEnd(int sig) {
  for (WatchedWindow& w : watched)
    if (w.used) unlink(w.path);
  // With the default action back, the raised signal stays pending until this handler returns and
  // then ends the process, so the parent sees a death by that signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

void InstallStopHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : kStopSignals) {
    struct sigaction current {};
    // An ignored signal is left alone as well, such as SIGHUP under nohup.
    if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;  // the program's own
    struct sigaction action {};
    action.sa_handler = GiveUpWindowsAndEnd;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

void Watch(quill_hwnd hwnd) {
  if (hwnd == 0) return;
  const std::string path = EndpointPath(hwnd, nullptr);
  // The path needs its closing null within 108 bytes, so at most 107 characters fit.
  if (path.empty() || path.size() >= sizeof watched[0].path) return;
  for (WatchedWindow& w : watched) {
    if (w.used) continue;
    w.hwnd = hwnd;
    std::memcpy(w.path, path.c_str(), path.size() + 1);
    // Set after the path is copied, because the handler takes a nonzero `used` as leave to unlink
    // it.
    w.used = 1;
    break;
  }
  InstallStopHandlers();
}

void Unwatch(quill_hwnd hwnd) {
  for (WatchedWindow& w : watched)
    if (w.used && w.hwnd == hwnd) w.used = 0;
}

}  // namespace

extern "C" {

quill_hwnd quill_user_register(quill_handler handler, void* context) {
  quill_hwnd hwnd = 0;
  if (!handler) {
    hwnd = RegisterWindow(nullptr);
  } else {
    // The lambda keeps the bare `context` pointer, which must stay valid as long as the window can
    // get messages. The quill_message is a local, so the handler may not keep its address.
    hwnd = RegisterWindow([handler, context](const Message& m) {
      quill_message c{};
      ToC(Incoming{m, 0}, &c);
      return handler(&c, context);
    });
  }
  Watch(hwnd);
  return hwnd;
}

int quill_user_unregister(quill_hwnd hwnd) {
  // Done first, so a stop signal during the unregistering does not unlink a path already given up.
  Unwatch(hwnd);
  return UnregisterWindow(hwnd) ? 1 : 0;
}

int quill_user_is_window(quill_hwnd hwnd) { return IsWindow(hwnd) ? 1 : 0; }

int quill_user_post(quill_hwnd from, quill_hwnd hwnd, uint16_t msg, uint16_t wparam, uint32_t lparam) {
  return PostMessage(hwnd, msg, wparam, lparam, from) ? 1 : 0;
}

int quill_user_send(quill_hwnd from, quill_hwnd hwnd, uint16_t msg, uint16_t wparam, uint32_t lparam,
                    int timeout_ms, int32_t* result) {
  // A negative timeout counts as 0. `from` comes first in the C call but last in the C++ one.
  SendResult r = SendMessage(hwnd, msg, wparam, lparam, std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms), from);
  // Written whatever the status, so callers should look at the return value first.
  if (result) *result = r.result;
  switch (r.status) {
    case SendStatus::kAnswered:
      return QUILL_SEND_ANSWERED;
    case SendStatus::kTimedOut:
      return QUILL_SEND_TIMED_OUT;
    case SendStatus::kGone:
      break;
  }
  return QUILL_SEND_GONE;
}

int quill_user_fd(void) { return EventFd(); }

int quill_user_receive(quill_message* message) {
  Incoming in;
  // A null pointer is refused before Receive, so no message is taken and then lost.
  if (!message || !Receive(&in)) return 0;
  ToC(in, message);
  return 1;
}

int quill_user_reply(const quill_message* message, int32_t result) {
  if (!message) return 0;
  // Rebuilt from the caller's copy: hwnd, msg, pid, sent and serial must come back as
  // quill_user_receive gave them, while the parameters and sender are not passed on.
  Incoming in;
  in.message.hwnd = message->hwnd;
  in.message.msg = message->msg;
  in.message.pid = message->pid;
  in.message.sent = message->sent != 0;
  in.serial = message->serial;
  return Reply(in, result) ? 1 : 0;
}

int quill_user_dispatch(void) { return Dispatch(); }

int quill_user_bring_to_top(quill_hwnd hwnd) { return BringWindowToTop(hwnd) ? 1 : 0; }

int quill_user_restore(quill_hwnd hwnd) { return OpenIcon(hwnd) ? 1 : 0; }

int quill_user_move(quill_hwnd hwnd, int left, int top, int width, int height, int repaint) {
  return MoveWindow(hwnd, left, top, width, height, repaint != 0) ? 1 : 0;
}

int quill_user_is_iconic(quill_hwnd hwnd) { return IsIconic(hwnd) ? 1 : 0; }

}  // extern "C"
