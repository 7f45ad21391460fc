// Two programs of one suite: a program that attaches later sees what the
// first set, at the same addresses; its changes are seen by the first.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "lexpool.h"
#include "lexpool/settings/SettingsTestEnv.h"

extern char** environ;

namespace {

using namespace quill::lexpool::test;

// Runs the peer program and answers its output.
std::string RunPeer(const char* arg) {
  int out[2];
  if (pipe(out) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string program = SETTINGS_PEER;
  char* argv[] = {program.data(), const_cast<char*>(arg), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  EXPECT_TRUE(rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "peer failed";
  return text;
}

class TwoPrograms : public SettingsTest {};

TEST_F(TwoPrograms, LaterProgramSeesValuesAndPointersOfTheFirst) {
  SETTOKENLIMIT(1234);
  SETLASTFILENAME("c:\\texts\\a.lst");
  auto* headings = static_cast<int*>(lexpool_store_alloc(16));
  ASSERT_NE(headings, nullptr);
  SETGRIDHEADINGSPTR(headings);
  char expected[256];
  std::snprintf(expected, sizeof expected, "1234 C:\\TEXTS\\A.LST %p %p 437 %p\n",
                static_cast<void*>(GETLASTFILENAME()), static_cast<void*>(GETTEXTSETTINGS()),
                static_cast<void*>(headings));
  EXPECT_EQ(RunPeer("get"), expected);

  RunPeer("set");
  EXPECT_EQ(GETTOKENLIMIT(), 4321);
  EXPECT_STREQ(GETTAGFILENAME(), "C:\\PEER.TAG");
  EXPECT_EQ(+GETTEXTSETTINGS()->Language, 7);
  lexpool_store_free(headings);
}

}  // namespace
