/*
 * Checks how lemma and match list files are read: stray blanks and bracketed lines, length limits,
 * missing files, failing reads and a store arena that is not there. A test writes its input to a
 * temporary folder, loads it and compares the stored texts, which are sort keys, with words keyed
 * through the same tables. Failures to open arrive as exceptions, while read errors and lack of
 * memory arrive as messages in the recording sink. Some tests set the global sort units or the
 * store arena themselves, so the tables are started before each test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "SortTestSupport.h"
#include "qdeck/sortorders/ListFiles.h"

namespace quill::qdeck::test {
namespace {

// Keys the word in place in the by-value copy, so the caller's text stays as it was. It uses the
// sort units in force at the time of the call; the tables must be started first.
std::string Keyed(std::string s, uint8_t family = 0) {
  TextToSortKeys(s.data(), KeyTables[family], SortUnits);
  return s;
}

// Neither index is checked, so both must lie below the counts of the list and of its forms.
std::string Form(const TLemmaStringList& list, int head, int form) {
  return list.Items[head].Forms->Items[form]->Text;
}

class ListFiles : public ::testing::Test {
 protected:
  void SetUp() override { StartTables(1252); }
  TempDir dir;
  RecordingSink sink;
};

TEST_F(ListFiles, LemmaLines) {
  std::string file = dir.Write("lemma.txt",
                               "go -> goes,went\r\n"
                               "[comment -> x]\r\n"
                               "be->was\r\n"
                               "\r\n"
                               "  take ->  takes , took ,,\ttaken\t\r\n"
                               "caf\xE9 -> caf\xE9s\n");
  TLemmaStringList* list = nullptr;
  // Of the six lines three become entries: go, take and café. The bracketed line, the empty line
  // and "be->was", whose arrow has no blanks round it, are passed over.
  ASSERT_EQ(LoadLemmaFile(file, list, 0, ArenaId::Process), 3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(std::string(list->Items[0].Text), Keyed("GO"));
  ASSERT_EQ(list->Items[0].Forms->Count, 2);
  EXPECT_EQ(Form(*list, 0, 0), Keyed("GOES"));
  EXPECT_EQ(Form(*list, 0, 1), Keyed("WENT"));
  // Stray blanks go: " took " is TOOK, the empty part is skipped.
  EXPECT_EQ(std::string(list->Items[1].Text), Keyed("TAKE"));
  // The line has four parts between its commas; the empty one is dropped, which leaves TAKES, TOOK
  // and TAKEN.
  ASSERT_EQ(list->Items[1].Forms->Count, 3);
  EXPECT_EQ(Form(*list, 1, 1), Keyed("TOOK"));
  EXPECT_EQ(Form(*list, 1, 2), Keyed("TAKEN"));
  EXPECT_EQ(std::string(list->Items[2].Text), Keyed("CAF\xC9"));  // upper-cased with the accents
  EXPECT_TRUE(sink.messages.empty());

  // A second load frees the first list and starts afresh.
  std::string other = dir.Write("other.txt", "go -> goes, went\n");
  ASSERT_EQ(LoadLemmaFile(other, list, 0, ArenaId::Process), 1);
  EXPECT_EQ(Form(*list, 0, 1), Keyed("WENT"));
  list->Free();
}

TEST_F(ListFiles, MatchLines) {
  std::string file = dir.Write("match.txt",
                               "the,and  of\r\n"
                               "[THE comment\r\n"
                               "The\r\n"
                               "\r\n"
                               " x,,y\r");
  TMatchStringList* list = nullptr;
  // The five are the, and, of, x and y. "The" in the third line equals "the" once upper-cased, so
  // it adds nothing.
  ASSERT_EQ(LoadMatchListFile(file, list, 0, ArenaId::Process), 5);
  EXPECT_NE(list->IndexOf(Keyed("THE").c_str()), -1);
  EXPECT_NE(list->IndexOf(Keyed("AND").c_str()), -1);
  EXPECT_NE(list->IndexOf(Keyed("OF").c_str()), -1);
  EXPECT_NE(list->IndexOf(Keyed("Y").c_str()), -1);  // no CR left on the last item
  EXPECT_EQ(list->IndexOf(Keyed("COMMENT").c_str()), -1);
  // A strict comparison proves two things at once: the items are in key order and no item is there
  // twice.
  for (int i = 1; i < list->Count; ++i) EXPECT_LT(std::string(list->Items[i - 1]), std::string(list->Items[i]));
  list->Free();
}

TEST_F(ListFiles, ItemsAreCutAndUnitsApply) {
  TLemmaStringList* lemmas = nullptr;
  std::string longest(300, 'a');
  std::string file = dir.Write("lemma.txt", "chata -> " + longest + "\n");
  // The unit CH is entered by hand before the load, because the keys are made while the file is
  // read. Its text is a length of 2 and then the letters; both first-letter bounds are C, as there
  // is no other unit.
  SortUnitCount = 1;
  SortUnits[0] = TSpecialSortRec{1, 0, {2, 'C', 'H'}};
  UnitFirstLow = UnitFirstHigh = 'C';
  ASSERT_EQ(LoadLemmaFile(file, lemmas, 0, ArenaId::Process), 1);
  // A unit gives its key once for each of its letters, so the length is kept: CH becomes 01 01 and
  // ATA follows with its ordinary keys.
  EXPECT_EQ(std::string(lemmas->Items[0].Text), std::string("\x01\x01") + Keyed("ATA"));
  EXPECT_EQ(Form(*lemmas, 0, 0).size(), 200u);
  lemmas->Free();

  TMatchStringList* match = nullptr;
  file = dir.Write("match.txt", std::string(400, 'b') + "\n");
  ASSERT_EQ(LoadMatchListFile(file, match, 0, ArenaId::Process), 1);
  EXPECT_EQ(std::string(match->Items[0]).size(), 50u);  // the line buffer holds 300, the item 50
  match->Free();
}

TEST_F(ListFiles, FileThatCannotBeOpenedRaisesWithTheListReplaced) {
  TLemmaStringList* list = nullptr;
  std::string file = dir.Write("lemma.txt", "go -> went\n");
  ASSERT_EQ(LoadLemmaFile(file, list, 0, ArenaId::Process), 1);
  EXPECT_THROW(LoadLemmaFile(TempDir::Dos("none.txt"), list, 0, ArenaId::Process), EInOutError);
  // The exception leaves an empty list in place of the old one, not null, so the caller still has
  // a list to free.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count, 0);
  // A folder is no text file.
  TMatchStringList* match = nullptr;
  EXPECT_THROW(LoadMatchListFile("T:\\", match, 0, ArenaId::Process), EInOutError);
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->Count, 0);
  list->Free();
  match->Free();
}

// A source whose every read fails: one report, no endless loop.
TEST_F(ListFiles, LastingReadErrorIsReportedOnce) {
  struct Broken {
    int calls = 0;
    // Behaves like the system's read: -1 with errno set. The reader takes a plain function, so the
    // object arrives through ctx.
    static ssize_t Read(void* ctx, char*, std::size_t) {
      ++static_cast<Broken*>(ctx)->calls;
      errno = EIO;
      return -1;
    }
  } broken;
  TTextLineReader lemma_reader(&Broken::Read, &broken, 1000);
  TLemmaStringList* lemmas = TLemmaStringList::Create(ArenaId::Process);
  EXPECT_EQ(ReadLemmaLines(lemma_reader, "T:\\LEMMA.TXT", *lemmas, 0), 0);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].Text, "Failed to read\rT:\\LEMMA.TXT");
  EXPECT_EQ(sink.messages[0].Type, msg::TMsgDlgType::Error);
  EXPECT_EQ(sink.messages[0].Buttons, msg::mbOK | msg::mbHelp);
  EXPECT_EQ(sink.messages[0].HelpContext, 401);
  // A bound, not an exact number: a few repeated reads are allowed, an endless loop is not.
  EXPECT_LE(broken.calls, 3);
  lemmas->Free();
  TTextLineReader match_reader(&Broken::Read, &broken, 300);
  TMatchStringList* match = TMatchStringList::Create(ArenaId::Process);
  EXPECT_EQ(ReadMatchLines(match_reader, "T:\\MATCH.TXT", *match, 0), 0);
  EXPECT_EQ(sink.messages.size(), 2u);
  match->Free();
}

// A line that fails to read is skipped and reading goes on.
TEST_F(ListFiles, ReadErrorSkipsTheLine) {
  struct Flaky {
    TMemorySource src;
    int calls = 0;
    static ssize_t Read(void* ctx, char* buf, std::size_t n) {
      auto* f = static_cast<Flaky*>(ctx);
      // The first call hands out "aa -> ", six bytes, and the second fails in the middle of that
      // line. The aa entry is lost, while cc and ee are still read, which gives the count of 2.
      if (++f->calls == 2) {
        errno = EIO;
        return -1;
      }
      return TMemorySource::Read(&f->src, buf, n < 6 ? n : 6);
    }
  };
  std::string data = "aa -> b\ncc -> d\nee -> f\n";
  Flaky flaky{TMemorySource{data.data(), data.size()}};
  TTextLineReader reader(&Flaky::Read, &flaky, 1000);
  TLemmaStringList* list = TLemmaStringList::Create(ArenaId::Process);
  EXPECT_EQ(ReadLemmaLines(reader, "flaky", *list, 0), 2);
  EXPECT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(std::string(list->Items[1].Text), Keyed("EE"));
  list->Free();
}

TEST_F(ListFiles, StoreArenaWithoutStoreIsOutOfMemoryNotACrash) {
  SetStoreArena(nullptr);
  TMatchStringList* match = nullptr;
  std::string file = dir.Write("match.txt", "a b\n");
  EXPECT_EQ(LoadMatchListFile(file, match, 0, ArenaId::Store), 0);
  // Unlike a file that cannot be opened, a list that cannot be created leaves the pointer null, so
  // there is nothing to free.
  EXPECT_EQ(match, nullptr);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].Text, "Not enough memory");
}

}  // namespace
}  // namespace quill::qdeck::test
