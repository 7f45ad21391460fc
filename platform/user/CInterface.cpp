// The C interface of quill_user.h over the C++ one.
#include <chrono>

#include "platform/user/Messages.h"
#include "quill_user.h"

using namespace quill::user;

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

}  // namespace

extern "C" {

quill_hwnd quill_user_register(quill_handler handler, void* context) {
  if (!handler) return RegisterWindow(nullptr);
  return RegisterWindow([handler, context](const Message& m) {
    quill_message c{};
    ToC(Incoming{m, 0}, &c);
    return handler(&c, context);
  });
}

int quill_user_unregister(quill_hwnd hwnd) { return UnregisterWindow(hwnd) ? 1 : 0; }

int quill_user_is_window(quill_hwnd hwnd) { return IsWindow(hwnd) ? 1 : 0; }

int quill_user_post(quill_hwnd from, quill_hwnd hwnd, uint16_t msg, uint16_t wparam, uint32_t lparam) {
  return PostMessage(hwnd, msg, wparam, lparam, from) ? 1 : 0;
}

int quill_user_send(quill_hwnd from, quill_hwnd hwnd, uint16_t msg, uint16_t wparam, uint32_t lparam,
                    int timeout_ms, int32_t* result) {
  SendResult r = SendMessage(hwnd, msg, wparam, lparam, std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms), from);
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
  if (!message || !Receive(&in)) return 0;
  ToC(in, message);
  return 1;
}

int quill_user_reply(const quill_message* message, int32_t result) {
  if (!message) return 0;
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
