#include "lexpool/store/Store.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <boost/interprocess/indexes/iset_index.hpp>
#include <boost/interprocess/managed_external_buffer.hpp>
#include <boost/interprocess/mem_algo/rbtree_best_fit.hpp>
#include <boost/interprocess/sync/mutex_family.hpp>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "base/Arena.h"
#include "lexpool/include/lexpool_store.h"
#include "lexpool/store/StoreTesting.h"
#include "platform/runtime/RuntimeDir.h"

namespace quill::lexpool {
namespace {

namespace bip = boost::interprocess;

// The store's own mutex serialises every heap call, so the allocator needs
// no lock of its own (one that a dead program could leave locked).
using Heap = bip::basic_managed_external_buffer<char, bip::rbtree_best_fit<bip::null_mutex_family>, bip::iset_index>;
using HeapManager = Heap::segment_manager;

constexpr std::uint64_t kMagic = 0x51554c5853544f52ull;  // "QULXSTOR"
constexpr std::uint32_t kLayoutVersion = 1;
constexpr std::size_t kHeapOffset = 64u << 10;
constexpr std::size_t kLockPathMax = 512;

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

// The segment starts with this header; the heap fills the rest.
struct StoreHeader {
  std::uint64_t magic;  // written last when the store is created
  std::uint32_t layout;
  std::uint32_t reserved;
  pthread_mutex_t mutex;
  std::atomic<std::uint32_t> alloc_busy;    // set around the allocator's own changes
  std::atomic<std::uint32_t> initialising;  // set while the initialiser runs
  std::uint64_t generation;                 // contents created so many times
  void* root;
  char users_lock[kLockPathMax];  // the users lock file of the creator ("" when too long)
  std::uint32_t ring_first;  // oldest deferred free
  std::uint32_t ring_count;
  void* ring[kFreeRingSize];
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
std::atomic<HeapManager*> g_heap{nullptr};
std::atomic<StoreInitialiser> g_initialiser{nullptr};
int g_users_fd = -1;
int g_create_fd = -1;
pid_t g_attach_pid = 0;
std::string g_shm_name;
bool g_atexit_registered = false;
char g_last_error[512] = "";

thread_local int t_depth = 0;

const ArenaOps kStoreArenaOps = {&StoreAlloc, &StoreFree};

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string StoreObjectName() {
  return "/quillaret-" + std::to_string(geteuid()) + "-" + runtime::SuiteName() + ".store";
}

namespace {

void MarkBusy(std::atomic<std::uint32_t>& mark, bool on) { mark.store(on ? 1u : 0u, std::memory_order_seq_cst); }

void CreateHeap() {
  MarkBusy(g_header->alloc_busy, true);
  Heap heap(bip::create_only, g_heap_begin, static_cast<std::size_t>(g_heap_end - g_heap_begin));
  g_heap.store(heap.get_segment_manager(), std::memory_order_release);
  g_header->ring_first = 0;
  g_header->ring_count = 0;
  MarkBusy(g_header->alloc_busy, false);
}

void OpenHeap() {
  Heap heap(bip::open_only, g_heap_begin, static_cast<std::size_t>(g_heap_end - g_heap_begin));
  g_heap.store(heap.get_segment_manager(), std::memory_order_release);
}

// Under the mutex, with t_depth set, so the initialiser may take guards.
void RunInitialiser() {
  StoreInitialiser init = g_initialiser.load(std::memory_order_acquire);
  if (!init) return;
  MarkBusy(g_header->initialising, true);
  void* root = nullptr;
  init(&root);
  g_header->root = root;
  MarkBusy(g_header->initialising, false);
}

// Under the mutex: a new heap, no root, the initialiser run again.
void StartContentsAfresh() {
  CreateHeap();
  g_header->root = nullptr;
  ++g_header->generation;
  RunInitialiser();
}

[[noreturn]] void Fatal(const std::string& why) {
  std::fprintf(stderr, "lexpool: %s\n", why.c_str());
  std::fflush(stderr);
  std::exit(70);
}

// Takes the mutex; recovers it from a dead owner. t_depth is already 1.
void LockStore() {
  int rc = pthread_mutex_lock(&g_header->mutex);
  if (rc == 0) return;
  if (rc == EOWNERDEAD) {
    // The dead program's change was cut short: inside the allocator (or the
    // initialiser) nothing can be trusted, elsewhere the store goes on.
    if (g_header->alloc_busy.load() || g_header->initialising.load()) StartContentsAfresh();
    pthread_mutex_consistent(&g_header->mutex);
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
  if (g_users_fd >= 0) close(g_users_fd);
  if (g_create_fd >= 0) close(g_create_fd);
  g_users_fd = g_create_fd = -1;
}

// With g_attach_mutex held and the process detached.
int AttachLocked(std::string* error) {
  std::string folder_error;
  std::string create_path = runtime::SuiteFile("store-create.lock", &folder_error);
  std::string users_path = create_path.empty() ? std::string() : runtime::SuiteFile("store-users.lock", &folder_error);
  if (create_path.empty() || users_path.empty()) {
    *error = "no runtime folder for the shared store: " + folder_error;
    return LEXPOOL_STORE_ERR_FOLDER;
  }
  g_shm_name = StoreObjectName();
  g_create_fd = OpenLockFile(create_path, error);
  if (g_create_fd < 0) return LEXPOOL_STORE_ERR_FOLDER;
  g_users_fd = OpenLockFile(users_path, error);
  if (g_users_fd < 0) {
    ReleaseFds();
    return LEXPOOL_STORE_ERR_FOLDER;
  }
  // Creation and the last detach are serialised by the create lock.
  if (Flock(g_create_fd, LOCK_EX) != 0) {
    *error = Errno("cannot lock the shared store");
    ReleaseFds();
    return LEXPOOL_STORE_ERR_SYSTEM;
  }
  // Nobody holds the store when we can lock the users file exclusively.
  bool first = Flock(g_users_fd, LOCK_EX | LOCK_NB) == 0;
  int fd = -1;
  bool created = false;
  int code = LEXPOOL_STORE_OK;
  void* mapped = MAP_FAILED;
  auto fail = [&](int c) {
    if (mapped != MAP_FAILED) munmap(mapped, kStoreSize);
    if (fd >= 0) close(fd);
    if (created) shm_unlink(g_shm_name.c_str());  // nobody else can have it yet
    ReleaseFds();  // drops both locks
    return c;
  };
  for (int attempt = 0; fd < 0 && attempt < 5; ++attempt) {
    if (first) {
      fd = shm_open(g_shm_name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      if (fd >= 0) {
        created = true;
        if (fchmod(fd, 0600) != 0) {
          *error = Errno("cannot set the mode of the shared store");
          return fail(LEXPOOL_STORE_ERR_SYSTEM);
        }
        break;
      }
      if (errno != EEXIST) {
        *error = Errno(("cannot create the shared store " + g_shm_name).c_str());
        return fail(LEXPOOL_STORE_ERR_SYSTEM);
      }
    }
    fd = shm_open(g_shm_name.c_str(), O_RDWR, 0);
    if (fd < 0 && errno == EACCES) {
      *error = "the shared store /dev/shm" + g_shm_name + " exists but cannot be opened (another user's?); refused";
      return fail(LEXPOOL_STORE_ERR_UNSAFE);
    }
    if (fd < 0 && !(first && errno == ENOENT)) {
      *error = first ? Errno(("cannot open the shared store " + g_shm_name).c_str())
                     : "the shared store " + g_shm_name + " has vanished while other programs hold it";
      return fail(LEXPOOL_STORE_ERR_SYSTEM);
    }
  }
  if (fd < 0) {
    *error = "cannot create the shared store " + g_shm_name;
    return fail(LEXPOOL_STORE_ERR_SYSTEM);
  }
  code = CheckObject(fd, error);
  if (code != LEXPOOL_STORE_OK) return fail(code);
  if (first && !created && HeldElsewhere(fd, users_path, error)) return fail(LEXPOOL_STORE_ERR_ELSEWHERE);
  if (first) {
    // Left by crashed programs or new: start from zero.
    if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(kStoreSize)) != 0) {
      *error = Errno("cannot size the shared store");
      return fail(LEXPOOL_STORE_ERR_SYSTEM);
    }
  } else {
    struct stat st;
    if (fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != kStoreSize) {
      *error = "the shared store " + g_shm_name + " has another size; it belongs to another version of the library";
      return fail(LEXPOOL_STORE_ERR_LAYOUT);
    }
  }
  mapped = mmap(reinterpret_cast<void*>(kStoreAddress), kStoreSize, PROT_READ | PROT_WRITE,
                MAP_SHARED | MAP_FIXED_NOREPLACE, fd, 0);
  if (mapped == MAP_FAILED || mapped != reinterpret_cast<void*>(kStoreAddress)) {
    int err = errno;
    bool taken = mapped != MAP_FAILED || err == EEXIST;
    if (mapped != MAP_FAILED && mapped != reinterpret_cast<void*>(kStoreAddress)) munmap(mapped, kStoreSize);
    mapped = MAP_FAILED;
    char where[32];
    std::snprintf(where, sizeof where, "%#llx", static_cast<unsigned long long>(kStoreAddress));
    *error = std::string("cannot map the shared store at its address ") + where + ": " +
             (taken ? "the address is in use in this process" : std::strerror(err));
    return fail(taken ? LEXPOOL_STORE_ERR_ADDRESS : LEXPOOL_STORE_ERR_SYSTEM);
  }
  close(fd);
  fd = -1;

  if (first) {
    if (!InitMutex(&g_header->mutex)) {
      *error = "cannot set up the shared store's mutex";
      return fail(LEXPOOL_STORE_ERR_SYSTEM);
    }
    g_header->layout = kLayoutVersion;
    if (users_path.size() < kLockPathMax) std::memcpy(g_header->users_lock, users_path.c_str(), users_path.size() + 1);
  } else if (g_header->magic != kMagic || g_header->layout != kLayoutVersion) {
    *error = "the shared store " + g_shm_name + " belongs to another version of the library";
    return fail(LEXPOOL_STORE_ERR_LAYOUT);
  }

  g_attach_pid = getpid();
  g_state.store(State::Attached, std::memory_order_release);
  if (first) {
    UnderLock([] {
      g_header->generation = 0;
      StartContentsAfresh();
      g_header->magic = kMagic;
    });
  } else {
    OpenHeap();
    UnderLock([] {
      if (!g_header->root) RunInitialiser();
    });
  }
  SetStoreArena(&kStoreArenaOps);
  // Hold the store; then let others create or detach.
  Flock(g_users_fd, LOCK_SH);  // only a program holding the create lock could stop this
  Flock(g_create_fd, LOCK_UN);
  if (!g_atexit_registered) {
    g_atexit_registered = true;
    std::atexit(&AtExitDetach);
  }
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
  g_heap.store(nullptr);
  g_state.store(State::Detached);
  munmap(reinterpret_cast<void*>(kStoreAddress), kStoreSize);
}

void AtExitDetach() { Detach(true); }

bool Mapped() { return g_state.load(std::memory_order_acquire) != State::Detached; }

bool InHeap(const void* p) {
  const char* c = static_cast<const char*>(p);
  return Mapped() && c >= g_heap_begin && c < g_heap_end;
}

void FreeOldest() {
  StoreHeader* h = g_header;
  MarkBusy(h->alloc_busy, true);
  void* q = h->ring[h->ring_first];
  h->ring_first = static_cast<std::uint32_t>((h->ring_first + 1) % kFreeRingSize);
  --h->ring_count;
  g_heap.load(std::memory_order_relaxed)->deallocate(q);
  MarkBusy(h->alloc_busy, false);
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
  std::string error;
  if (!EnsureAttached(&error)) Fatal(error);
  t_depth = 1;
  LockStore();
}

StoreGuard::~StoreGuard() {
  if (--t_depth == 0) UnlockStore();
}

void* StoreGuard::Root() const { return g_header->root; }

void* StoreAlloc(std::size_t size) {
  HeapManager* heap = g_heap.load(std::memory_order_acquire);
  if (!heap) return nullptr;
  StoreHeader* h = g_header;
  if (size == 0) size = 1;
  MarkBusy(h->alloc_busy, true);
  void* p = heap->allocate(size, std::nothrow);
  MarkBusy(h->alloc_busy, false);
  // Full: reclaim deferred frees early rather than fail.
  while (!p && h->ring_count > 0) {
    FreeOldest();
    MarkBusy(h->alloc_busy, true);
    p = heap->allocate(size, std::nothrow);
    MarkBusy(h->alloc_busy, false);
  }
  return p;
}

void StoreFree(void* p) {
  if (!p || !InHeap(p)) return;
  StoreHeader* h = g_header;
  if (h->ring_count == kFreeRingSize) FreeOldest();
  // A crash between these two lines only loses the block.
  h->ring[(h->ring_first + h->ring_count) % kFreeRingSize] = p;
  ++h->ring_count;
}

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

void StoreTestSetAllocatorBusy(bool on) {
  if (Mapped()) MarkBusy(g_header->alloc_busy, on);
}

std::size_t StoreTestPendingFrees() { return Mapped() ? g_header->ring_count : 0; }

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
