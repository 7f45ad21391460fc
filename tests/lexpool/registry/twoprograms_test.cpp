// Two programs of one suite: the registry one program fills is the registry
// the other reads, and a bitmap handle gives the same picture in both.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/Program.h"
#include "lexpool.h"
#include "lexpool/registry/ImageSum.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using namespace quill::lexpool::test;

std::string RunPeer(const char* arg) {
  quill::testing::ProgramResult r = quill::testing::RunProgram({REGISTRY_PEER, arg});
  EXPECT_EQ(r.status, 0) << "peer failed";
  return r.out;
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
