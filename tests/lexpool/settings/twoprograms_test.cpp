// Two programs of one suite: a program that attaches later sees what the
// first set, at the same addresses; its changes are seen by the first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/Program.h"
#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"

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

// Eight programs set and read a Word and a heap text at once for two
// seconds: every value any of them reads is one a program wrote whole.
TEST_F(TwoPrograms, EightProgramsSettingAndReadingAtOnceSeeWholeValues) {
  SETTOKENLIMIT(1000);  // this program holds the store throughout
  std::vector<quill::testing::ProgramResult> results(8);
  std::vector<std::thread> threads;
  for (int id = 1; id <= 8; ++id)
    threads.emplace_back([&results, id] {
      results[static_cast<std::size_t>(id - 1)] =
          quill::testing::RunProgram({SETTINGS_PEER, "hammer", std::to_string(id), "2000"});
    });
  for (std::thread& t : threads) t.join();
  for (const quill::testing::ProgramResult& r : results) {
    EXPECT_EQ(r.status, 0) << r.out;
    long rounds = 0, bad = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "rounds %ld bad %ld", &rounds, &bad), 2) << r.out;
    EXPECT_GT(rounds, 0);
    EXPECT_EQ(bad, 0) << r.out;
  }
  // The values left are whole ones too, by the peer's own checks.
  EXPECT_EQ(RunPeer("whole"), "word 1 text 1\n");
}

}  // namespace
