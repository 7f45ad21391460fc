// Claims the one copy of a program and stays alive, for the one-copy tests.
// Usage: onecopy_holder PROGRAM REPORT [sleeper]
// REPORT gets "first", "running" or "failed" (and, with "sleeper", the pid of
// a child started after the claim), written whole by a rename.
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/onecopy/OneCopy.h"

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  using quill::onecopy::Claim;
  Claim claim = quill::onecopy::ClaimForProgramLife(argv[1]);
  std::string report = claim == Claim::kFirst ? "first" : claim == Claim::kAlreadyRunning ? "running" : "failed";
  if (argc > 3) {
    // A child started plainly: it inherits whatever descriptors lack close-on-exec.
    char sleep_path[] = "/bin/sleep";
    char seconds[] = "60";
    char* args[] = {sleep_path, seconds, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, sleep_path, nullptr, nullptr, args, environ) != 0) return 3;
    report += " " + std::to_string(pid);
  }
  std::string tmp = std::string(argv[2]) + ".tmp";
  std::ofstream(tmp) << report;
  std::rename(tmp.c_str(), argv[2]);
  for (;;) pause();
}
