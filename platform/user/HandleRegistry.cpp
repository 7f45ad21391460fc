/*
 * Hands out 16-bit window handles across processes through one shared file, and ties each handle
 * to a bound datagram socket. AllocateHandle keeps the file locked from reading the next handle
 * until the socket is bound and the owner's pid recorded, so two processes cannot settle on the
 * same handle. Each public function that needs the file opens and locks it afresh, and the lock
 * goes when its LockedRegistry is destroyed. A second LockedRegistry in the same process would
 * wait for the first forever, so none may be created while another is alive.
 */
#include "platform/user/HandleRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/runtime/RuntimeDir.h"

namespace quill::user {
namespace {

constexpr uint32_t kRegistryMagic = 0x44574851;  // "QHWD"
constexpr off_t kHeaderSize = 16;
constexpr uint32_t kHandleCount = 65535;

// The table is indexed by the handle itself, so slot 0 exists though 0 is no handle: handle 1 is
// at byte 20, handle 65535 at byte 262156.
off_t EntryOffset(Hwnd h) { return kHeaderSize + static_cast<off_t>(h) * 4; }

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // The strict bound leaves room for a final zero, which EndpointIsLive needs when it passes
  // sun_path to unlink as a C string.
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.data(), path.size());
  return true;
}

// The registry file, open and locked exclusively; -1 on failure.
class LockedRegistry {
 public:
  explicit LockedRegistry(std::string* error) {
    std::string path = runtime::SuiteFile("hwnd", error);
    if (path.empty()) return;
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
      return;
    }
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        if (error) *error = "cannot lock " + path + ": " + std::strerror(errno);
        close(fd_);
        fd_ = -1;
        return;
      }
    }
    uint32_t header[4] = {};
    // A newly created file gives a short read and so takes this branch too.
    if (pread(fd_, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) || header[0] != kRegistryMagic) {
      // New or damaged: start the cycle at 1 with no owners.
      uint32_t fresh[4] = {kRegistryMagic, 1, 1, 0};
      // Cutting the file to nothing first discards old entries; growing it again fills the table
      // with zeros, which read as no owner.
      if (ftruncate(fd_, 0) != 0 || pwrite(fd_, fresh, sizeof fresh, 0) != static_cast<ssize_t>(sizeof fresh) ||
          ftruncate(fd_, EntryOffset(0) + 4 * 65536) != 0) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        close(fd_);
        fd_ = -1;
      }
    }
  }
  ~LockedRegistry() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
  }
  LockedRegistry(const LockedRegistry&) = delete;
  LockedRegistry& operator=(const LockedRegistry&) = delete;

  bool ok() const { return fd_ >= 0; }

  Hwnd next() const {
    uint32_t v = 1;
    // The next handle is the third header word, at byte 8. An unreadable or out-of-range value
    // falls back to 1, so AllocateHandle can subtract 1 from it.
    if (pread(fd_, &v, 4, 8) != 4 || v < 1 || v > kHandleCount) v = 1;
    return static_cast<Hwnd>(v);
  }
  void set_next(Hwnd h) {
    uint32_t v = h == 0 ? 1 : h;
    (void)!pwrite(fd_, &v, 4, 8);
  }
  pid_t owner(Hwnd h) const {
    int32_t pid = 0;
    if (pread(fd_, &pid, 4, EntryOffset(h)) != 4) return 0;
    return pid;
  }
  bool set_owner(Hwnd h, pid_t pid) {
    int32_t v = pid;
    return pwrite(fd_, &v, 4, EntryOffset(h)) == 4;
  }
  std::vector<int32_t> owners() const {
    std::vector<int32_t> all(65536, 0);
    ssize_t want = static_cast<ssize_t>(all.size() * 4);
    // A short read yields all zeros instead of a half-filled table.
    if (pread(fd_, all.data(), want, EntryOffset(0)) != want) all.assign(65536, 0);
    return all;
  }

 private:
  int fd_ = -1;
};

}  // namespace

// RuntimeFolder()/<suite>. for the paths of every message: the folder is
// checked once for each value of the variables that name it.
// (Never destroyed: windows are given up from an exit handler.)
static std::string SuitePrefix(std::string* error) {
  struct Cache {
    std::string xdg, suite, prefix;
    bool known = false;
  };
  static Cache* cache = new Cache;
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  const char* suite = std::getenv("QUILLARET_SUITE");
  std::string x = xdg ? xdg : "", su = suite ? suite : "";
  if (cache->known && x == cache->xdg && su == cache->suite) return cache->prefix;
  std::string folder = runtime::RuntimeFolder(error);
  // A failure is not cached, so the next call checks the folder again.
  if (folder.empty()) return {};
  cache->xdg = x;
  cache->suite = su;
  cache->prefix = folder + "/" + runtime::SuiteName() + ".";
  cache->known = true;
  return cache->prefix;
}

std::string EndpointPath(Hwnd hwnd, std::string* error) {
  std::string prefix = SuitePrefix(error);
  return prefix.empty() ? prefix : prefix + "w" + std::to_string(hwnd);
}

std::string ReplyPath(pid_t pid, std::string* error) {
  std::string prefix = SuitePrefix(error);
  return prefix.empty() ? prefix : prefix + "r" + std::to_string(pid);
}

bool EndpointIsLive(Hwnd hwnd) {
  if (hwnd == 0) return false;
  sockaddr_un addr;
  if (!FillAddress(EndpointPath(hwnd, nullptr), &addr)) return false;
  int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  // Connecting a datagram socket sends nothing, so the probe leaves no message in the window's
  // queue.
  bool live = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  // A socket file that nothing is bound to is a dead owner's: remove it.
  if (!live && errno == ECONNREFUSED) unlink(addr.sun_path);
  close(s);
  return live;
}

Hwnd AllocateHandle(int* fd, bool (*taken)(Hwnd), std::string* error) {
  *fd = -1;
  LockedRegistry reg(error);
  if (!reg.ok()) return 0;
  Hwnd start = reg.next();
  for (uint32_t i = 0; i < kHandleCount; ++i) {
    // Wraps within 1..65535: from a start of 65535, i = 0 gives 65535 and i = 1 gives 1.
    Hwnd h = static_cast<Hwnd>((start - 1 + i) % kHandleCount + 1);
    if (taken(h) || EndpointIsLive(h)) continue;
    std::string path = EndpointPath(h, error);
    sockaddr_un addr;
    // A bad path ends the search; when the path is empty, EndpointPath has already set the error.
    if (!FillAddress(path, &addr)) {
      if (error && !path.empty()) *error = "socket path too long: " + path;
      return 0;
    }
    int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
      if (error) *error = std::string("cannot create a socket: ") + std::strerror(errno);
      return 0;
    }
    int one = 1;
    // Set before bind, so that even the first datagram arrives with the sender's credentials; the
    // message layer refuses those without.
    setsockopt(s, SOL_SOCKET, SO_PASSCRED, &one, sizeof one);
    unlink(path.c_str());  // a dead owner's socket file
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      if (error) *error = "cannot bind " + path + ": " + std::strerror(errno);
      close(s);
      return 0;
    }
    // The mode bind gives the file depends on the umask, so it is set explicitly.
    chmod(path.c_str(), 0600);
    reg.set_owner(h, getpid());
    // Moves on only after a successful bind: 7 leads to 8, and 65535 back to 1.
    reg.set_next(static_cast<Hwnd>(h % kHandleCount + 1));
    *fd = s;
    return h;
  }
  if (error) *error = "no free window handle";
  return 0;
}

void ReleaseHandle(Hwnd hwnd) {
  if (hwnd == 0) return;
  LockedRegistry reg(nullptr);
  if (!reg.ok()) return;
  // A forked child has another pid, so it cannot give up its parent's handle here.
  if (reg.owner(hwnd) != getpid()) return;  // not ours any more
  std::string path = EndpointPath(hwnd, nullptr);
  // Removed while the lock is held; otherwise another process could bind this handle in between
  // and lose its new file.
  if (!path.empty()) unlink(path.c_str());
  reg.set_owner(hwnd, 0);
}

// The pid is as recorded: a process that died without releasing its handle still appears here.
pid_t HandleOwner(Hwnd hwnd) {
  if (hwnd == 0) return 0;
  LockedRegistry reg(nullptr);
  return reg.ok() ? reg.owner(hwnd) : 0;
}

bool ProcessHasWindow(pid_t pid) {
  // Zero marks a free entry, so it must not be matched as a pid.
  if (pid <= 0) return false;
  std::vector<int32_t> owners;
  {
    // The table is copied and the lock dropped before any probing, so other processes are not held
    // up by the socket calls.
    LockedRegistry reg(nullptr);
    if (!reg.ok()) return false;
    owners = reg.owners();
  }
  // Comparing pids first limits the probes to matching entries; the probe then rules out entries
  // left by a dead process whose pid was reused.
  for (uint32_t h = 1; h <= kHandleCount; ++h)
    if (owners[h] == pid && EndpointIsLive(static_cast<Hwnd>(h))) return true;
  return false;
}

Hwnd NextHandle() {
  LockedRegistry reg(nullptr);
  return reg.ok() ? reg.next() : 0;
}

void SetNextHandle(Hwnd hwnd) {
  LockedRegistry reg(nullptr);
  // A handle of 0 is stored as 1.
  if (reg.ok()) reg.set_next(hwnd);
}

}  // namespace quill::user
