// Two programs of one suite: the registry one program fills is the registry
// the other reads, and a bitmap handle gives the same picture in both.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "lexpool.h"
#include "lexpool/settings/SettingsTestEnv.h"

extern char** environ;

namespace {

using namespace quill::lexpool::test;

std::string RunPeer(const char* arg) {
  int out[2];
  if (pipe(out) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string program = REGISTRY_PEER;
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

unsigned long ImageSum(uint16_t h) {
  int w = 0, ht = 0;
  if (!lexpool_bitmap_info(h, &w, &ht)) return 0;
  const uint32_t* p = lexpool_bitmap_pixels(h);
  unsigned long sum = 0;
  for (int i = 0; i < w * ht; ++i) sum = sum * 31 + p[i];
  return sum;
}

class RegistryTwoPrograms : public SettingsTest {};

TEST_F(RegistryTwoPrograms, SecondProgramSeesTheRegistryOfTheFirst) {
  SETWND(1, 0x4321);
  SETFULLTOOLNAME(1, "/opt/q/linescan");
  SETDEFAULTDIR(9, "c:\\quill\\");
  SETTOOLEXTENSION(0, "wl");
  uint16_t b = GETBUTTONBITMAP(0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(RunPeer("get"), std::to_string(0x4321) + " /opt/q/linescan C:\\QUILL .wl " + std::to_string(b) + " " +
                                std::to_string(ImageSum(b)) + "\n");

  RunPeer("set");
  EXPECT_EQ(GETWND(2), 0x0202);
  EXPECT_EQ(GETWND(1), 0);
  EXPECT_STREQ(GETDEFAULTDIR(2), "C:\\PEER");
}

TEST_F(RegistryTwoPrograms, ClearUpHeapIsSeenByTheOther) {
  CLEARUPHEAP();
  // Window 0, path " ", directory " ", the extension, no button bitmap.
  EXPECT_EQ(RunPeer("get"), "0" + std::string(" ") + " " + " " + " " + " .LST 0 0\n");
}

}  // namespace
