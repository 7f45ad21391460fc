// A lemma list built in the shared store is read by a second program
// through the address LEXPOOL holds, and the text settings that the sort
// orders wrote are the suite's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "SortTestSupport.h"
#include "lexpool_store.h"
#include "qdeck/sortorders/ListFiles.h"

extern char** environ;

namespace quill::qdeck::test {
namespace {

std::string Hex(std::string s) {
  TextToSortKeys(s.data(), KeyTables[3], SortUnits);
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

TEST(StoreList, SecondProgramReadsTheLemmaListThroughLexpool) {
  TempDir dir;
  UseOwnSuite();
  std::string error;
  ASSERT_TRUE(lexpool_access::UseStoreForLists(&error)) << error;

  RecordingSink sink;
  LangInfoPath = dir.Write("langinfo.txt", "[Czech 1250] A B C H CH I O T\r\n");
  StartTables(1250, 9);
  uint8_t family = 0;
  ASSERT_TRUE(LoadSpecialSort(family));
  std::string file = dir.Write("lemma.txt", "chata -> chaty,chatou\r\nbit -> bita\r\n");
  TLemmaStringList* list = nullptr;
  ASSERT_EQ(LoadLemmaFile(file, list, family, ArenaId::Store), 2);
  ASSERT_TRUE(lexpool_in_store(list));
  ASSERT_TRUE(lexpool_in_store(list->Items[0].Forms->Items[1]->Text));
  lexpool_access::SetLemmaCollPtr(list);

  std::string out_path = (dir.path() / "peer.out").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(LEMMA_LIST_PEER), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, LEMMA_LIST_PEER, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  std::stringstream got;
  got << std::ifstream(out_path).rdbuf();
  EXPECT_EQ(got.str(), "1250 9 3\n" + Hex("CHATA") + " -> " + Hex("CHATY") + "," + Hex("CHATOU") + "\n" + Hex("BIT") + " -> " +
                           Hex("BITA") + "\n");
  EXPECT_EQ(Hex("CHATA").substr(0, 4), "0101");  // the unit CH
  list->Free();
}

}  // namespace
}  // namespace quill::qdeck::test
