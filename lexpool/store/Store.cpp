#include "lexpool/store/Store.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "base/Arena.h"
#include "lexpool/include/lexpool_store.h"
#include "lexpool/store/StoreHeap.h"
#include "lexpool/store/StoreTesting.h"
#include "platform/runtime/RuntimeDir.h"

namespace quill::lexpool {
namespace {

constexpr std::uint64_t kMagic = 0x51554c5853544f52ull;  // "QULXSTOR"
constexpr std::uint32_t kLayoutVersion = 2;
constexpr std::size_t kHeapOffset = 64u << 10;
constexpr std::size_t kFirstBacking = kHeapOffset + (1u << 20);  // backed when the store is made
constexpr std::size_t kLockPathMax = 512;

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

// The segment starts with this header; the heap fills the rest.
struct StoreHeader {
  std::uint64_t magic;  // written last when the store is created
  std::uint32_t layout;
  std::uint32_t reserved;
  pthread_mutex_t mutex;
  std::uint64_t generation;  // contents created so many times
  std::atomic<void*> root;   // linked once the initialiser has made it whole
  char users_lock[kLockPathMax];  // the users lock file of the creator ("" when too long)
  heap::HeapState heap;
};
static_assert(sizeof(StoreHeader) <= kHeapOffset);
static_assert(kHeapOffset % 4096 == 0);

StoreHeader* const g_header = reinterpret_cast<StoreHeader*>(kStoreAddress);
char* const g_heap_begin = reinterpret_cast<char*>(kStoreAddress + kHeapOffset);
char* const g_heap_end = reinterpret_cast<char*>(kStoreAddress + kStoreSize);

enum class State { Detached, Attached, Finished };

// Process-local attachment.
std::recursive_mutex g_attach_mutex;
std::atomic<State> g_state{State::Detached};
std::atomic<StoreInitialiser> g_initialiser{nullptr};
int g_users_fd = -1;
int g_create_fd = -1;
int g_object_fd = -1;  // kept open to back the heap's pages as it grows
pid_t g_attach_pid = 0;
std::string g_shm_name;
bool g_atexit_registered = false;
char g_last_error[512] = "";

// The guards this thread holds (initial-exec: no look-up on every guard).
__attribute__((tls_model("initial-exec"))) thread_local int t_depth = 0;

const ArenaOps kStoreArenaOps = {&StoreAlloc, &StoreFree};

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::atomic<void*> g_store_read_root{nullptr};

void SetStoreReadRoot(void* root) {
  if (g_state.load(std::memory_order_acquire) == State::Attached)
    g_store_read_root.store(root, std::memory_order_release);
}

std::string StoreObjectName() {
  return "/quillaret-" + std::to_string(geteuid()) + "-" + runtime::SuiteName() + ".store";
}

namespace {

// Under the mutex, with t_depth set, so the initialiser may take guards.
// The root is linked only once it is whole: a program killed in here leaves
// the root absent, and the next program runs the initialiser again.
void RunInitialiser() {
  StoreInitialiser init = g_initialiser.load(std::memory_order_acquire);
  if (!init) return;
  void* root = nullptr;
  init(&root);
  g_header->root.store(root, std::memory_order_release);
}

[[noreturn]] void Fatal(const std::string& why) {
  std::fprintf(stderr, "lexpool: %s\n", why.c_str());
  std::fflush(stderr);
  std::exit(70);
}

// Takes the mutex; recovers it from a dead owner. Every change is ordered so
// that a kill at any instruction leaves the store consistent, so the store
// goes on as the dead program left it. t_depth is already 1.
void LockStore() {
  int rc = pthread_mutex_lock(&g_header->mutex);
  heap::NewChange();
  if (rc == 0) return;
  if (rc == EOWNERDEAD) {
    pthread_mutex_consistent(&g_header->mutex);
    if (!g_header->root.load(std::memory_order_acquire)) RunInitialiser();
    return;
  }
  Fatal(std::string("cannot lock the shared store: ") + std::strerror(rc));
}

void UnlockStore() { pthread_mutex_unlock(&g_header->mutex); }

// Runs f under the mutex as a guard of this thread would.
template <class F>
void UnderLock(F f) {
  int saved = t_depth;
  t_depth = 1;
  LockStore();
  f();
  UnlockStore();
  t_depth = saved;
}

bool InitMutex(pthread_mutex_t* m) {
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return false;
  bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 && pthread_mutex_init(m, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
  return ok;
}

int OpenLockFile(const std::string& path, std::string* error) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) *error = Errno(("cannot open " + path).c_str());
  return fd;
}

// The object must be a plain file of ours that nobody else may open.
int CheckObject(int fd, std::string* error) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = Errno("cannot inspect the shared store");
    return LEXPOOL_STORE_ERR_SYSTEM;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "the shared store /dev/shm" + g_shm_name + " is not a shared-memory object; refused";
    return LEXPOOL_STORE_ERR_UNSAFE;
  }
  if (st.st_uid != geteuid()) {
    *error = "the shared store /dev/shm" + g_shm_name + " belongs to another user (uid " + std::to_string(st.st_uid) +
             "); refused";
    return LEXPOOL_STORE_ERR_UNSAFE;
  }
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    *error = "the shared store /dev/shm" + g_shm_name + " has mode " + mode +
             " (open to other users, must be 0600); refused";
    return LEXPOOL_STORE_ERR_UNSAFE;
  }
  return LEXPOOL_STORE_OK;
}

// A left-over store may still be held by programs whose runtime folder
// differs from ours (another XDG_RUNTIME_DIR): its header names their users
// lock. True (with *error) when that lock is held.
bool HeldElsewhere(int fd, const std::string& users_path, std::string* error) {
  struct stat st;
  if (fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != kStoreSize) return false;
  std::uint64_t magic = 0;
  char recorded[kLockPathMax] = "";
  if (pread(fd, &magic, sizeof magic, offsetof(StoreHeader, magic)) != sizeof magic || magic != kMagic) return false;
  if (pread(fd, recorded, sizeof recorded, offsetof(StoreHeader, users_lock)) != sizeof recorded) return false;
  recorded[sizeof recorded - 1] = '\0';
  if (!recorded[0] || users_path == recorded) return false;
  int probe = open(recorded, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (probe < 0) return false;
  bool held = flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(probe);
  if (held) {
    *error = "the shared store " + g_shm_name + " is held by programs that use the runtime folder of " +
             recorded + " (another XDG_RUNTIME_DIR); run with the same runtime folder";
  }
  return held;
}

int Flock(int fd, int op) {
  int rc;
  while ((rc = flock(fd, op)) != 0 && errno == EINTR) {
  }
  return rc;
}

void AtExitDetach();

void ReleaseFds() {
  for (int* fd : {&g_users_fd, &g_create_fd, &g_object_fd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

// What an attach in progress holds, so that a failing step can undo it all.
struct Attaching {
  std::string users_path;
  bool first = false;    // nobody held the store: this program makes it
  bool created = false;  // the object is new
  int fd = -1;
  void* mapped = MAP_FAILED;

  int Fail(int code) {
    if (mapped != MAP_FAILED) munmap(mapped, kStoreSize);
    if (fd >= 0) close(fd);
    if (created) shm_unlink(g_shm_name.c_str());  // nobody else can have it yet
    ReleaseFds();  // drops both locks
    return code;
  }
};

// Step 1: the two lock files; the create lock taken, and whether this
// program is the first (it can lock the users file exclusively).
int TakeLocks(Attaching& a, std::string* error) {
  std::string folder_error;
  std::string create_path = runtime::SuiteFile("store-create.lock", &folder_error);
  a.users_path = create_path.empty() ? std::string() : runtime::SuiteFile("store-users.lock", &folder_error);
  if (create_path.empty() || a.users_path.empty()) {
    *error = "no runtime folder for the shared store: " + folder_error;
    return LEXPOOL_STORE_ERR_FOLDER;
  }
  g_create_fd = OpenLockFile(create_path, error);
  if (g_create_fd < 0) return LEXPOOL_STORE_ERR_FOLDER;
  g_users_fd = OpenLockFile(a.users_path, error);
  if (g_users_fd < 0) return a.Fail(LEXPOOL_STORE_ERR_FOLDER);
  // Creation and the last detach are serialised by the create lock.
  if (Flock(g_create_fd, LOCK_EX) != 0) {
    *error = Errno("cannot lock the shared store");
    return a.Fail(LEXPOOL_STORE_ERR_SYSTEM);
  }
  a.first = Flock(g_users_fd, LOCK_EX | LOCK_NB) == 0;
  return LEXPOOL_STORE_OK;
}

// Step 2: the shared-memory object, made by the first program, opened by
// the others; checked to be ours and private.
int OpenObject(Attaching& a, std::string* error) {
  for (int attempt = 0; a.fd < 0 && attempt < 5; ++attempt) {
    if (a.first) {
      a.fd = shm_open(g_shm_name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      if (a.fd >= 0) {
        a.created = true;
        if (fchmod(a.fd, 0600) != 0) {
          *error = Errno("cannot set the mode of the shared store");
          return a.Fail(LEXPOOL_STORE_ERR_SYSTEM);
        }
        break;
      }
      if (errno != EEXIST) {
        *error = Errno(("cannot create the shared store " + g_shm_name).c_str());
        return a.Fail(LEXPOOL_STORE_ERR_SYSTEM);
      }
    }
    a.fd = shm_open(g_shm_name.c_str(), O_RDWR, 0);
    if (a.fd < 0 && errno == EACCES) {
      *error = "the shared store /dev/shm" + g_shm_name + " exists but cannot be opened (another user's?); refused";
      return a.Fail(LEXPOOL_STORE_ERR_UNSAFE);
    }
    if (a.fd < 0 && !(a.first && errno == ENOENT)) {
      *error = a.first ? Errno(("cannot open the shared store " + g_shm_name).c_str())
                       : "the shared store " + g_shm_name + " has vanished while other programs hold it";
      return a.Fail(LEXPOOL_STORE_ERR_SYSTEM);
    }
  }
  if (a.fd < 0) {
    *error = "cannot create the shared store " + g_shm_name;
    return a.Fail(LEXPOOL_STORE_ERR_SYSTEM);
  }
  int code = CheckObject(a.fd, error);
  if (code != LEXPOOL_STORE_OK) return a.Fail(code);
  if (a.first && !a.created && HeldElsewhere(a.fd, a.users_path, error)) return a.Fail(LEXPOOL_STORE_ERR_ELSEWHERE);
  return LEXPOOL_STORE_OK;
}

// Step 3: the first program starts the object from zero at its full size
// and backs the header and the first pages of the heap (a full /dev/shm
// fails here, not with a signal later); the others check its size.
int SizeObject(Attaching& a, std::string* error) {
  if (!a.first) {
    struct stat st;
    if (fstat(a.fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != kStoreSize) {
      *error = "the shared store " + g_shm_name + " has another size; it belongs to another version of the library";
      return a.Fail(LEXPOOL_STORE_ERR_LAYOUT);
    }
    return LEXPOOL_STORE_OK;
  }
  if (ftruncate(a.fd, 0) != 0 || ftruncate(a.fd, static_cast<off_t>(kStoreSize)) != 0) {
    *error = Errno("cannot size the shared store");
    return a.Fail(LEXPOOL_STORE_ERR_SYSTEM);
  }
  int rc;
  while ((rc = posix_fallocate(a.fd, 0, static_cast<off_t>(kFirstBacking))) == EINTR) {
  }
  if (rc != 0) {
    *error = std::string("no room for the shared store in /dev/shm: ") + std::strerror(rc);
    return a.Fail(rc == ENOSPC ? LEXPOOL_STORE_ERR_FULL : LEXPOOL_STORE_ERR_SYSTEM);
  }
  return LEXPOOL_STORE_OK;
}

// Step 4: the mapping at the store's one address.
int MapObject(Attaching& a, std::string* error) {
  a.mapped = mmap(reinterpret_cast<void*>(kStoreAddress), kStoreSize, PROT_READ | PROT_WRITE,
                  MAP_SHARED | MAP_FIXED_NOREPLACE, a.fd, 0);
  if (a.mapped != MAP_FAILED && a.mapped == reinterpret_cast<void*>(kStoreAddress)) return LEXPOOL_STORE_OK;
  int err = errno;
  bool taken = a.mapped != MAP_FAILED || err == EEXIST;
  if (a.mapped != MAP_FAILED) munmap(a.mapped, kStoreSize);
  a.mapped = MAP_FAILED;
  char where[32];
  std::snprintf(where, sizeof where, "%#llx", static_cast<unsigned long long>(kStoreAddress));
  *error = std::string("cannot map the shared store at its address ") + where + ": " +
           (taken ? "the address is in use in this process" : std::strerror(err));
  return a.Fail(taken ? LEXPOOL_STORE_ERR_ADDRESS : LEXPOOL_STORE_ERR_SYSTEM);
}

// Step 5: the first program sets up the header's mutex and marks; the
// others check that the header is of this layout.
int SetUpHeader(Attaching& a, std::string* error) {
  if (a.first) {
    if (!InitMutex(&g_header->mutex)) {
      *error = "cannot set up the shared store's mutex";
      return a.Fail(LEXPOOL_STORE_ERR_SYSTEM);
    }
    g_header->layout = kLayoutVersion;
    if (a.users_path.size() < kLockPathMax)
      std::memcpy(g_header->users_lock, a.users_path.c_str(), a.users_path.size() + 1);
  } else if (g_header->magic != kMagic || g_header->layout != kLayoutVersion) {
    *error = "the shared store " + g_shm_name + " belongs to another version of the library";
    return a.Fail(LEXPOOL_STORE_ERR_LAYOUT);
  }
  return LEXPOOL_STORE_OK;
}

// Step 6: the contents. The first program makes the heap and runs the
// initialiser; a later one runs it only when the root is still absent.
void StartContents(const Attaching& a) {
  g_object_fd = a.fd;
  heap::SetBackingFd(g_object_fd);
  heap::LoadKillHook();
  g_attach_pid = getpid();
  g_state.store(State::Attached, std::memory_order_release);
  UnderLock([first = a.first] {
    if (first) {
      auto* object = reinterpret_cast<char*>(kStoreAddress);
      heap::Create(g_header->heap, object, g_heap_begin, g_heap_end, object + kFirstBacking);
      g_header->root.store(nullptr);
      g_header->generation = 1;
      RunInitialiser();
      g_header->magic = kMagic;
    } else if (!g_header->root.load(std::memory_order_acquire)) {
      RunInitialiser();
    }
  });
}

// Step 7: hold the store (a shared users lock), then let others create or
// detach; the detach at exit registered once.
void HoldStore() {
  SetStoreArena(&kStoreArenaOps);
  Flock(g_users_fd, LOCK_SH);  // only a program holding the create lock could stop this
  Flock(g_create_fd, LOCK_UN);
  if (!g_atexit_registered) {
    g_atexit_registered = true;
    std::atexit(&AtExitDetach);
  }
}

// With g_attach_mutex held and the process detached.
int AttachLocked(std::string* error) {
  g_shm_name = StoreObjectName();
  Attaching a;
  for (int (*step)(Attaching&, std::string*) : {&TakeLocks, &OpenObject, &SizeObject, &MapObject, &SetUpHeader}) {
    int code = step(a, error);
    if (code != LEXPOOL_STORE_OK) return code;
  }
  StartContents(a);
  HoldStore();
  return LEXPOOL_STORE_OK;
}

void Detach(bool at_exit) {
  std::lock_guard<std::recursive_mutex> lock(g_attach_mutex);
  if (g_state.load() != State::Attached || t_depth > 0) return;
  if (getpid() != g_attach_pid) return;  // a forked child shares the parent's attachment
  Flock(g_create_fd, LOCK_EX);
  // A failed conversion drops the shared lock too; we are leaving anyway.
  if (Flock(g_users_fd, LOCK_EX | LOCK_NB) == 0) shm_unlink(g_shm_name.c_str());
  ReleaseFds();
  if (at_exit) {
    // Code that runs later in the exit still finds the mapping.
    g_state.store(State::Finished);
    return;
  }
  SetStoreArena(nullptr);
  g_store_read_root.store(nullptr, std::memory_order_release);
  g_state.store(State::Detached);
  munmap(reinterpret_cast<void*>(kStoreAddress), kStoreSize);
}

void AtExitDetach() { Detach(true); }

bool Mapped() { return g_state.load(std::memory_order_acquire) != State::Detached; }

bool InHeap(const void* p) {
  const char* c = static_cast<const char*>(p);
  return Mapped() && c >= g_heap_begin && c < g_heap_end;
}

}  // namespace

int AttachStore(std::string* error) {
  if (g_state.load(std::memory_order_acquire) != State::Detached) return LEXPOOL_STORE_OK;
  std::lock_guard<std::recursive_mutex> lock(g_attach_mutex);
  if (g_state.load() != State::Detached) return LEXPOOL_STORE_OK;
  std::string why;
  int code = AttachLocked(&why);
  if (code != LEXPOOL_STORE_OK) {
    std::snprintf(g_last_error, sizeof g_last_error, "%s", why.c_str());
    if (error) *error = why;
  }
  return code;
}

bool EnsureAttached(std::string* error) { return AttachStore(error) == LEXPOOL_STORE_OK; }

void DetachStore() { Detach(false); }

void SetStoreInitialiser(StoreInitialiser init) { g_initialiser.store(init, std::memory_order_release); }

StoreGuard::StoreGuard() {
  if (t_depth > 0) {
    ++t_depth;
    return;
  }
  if (g_state.load(std::memory_order_acquire) == State::Detached) {
    std::string error;
    if (!EnsureAttached(&error)) Fatal(error);
  }
  t_depth = 1;
  // Too many freed blocks still waiting: wait without the lock until the
  // oldest may be reused, rather than reuse a block early.
  for (;;) {
    LockStore();
    std::uint32_t ms = heap::WaitBeforeChange(g_header->heap);
    if (ms == 0) break;
    UnlockStore();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

StoreGuard::~StoreGuard() {
  if (--t_depth == 0) UnlockStore();
}

void* StoreGuard::Root() const { return g_header->root.load(std::memory_order_acquire); }

void* StoreAlloc(std::size_t size) {
  if (!Mapped()) return nullptr;
  return heap::Alloc(g_header->heap, size);
}

void StoreFree(void* p) {
  if (!p || !InHeap(p)) return;
  heap::Free(g_header->heap, p);
}

void StoreStep() { heap::Step(); }

char* StoreStrDup(const char* s) {
  if (!s) return nullptr;
  std::size_t n = std::strlen(s) + 1;
  char* p = static_cast<char*>(StoreAlloc(n));
  if (p) std::memcpy(p, s, n);
  return p;
}

bool InStore(const void* p) {
  auto a = reinterpret_cast<std::uintptr_t>(p);
  return Mapped() && a >= kStoreAddress && a < kStoreAddress + kStoreSize;
}

std::uint64_t StoreGeneration() { return Mapped() ? g_header->generation : 0; }

std::size_t StoreTestPendingFrees() { return Mapped() ? heap::PendingBlocks(g_header->heap) : 0; }

std::vector<std::string> CheckStoreHeap(const std::vector<const void*>& refs) {
  std::vector<std::string> faults;
  if (!Mapped()) return {"the store is not attached"};
  std::vector<heap::BlockInfo> blocks;
  heap::Walk(g_header->heap, &blocks, &faults);
  std::sort(blocks.begin(), blocks.end(),
            [](const heap::BlockInfo& x, const heap::BlockInfo& y) { return x.payload < y.payload; });
  std::set<const void*> seen;
  for (const void* r : refs) {
    char text[160];
    auto it = std::lower_bound(blocks.begin(), blocks.end(), r,
                               [](const heap::BlockInfo& b, const void* p) { return b.payload < p; });
    if (it == blocks.end() || it->payload != r) {
      std::snprintf(text, sizeof text, "a reference to %p that is not the start of a block", r);
      faults.push_back(text);
    } else if (it->state != heap::BlockState::Used) {
      std::snprintf(text, sizeof text, "a reference to %p, a block that is %s", r,
                    it->state == heap::BlockState::Free ? "free" : "freed and waiting");
      faults.push_back(text);
    }
    if (!seen.insert(r).second) {
      std::snprintf(text, sizeof text, "two references to the block %p", r);
      faults.push_back(text);
    }
  }
  return faults;
}

}  // namespace quill::lexpool

extern "C" {

int lexpool_attach(void) { return quill::lexpool::AttachStore(nullptr); }

const char* lexpool_attach_error(void) { return quill::lexpool::g_last_error; }

void lexpool_detach(void) { quill::lexpool::DetachStore(); }

void* lexpool_store_alloc(size_t size) {
  if (!quill::lexpool::EnsureAttached(nullptr)) return nullptr;
  quill::lexpool::StoreGuard guard;
  return quill::lexpool::StoreAlloc(size);
}

void lexpool_store_free(void* p) {
  if (!p || !quill::lexpool::InStore(p)) return;
  quill::lexpool::StoreGuard guard;
  quill::lexpool::StoreFree(p);
}

int lexpool_in_store(const void* p) { return quill::lexpool::InStore(p) ? 1 : 0; }

}  // extern "C"
