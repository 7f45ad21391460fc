#include "platform/user/Messages.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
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

// How long a SendMessage (or a reply) waits for room in a full socket
// before it gives up.
constexpr auto kFullQueueWait = std::chrono::milliseconds(2000);
// A queue at its bound is marked on the windows' socket files: mode 0400
// (no new sender can connect) in place of 0600, until there is room again.
constexpr mode_t kSocketMode = 0600;
constexpr mode_t kFullSocketMode = 0400;
constexpr size_t kMaxCachedSockets = 64;
constexpr uint16_t kReplyWindowGone = 1;  // wparam of a reply: the window had gone

uint32_t RandomSerial() {
  uint32_t v = 0;
  if (getrandom(&v, sizeof v, GRND_NONBLOCK) != sizeof v) v = static_cast<uint32_t>(getpid()) * 2654435761u;
  return v == 0 ? 1 : v;
}

// The program's own queue of messages for its windows. A small thread of
// this layer (never running user code) drains the windows' sockets into it
// as soon as datagrams arrive, in the order read, so senders never find a
// socket full while this program lives; the program's message thread takes
// the messages out. When kMaxQueuedMessages wait, the thread stops reading
// until there is room, and posts to this program answer False.
struct Inbox {
  std::mutex mu;
  std::condition_variable room;
  std::deque<Received> queue;
  std::map<Hwnd, int> sockets;  // the windows whose sockets the thread reads
  std::map<Hwnd, std::string> paths;  // and the sockets' files
  int epoll = -1;               // those sockets
  int pending = -1;             // eventfd: readable while the queue holds messages
  int arrived = -1;             // eventfd: messages came since it was last read
  bool started = false;
};

struct State {
  int epoll = -1;  // what EventFd gives: holds the inbox's `pending`
  Inbox* inbox = new Inbox;  // never freed: the thread may outlive everything
  std::map<Hwnd, Window> windows;
  std::vector<Hwnd> order;  // registration order: the first is the default sender
  int reply_fd = -1;
  pid_t reply_pid = 0;
  std::string reply_path;
  uint32_t next_serial = RandomSerial();  // so a reply meant for a dead process with our pid rarely matches
  std::set<uint32_t> waiting;
  std::map<uint32_t, Packet> stash;  // replies for outer SendMessage calls
  std::unordered_map<std::string, int> connected;  // path -> connected socket
};

State* state = nullptr;  // lives to the end; never destroyed under a late caller
bool forked = false;

// A forked child has copies of the parent's descriptors: the epoll instance
// itself is shared, so the child starts afresh, and the parent's windows
// stay the parent's (their files are not touched). The inbox's thread is
// not in the child; its copy of the inbox (whose lock may be held) is left.
void ForgetInherited() {
  State& old = *state;
  if (old.epoll >= 0) close(old.epoll);
  for (int fd : {old.inbox->epoll, old.inbox->pending, old.inbox->arrived})
    if (fd >= 0) close(fd);
  for (auto& [h, w] : old.windows) close(w.fd);
  if (old.reply_fd >= 0) close(old.reply_fd);
  for (auto& [p, f] : old.connected) close(f);
  delete state;
  state = new State;
}

State& S() {
  if (!state) {
    state = new State;
    pthread_atfork(nullptr, nullptr, [] { forked = true; });
  }
  if (forked) {
    forked = false;
    ForgetInherited();
  }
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
  Inbox& in = *s.inbox;
  s.epoll = epoll_create1(EPOLL_CLOEXEC);
  in.epoll = epoll_create1(EPOLL_CLOEXEC);
  in.pending = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  in.arrived = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (s.epoll < 0 || in.epoll < 0 || in.pending < 0 || in.arrived < 0) {
    for (int* fd : {&s.epoll, &in.epoll, &in.pending, &in.arrived}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    return false;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = 0;
  epoll_ctl(s.epoll, EPOLL_CTL_ADD, in.pending, &ev);
  static bool cleanup_registered = false;
  if (!cleanup_registered) {
    cleanup_registered = true;
    // A program that ends normally gives its windows up, as its windows are destroyed.
    atexit([] {
      std::vector<Hwnd> left;
      for (auto& [h, w] : S().windows) left.push_back(h);
      for (Hwnd h : left) UnregisterWindow(h);
    });
  }
  return true;
}

void Signal(int fd) {
  uint64_t one = 1;
  (void)!write(fd, &one, sizeof one);
}

void Drain(int fd) {
  uint64_t v;
  (void)!read(fd, &v, sizeof v);
}

uid_t OwnUid() {
  static const uid_t uid = geteuid();
  return uid;
}

// Checks a received datagram: from a process of this user and well formed.
bool Accept(msghdr& mh, size_t size, const void* data, Received* out) {
  const ucred* cred = nullptr;
  bool extra = false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
      cred = reinterpret_cast<const ucred*>(CMSG_DATA(c));
    } else {
      extra = true;
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
        // Messages carry no descriptors: close what came with one.
        size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
        for (size_t i = 0; i < count; ++i) close(fds[i]);
      }
    }
  }
  if (extra || !cred || cred->uid != OwnUid() || (mh.msg_flags & MSG_CTRUNC)) return false;
  auto packet = ParsePacket(data, size);
  if (!packet) return false;
  out->packet = *packet;
  out->pid = cred->pid;
  return true;
}

constexpr size_t kControlSize = CMSG_SPACE(sizeof(ucred)) + 64;

// Reads one datagram from `fd`: false when none waits. *valid tells whether
// it came from a process of this user and is well formed.
bool ReadDatagram(int fd, Received* out, bool* valid) {
  Packet buf[2];  // room to see an oversized datagram
  iovec iov{buf, sizeof buf};
  alignas(cmsghdr) char control[kControlSize];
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
  *valid = Accept(mh, static_cast<size_t>(n), buf, out);
  return true;
}

// Reads up to kBatch datagrams for window `h` with one call; the
// well-formed messages go to *out. The number read, -1 when none waits.
constexpr unsigned kBatch = 8;
int ReadBatch(Hwnd h, int fd, std::vector<Received>* out) {
  Packet bufs[kBatch][2];
  alignas(cmsghdr) char controls[kBatch][kControlSize];
  iovec iovs[kBatch];
  mmsghdr mm[kBatch];
  std::memset(mm, 0, sizeof mm);
  for (unsigned i = 0; i < kBatch; ++i) {
    iovs[i] = {bufs[i], sizeof bufs[i]};
    mm[i].msg_hdr.msg_iov = &iovs[i];
    mm[i].msg_hdr.msg_iovlen = 1;
    mm[i].msg_hdr.msg_control = controls[i];
    mm[i].msg_hdr.msg_controllen = kControlSize;
  }
  int n;
  do {
    n = recvmmsg(fd, mm, kBatch, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC, nullptr);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return -1;
  for (int i = 0; i < n; ++i) {
    Received r;
    if (!Accept(mm[i].msg_hdr, mm[i].msg_len, bufs[i], &r)) continue;
    if (r.packet.hwnd != h || static_cast<PacketKind>(r.packet.kind) == PacketKind::kReply) continue;
    out->push_back(r);
  }
  return n;
}

// The inbox's thread: waits for datagrams on the windows' sockets and moves
// them into the queue, oldest first. It runs no user code and touches no
// other state of this layer.
void DrainSockets(Inbox* in) {
  std::vector<Received> got;
  epoll_event evs[16];
  for (;;) {
    int n = epoll_wait(in->epoll, evs, 16, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < n; ++i) {
      auto h = static_cast<Hwnd>(evs[i].data.u64 >> 32);
      int fd = static_cast<int>(evs[i].data.u64 & 0xffffffffu);
      std::unique_lock<std::mutex> lock(in->mu);
      for (;;) {
        if (in->queue.size() >= kMaxQueuedMessages) {
          for (auto& [w, path] : in->paths) chmod(path.c_str(), kFullSocketMode);
          in->room.wait(lock, [in] { return in->queue.size() < kMaxQueuedMessages; });
          for (auto& [w, path] : in->paths) chmod(path.c_str(), kSocketMode);
        }
        // The window may have gone (and its descriptor with it) meanwhile.
        auto it = in->sockets.find(h);
        if (it == in->sockets.end() || it->second != fd) break;
        got.clear();
        int read = ReadBatch(h, fd, &got);
        if (!got.empty()) {
          if (in->queue.empty()) Signal(in->pending);
          in->queue.insert(in->queue.end(), got.begin(), got.end());
          Signal(in->arrived);
        }
        if (read < static_cast<int>(kBatch)) break;
      }
    }
  }
}

void StartInbox() {
  Inbox* in = S().inbox;
  if (in->started) return;
  in->started = true;
  // Its signals go to the program's message thread, never to it.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  std::thread(DrainSockets, in).detach();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Takes the oldest message out of the queue; false when none waits.
bool PopQueued(Received* out) {
  Inbox& in = *S().inbox;
  std::lock_guard<std::mutex> lock(in.mu);
  if (in.queue.empty()) return false;
  bool was_full = in.queue.size() >= kMaxQueuedMessages;
  *out = in.queue.front();
  in.queue.pop_front();
  if (in.queue.empty()) Drain(in.pending);
  if (was_full) in.room.notify_one();
  return true;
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

// True when the process is stopped (SIGSTOP, or stopped by a tracer).
bool Stopped(pid_t pid) {
  if (pid <= 0) return false;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[512];
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return false;
  buf[n] = 0;
  const char* end = std::strrchr(buf, ')');  // the name may hold anything but ends the field
  return end && end[1] == ' ' && (end[2] == 'T' || end[2] == 't');
}

// True when the receiver's queue is at its bound (its socket file says so).
bool MarkedFull(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) == kFullSocketMode;
}

// Delivers `p` to the socket at `path`, of window `to` (0 for a reply). A
// full socket: a post to a program that cannot take it (stopped, or its
// queue at the bound) answers false at once; otherwise the receiver's thread
// is about to make room, and the sender waits for it (serving sent
// messages), at most kFullQueueWait.
bool Deliver(const std::string& path, const Packet& p, Hwnd to = 0) {
  if (path.empty()) return false;
  bool retried = false;
  auto kind = static_cast<PacketKind>(p.kind);
  bool post = kind == PacketKind::kPost || kind == PacketKind::kRequest;
  auto deadline = Clock::now() + kFullQueueWait;
  for (;;) {
    int fd = Connected(path);
    if (fd < 0) return false;
    ssize_t n = send(fd, &p, sizeof p, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n == static_cast<ssize_t>(sizeof p)) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (post && (MarkedFull(path) || Stopped(HandleOwner(to)))) return false;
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

bool RunOp(Hwnd h, WindowOp op, const int16_t rect[4], bool repaint = true) {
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
      if (ops->move) ops->move(rect[0], rect[1], rect[2], rect[3], repaint);
      return true;
  }
  return false;
}

// Carries out an owner-side request or query; false for ordinary messages.
bool HandleOwnerSide(const Received& r) {
  auto kind = static_cast<PacketKind>(r.packet.kind);
  if (kind == PacketKind::kRequest) {
    RunOp(r.packet.hwnd, static_cast<WindowOp>(r.packet.msg), r.packet.rect, r.packet.wparam != 0);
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

// Handles the messages in the queue that cannot wait: sent ones (for a
// window with a handler) and queries; posted ones and requests stay, in
// their order, for Dispatch.
void TakeWaiting() {
  Inbox& in = *S().inbox;
  Drain(in.arrived);
  std::vector<Received> now;
  {
    std::lock_guard<std::mutex> lock(in.mu);
    // What waits on the sockets still is taken now, in its order (the
    // thread reads under the same lock).
    std::vector<Received> got;
    for (auto& [h, fd] : in.sockets) {
      for (int n = static_cast<int>(kBatch); n == static_cast<int>(kBatch) && in.queue.size() < kMaxQueuedMessages;) {
        got.clear();
        n = ReadBatch(h, fd, &got);
        if (!got.empty() && in.queue.empty()) Signal(in.pending);
        in.queue.insert(in.queue.end(), got.begin(), got.end());
      }
    }
    bool was_full = in.queue.size() >= kMaxQueuedMessages;
    for (auto it = in.queue.begin(); it != in.queue.end();) {
      auto kind = static_cast<PacketKind>(it->packet.kind);
      auto w = S().windows.find(it->packet.hwnd);
      bool has_handler = w != S().windows.end() && w->second.handler && *w->second.handler;
      if (kind == PacketKind::kQuery || (kind == PacketKind::kSend && has_handler)) {
        now.push_back(*it);
        it = in.queue.erase(it);
      } else {
        ++it;
      }
    }
    if (in.queue.empty()) Drain(in.pending);
    if (was_full && in.queue.size() < kMaxQueuedMessages) in.room.notify_one();
  }
  for (const Received& r : now) Handle(r);
}

// Waits until `extra_fd` has `extra_events` or the deadline passes,
// handling messages sent to our windows meanwhile.
void ServeSent(int extra_fd, short extra_events, Clock::time_point deadline, bool* extra_ready, bool watch_windows) {
  *extra_ready = false;
  std::vector<pollfd> pfds;
  pfds.push_back({extra_fd, extra_events, 0});
  if (watch_windows && S().inbox->arrived >= 0) pfds.push_back({S().inbox->arrived, POLLIN, 0});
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
    if (s.inbox->arrived >= 0) pfds.push_back({s.inbox->arrived, POLLIN, 0});
    // A window that its living owner closed drops the messages queued for
    // it unanswered, so its socket is looked at every 50 ms too.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count() + 1;
    if (left > 50) left = 50;
    int n = poll(pfds.data(), pfds.size(), static_cast<int>(left));
    if (n < 0 && errno != EINTR) return gone;
    if (n <= 0) {
      if (!EndpointIsLive(hwnd)) {
        TakeReplies(owner);
        if (!s.stash.count(p.serial)) return gone;
      }
      continue;
    }
    bool incoming = false;
    for (size_t i = 2; i < pfds.size(); ++i) incoming |= pfds[i].revents != 0;
    if (pfds[0].revents) {
      TakeReplies(owner);
      // What came before the answer is served before this call returns.
      if (s.stash.count(p.serial)) incoming = true;
    }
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

bool Request(Hwnd hwnd, WindowOp op, const int16_t* rect, bool repaint = true) {
  if (IsOwnWindow(hwnd)) {
    int16_t none[4] = {};
    return RunOp(hwnd, op, rect ? rect : none, repaint);
  }
  if (hwnd == 0) return false;
  Packet p = MakePacket(PacketKind::kRequest, hwnd, static_cast<uint16_t>(op), repaint ? 1 : 0, 0, DefaultSender());
  if (rect) std::memcpy(p.rect, rect, sizeof p.rect);
  return Deliver(EndpointPath(hwnd, nullptr), p, hwnd);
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
  Inbox& in = *S().inbox;
  {
    std::lock_guard<std::mutex> lock(in.mu);
    in.sockets[h] = fd;
    in.paths[h] = EndpointPath(h, nullptr);
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = static_cast<uint64_t>(h) << 32 | static_cast<uint32_t>(fd);
  if (epoll_ctl(in.epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
    if (error) *error = std::string("cannot watch the window socket: ") + std::strerror(errno);
    {
      std::lock_guard<std::mutex> lock(in.mu);
      in.sockets.erase(h);
      in.paths.erase(h);
    }
    close(fd);
    ReleaseHandle(h);
    return 0;
  }
  StartInbox();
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
  {
    // Not while the inbox's thread reads it.
    std::lock_guard<std::mutex> lock(s.inbox->mu);
    s.inbox->sockets.erase(hwnd);
    s.inbox->paths.erase(hwnd);
    epoll_ctl(s.inbox->epoll, EPOLL_CTL_DEL, it->second.fd, nullptr);
    close(it->second.fd);
  }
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
  return Deliver(EndpointPath(hwnd, nullptr), p, hwnd);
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
  return Request(hwnd, WindowOp::kMove, rect, repaint);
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
    if (!PopQueued(&r)) break;
    Handle(r);
    ++handled;
  }
  return handled;
}

bool Receive(Incoming* in) {
  Received r;
  while (PopQueued(&r)) {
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
