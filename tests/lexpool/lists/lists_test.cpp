// The list files over the public C header: stop, tag and tag-translate
// lists loaded from real files through the DOS view, their switches,
// look-ups, failures, a second program, and CLEARUPHEAP.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/Program.h"
#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using namespace quill::lexpool::test;

// Writes Bytes to a file of the test folder; answers its DOS path.
std::string WriteList(const std::string& name, const std::string& bytes) {
  std::ofstream out(LinuxPathInTemp(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  return DosPathInTemp(name);
}

std::vector<std::string> TagEntries() {
  std::vector<std::string> v;
  for (int16_t i = 0; const char* t = GETTAGCOLLECTIONWORD(i); ++i) v.emplace_back(t);
  return v;
}

std::vector<std::string> TranslateEntries() {
  std::vector<std::string> v;
  for (int16_t i = 0; const char* t = GETTAGTRANSLATECOLLECTIONWORD(i); ++i) v.emplace_back(t);
  return v;
}

// N distinct words Prefix0 ... made of Prefix, the number and Suffix,
// PerLine to a line (separated by Sep), lines ending in CR LF.
std::string Words(int n, const char* prefix = "w", const char* suffix = "", const char* sep = ",",
                  int per_line = 1) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += prefix + std::to_string(i) + suffix;
    s += (i + 1) % per_line == 0 || i + 1 == n ? "\r\n" : sep;
  }
  return s;
}

int16_t LoadStop(uint8_t list, const std::string& name, const std::string& bytes) {
  SETSTOPFILENAME(list, WriteList(name, bytes).c_str());
  return N_STOPWORDS(list);
}
int16_t LoadTags(const std::string& bytes) {
  SETTAGFILENAME(WriteList("tags.tag", bytes).c_str());
  return N_TAGWORDS();
}
int16_t LoadTranslations(const std::string& bytes) {
  SETTAGTRANSLATEFILENAME(WriteList("trans.ttf", bytes).c_str());
  return N_TAGTRANSLATEWORDS();
}

const char kThreeLines[] = "[HEADER]\r\nthe cat\r\nsat,on the mat\r\n";

class Lists : public SettingsTest {};

TEST_F(Lists, ThreeLineFileAsStopList) {
  EXPECT_FALSE(ISINSTOPWORDS(1, "the"));  // never loaded: False, not an error
  SETSTOPWANTED(0, 1);                     // no list yet: stays off
  EXPECT_EQ(LoadStop(0, "stop.lst", kThreeLines), 5);
  EXPECT_FALSE(GETSTOPWANTED(0));
  for (const char* w : {"the", "cat", "sat", "on", "mat"}) EXPECT_TRUE(ISINSTOPWORDS(0, w)) << w;
  for (const char* w : {"The", "[HEADER]", "the cat", "on the mat", "", "ma"}) EXPECT_FALSE(ISINSTOPWORDS(0, w)) << w;
  EXPECT_FALSE(ISINSTOPWORDS(0, nullptr));
  EXPECT_FALSE(ISINSTOPWORDS(1, "the"));
  EXPECT_FALSE(ISINSTOPWORDS(3, "the"));
  SETSTOPWANTED(0, 1);
  EXPECT_TRUE(GETSTOPWANTED(0));
  EXPECT_FALSE(GETSTOPWANTED(1));
  EXPECT_FALSE(GETSTOPWANTED(3));
  SETSTOPWANTED(0, 0);
  EXPECT_FALSE(GETSTOPWANTED(0));
  EXPECT_EQ(N_STOPWORDS(3), 0);
}

TEST_F(Lists, ThreeLineFileAsTagFileIsSortedIntoTheTable) {
  EXPECT_EQ(GETTAGCOLLECTIONWORD(0), nullptr);
  EXPECT_EQ(LoadTags(kThreeLines), 4);
  EXPECT_EQ(TagEntries(), (std::vector<std::string>{"[HEADER]", "on the mat", "sat", "the cat"}));
  EXPECT_EQ(GETTAGCOLLECTIONWORD(-1), nullptr);
  EXPECT_TRUE(ISINTAGWORDS("the cat"));
  EXPECT_TRUE(ISINTAGWORDS("[HEADER]"));
  EXPECT_FALSE(ISINTAGWORDS("the"));
  EXPECT_FALSE(ISINTAGWORDS(nullptr));
  EXPECT_FALSE(ARETAGSWANTED());  // loading leaves the switch
  SETTAGWANTED(1);
  EXPECT_TRUE(ARETAGSWANTED());
}

TEST_F(Lists, ThreeLineFileAsTagTranslateFileKeepsFileOrder) {
  EXPECT_EQ(LoadTranslations(kThreeLines), 4);
  EXPECT_EQ(TranslateEntries(), (std::vector<std::string>{"[HEADER]", "the cat", "sat", "on the mat"}));
  EXPECT_TRUE(ISINTAGTRANSLATEWORDS("on the mat"));
  EXPECT_FALSE(ISINTAGTRANSLATEWORDS("on"));
  EXPECT_FALSE(ISINTAGWORDS("on the mat"));  // a list of its own
  SETTAGTRANSLATEWANTED(1);
  EXPECT_TRUE(ARETAGTRANSLATIONSWANTED());
  SETTAGTRANSLATEWANTED(0);
  EXPECT_FALSE(ARETAGTRANSLATIONSWANTED());
  EXPECT_EQ(GETTAGTRANSLATECOLLECTIONWORD(0), nullptr);  // dropped
  SETTAGTRANSLATEWANTED(1);
  EXPECT_FALSE(ARETAGTRANSLATIONSWANTED());
}

TEST_F(Lists, EntriesAreCutToFiftyThenConverted) {
  std::string sixty(60, 'x');
  std::string near_enter = std::string(49, 'y') + "<Enter>";  // cut to 49 + "<": nothing to convert
  EXPECT_EQ(LoadStop(0, "cut.lst", sixty + "\r\n" + near_enter + "\r\nab*c d<Tab>e\r\n"), 4);
  EXPECT_TRUE(ISINSTOPWORDS(0, std::string(50, 'x').c_str()));
  EXPECT_FALSE(ISINSTOPWORDS(0, sixty.c_str()));
  EXPECT_TRUE(ISINSTOPWORDS(0, (std::string(49, 'y') + "<").c_str()));
  EXPECT_TRUE(ISINSTOPWORDS(0, "ab\x19" "c"));  // stored form: a wildcard matches only its code
  EXPECT_FALSE(ISINSTOPWORDS(0, "ab*c"));
  EXPECT_TRUE(ISINSTOPWORDS(0, "d\te"));

  // In a tag-translate list "#" stays itself (translation compares plain
  // bytes); the other wildcards are converted as everywhere.
  EXPECT_EQ(LoadTranslations("&#233; \xe9,&amp; &,<h#>,&?x; y\r\n"), 4);
  EXPECT_EQ(TranslateEntries(), (std::vector<std::string>{"&#233; \xe9", "&amp; &", "<h#>", "&\x17x; y"}));
  EXPECT_TRUE(ISINTAGTRANSLATEWORDS("&#233; \xe9"));
}

TEST_F(Lists, HeadingsEmptyEntriesAndDuplicates) {
  struct Case {
    const char* bytes;
    std::vector<const char*> in;
    std::vector<const char*> out;
    int16_t count;
  } cases[] = {
      {"[one]\r\n[two words]\r\nword\r\n", {"word"}, {"[one]", "[two", "words]", "[two words]"}, 1},
      {"a [b\r\n [c]\r\n", {"a", "[b", "[c]"}, {""}, 3},
      {"a,,b  c,\r\n,\r\n \r\n", {"a", "b", "c"}, {"", ","}, 3},
      {"a a,a\r\na\r\nb a\r\n", {"a", "b"}, {}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadStop(0, "h.lst", c.bytes), c.count) << c.bytes;
    for (const char* w : c.in) EXPECT_TRUE(ISINSTOPWORDS(0, w)) << c.bytes << " / " << w;
    for (const char* w : c.out) EXPECT_FALSE(ISINSTOPWORDS(0, w)) << c.bytes << " / " << w;
  }
  // In tag files a heading is an entry, blanks belong to entries, and a
  // duplicate is the same bytes in stored form.
  EXPECT_EQ(LoadTags("[x]\r\n a , a ,a\r\n<b*>,<b*>\r\n"), 4);
  EXPECT_EQ(TagEntries(), (std::vector<std::string>{" a ", "<b\x19>", "[x]", "a"}));
}

TEST_F(Lists, LineEndsLeaveNoCarriageReturnInAnEntry) {
  struct Case {
    const char* bytes;
    std::vector<std::string> translate;  // the same bytes as a tag-translate file
  } cases[] = {
      {"a b\nc,d\n", {"a b", "c", "d"}},
      {"a b\rc,d\r\n", {"a b", "c", "d"}},        // a CR on its own ends the line
      {"a b\r\r\nc,d\r", {"a b", "c", "d"}},      // CR CR LF: an empty line between
      {"a b,\r\nc,d", {"a b", "c", "d"}},         // no line end at the end of the file
      {"[h]\rc,d\n", {"[h]", "c", "d"}},          // a heading ends at the lone CR
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadTranslations(c.bytes), static_cast<int16_t>(c.translate.size())) << c.bytes;
    EXPECT_EQ(TranslateEntries(), c.translate) << c.bytes;
    int16_t n = LoadStop(0, "le.lst", c.bytes);
    EXPECT_GT(n, 0);
    for (const char* w : {"b\r", "d\r", "\r", "b\rc", "d\rc"}) EXPECT_FALSE(ISINSTOPWORDS(0, w)) << c.bytes;
    EXPECT_TRUE(ISINSTOPWORDS(0, "c")) << c.bytes;
    EXPECT_TRUE(ISINSTOPWORDS(0, "d")) << c.bytes;
  }
}

TEST_F(Lists, LinesAreReadToTheirFirstThreeHundredBytes) {
  // 295 a's, then ",bcdefgh,zz": bytes 296..299 are "bcde"; the rest of
  // the line is skipped, the next line is read.
  std::string line = std::string(295, 'a') + ",bcdefgh,zz\r\nnext\r\n";
  EXPECT_EQ(LoadTranslations(line), 3);
  EXPECT_EQ(TranslateEntries(), (std::vector<std::string>{std::string(50, 'a'), "bcde", "next"}));
}

TEST_F(Lists, StopListTakesAtMost16368Entries) {
  EXPECT_EQ(LoadStop(0, "max.lst", Words(16368)), 16368);
  EXPECT_TRUE(ISINSTOPWORDS(0, "w16367"));
  // Eight to a line, with duplicates between: the 16369th distinct one is ignored.
  EXPECT_EQ(LoadStop(1, "over.lst", Words(16369, "v", "", " ", 8) + "v0 v1,v16368\r\n"), 16368);
  EXPECT_TRUE(ISINSTOPWORDS(1, "v0"));
  EXPECT_TRUE(ISINSTOPWORDS(1, "v16367"));
  EXPECT_FALSE(ISINSTOPWORDS(1, "v16368"));
  EXPECT_TRUE(ISINSTOPWORDS(0, "w0"));  // list 0 is its own
}

TEST_F(Lists, TagFilesEndAt1006Entries) {
  EXPECT_EQ(LoadTags(Words(1005, "<t", ">", ",", 10) + Words(1005, "<t", ">")), 1005);
  EXPECT_TRUE(ISINTAGWORDS("<t1004>"));
  SETTAGWANTED(1);
  EXPECT_TRUE(ARETAGSWANTED());
  EXPECT_EQ(LoadTranslations(Words(1005, "&e", "; x")), 1005);
  SETTAGTRANSLATEWANTED(1);
  EXPECT_TRUE(ARETAGTRANSLATIONSWANTED());

  // The 1006th ends the loading: the list is left empty, so a switch that
  // was on reads off, and the tag table is empty.
  EXPECT_EQ(LoadTags(Words(1006, "<t", ">")), 3007);
  EXPECT_FALSE(ARETAGSWANTED());
  EXPECT_EQ(GETTAGCOLLECTIONWORD(0), nullptr);
  EXPECT_FALSE(ISINTAGWORDS("<t0>"));
  EXPECT_EQ(LoadTranslations(Words(1006, "&e", "; x", ",", 6)), 3007);
  EXPECT_FALSE(ARETAGTRANSLATIONSWANTED());
  EXPECT_EQ(GETTAGTRANSLATECOLLECTIONWORD(0), nullptr);
  EXPECT_FALSE(ISINTAGTRANSLATEWORDS("&e0; x"));
}

TEST_F(Lists, FailureNumbers) {
  EXPECT_EQ(N_STOPWORDS(0), 3006);  // no name
  EXPECT_EQ(N_TAGWORDS(), 3007);
  EXPECT_EQ(N_TAGTRANSLATEWORDS(), 3007);
  WriteList("1stop.lst", "word\r\n");
  ::mkdir(LinuxPathInTemp("folder.lst").c_str(), 0700);
  struct Case {
    std::string name;
    int16_t stop, tags;
  } cases[] = {
      {"1stop.lst", 3006, 3007},                                   // first byte below "A": nothing read
      {" " + DosPathInTemp("1stop.lst"), 3006, 3007},
      {".\\1stop.lst", 3006, 3007},
      {"", 3006, 3007},
      {DosPathInTemp("missing.lst"), 3006, 3007},
      {DosPathInTemp("folder.lst"), 3006, 3007},
      {"Q:\\NO\\DRIVE.LST", 3006, 3007},
      {WriteList("empty.lst", ""), 3093, 3097},
      {WriteList("blank.lst", "\r\n\r\n,\r\n"), 3093, 3097},
      {WriteList("heads.lst", "[a]\r\n  \r\n"), 3093, 2},  // a tag file takes "[a]" and "  "
  };
  for (const Case& c : cases) {
    SETSTOPFILENAME(2, c.name.c_str());
    SETTAGFILENAME(c.name.c_str());
    SETTAGTRANSLATEFILENAME(c.name.c_str());
    EXPECT_EQ(N_STOPWORDS(2), c.stop) << c.name;
    EXPECT_EQ(N_TAGWORDS(), c.tags) << c.name;
    EXPECT_EQ(N_TAGTRANSLATEWORDS(), c.tags) << c.name;
  }
}

TEST_F(Lists, FailedLoadLeavesTheListEmpty) {
  EXPECT_EQ(LoadStop(0, "good.lst", kThreeLines), 5);
  SETSTOPWANTED(0, 1);
  ASSERT_TRUE(GETSTOPWANTED(0));
  SETSTOPFILENAME(0, DosPathInTemp("gone.lst").c_str());
  EXPECT_EQ(N_STOPWORDS(0), 3006);
  EXPECT_FALSE(GETSTOPWANTED(0));
  EXPECT_FALSE(ISINSTOPWORDS(0, "the"));

  // A file that opens and then cannot be read (EIO).
  EXPECT_EQ(LoadStop(0, "good.lst", kThreeLines), 5);
  EXPECT_TRUE(GETSTOPWANTED(0));  // the switch stayed on
  ASSERT_EQ(::symlink("/proc/self/mem", LinuxPathInTemp("mem.lst").c_str()), 0);
  SETSTOPFILENAME(0, DosPathInTemp("mem.lst").c_str());
  EXPECT_EQ(N_STOPWORDS(0), 3006);
  EXPECT_FALSE(GETSTOPWANTED(0));
  EXPECT_FALSE(ISINSTOPWORDS(0, "cat"));

  EXPECT_EQ(LoadTags(kThreeLines), 4);
  SETTAGWANTED(1);
  SETTAGFILENAME(DosPathInTemp("mem.lst").c_str());
  EXPECT_EQ(N_TAGWORDS(), 3007);
  EXPECT_FALSE(ARETAGSWANTED());
  EXPECT_EQ(GETTAGCOLLECTIONWORD(0), nullptr);
}

TEST_F(Lists, ListTheStoreCannotTakeReadsAsFailed) {
  std::string name = WriteList("full.lst", Words(200, "f", "", " ", 8));
  SETSTOPFILENAME(0, name.c_str());
  SETTAGFILENAME(WriteList("full.tag", Words(200, "<f", ">", ",", 8)).c_str());
  std::vector<void*> blocks;
  for (std::size_t size = std::size_t{64} << 20; size >= 8; size /= 2)
    while (void* p = lexpool_store_alloc(size)) blocks.push_back(p);
  EXPECT_EQ(N_STOPWORDS(0), 3006);
  SETSTOPWANTED(0, 1);
  EXPECT_FALSE(GETSTOPWANTED(0));
  EXPECT_FALSE(ISINSTOPWORDS(0, "f0"));
  EXPECT_EQ(N_TAGWORDS(), 3007);
  EXPECT_EQ(GETTAGCOLLECTIONWORD(0), nullptr);
  for (void* p : blocks) lexpool_store_free(p);
  // Freed blocks serve again once they have waited their time.
  std::this_thread::sleep_for(std::chrono::milliseconds(LEXPOOL_STORE_FREE_DELAY_MS + 100));
  EXPECT_EQ(N_STOPWORDS(0), 200);
  EXPECT_EQ(N_TAGWORDS(), 200);
}

TEST_F(Lists, SwitchingTagsOffDropsTheList) {
  EXPECT_EQ(LoadTags(kThreeLines), 4);
  SETTAGWANTED(0);
  EXPECT_EQ(GETTAGCOLLECTIONWORD(0), nullptr);
  EXPECT_FALSE(ISINTAGWORDS("sat"));
  EXPECT_FALSE(ARETAGSWANTED());
  SETTAGWANTED(1);
  EXPECT_FALSE(ARETAGSWANTED());
  EXPECT_EQ(GETTAGCOLLECTIONWORD(0), nullptr);
}

TEST_F(Lists, CheckAdditionsPutsTheMarkersIntoTheTagList) {
  TTextSettings* t = GETTEXTSETTINGS();
  std::strcpy(t->StartOfSentence, "<s>");
  std::strcpy(t->EndOfSentence, "</s>");
  std::strcpy(t->StartOfParagraph, "<p>");
  std::strcpy(t->EndOfParagraph, "\r\n\t");
  std::strcpy(t->StartOfHeading, "</p>");
  std::strcpy(t->EndOfHeading, "");
  CHECKADDITIONSTOTAGCOLL();
  EXPECT_EQ(TagEntries(), (std::vector<std::string>{"</p>", "</s>", "<p>", "<s>"}));
  EXPECT_TRUE(ISINTAGWORDS("<s>"));
  EXPECT_FALSE(ARETAGSWANTED());  // the switch is not changed

  // Over a loaded list: markers there already are not added twice.
  EXPECT_EQ(LoadTags("<p>,<q>\r\n"), 2);
  CHECKADDITIONSTOTAGCOLL();
  CHECKADDITIONSTOTAGCOLL();
  EXPECT_EQ(TagEntries(), (std::vector<std::string>{"</p>", "</s>", "<p>", "<q>", "<s>"}));
  EXPECT_TRUE(ISINTAGWORDS("<q>"));
  EXPECT_TRUE(ISINTAGWORDS("</s>"));
}

TEST_F(Lists, CheckAdditionsWithOnlyControlMarkersMakesNoList) {
  TTextSettings* t = GETTEXTSETTINGS();
  for (char* m : {t->StartOfSentence, t->EndOfSentence, t->StartOfParagraph, t->EndOfParagraph, t->StartOfHeading,
                  t->EndOfHeading})
    std::strcpy(m, "\r\n");
  std::strcpy(t->EndOfHeading, "");
  CHECKADDITIONSTOTAGCOLL();
  EXPECT_EQ(GETTAGCOLLECTIONWORD(0), nullptr);
  SETTAGWANTED(1);
  EXPECT_FALSE(ARETAGSWANTED());
}

// Runs the peer program with two arguments and answers its output.
std::string RunPeer(const char* a, const std::string& b) {
  quill::testing::ProgramResult r = quill::testing::RunProgram({LISTS_PEER, a, b});
  EXPECT_EQ(r.status, 0) << "peer failed";
  return r.out;
}

TEST_F(Lists, SecondProgramSeesTheListsOfTheFirst) {
  EXPECT_EQ(LoadStop(0, "stop.lst", kThreeLines), 5);
  SETSTOPWANTED(0, 1);
  EXPECT_EQ(LoadTags("<b>,<a>\r\n"), 2);
  SETTAGWANTED(1);
  char expected[128];
  std::snprintf(expected, sizeof expected, "1 1 1 %p <a>\n", static_cast<void*>(GETTAGCOLLECTIONWORD(0)));
  EXPECT_EQ(RunPeer("check", "mat"), expected);
  EXPECT_EQ(RunPeer("check", "dog").substr(0, 2), "0 ");

  EXPECT_EQ(RunPeer("load", WriteList("peer.lst", "dog cow\r\n")), "2\n");
  EXPECT_TRUE(ISINSTOPWORDS(2, "cow"));
  EXPECT_FALSE(ISINSTOPWORDS(0, "cow"));
}

TEST_F(Lists, ClearUpHeapFreesListsWhoseNamesAreSet) {
  EXPECT_EQ(LoadStop(0, "a.lst", "alpha\r\n"), 1);
  EXPECT_EQ(LoadStop(1, "b.lst", "beta\r\n"), 1);
  SETSTOPFILENAME(1, nullptr);  // list 1 stays loaded, its name absent
  SETSTOPWANTED(0, 1);
  SETSTOPWANTED(1, 1);
  EXPECT_EQ(LoadTags(kThreeLines), 4);
  SETTAGWANTED(1);
  EXPECT_EQ(LoadTranslations(kThreeLines), 4);
  SETTAGTRANSLATEWANTED(1);

  CLEARUPHEAP();
  EXPECT_FALSE(ISINSTOPWORDS(0, "alpha"));
  EXPECT_FALSE(GETSTOPWANTED(0));
  EXPECT_STREQ(GETSTOPFILENAME(0), " ");
  EXPECT_TRUE(ISINSTOPWORDS(1, "beta"));  // freed only when its file name is set
  EXPECT_TRUE(GETSTOPWANTED(1));
  EXPECT_EQ(GETTAGCOLLECTIONWORD(0), nullptr);
  EXPECT_FALSE(ISINTAGWORDS("sat"));
  EXPECT_FALSE(ARETAGSWANTED());
  EXPECT_EQ(GETTAGTRANSLATECOLLECTIONWORD(0), nullptr);
  EXPECT_FALSE(ARETAGTRANSLATIONSWANTED());

  CLEARUPHEAP();  // twice does no harm
  EXPECT_TRUE(ISINSTOPWORDS(1, "beta"));
  EXPECT_EQ(LoadStop(0, "a.lst", "alpha\r\n"), 1);
  EXPECT_TRUE(ISINSTOPWORDS(0, "alpha"));
  EXPECT_EQ(LoadTags(kThreeLines), 4);
}

}  // namespace
