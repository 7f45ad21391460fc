// Windows and messages between the suite's programs.
//
// A program registers windows; each gets a suite-wide 16-bit handle. A small
// thread of this layer (it never runs the program's code) takes every
// message for the program's windows off their sockets as soon as it comes,
// into the program's own ordered queue; the queue is readable on one file
// descriptor (EventFd), which the program polls (or hands to its event loop)
// and then calls Dispatch. All other calls belong to one thread, the
// program's message thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/user/HandleRegistry.h"

namespace quill::user {

inline constexpr uint16_t WM_USER = 0x0400;
// The suite's own messages between its programs.
inline constexpr uint16_t WM_RESTORECONTROLLER = WM_USER;
inline constexpr uint16_t WM_TOOLCOMMAND = WM_USER + 1;
inline constexpr uint16_t WM_FORMULAENTERED = WM_USER + 259;

// lParam of WM_TOOLCOMMAND: the sender's window in the low word, its tool id
// in the high word (read back from the high word's low byte).
constexpr uint32_t ToolCommandLParam(Hwnd sender_wnd, uint8_t tool_id) {
  return (static_cast<uint32_t>(tool_id) << 16) | sender_wnd;
}
constexpr Hwnd LParamSenderWnd(uint32_t lparam) { return static_cast<Hwnd>(lparam & 0xFFFF); }
constexpr uint8_t LParamToolId(uint32_t lparam) { return static_cast<uint8_t>((lparam >> 16) & 0xFF); }

// Messages the queue of one program holds at most. A post to a program whose
// queue holds this many (or that is stopped, so that its sockets fill)
// answers False at once.
inline constexpr std::size_t kMaxQueuedMessages = 32768;

struct Message {
  Hwnd hwnd = 0;      // the window it is for
  uint16_t msg = 0;
  uint16_t wParam = 0;
  uint32_t lParam = 0;
  Hwnd sender = 0;    // the sender's window, 0 when it named none
  pid_t pid = 0;      // the sender's process, as the kernel reports it
  bool sent = false;  // SendMessage: the sender waits for the handler's result
};

// The window's handler; its result answers a sent message.
using Handler = std::function<int32_t(const Message&)>;

// What the owner does when another program asks it to act on its window.
struct WindowOps {
  std::function<void()> bringToTop;
  std::function<void()> restore;
  std::function<bool()> isIconic;
  std::function<void(int left, int top, int width, int height, bool repaint)> move;
};

// Registers a window; 0 on failure (with *error). The first window that a
// program registers is its default sender.
Hwnd RegisterWindow(Handler handler, std::string* error = nullptr);
// Frees the handle; its socket is closed at once. False when it was not ours.
bool UnregisterWindow(Hwnd hwnd);
void SetWindowOps(Hwnd hwnd, WindowOps ops);
// True when this program holds the window.
bool IsOwnWindow(Hwnd hwnd);

// True when the window's owner lives and still has the window.
bool IsWindow(Hwnd hwnd);

// Queues the message for the window and returns at once; false when the
// window is gone or its program cannot take it (stopped, or its queue at
// kMaxQueuedMessages). Messages from one program to one window
// arrive in the order posted. `from` 0 names the default sender.
bool PostMessage(Hwnd hwnd, uint16_t msg, uint16_t wParam, uint32_t lParam, Hwnd from = 0);

enum class SendStatus { kAnswered, kTimedOut, kGone };
struct SendResult {
  SendStatus status = SendStatus::kGone;
  int32_t result = 0;
  bool answered() const { return status == SendStatus::kAnswered; }
};

// Delivers the message and waits for the handler's result, at most `timeout`;
// returns at once when the receiver dies or the window goes. While it waits,
// messages sent to this program's own windows are handled (posted ones wait
// for the next Dispatch), so two programs sending to each other go on.
SendResult SendMessage(Hwnd hwnd, uint16_t msg, uint16_t wParam, uint32_t lParam,
                       std::chrono::milliseconds timeout, Hwnd from = 0);

// Requests that the owner carries out on its own window. The first three
// are posted (true when delivered); IsIconic asks the owner and waits for
// its answer, at most `timeout` (false when there is none).
bool BringWindowToTop(Hwnd hwnd);
bool OpenIcon(Hwnd hwnd);
bool MoveWindow(Hwnd hwnd, int left, int top, int width, int height, bool repaint);
bool IsIconic(Hwnd hwnd, std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

// Readable while messages for this program's windows wait; -1 before the
// first RegisterWindow could set it up.
int EventFd();

// Handles the waiting messages (non-blocking); the number handled.
int Dispatch();

// One waiting message, not handled: for programs that answer themselves.
// Owner-side requests are carried out here as in Dispatch and not returned.
// False when none waits.
struct Incoming {
  Message message;
  uint32_t serial = 0;  // for Reply
};
bool Receive(Incoming* in);
// Answers a sent message that Receive gave; false when it was not sent or
// the sender is gone.
bool Reply(const Incoming& in, int32_t result);

}  // namespace quill::user
