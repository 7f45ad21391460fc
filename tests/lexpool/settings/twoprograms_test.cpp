// Two programs of one suite: a program that attaches later sees what the
// first set, at the same addresses; its changes are seen by the first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/RunProgram.h"
#include "lexpool.h"
#include "lexpool/settings/SettingsTestEnv.h"

namespace {

using namespace quill::lexpool::test;

// Runs the peer program and answers its output.
std::string RunPeer(const char* arg) {
  quill::testing::ProgramResult r = quill::testing::RunProgram({SETTINGS_PEER, arg});
  EXPECT_EQ(r.status, 0) << "peer failed";
  return r.out;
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
