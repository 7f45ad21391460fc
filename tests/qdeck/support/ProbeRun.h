// Runs the support probe (optionally as the unprivileged user) and answers
// its standard output.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/RunnableCopy.h"

extern char** environ;

namespace quill::qdeck::test {

struct ProbeResult {
  int status = -1;
  std::string out;
};

inline ProbeResult RunProbe(std::vector<std::string> args, bool as_nobody = false) {
  std::vector<std::string> env_texts;
  for (char** e = environ; *e != nullptr; ++e) env_texts.emplace_back(*e);
  std::string copy_folder;
  if (as_nobody) {
    // A copy that the unprivileged user may run wherever the build lies.
    char folder[] = "/tmp/support-probe-XXXXXX";
    if (mkdtemp(folder) != nullptr) {
      copy_folder = folder;
      args.insert(args.begin(), quill::testing::MakeRunnableCopy(SUPPORT_PROBE, copy_folder, "probe"));
      env_texts.push_back("LD_LIBRARY_PATH=" + copy_folder);
      env_texts.push_back("QUILL_TEST_SUITE_COPY=" + copy_folder);
    } else {
      args.insert(args.begin(), SUPPORT_PROBE);
    }
    args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  } else {
    args.insert(args.begin(), SUPPORT_PROBE);
  }
  std::vector<char*> envp;
  for (std::string& e : env_texts) envp.push_back(e.data());
  envp.push_back(nullptr);
  struct RemoveCopy {
    std::string folder;
    ~RemoveCopy() {
      if (!folder.empty()) std::filesystem::remove_all(folder);
    }
  } remove_copy{copy_folder};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  ProbeResult r;
  if (pipe(fds) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return r;
  }
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return r;
}

}  // namespace quill::qdeck::test
