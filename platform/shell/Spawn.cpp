/*
 * Starts programs with posix_spawn and follows each one to its end. Spawn enters a Watch in a
 * process-wide map and gives the child a detached thread running Reap; when no thread can be made,
 * HasExited and WaitForExit collect the child by polling. Whichever side collects it records the
 * status under the mutex, then calls Finish with the mutex released. Entries stay in the map, so a
 * status can be asked for again.
 */
#include "platform/shell/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

extern char** environ;

namespace quill::shell {

namespace {

// One started child and what its reaper learnt about it.
struct Watch {
  bool done = false;
  bool reaper = false;  // a thread waits for it; otherwise we poll
  int status = 0;
  int output = -1;  // the quiet child's output, kept until it ends
  std::function<void(int)> on_exit;
};

// The end of a child: a failed quiet one's output is passed on, then the
// caller hears of it. Without c.mutex.
void Finish(Watch& watch) {
  if (watch.output >= 0) {
    // A child killed by a signal counts as failed too, not just one with a nonzero exit code.
    const bool failed = !WIFEXITED(watch.status) || WEXITSTATUS(watch.status) != 0;
    if (failed) {
      char buffer[4096];
      ssize_t n;
      off_t at = 0;
      // The child's writes moved the file offset it shares with this descriptor, so pread starts
      // from an explicit 0.
      while ((n = pread(watch.output, buffer, sizeof buffer, at)) > 0) {
        at += n;
        if (write(STDERR_FILENO, buffer, static_cast<size_t>(n)) < 0) break;
      }
    }
    close(watch.output);
    watch.output = -1;
  }
  if (watch.on_exit) {
    // Moved out and cleared first, so the callback runs at most once. It may call HasExited, since
    // the mutex is not held here.
    std::function<void(int)> call = std::move(watch.on_exit);
    watch.on_exit = nullptr;
    call(watch.status);
  }
}

struct Children {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<pid_t, std::shared_ptr<Watch>> watches;
};

Children& AllChildren() {
  // Never deleted, because detached reapers may still use the mutex while static objects are being
  // destroyed at exit.
  static Children* children = new Children;  // lives until the process ends
  return *children;
}

void Reap(pid_t pid, std::shared_ptr<Watch> watch) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  Children& c = AllChildren();
  {
    std::lock_guard lock(c.mutex);
    watch->done = true;
    // When waitpid fails, the status is recorded as 0, which reads as exit code 0.
    watch->status = got == pid ? status : 0;
  }
  Finish(*watch);
  std::lock_guard lock(c.mutex);
  // Waiters already asleep are woken after Finish; a caller that arrives earlier can see `done`
  // before on_exit has returned.
  c.changed.notify_all();
}

// For a child without a reaper thread: collect it if it has ended. Holds
// c.mutex; true when it has just been collected (Finish it then).
bool PollLocked(pid_t pid, Watch& watch) {
  // With a reaper, a waitpid here could take the status away from that thread.
  if (watch.done || watch.reaper) return false;
  int status = 0;
  pid_t got = waitpid(pid, &status, WNOHANG);
  if (got == pid || (got < 0 && errno == ECHILD)) {
    watch.done = true;
    watch.status = got == pid ? status : 0;
    return true;
  }
  return false;
}

struct Attributes {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  int error = 0;
  Attributes() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~Attributes() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  void Check(int rc) {
    // Keeps the first error, so Spawn can make all its setup calls and test once.
    if (rc != 0 && error == 0) error = rc;
  }
};

}  // namespace

SpawnResult Spawn(const SpawnRequest& request) {
  SpawnResult result;
  Attributes a;
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  a.Check(posix_spawnattr_setsigdefault(&a.attr, &all));
  a.Check(posix_spawnattr_setsigmask(&a.attr, &none));
  // The signal sets above take effect only through these flags. Without them the child would
  // inherit our blocked and ignored signals.
  a.Check(posix_spawnattr_setflags(&a.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID));
  a.Check(posix_spawn_file_actions_addopen(&a.actions, 0, "/dev/null", O_RDONLY, 0));
  auto watch = std::make_shared<Watch>();
  watch->on_exit = request.on_exit;
  if (request.quiet_unless_failed) {
    watch->output = memfd_create("quill-child-output", MFD_CLOEXEC);
    if (watch->output >= 0) {
      // File actions run in the order they were added: the memfd must be copied to 1 and 2 before
      // everything from 3 up is closed. If memfd_create failed, the child writes to our streams
      // directly.
      a.Check(posix_spawn_file_actions_adddup2(&a.actions, watch->output, STDOUT_FILENO));
      a.Check(posix_spawn_file_actions_adddup2(&a.actions, watch->output, STDERR_FILENO));
    }
  }
  a.Check(posix_spawn_file_actions_addclosefrom_np(&a.actions, 3));
  if (!request.directory.empty()) a.Check(posix_spawn_file_actions_addchdir_np(&a.actions, request.directory.c_str()));
  // Closes the memfd on each early return. Once the child runs, `keep` leaves it to Finish.
  struct CloseOutput {
    Watch& watch;
    bool keep = false;
    ~CloseOutput() {
      if (!keep && watch.output >= 0) close(watch.output);
      if (!keep) watch.output = -1;
    }
  } close_output{*watch};
  if (a.error != 0) {
    result.error = a.error;
    return result;
  }

  std::vector<char*> argv;
  // Room for the program path and the closing null pointer besides the arguments.
  argv.reserve(request.args.size() + 2);
  argv.push_back(const_cast<char*>(request.program.c_str()));
  for (const std::string& arg : request.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  Children& c = AllChildren();
  {
    // Registered before the reaper can run, so a quick child is seen as ended.
    std::lock_guard lock(c.mutex);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, request.program.c_str(), &a.actions, &a.attr, argv.data(), environ);
    if (rc != 0) {
      result.error = rc;
      return result;
    }
    result.pid = pid;
    close_output.keep = true;
    c.watches[pid] = watch;
    try {
      std::thread(Reap, pid, watch).detach();
      // The mutex is still held, so neither Reap nor a poll can act on the watch before this is
      // set. If the thread constructor throws, it stays false and polling takes over.
      watch->reaper = true;
    } catch (const std::exception&) {
      // No thread to spare: the child is collected by polling instead.
    }
  }
  return result;
}

bool HasExited(pid_t pid) {
  Children& c = AllChildren();
  std::shared_ptr<Watch> ended;
  bool done = false;
  {
    std::lock_guard lock(c.mutex);
    auto it = c.watches.find(pid);
    if (it == c.watches.end()) return true;
    // Set only in the call that collected the child, so Finish runs once, and after the lock is
    // released.
    if (PollLocked(pid, *it->second)) ended = it->second;
    done = it->second->done;
  }
  if (ended) Finish(*ended);
  return done;
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  Children& c = AllChildren();
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(c.mutex);
  auto it = c.watches.find(pid);
  if (it == c.watches.end()) return std::nullopt;
  std::shared_ptr<Watch> watch = it->second;
  for (;;) {
    if (PollLocked(pid, *watch)) {
      lock.unlock();
      Finish(*watch);
      return watch->status;
    }
    if (watch->done) return watch->status;
    // Tested after the child's state, so a timeout of 0 still makes one check.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (watch->reaper) {
      // Any child's end wakes this, hence the loop.
      c.changed.wait_until(lock, deadline);
    } else {
      lock.unlock();
      // Polls every 10 ms with the mutex free; a 25 ms timeout gives up at about 30 ms.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      lock.lock();
    }
  }
}

std::optional<std::string> FindOnPath(const std::string& name) {
  if (name.empty()) return std::nullopt;
  auto runnable = [](const std::string& path) {
    struct stat st;
    // Directories can carry the execute bit too, so a regular file is required.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) {
    if (runnable(name)) return name;
    return std::nullopt;
  }
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = path.find(':', start);
    // For "/usr/bin:/bin" the first entry is substr(0, 8) and the next search starts at 9.
    std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry would mean the current folder; a program is never taken from there.
    if (!folder.empty() && folder[0] == '/') {
      std::string candidate = folder + "/" + name;
      if (runnable(candidate)) return candidate;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace quill::shell
