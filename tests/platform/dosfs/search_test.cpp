/*
 * Checks DOS wildcard matching, the packing of dates into DOS form, and the listing of folders
 * through Search. The first two are tables of inputs and answers. The folder tests share a fixture
 * tree of plain, hidden, linked and special entries; a search starts with FindFirst, which fills
 * the first entry, and goes on with FindNext until the result is not 0. The List helper runs that
 * whole cycle and returns names with their attributes, so a case can compare a full listing at
 * once.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/dosfs/DosFs.h"
#include "platform/dosfs/TestDrives.h"

namespace dosfs = quill::dosfs;
using namespace quill::testing;

namespace {

// "*.*" matches a name without a dot too, and '*' runs across dots. '?' takes one character, or
// none at the end of a name part: "A?.TXT" fits A.TXT. It does not stand for the dot, so "a?c"
// rejects a.c. A pattern that ends in a dot asks for a name without an extension. Case is folded
// for ASCII, not for bytes such as E9 and C9. The last row, many stars and no 'b' to find, would
// take exponentially long in a matcher that tries each split.
TEST(Wildcard, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true},   {"*.*", "readme", true},       {"*.*", ".profile", true},
      {"*.*", "a.b.c", true},        {"*", "anything.at.all", true}, {"*.TXT", "readme.txt", true},
      {"*.txt", "README.TXT", true}, {"*.txt", "a.b.txt", true},    {"*.txt", "a.txt.bak", false},
      {"*.txt", "txt", false},       {"*.b", "a.b.c", false},        {"A*.*", "ABC", true},
      {"a*.*", "abc.d", true},       {"a*.*", "bc", false},          {"x.", "X", true},
      {"x.", "x.txt", false},        {"*.", "noext", true},          {"*.", "has.ext", false},
      {"*.", ".profile", false},     {"?", "a", true},               {"?", "ab", false},
      {"??", "a", true},             {"A?.TXT", "A.TXT", true},      {"A?.TXT", "AB.TXT", true},
      {"A?.TXT", "ABC.TXT", false},  {"????????.???", "A.TXT", true}, {"????????.???", "LONGNAMES.TXT", false},
      {"a?c", "a.c", false},         {"a?c", "abc", true},           {"*a*", "bab", true},
      {"*a*", "bbb", false},         {"ab", "AB", true},             {"ab", "abc", false},
      {"\xe9*", "\xe9t\xe9", true},  {"\xe9*", "\xc9t\xe9", false},  {"", "a", false},
      {"*.tx?", "a.txt", true},      {"*.tx?", "a.tx", true},        {"*.tx?", "a.txts", false},
      {"*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (auto& c : cases) EXPECT_EQ(dosfs::MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(DosDateTime, PackingTable) {
  // The expected fields are in UTC; tzset makes the C library take up the new TZ.
  EnvGuard tz("TZ", "UTC");
  tzset();
  // The high half holds year - 1980, month and day, the low half hours, minutes and seconds / 2.
  // For 2001-09-09 01:46:40 the date is 21 * 512 + 9 * 32 + 9 = 0x2B29 and the time 1 * 2048 + 46
  // * 32 + 20 = 0x0DD4. The year has 7 bits, so 1980 + 127 = 2107 is the last one.
  struct Case {
    std::time_t t;
    uint32_t packed;
  } cases[] = {
      {315532800, 0x00210000},                                 // 1980-01-01 00:00:00
      {0, 0x00210000},                                         // before 1980: clamped
      {1000000000, (21u << 9 | 9u << 5 | 9u) << 16 | (1u << 11 | 46u << 5 | 20u)},  // 2001-09-09 01:46:40
      {1000000001, (21u << 9 | 9u << 5 | 9u) << 16 | (1u << 11 | 46u << 5 | 20u)},  // odd second rounds down
      {4354819199, (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},  // 2107-12-31 23:59:59
      {4354819200, (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},  // after: clamped
  };
  for (auto& c : cases) EXPECT_EQ(dosfs::PackDosDateTime(c.t), c.packed) << c.t;
  EXPECT_EQ(dosfs::UnpackDosDateTime(0x00210000), std::time_t{315532800});
  // The way back is exact for an even second; an odd one has lost its last unit in packing.
  EXPECT_EQ(dosfs::UnpackDosDateTime(dosfs::PackDosDateTime(1000000000)), std::time_t{1000000000});
  EXPECT_FALSE(dosfs::UnpackDosDateTime(0));                          // month 0, day 0
  EXPECT_FALSE(dosfs::UnpackDosDateTime((1u << 5 | 1u) << 16 | 24u << 11));  // hour 24
  // mktime would turn 30 February 1980 into 1 March, so the fields need a check of their own.
  EXPECT_FALSE(dosfs::UnpackDosDateTime((2u << 5 | 30u) << 16));             // 30 February
  EXPECT_FALSE(dosfs::UnpackDosDateTime((13u << 5 | 1u) << 16));             // month 13
}

// Three names hold ':', '*' or a tab, which DOS names cannot, and dangling.txt leads nowhere; the
// listings below expect none of them. tool has the execute bit and is expected as TOOL.EXE.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(dir / "c/Texts/Alpha.TXT", "12345");
    WriteText(dir / "c/Texts/beta.txt", "");
    WriteText(dir / "c/Texts/noext", "");
    WriteText(dir / "c/Texts/.hidden", "");
    WriteText(dir / "c/Texts/bad:name.txt", "");
    WriteText(dir / "c/Texts/star*name.txt", "");
    WriteText(dir / "c/Texts/tab\tname.txt", "");
    WriteText(dir / "c/Texts/A long name.text", "");
    WriteText(dir / "c/Texts/Sub/inner.txt", "");
    fs::create_directory(dir / "c/Texts/.git");
    fs::create_symlink("Alpha.TXT", dir / "c/Texts/link.txt");
    fs::create_symlink("nowhere", dir / "c/Texts/dangling.txt");
    WriteText(dir / "c/Texts/tool", "");
    chmod((dir / "c/Texts/tool").c_str(), 0755);
    mkfifo((dir / "c/Texts/fifo").c_str(), 0644);
    table = std::make_unique<DriveTable>(dir, "[drives]\nC=" + (dir / "c") + "\n");
  }
  // The map sorts by name, so comparing the result says nothing about the order of entries.
  // first_result, when given, gets the answer of FindFirst.
  std::map<std::string, uint8_t> List(const std::string& pattern, uint8_t mask, int* first_result = nullptr) {
    std::map<std::string, uint8_t> out;
    dosfs::Search s;
    dosfs::SearchEntry e;
    int r = s.FindFirst(pattern, mask, &e);
    if (first_result) *first_result = r;
    std::string prev;
    while (r == 0) {
      // emplace refuses a key already present, which catches an entry returned twice.
      EXPECT_TRUE(out.emplace(e.name, e.attr).second) << "twice: " << e.name;
      r = s.FindNext(&e);
    }
    // Once entries have come, the search must end with kErrNoMoreFiles; another code is accepted
    // when FindFirst itself failed and the listing is empty.
    EXPECT_EQ(r == dosfs::kErrNoMoreFiles || out.empty(), true);
    s.FindClose();
    return out;
  }
  TempDir dir;
  std::unique_ptr<DriveTable> table;
};

using Listing = std::map<std::string, uint8_t>;
constexpr uint8_t A = dosfs::kAttrArchive, D = dosfs::kAttrDirectory, H = dosfs::kAttrHidden,
                  S = dosfs::kAttrSystem;

// The mask adds kinds to the plain files, which come with mask 0 too: 0x10 adds folders, and 0x3F
// hidden and system entries as well. "." and ".." count as plain folders in spite of their leading
// dot.
TEST_F(SearchTest, MasksSelectKinds) {
  Listing files = {{"A long name.text", A}, {"Alpha.TXT", A}, {"TOOL.EXE", A},
                   {"beta.txt", A},         {"link.txt", A},  {"noext", A}};
  EXPECT_EQ(List("C:\\TEXTS\\*.*", 0x21), files);
  EXPECT_EQ(List("C:\\TEXTS\\*.*", 0x00), files);

  Listing dirs = files;
  dirs.insert({{".", D}, {"..", D}, {"Sub", D}});
  EXPECT_EQ(List("C:\\TEXTS\\*.*", 0x10), dirs);

  Listing all = dirs;
  all.insert({{".hidden", A | H}, {".git", D | H}, {"fifo", S}});
  EXPECT_EQ(List("c:\\texts\\*.*", 0x3F), all);

  Listing hidden_only = files;
  hidden_only.insert({".hidden", A | H});
  EXPECT_EQ(List("C:\\TEXTS\\*.*", dosfs::kAttrHidden), hidden_only);  // .git needs the directory bit too
}

TEST_F(SearchTest, PatternsOrderAndDetails) {
  EXPECT_EQ(List("C:\\Texts\\*.txt", 0x21), (Listing{{"Alpha.TXT", A}, {"beta.txt", A}, {"link.txt", A}}));
  // tool has no dot on disk, yet the pattern is matched against TOOL.EXE, so noext is the single
  // answer.
  EXPECT_EQ(List("C:\\Texts\\*.", 0x21), (Listing{{"noext", A}}));
  EXPECT_EQ(List("C:\\Texts\\tool.exe", 0x21), (Listing{{"TOOL.EXE", A}}));
  EXPECT_EQ(List("C:\\Texts\\ALPHA.txt", 0x21), (Listing{{"Alpha.TXT", A}}));
  EXPECT_EQ(List("C:\\Texts\\a long*", 0x21), (Listing{{"A long name.text", A}}));

  // Relative to the current folder.
  ASSERT_TRUE(dosfs::SetCurrentFolder("C:\\TEXTS"));
  EXPECT_EQ(List("*.TXT", 0x21), (Listing{{"Alpha.TXT", A}, {"beta.txt", A}, {"link.txt", A}}));
  EXPECT_EQ(List("C:sub\\*.*", 0x21), (Listing{{"inner.txt", A}}));
  EXPECT_EQ(List("..\\TEXTS\\NOEXT", 0x21), (Listing{{"noext", A}}));

  // The drive's root has no "." and "..".
  EXPECT_EQ(List("C:\\*.*", 0x10), (Listing{{"Texts", D}}));

  // Entries come in byte order of their names; details filled in.
  dosfs::Search s;
  dosfs::SearchEntry e;
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, (dir / "c/Texts/Alpha.TXT").c_str(), times, 0);
  ASSERT_EQ(s.FindFirst("C:\\Texts\\*.*", 0x21, &e), 0);
  std::vector<std::string> names{e.name};
  EXPECT_EQ(e.name, "A long name.text");
  // Alpha.TXT is checked here and not added to names, so the list below goes from the first entry
  // straight to TOOL.EXE. That entry sorts by the name shown: under its disk name, tool, it would
  // come last.
  ASSERT_EQ(s.FindNext(&e), 0);
  EXPECT_EQ(e.name, "Alpha.TXT");
  EXPECT_EQ(e.size, 5);
  EXPECT_EQ(e.time, dosfs::PackDosDateTime(1000000000));
  while (s.FindNext(&e) == 0) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A long name.text", "TOOL.EXE", "beta.txt", "link.txt", "noext"}));
  EXPECT_EQ(s.FindNext(&e), dosfs::kErrNoMoreFiles);
  s.FindClose();
  EXPECT_EQ(s.FindNext(&e), dosfs::kErrNoMoreFiles);
}

// An existing folder without a match gives file not found; a folder part that is missing, is a
// file, holds a wildcard or lies on no drive gives path not found. One Search object serves the
// whole list, so a FindFirst after a failure has to start afresh.
TEST_F(SearchTest, Failures) {
  dosfs::Search s;
  dosfs::SearchEntry e;
  EXPECT_EQ(s.FindFirst("C:\\Texts\\*.zzz", 0x3F, &e), dosfs::kErrFileNotFound);
  EXPECT_EQ(s.FindFirst("C:\\Nothing\\*.*", 0x3F, &e), dosfs::kErrPathNotFound);
  EXPECT_EQ(s.FindFirst("C:\\Tex*\\*.*", 0x3F, &e), dosfs::kErrPathNotFound);
  EXPECT_EQ(s.FindFirst("C:\\Texts\\Alpha.TXT\\*.*", 0x3F, &e), dosfs::kErrPathNotFound);
  EXPECT_EQ(s.FindFirst("Q:\\*.*", 0x3F, &e), dosfs::kErrPathNotFound);
  EXPECT_EQ(s.FindFirst("C:\\Texts\\bad:name.txt", 0x3F, &e), dosfs::kErrPathNotFound);
  EXPECT_EQ(s.FindFirst("C:\\Texts\\dangling.txt", 0x3F, &e), dosfs::kErrFileNotFound);
  EXPECT_EQ(s.FindFirst("", 0x3F, &e), dosfs::kErrPathNotFound);
  EXPECT_EQ(s.FindFirst("C:\\Texts\\*.*", dosfs::kAttrVolume, &e), dosfs::kErrFileNotFound);  // no labels
  EXPECT_EQ(s.FindNext(&e), dosfs::kErrNoMoreFiles);
}

}  // namespace
