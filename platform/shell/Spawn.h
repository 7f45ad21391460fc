// Starting a Linux program from an argument vector, never through a shell.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quill::shell {

struct SpawnRequest {
  std::string program;            // absolute path of the file to run
  std::vector<std::string> args;  // argv[1..]; argv[0] is the program path
  std::string directory;          // the child's working folder; empty keeps ours
  // Keeps the child's output and error streams to itself: they are written
  // to our error stream only when it ends with a failure.
  bool quiet_unless_failed = false;
  // Called with the wait status when the child has ended, on the reaper's
  // thread (or in the call that first sees it ended when there is none).
  std::function<void(int status)> on_exit;
};

struct SpawnResult {
  int error = 0;   // errno of the failed start, 0 on success
  pid_t pid = -1;  // the child, when started
};

// Starts the program. The child gets /dev/null as input, keeps our output and
// error streams, inherits no other descriptor, starts with default signal
// handling in a session of its own, and is reaped when it ends (no zombies).
SpawnResult Spawn(const SpawnRequest& request);

// True once a child started by Spawn has ended (and been reaped); also true
// for a pid that Spawn never started.
bool HasExited(pid_t pid);

// Waits up to `timeout` for a child started by Spawn to end; its wait status
// when it did (as waitpid reports it), nullopt otherwise.
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout);

// The executable file `name` on PATH (a name with a '/' is taken as it is);
// nullopt when none is found.
std::optional<std::string> FindOnPath(const std::string& name);

}  // namespace quill::shell
