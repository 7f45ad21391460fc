// A lemma list built in the shared store is read by a second program
// through the address LEXPOOL holds, and the text settings that the sort
// orders wrote are the suite's.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "SortTestSupport.h"
#include "lexpool_store.h"
#include "qdeck/sortorders/ListFiles.h"
#include "testsupport/Files.h"
#include "testsupport/Program.h"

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
  quill::testing::StartOptions options;
  options.stdout_file = out_path;
  quill::testing::Child peer({LEMMA_LIST_PEER}, options);
  ASSERT_TRUE(peer.Started());
  ASSERT_EQ(peer.WaitStatus(), 0);  // ended by exit(0)

  EXPECT_EQ(quill::testing::ReadText(out_path), "1250 9 3\n" + Hex("CHATA") + " -> " + Hex("CHATY") + "," + Hex("CHATOU") + "\n" + Hex("BIT") + " -> " +
                           Hex("BITA") + "\n");
  EXPECT_EQ(Hex("CHATA").substr(0, 4), "0101");  // the unit CH
  list->Free();
}

}  // namespace
}  // namespace quill::qdeck::test
