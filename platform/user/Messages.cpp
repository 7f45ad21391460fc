#include "platform/user/Messages.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/user/Packet.h"

namespace quill::user {
namespace {

using Clock = std::chrono::steady_clock;

struct Window {
  int fd = -1;
  std::shared_ptr<Handler> handler;
  std::shared_ptr<WindowOps> ops;
};

struct Received {
  Packet packet;
  pid_t pid = 0;
};

// How long a sender waits for room in a full queue before the post fails.
constexpr auto kFullQueueWait = std::chrono::milliseconds(2000);
constexpr size_t kMaxDeferred = 4096;
constexpr size_t kMaxCachedSockets = 64;
constexpr uint16_t kReplyWindowGone = 1;  // wparam of a reply: the window had gone

struct State {
  int epoll = -1;
  int pending = -1;  // eventfd, readable while `deferred` holds messages
  std::map<Hwnd, Window> windows;
  std::vector<Hwnd> order;  // registration order: the first is the default sender
  std::deque<Received> deferred;
  int reply_fd = -1;
  pid_t reply_pid = 0;
  std::string reply_path;
  uint32_t next_serial = 1;
  std::set<uint32_t> waiting;
  std::map<uint32_t, Packet> stash;  // replies for outer SendMessage calls
  std::unordered_map<std::string, int> connected;  // path -> connected socket
};

State& S() {
  static State* state = new State;  // lives to the end; never destroyed under a late caller
  return *state;
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.data(), path.size());
  return true;
}

bool EnsureEpoll() {
  State& s = S();
  if (s.epoll >= 0) return true;
  s.epoll = epoll_create1(EPOLL_CLOEXEC);
  if (s.epoll < 0) return false;
  s.pending = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (s.pending < 0) {
    close(s.epoll);
    s.epoll = -1;
    return false;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = 0;
  epoll_ctl(s.epoll, EPOLL_CTL_ADD, s.pending, &ev);
  return true;
}

void SetPending(bool on) {
  State& s = S();
  if (s.pending < 0) return;
  if (on) {
    uint64_t one = 1;
    (void)!write(s.pending, &one, sizeof one);
  } else {
    uint64_t v;
    (void)!read(s.pending, &v, sizeof v);
  }
}

void Defer(const Received& r) {
  State& s = S();
  if (s.deferred.size() >= kMaxDeferred) return;
  s.deferred.push_back(r);
  if (s.deferred.size() == 1) SetPending(true);
}

// Reads one datagram from `fd`: false when none waits. *valid tells whether
// it came from a process of this user and is well formed.
bool ReadDatagram(int fd, Received* out, bool* valid) {
  Packet buf[2];  // room to see an oversized datagram
  iovec iov{buf, sizeof buf};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + 64];
  msghdr mh{};
  mh.msg_iov = &iov;
  mh.msg_iovlen = 1;
  mh.msg_control = control;
  mh.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = recvmsg(fd, &mh, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  *valid = false;
  const ucred* cred = nullptr;
  for (cmsghdr* c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
      cred = reinterpret_cast<const ucred*>(CMSG_DATA(c));
    } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
      // Nobody hands us descriptors: close what came.
      size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      const int* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
      for (size_t i = 0; i < count; ++i) close(fds[i]);
    }
  }
  if (!cred || cred->uid != geteuid() || (mh.msg_flags & MSG_CTRUNC)) return true;
  auto packet = ParsePacket(buf, static_cast<size_t>(n));
  if (!packet) return true;
  out->packet = *packet;
  out->pid = cred->pid;
  *valid = true;
  return true;
}

// A well-formed message for window `h` from its socket; false when none waits.
bool ReadWindow(Hwnd h, int fd, Received* out) {
  for (;;) {
    bool valid = false;
    if (!ReadDatagram(fd, out, &valid)) return false;
    if (!valid || out->packet.hwnd != h) continue;
    auto kind = static_cast<PacketKind>(out->packet.kind);
    if (kind == PacketKind::kReply) continue;
    return true;
  }
}

void DropConnected(const std::string& path) {
  State& s = S();
  auto it = s.connected.find(path);
  if (it == s.connected.end()) return;
  close(it->second);
  s.connected.erase(it);
}

int Connected(const std::string& path) {
  State& s = S();
  auto it = s.connected.find(path);
  if (it != s.connected.end()) return it->second;
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  if (s.connected.size() >= kMaxCachedSockets) {
    for (auto& [p, f] : s.connected) close(f);
    s.connected.clear();
  }
  s.connected.emplace(path, fd);
  return fd;
}

void ServeSent(int extra_fd, short extra_events, Clock::time_point deadline, bool* extra_ready,
               bool watch_windows = true);

// Delivers `p` to the socket at `path`; waits (serving sent messages) while
// the receiver's queue is full.
bool Deliver(const std::string& path, const Packet& p) {
  if (path.empty()) return false;
  bool retried = false;
  auto deadline = Clock::now() + kFullQueueWait;
  for (;;) {
    int fd = Connected(path);
    if (fd < 0) return false;
    ssize_t n = send(fd, &p, sizeof p, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n == static_cast<ssize_t>(sizeof p)) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (Clock::now() >= deadline) return false;
      bool ready = false;
      ServeSent(fd, POLLOUT, deadline, &ready);
      continue;
    }
    // The receiver closed its socket: it may have been replaced since we connected.
    DropConnected(path);
    if (retried) return false;
    retried = true;
  }
}

bool SendReply(const Received& r, int32_t result, bool gone) {
  Packet reply = MakePacket(PacketKind::kReply, r.packet.hwnd, r.packet.msg, gone ? kReplyWindowGone : 0, 0,
                            r.packet.hwnd);
  reply.serial = r.packet.serial;
  reply.result = result;
  return Deliver(ReplyPath(r.pid, nullptr), reply);
}

Message ToMessage(const Received& r) {
  Message m;
  m.hwnd = r.packet.hwnd;
  m.msg = r.packet.msg;
  m.wParam = r.packet.wparam;
  m.lParam = r.packet.lparam;
  m.sender = r.packet.sender;
  m.pid = r.pid;
  m.sent = static_cast<PacketKind>(r.packet.kind) == PacketKind::kSend;
  return m;
}

std::shared_ptr<WindowOps> OpsOf(Hwnd h) {
  auto it = S().windows.find(h);
  return it == S().windows.end() ? nullptr : it->second.ops;
}

bool RunOp(Hwnd h, WindowOp op, const int16_t rect[4]) {
  auto ops = OpsOf(h);
  if (!ops) return false;
  switch (op) {
    case WindowOp::kBringToTop:
      if (ops->bringToTop) ops->bringToTop();
      return true;
    case WindowOp::kRestore:
      if (ops->restore) ops->restore();
      return true;
    case WindowOp::kIsIconic:
      return ops->isIconic ? ops->isIconic() : false;
    case WindowOp::kMove:
      if (ops->move) ops->move(rect[0], rect[1], rect[2], rect[3], true);
      return true;
  }
  return false;
}

// Carries out an owner-side request or query; false for ordinary messages.
bool HandleOwnerSide(const Received& r) {
  auto kind = static_cast<PacketKind>(r.packet.kind);
  if (kind == PacketKind::kRequest) {
    RunOp(r.packet.hwnd, static_cast<WindowOp>(r.packet.msg), r.packet.rect);
    return true;
  }
  if (kind == PacketKind::kQuery) {
    bool known = S().windows.count(r.packet.hwnd) != 0;
    bool answer = RunOp(r.packet.hwnd, static_cast<WindowOp>(r.packet.msg), r.packet.rect);
    SendReply(r, answer ? 1 : 0, !known);
    return true;
  }
  return false;
}

// Handles one message with its window's handler; a sent one is answered.
void Handle(const Received& r) {
  if (HandleOwnerSide(r)) return;
  auto it = S().windows.find(r.packet.hwnd);
  bool sent = static_cast<PacketKind>(r.packet.kind) == PacketKind::kSend;
  if (it == S().windows.end()) {
    if (sent) SendReply(r, 0, true);
    return;
  }
  std::shared_ptr<Handler> handler = it->second.handler;  // the handler may unregister its window
  int32_t result = (handler && *handler) ? (*handler)(ToMessage(r)) : 0;
  if (sent) SendReply(r, result, false);
}

// The next message for one of our windows, oldest first.
bool NextIncoming(Received* out) {
  State& s = S();
  if (!s.deferred.empty()) {
    *out = s.deferred.front();
    s.deferred.pop_front();
    if (s.deferred.empty()) SetPending(false);
    return true;
  }
  std::vector<std::pair<Hwnd, int>> fds;
  for (auto& [h, w] : s.windows) fds.emplace_back(h, w.fd);
  for (auto& [h, fd] : fds) {
    if (S().windows.count(h) && ReadWindow(h, fd, out)) return true;
  }
  return false;
}

// Takes the messages waiting on our windows' sockets: sent ones and queries
// are handled now, posted ones and requests are kept for Dispatch.
void TakeWaiting() {
  std::vector<std::pair<Hwnd, int>> fds;
  for (auto& [h, w] : S().windows) fds.emplace_back(h, w.fd);
  for (auto& [h, fd] : fds) {
    Received r;
    while (S().windows.count(h) && ReadWindow(h, fd, &r)) {
      auto kind = static_cast<PacketKind>(r.packet.kind);
      auto it = S().windows.find(h);
      bool has_handler = it != S().windows.end() && it->second.handler && *it->second.handler;
      if (kind == PacketKind::kQuery || (kind == PacketKind::kSend && has_handler))
        Handle(r);
      else
        Defer(r);
    }
  }
}

// Waits until `extra_fd` has `extra_events` or the deadline passes,
// handling messages sent to our windows meanwhile.
void ServeSent(int extra_fd, short extra_events, Clock::time_point deadline, bool* extra_ready, bool watch_windows) {
  *extra_ready = false;
  std::vector<pollfd> pfds;
  pfds.push_back({extra_fd, extra_events, 0});
  if (watch_windows)
    for (auto& [h, w] : S().windows) pfds.push_back({w.fd, POLLIN, 0});
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left < 0) left = 0;
  int n = poll(pfds.data(), pfds.size(), static_cast<int>(left) + 1);
  if (n <= 0) return;
  if (pfds[0].revents) *extra_ready = true;
  bool incoming = false;
  for (size_t i = 1; i < pfds.size(); ++i) incoming |= pfds[i].revents != 0;
  if (incoming) TakeWaiting();
}

bool EnsureReplySocket() {
  State& s = S();
  pid_t me = getpid();
  std::string path = ReplyPath(me, nullptr);
  if (s.reply_fd >= 0 && s.reply_pid == me && s.reply_path == path) return true;
  if (s.reply_fd >= 0) {  // inherited across fork, or the suite moved
    close(s.reply_fd);
    if (s.reply_pid == me) unlink(s.reply_path.c_str());
  }
  s.reply_fd = -1;
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return false;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &one, sizeof one);
  unlink(path.c_str());  // left by a dead process that had our pid
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return false;
  }
  chmod(path.c_str(), 0600);
  s.reply_fd = fd;
  s.reply_pid = me;
  s.reply_path = path;
  static bool cleanup_registered = false;
  if (!cleanup_registered) {
    cleanup_registered = true;
    atexit([] {
      State& st = S();
      if (st.reply_fd >= 0 && st.reply_pid == getpid()) unlink(st.reply_path.c_str());
    });
  }
  return true;
}

// Reads the replies waiting on the reply socket into the stash; replies
// nobody waits for any more (after a time-out) are dropped.
void TakeReplies(pid_t from) {
  State& s = S();
  for (;;) {
    Received r;
    bool valid = false;
    if (!ReadDatagram(s.reply_fd, &r, &valid)) return;
    if (!valid || static_cast<PacketKind>(r.packet.kind) != PacketKind::kReply) continue;
    if (!s.waiting.count(r.packet.serial)) continue;
    if (from != 0 && r.pid != from) continue;
    s.stash[r.packet.serial] = r.packet;
  }
}

int OpenPidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

struct PidfdCloser {
  int fd;
  ~PidfdCloser() {
    if (fd >= 0) close(fd);
  }
};

// Delivers a kSend or kQuery packet and waits for its reply.
SendResult Exchange(Hwnd hwnd, Packet p, std::chrono::milliseconds timeout) {
  State& s = S();
  SendResult gone;
  pid_t owner = HandleOwner(hwnd);
  if (owner <= 0) return gone;
  PidfdCloser pidfd{OpenPidfd(owner)};
  if (pidfd.fd < 0 && errno == ESRCH) return gone;
  if (!EnsureReplySocket()) return gone;
  p.serial = s.next_serial++;
  if (s.next_serial == 0) s.next_serial = 1;
  s.waiting.insert(p.serial);
  struct Unwait {
    uint32_t serial;
    ~Unwait() {
      S().waiting.erase(serial);
      S().stash.erase(serial);
    }
  } unwait{p.serial};
  // Delivered after the pidfd was opened: the socket was still open then, so
  // the pidfd names the owner and not a later process with its pid.
  if (!Deliver(EndpointPath(hwnd, nullptr), p)) return gone;
  auto deadline = Clock::now() + timeout;
  for (;;) {
    auto it = s.stash.find(p.serial);
    if (it != s.stash.end()) {
      if (it->second.wparam == kReplyWindowGone) return gone;
      return {SendStatus::kAnswered, it->second.result};
    }
    if (Clock::now() >= deadline) return {SendStatus::kTimedOut, 0};
    std::vector<pollfd> pfds;
    pfds.push_back({s.reply_fd, POLLIN, 0});
    pfds.push_back({pidfd.fd, POLLIN, 0});
    for (auto& [h, w] : s.windows) pfds.push_back({w.fd, POLLIN, 0});
    // Without a pidfd, look at the owner's socket every 50 ms.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count() + 1;
    if (pidfd.fd < 0 && left > 50) left = 50;
    int n = poll(pfds.data(), pfds.size(), static_cast<int>(left));
    if (n < 0 && errno != EINTR) return gone;
    if (n <= 0) {
      if (pidfd.fd < 0 && !EndpointIsLive(hwnd)) {
        TakeReplies(owner);
        if (!s.stash.count(p.serial)) return gone;
      }
      continue;
    }
    if (pfds[0].revents) TakeReplies(owner);
    bool incoming = false;
    for (size_t i = 2; i < pfds.size(); ++i) incoming |= pfds[i].revents != 0;
    if (incoming) TakeWaiting();
    if (pfds[1].revents) {
      TakeReplies(owner);  // an answer may have come just before the end
      if (!s.stash.count(p.serial)) return gone;
    }
  }
}

Hwnd DefaultSender() {
  State& s = S();
  return s.order.empty() ? 0 : s.order.front();
}

bool Request(Hwnd hwnd, WindowOp op, const int16_t* rect) {
  if (IsOwnWindow(hwnd)) {
    int16_t none[4] = {};
    return RunOp(hwnd, op, rect ? rect : none);
  }
  if (hwnd == 0) return false;
  Packet p = MakePacket(PacketKind::kRequest, hwnd, static_cast<uint16_t>(op), 0, 0, DefaultSender());
  if (rect) std::memcpy(p.rect, rect, sizeof p.rect);
  return Deliver(EndpointPath(hwnd, nullptr), p);
}

}  // namespace

Hwnd RegisterWindow(Handler handler, std::string* error) {
  if (!EnsureEpoll()) {
    if (error) *error = std::string("cannot create the event descriptor: ") + std::strerror(errno);
    return 0;
  }
  int fd = -1;
  Hwnd h = AllocateHandle(&fd, [](Hwnd x) { return S().windows.count(x) != 0; }, error);
  if (h == 0) return 0;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = h;
  if (epoll_ctl(S().epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
    if (error) *error = std::string("cannot watch the window socket: ") + std::strerror(errno);
    close(fd);
    ReleaseHandle(h);
    return 0;
  }
  Window w;
  w.fd = fd;
  w.handler = std::make_shared<Handler>(std::move(handler));
  w.ops = std::make_shared<WindowOps>();
  S().windows.emplace(h, std::move(w));
  S().order.push_back(h);
  return h;
}

bool UnregisterWindow(Hwnd hwnd) {
  State& s = S();
  auto it = s.windows.find(hwnd);
  if (it == s.windows.end()) return false;
  ReleaseHandle(hwnd);
  epoll_ctl(s.epoll, EPOLL_CTL_DEL, it->second.fd, nullptr);
  close(it->second.fd);
  s.windows.erase(it);
  std::erase(s.order, hwnd);
  DropConnected(EndpointPath(hwnd, nullptr));
  return true;
}

void SetWindowOps(Hwnd hwnd, WindowOps ops) {
  auto it = S().windows.find(hwnd);
  if (it != S().windows.end()) it->second.ops = std::make_shared<WindowOps>(std::move(ops));
}

bool IsOwnWindow(Hwnd hwnd) { return S().windows.count(hwnd) != 0; }

bool IsWindow(Hwnd hwnd) { return IsOwnWindow(hwnd) || EndpointIsLive(hwnd); }

bool PostMessage(Hwnd hwnd, uint16_t msg, uint16_t wParam, uint32_t lParam, Hwnd from) {
  if (hwnd == 0) return false;
  Packet p = MakePacket(PacketKind::kPost, hwnd, msg, wParam, lParam, from ? from : DefaultSender());
  return Deliver(EndpointPath(hwnd, nullptr), p);
}

SendResult SendMessage(Hwnd hwnd, uint16_t msg, uint16_t wParam, uint32_t lParam,
                       std::chrono::milliseconds timeout, Hwnd from) {
  if (hwnd == 0) return {};
  Hwnd sender = from ? from : DefaultSender();
  auto it = S().windows.find(hwnd);
  if (it != S().windows.end()) {  // our own window: its handler runs now
    std::shared_ptr<Handler> handler = it->second.handler;
    Message m{hwnd, msg, wParam, lParam, sender, getpid(), true};
    return {SendStatus::kAnswered, (handler && *handler) ? (*handler)(m) : 0};
  }
  return Exchange(hwnd, MakePacket(PacketKind::kSend, hwnd, msg, wParam, lParam, sender), timeout);
}

bool BringWindowToTop(Hwnd hwnd) { return Request(hwnd, WindowOp::kBringToTop, nullptr); }

bool OpenIcon(Hwnd hwnd) { return Request(hwnd, WindowOp::kRestore, nullptr); }

bool MoveWindow(Hwnd hwnd, int left, int top, int width, int height, bool repaint) {
  auto clamp16 = [](int v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
  int16_t rect[4] = {clamp16(left), clamp16(top), clamp16(width), clamp16(height)};
  if (IsOwnWindow(hwnd)) {
    auto ops = OpsOf(hwnd);
    if (ops && ops->move) ops->move(rect[0], rect[1], rect[2], rect[3], repaint);
    return true;
  }
  return Request(hwnd, WindowOp::kMove, rect);
}

bool IsIconic(Hwnd hwnd, std::chrono::milliseconds timeout) {
  if (IsOwnWindow(hwnd)) return RunOp(hwnd, WindowOp::kIsIconic, nullptr);
  if (hwnd == 0) return false;
  Packet p = MakePacket(PacketKind::kQuery, hwnd, static_cast<uint16_t>(WindowOp::kIsIconic), 0, 0, DefaultSender());
  SendResult r = Exchange(hwnd, p, timeout);
  return r.answered() && r.result != 0;
}

int EventFd() { return EnsureEpoll() ? S().epoll : -1; }

int Dispatch() {
  int handled = 0;
  // Bounded, so that a flood cannot keep the caller's event loop from running.
  for (int i = 0; i < 256; ++i) {
    Received r;
    if (!NextIncoming(&r)) break;
    Handle(r);
    ++handled;
  }
  return handled;
}

bool Receive(Incoming* in) {
  Received r;
  while (NextIncoming(&r)) {
    if (HandleOwnerSide(r)) continue;
    in->message = ToMessage(r);
    in->serial = r.packet.serial;
    return true;
  }
  return false;
}

bool Reply(const Incoming& in, int32_t result) {
  if (!in.message.sent) return false;
  Received r;
  r.packet = MakePacket(PacketKind::kSend, in.message.hwnd, in.message.msg, 0, 0, 0);
  r.packet.serial = in.serial;
  r.pid = in.message.pid;
  return SendReply(r, result, false);
}

}  // namespace quill::user
