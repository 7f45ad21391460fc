// The text collection over the public C header: entries, directories, the
// look-ups and their index, the limits, the refusals, total bytes, the live
// record and CLEARUPHEAP.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using namespace quill::lexpool::test;

// The record only borrows the name, so the string must outlive it. ShortName is a plain char*,
// hence the const_cast, and d{} zeroes whatever is not set here.
TFileDetails Details(int32_t size, uint16_t dir, const char* name, int32_t words = 0) {
  TFileDetails d{};
  d.FileSize = size;
  d.FileWords = words;
  d.DirNum = dir;
  d.ShortName = const_cast<char*>(name);
  return d;
}

// Adds with a heap copy of the name that is freed right after, as the
// Controller does.
bool Add(int32_t size, uint16_t dir, const char* name) {
  // strdup must not be given a null pointer, so a nil name goes through as nil. The free below
  // accepts nil as well.
  char* copy = name ? strdup(name) : nullptr;
  TFileDetails d = Details(size, dir, copy);
  bool ok = ADDTOTEXTNAMECOLLECTION(&d) != 0;
  std::free(copy);
  return ok;
}

// Answers the 1-based number of the first text with this size, directory and name, or -1 when
// there is none.
int16_t Num(int32_t size, uint16_t dir, const char* name) {
  TFileDetails d = Details(size, dir, name);
  return GETTEXTCOLLNUM(&d);
}

class Collection : public SettingsTest {};

TEST_F(Collection, AbsentUntilInitialisedAndAfterClearing) {
  // Run both before the first INIT and after a CLEAR. The two adds at its end must leave no trace
  // either: without INITTEXTCOLLECTIONS, adding does not bring a collection into being.
  auto expect_absent = [] {
    EXPECT_EQ(GETTEXTCOLLCOUNT(), 0);
    EXPECT_EQ(GETTEXTDIRCOUNT(), 0);
    EXPECT_EQ(GETTEXTCOLLFILEDETAILS(1), nullptr);
    EXPECT_EQ(GETTEXTCOLLFILESIZE(1), -1);
    EXPECT_EQ(GETTEXTCOLLFILEWORDS(1), -1);
    EXPECT_EQ(GETTEXTCOLLSHORTFILENAME(1), nullptr);
    EXPECT_EQ(GETTEXTCOLLFULLFILENAME(1), nullptr);
    EXPECT_EQ(GETTEXTDIRNAME(1), nullptr);
    EXPECT_EQ(GETTEXTDIRNUM("D:\\TEXTS\\"), -1);
    EXPECT_EQ(Num(1000, 1, "A.TXT"), -1);
    EXPECT_EQ(GETTOTALBYTES(), 0);
    ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
    EXPECT_EQ(GETTEXTDIRCOUNT(), 0);
    EXPECT_FALSE(Add(1000, 1, "A.TXT"));
  };
  expect_absent();  // right after start-up

  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  ASSERT_TRUE(Add(1000, 1, "A.TXT"));
  CLEARTEXTCOLLECTIONS();
  expect_absent();

  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  // The same text as before the clear, so the count of 1 below shows that the earlier entry did
  // not survive.
  EXPECT_TRUE(Add(1000, 1, "A.TXT"));
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 1);
  // A second INIT starts empty again.
  INITTEXTCOLLECTIONS();
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 0);
  EXPECT_EQ(GETTEXTDIRCOUNT(), 0);
  // The 1000 bytes just added are gone too: INIT resets the sum along with the entries.
  EXPECT_EQ(GETTOTALBYTES(), 0);
}

TEST_F(Collection, OneTextInOneDirectory) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  ASSERT_EQ(GETTEXTDIRNUM("D:\\TEXTS\\"), 1);
  char* name = strdup("A.TXT");
  TFileDetails d = Details(1000, 1, name);
  ASSERT_EQ(ADDTOTEXTNAMECOLLECTION(&d), 1);
  std::free(name);  // the library keeps its own copy

  // Read only after the caller's name was freed, so a library that had merely kept the pointer
  // would be reading freed memory here.
  EXPECT_STREQ(GETTEXTCOLLFULLFILENAME(1), "D:\\TEXTS\\A.TXT");
  EXPECT_STREQ(GETTEXTCOLLSHORTFILENAME(1), "A.TXT");
  EXPECT_EQ(GETTEXTCOLLFILESIZE(1), 1000);
  // 0 is the value the text was added with, while -1 below means that no text has that number.
  EXPECT_EQ(GETTEXTCOLLFILEWORDS(1), 0);
  EXPECT_EQ(GETTEXTCOLLFILEWORDS(2), -1);
  EXPECT_EQ(GETTEXTCOLLFILEWORDS(0), -1);
  EXPECT_EQ(GETTEXTCOLLFILESIZE(-1), -1);
  EXPECT_EQ(GETTEXTCOLLFULLFILENAME(2), nullptr);
  EXPECT_EQ(GETTOTALBYTES(), 1000);
  EXPECT_STREQ(GETTEXTDIRNAME(1), "D:\\TEXTS\\");
  EXPECT_EQ(GETTEXTDIRNAME(2), nullptr);
  EXPECT_EQ(GETTEXTDIRNAME(0), nullptr);

  // (Fields of the packed record are read as values: +live->...)
  TFileDetails* live = GETTEXTCOLLFILEDETAILS(1);
  ASSERT_NE(live, nullptr);
  EXPECT_TRUE(lexpool_in_store(live));
  EXPECT_EQ(+live->FileSize, 1000);
  EXPECT_EQ(+live->DirNum, 1);
  // Compares addresses, not characters: the record and the getter must hand out the very same
  // string in the store.
  EXPECT_EQ(+live->ShortName, GETTEXTCOLLSHORTFILENAME(1));
  EXPECT_TRUE(lexpool_in_store(live->ShortName));
  EXPECT_EQ(GETTEXTCOLLFILEDETAILS(2), nullptr);
  EXPECT_EQ(GETTEXTCOLLFILEDETAILS(0), nullptr);
}

TEST_F(Collection, TextLookUpsGiveTheFirstMatch) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  ADDTOTEXTDIRCOLLECTION("D:\\MORE\\");
  ASSERT_TRUE(Add(100, 1, "TEXT.txt"));
  ASSERT_TRUE(Add(100, 1, "TEXT.txt"));  // no duplicate test on adding
  ASSERT_TRUE(Add(200, 1, "TEXT.txt"));  // another size: another text
  ASSERT_TRUE(Add(100, 2, "TEXT.txt"));  // another directory
  ASSERT_TRUE(Add(100, 1, "\xe9t\xe9.txt"));
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 5);

  // Each row is a size, directory and name to look up, then the number expected. Texts 1 and 2 are
  // equal, so their key must always answer 1; the text of size 200 was added third and answers 3.
  struct Case {
    int32_t size;
    uint16_t dir;
    const char* name;
    int16_t num;
  } cases[] = {
      {100, 1, "TEXT.txt", 1},         {100, 1, "Text.TXT", 1},  {200, 1, "text.TXT", 3},
      {100, 2, "TEXT.TXT", 4},         {300, 1, "TEXT.txt", -1}, {100, 3, "TEXT.txt", -1},
      {100, 1, "\xe9t\xe9.TXT", 5},    {100, 1, "\xc9T\xc9.txt", -1},  // accents keep their case
      {100, 1, "TEXT.tx", -1},         {100, 1, "", -1},         {100, 1, nullptr, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Num(c.size, c.dir, c.name), c.num) << (c.name ? c.name : "(nil)") << " " << c.size;
    TFileDetails d = Details(c.size, c.dir, c.name);
    // The same key as a yes or no: any number from 1 up becomes 1, and -1 becomes 0.
    EXPECT_EQ(ALREADYINTEXTNAMECOLLECTION(&d), c.num > 0 ? 1 : 0);
  }
  // FileWords takes no part.
  TFileDetails d = Details(200, 1, "TEXT.TXT", 12345);
  EXPECT_EQ(GETTEXTCOLLNUM(&d), 3);
  EXPECT_EQ(GETTEXTCOLLNUM(nullptr), -1);
  EXPECT_EQ(ALREADYINTEXTNAMECOLLECTION(nullptr), 0);
}

TEST_F(Collection, DirectoriesAreUniqueIgnoringCase) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\Texts\\");
  ADDTOTEXTDIRCOLLECTION("d:\\TEXTS\\");
  ADDTOTEXTDIRCOLLECTION("");
  ADDTOTEXTDIRCOLLECTION(nullptr);
  // The letter after the escape matters: a hex escape takes in every hex digit that follows, so an
  // E there would become part of it, while X ends it.
  ADDTOTEXTDIRCOLLECTION("D:\\T\xc9XTS\\");
  ADDTOTEXTDIRCOLLECTION("D:\\T\xe9XTS\\");
  // Six adds give three directories: the second equals the first but for case, the empty and nil
  // names are ignored, and the two accented spellings count as different.
  EXPECT_EQ(GETTEXTDIRCOUNT(), 3);
  EXPECT_STREQ(GETTEXTDIRNAME(1), "D:\\Texts\\");  // as it was added
  EXPECT_EQ(GETTEXTDIRNUM("d:\\texts\\"), 1);
  EXPECT_EQ(GETTEXTDIRNUM("D:\\T\xc9XTS\\"), 2);
  EXPECT_EQ(GETTEXTDIRNUM("D:\\T\xe9XTS\\"), 3);
  // The closing backslash is part of the name, so leaving it out finds nothing.
  EXPECT_EQ(GETTEXTDIRNUM("D:\\TEXTS"), -1);
  EXPECT_EQ(GETTEXTDIRNUM(""), -1);
  EXPECT_EQ(GETTEXTDIRNUM(nullptr), -1);
}

TEST_F(Collection, TextsThatCouldNotBeReadAreRefused) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  // One accepted text gives a baseline: after all the refusals the count must still be 1 and the
  // sum still 10.
  ASSERT_TRUE(Add(10, 1, "GOOD.TXT"));
  struct Case {
    uint16_t dir;
    const char* name;
  } refused[] = {
      {0, "A.TXT"},     {2, "A.TXT"},      {65535, "A.TXT"},  // no such directory (65535: GETTEXTDIRNUM's -1)
      {1, nullptr},     {1, ""},           {1, "."},        {1, ".."},
      {1, "..\\A.TXT"}, {1, "SUB\\A.TXT"}, {1, "\\A.TXT"},  {1, "C:A.TXT"}, {1, "A.TXT:"},
      {1, "../A.TXT"},  {1, "SUB/A.TXT"},
  };
  for (const Case& c : refused) {
    // Every refused entry claims 500 bytes, so one that was turned down but still summed would
    // show in the total below.
    EXPECT_FALSE(Add(500, c.dir, c.name)) << c.dir << " " << (c.name ? c.name : "(nil)");
  }
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 1);
  EXPECT_EQ(GETTOTALBYTES(), 10);
  EXPECT_EQ(ADDTOTEXTNAMECOLLECTION(nullptr), 0);
  // Names with points that stay in the folder are fine.
  EXPECT_TRUE(Add(1, 1, "..A.TXT"));
  EXPECT_TRUE(Add(1, 1, "A..TXT"));
  EXPECT_TRUE(Add(1, 1, "..."));
}

TEST_F(Collection, FullNameIsNilRatherThanCut) {
  INITTEXTCOLLECTIONS();
  // 3 characters for the drive and root, 136 letters and the closing backslash make 140; the
  // second directory has 3 + 146 + 1 = 150.
  std::string dir140 = "D:\\" + std::string(136, 'D') + "\\";
  ASSERT_EQ(dir140.size(), 140u);
  std::string dir150 = "D:\\" + std::string(146, 'E') + "\\";
  ADDTOTEXTDIRCOLLECTION(dir140.c_str());
  ADDTOTEXTDIRCOLLECTION(dir150.c_str());
  std::string name10 = "ABCDEF.TXT";
  std::string name11 = "ABCDEFG.TXT";
  std::string name20 = "ABCDEFGHIJKLMNOP.TXT";
  // 140 + 10 = 150 characters is the longest full name that is answered. One more letter makes 151
  // and gives nil, as does a single letter after the directory of 150. The adds themselves succeed
  // all the same.
  ASSERT_TRUE(Add(1, 1, name10.c_str()));
  ASSERT_TRUE(Add(1, 1, name11.c_str()));
  ASSERT_TRUE(Add(1, 1, name20.c_str()));
  ASSERT_TRUE(Add(1, 2, "A"));

  const char* full = GETTEXTCOLLFULLFILENAME(1);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(std::string(full), dir140 + name10);
  EXPECT_EQ(std::strlen(full), 150u);
  EXPECT_FALSE(lexpool_in_store(full));  // this program's own buffer
  EXPECT_EQ(GETTEXTCOLLFULLFILENAME(2), nullptr);  // 151 characters
  EXPECT_EQ(GETTEXTCOLLFULLFILENAME(3), nullptr);  // 160 characters
  EXPECT_EQ(GETTEXTCOLLFULLFILENAME(4), nullptr);  // 151 characters
  // The short names are whole all the same.
  EXPECT_EQ(std::string(GETTEXTCOLLSHORTFILENAME(3)), name20);
}

TEST_F(Collection, TheLimitIs16368TextsAndDirectories) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  char name[32];
  for (int i = 1; i <= 16368; ++i) {
    std::snprintf(name, sizeof name, "F%05d.TXT", i);
    ASSERT_TRUE(Add(i, 1, name)) << i;
  }
  // Sizes run from 1 to 16368, so the sum is 133963896, well below the 32-bit maximum: saturation
  // cannot hide a wrong total.
  const int64_t sum = int64_t{16368} * 16369 / 2;
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 16368);
  EXPECT_EQ(GETTOTALBYTES(), sum);
  EXPECT_FALSE(Add(1, 1, "ONE-MORE.TXT"));
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 16368);
  EXPECT_EQ(GETTOTALBYTES(), sum);
  // Every text is found at its number once the index has grown.
  for (int i = 1; i <= 16368; ++i) {
    // Added with a capital F and .TXT but looked up in small letters, so the index has to ignore
    // case at full size too.
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    ASSERT_EQ(Num(i, 1, name), i);
  }
  EXPECT_STREQ(GETTEXTCOLLFULLFILENAME(16368), "D:\\TEXTS\\F16368.TXT");

  // Directory 1 exists already, so the name carrying i gets number i. 16368 takes the last place
  // and 16369 is dropped, which only the count and the look-up below can show.
  for (int i = 2; i <= 16369; ++i) {
    std::snprintf(name, sizeof name, "D:\\%05d\\", i);
    ADDTOTEXTDIRCOLLECTION(name);
  }
  EXPECT_EQ(GETTEXTDIRCOUNT(), 16368);
  EXPECT_EQ(GETTEXTDIRNUM("d:\\16368\\"), 16368);
  EXPECT_EQ(GETTEXTDIRNUM("D:\\16369\\"), -1);
}

// The index against a linear search of the same entries, through its growth,
// with equal entries and names that differ only in case.
TEST_F(Collection, IndexAgreesWithALinearSearch) {
  INITTEXTCOLLECTIONS();
  // The fourth is the first in another case, so only numbers 1 to 3 exist, the range the random
  // directories are drawn from below.
  const char* dirs[] = {"C:\\A\\", "C:\\B\\", "C:\\C\\", "c:\\a\\"};
  for (const char* d : dirs) ADDTOTEXTDIRCOLLECTION(d);
  ASSERT_EQ(GETTEXTDIRCOUNT(), 3);
  struct Ref {
    int32_t size;
    uint16_t dir;
    std::string name;
  };
  std::vector<Ref> ref;
  // Folds a to z only, matching the rule that accented letters keep their case.
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
  };
  // The reference answer: the lowest matching entry wins, and i + 1 turns the vector's index into
  // the library's 1-based number.
  auto linear = [&](int32_t size, uint16_t dir, const std::string& name) -> int16_t {
    for (std::size_t i = 0; i < ref.size(); ++i)
      if (ref[i].size == size && ref[i].dir == dir && fold(ref[i].name) == fold(name))
        return static_cast<int16_t>(i + 1);
    return -1;
  };
  // A fixed seed repeats the same sequence on each run, so a failure can be reproduced from the i
  // it prints.
  std::mt19937 rng(7);
  auto random_name = [&] {
    // 300 names, 4 sizes and 3 directories make 3600 possible keys for 3000 entries, so both equal
    // entries and misses turn up.
    std::string n = "t" + std::to_string(rng() % 300) + ".Txt";
    for (char& c : n)
      if (rng() % 2 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return n;
  };
  for (int i = 0; i < 3000; ++i) {
    // Braces evaluate their values from left to right, which keeps the order of the random draws
    // fixed.
    Ref r{static_cast<int32_t>(rng() % 4), static_cast<uint16_t>(1 + rng() % 3), random_name()};
    ASSERT_TRUE(Add(r.size, r.dir, r.name.c_str()));
    ref.push_back(r);
    Ref q{static_cast<int32_t>(rng() % 4), static_cast<uint16_t>(1 + rng() % 3), random_name()};
    // Asked after every single add, so a look-up that goes wrong only while the index grows is
    // caught at that step.
    ASSERT_EQ(Num(q.size, q.dir, q.name.c_str()), linear(q.size, q.dir, q.name)) << i;
  }
  // An entry's own position is not always the answer, since an earlier equal one wins; hence the
  // comparison with linear.
  for (const Ref& r : ref) ASSERT_EQ(Num(r.size, r.dir, r.name.c_str()), linear(r.size, r.dir, r.name));
}

TEST_F(Collection, TotalBytesIsSummedWithoutOverflow) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  ASSERT_TRUE(Add(2000000000, 1, "A.TXT"));
  EXPECT_EQ(GETTOTALBYTES(), 2000000000);
  ASSERT_TRUE(Add(2000000000, 1, "B.TXT"));
  EXPECT_EQ(GETTOTALBYTES(), 2147483647);  // saturated, not wrapped
  ASSERT_TRUE(Add(2000000000, 1, "C.TXT"));
  EXPECT_EQ(GETTOTALBYTES(), 2147483647);
  // A set value is where the sum goes on from.
  SETTOTALBYTES(5);
  ASSERT_TRUE(Add(10, 1, "D.TXT"));
  // 5 + 10: the sum is kept as a running value and not worked out again from the entries.
  EXPECT_EQ(GETTOTALBYTES(), 15);
  SETTOTALBYTES(2147483600);
  // 2147483600 + 100 would pass the maximum by 53, so a set value saturates like a summed one.
  ASSERT_TRUE(Add(100, 1, "E.TXT"));
  EXPECT_EQ(GETTOTALBYTES(), 2147483647);
  ASSERT_TRUE(Add(0, 1, "F.TXT"));
  EXPECT_EQ(GETTOTALBYTES(), 2147483647);
  CLEARTEXTCOLLECTIONS();
  EXPECT_EQ(GETTOTALBYTES(), 0);
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  ASSERT_TRUE(Add(7, 1, "A.TXT"));
  EXPECT_EQ(GETTOTALBYTES(), 7);
}

TEST_F(Collection, FileWordsWrittenThroughTheLiveRecord) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  ASSERT_TRUE(Add(1000, 1, "A.TXT"));
  // FileWords is the one field callers may change this way: the getter reads what was written, and
  // the look-up does not depend on it.
  GETTEXTCOLLFILEDETAILS(1)->FileWords = 250;
  EXPECT_EQ(GETTEXTCOLLFILEWORDS(1), 250);
  EXPECT_EQ(+GETTEXTCOLLFILEDETAILS(1)->FileWords, 250);
  EXPECT_EQ(Num(1000, 1, "A.TXT"), 1);
}

// A caller that overwrites the other fields of the live record changes
// neither what the library answers and finds nor what it frees.
TEST_F(Collection, OverwrittenLiveFieldsDoNotReachLookUpsOrFrees) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  ADDTOTEXTDIRCOLLECTION("D:\\OTHER\\");
  ASSERT_TRUE(Add(1000, 1, "A.TXT"));
  ASSERT_TRUE(Add(2000, 1, "B.TXT"));
  // Kept to compare addresses later: the getter must go on answering this very pointer, whatever
  // the record is made to say.
  char* own = GETTEXTCOLLSHORTFILENAME(1);

  // The caller's own block in the store, and a name in process memory.
  auto* foreign = static_cast<char*>(lexpool_store_alloc(48));
  ASSERT_NE(foreign, nullptr);
  std::strcpy(foreign, "FOREIGN.TXT");
  TFileDetails* live = GETTEXTCOLLFILEDETAILS(1);
  live->ShortName = foreign;
  live->FileSize = 77;
  live->DirNum = 2;
  GETTEXTCOLLFILEDETAILS(2)->ShortName = own;  // another entry's name

  EXPECT_EQ(Num(1000, 1, "A.TXT"), 1);
  // Exactly the values now written in record 1. Finding it would mean that the look-up reads the
  // live record.
  EXPECT_EQ(Num(77, 2, "FOREIGN.TXT"), -1);
  EXPECT_EQ(Num(2000, 1, "B.TXT"), 2);
  // Likewise record 2 now reads as size 2000 with the name A.TXT, which must not be found.
  EXPECT_EQ(Num(2000, 1, "A.TXT"), -1);
  EXPECT_EQ(GETTEXTCOLLSHORTFILENAME(1), own);
  EXPECT_STREQ(GETTEXTCOLLSHORTFILENAME(2), "B.TXT");
  EXPECT_EQ(GETTEXTCOLLFILESIZE(1), 1000);
  EXPECT_STREQ(GETTEXTCOLLFULLFILENAME(1), "D:\\TEXTS\\A.TXT");
  EXPECT_STREQ(GETTEXTCOLLFULLFILENAME(2), "D:\\TEXTS\\B.TXT");
  // Handed out again, the record reads true.
  live = GETTEXTCOLLFILEDETAILS(1);
  EXPECT_EQ(+live->ShortName, own);
  EXPECT_EQ(+live->FileSize, 1000);
  EXPECT_EQ(+live->DirNum, 1);

  // Overwrite again and release: only the library's own copies are freed.
  live->ShortName = foreign;
  GETTEXTCOLLFILEDETAILS(2)->ShortName = own;
  // No GETTEXTCOLLFILEDETAILS(1) may come between the overwrite and this call, as it would restore
  // the fields. A release that went by the record would free the caller's block and free own as
  // entry 2's name.
  CLEARTEXTCOLLECTIONS();
  // Push every deferred free through, then take blocks of the same size: a
  // wrongly freed block would come back.
  for (int i = 0; i < 6000; ++i) lexpool_store_free(lexpool_store_alloc(48));
  // The blocks are all held until the end, so the store cannot keep handing out the same one and a
  // freed foreign would have a chance to appear.
  std::vector<void*> blocks;
  for (int i = 0; i < 6000; ++i) {
    void* p = lexpool_store_alloc(48);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p, static_cast<void*>(foreign)) << "the caller's block was freed by the library";
    blocks.push_back(p);
  }
  EXPECT_STREQ(foreign, "FOREIGN.TXT");
  for (void* p : blocks) lexpool_store_free(p);
  // The test allocated this block and is the one to free it, once its text has been seen intact.
  lexpool_store_free(foreign);
}

TEST_F(Collection, ClearUpHeapReleasesBothCollections) {
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  ASSERT_TRUE(Add(1000, 1, "A.TXT"));
  // A heap text outside the collections, to show that CLEARUPHEAP releases those two and leaves
  // this one.
  SETTEXTSELECTATALLSTRING(1, "keep");
  CLEARUPHEAP();
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 0);
  EXPECT_EQ(GETTEXTDIRCOUNT(), 0);
  EXPECT_EQ(GETTEXTCOLLFILEDETAILS(1), nullptr);
  EXPECT_EQ(GETTEXTDIRNUM("D:\\TEXTS\\"), -1);
  EXPECT_EQ(GETTOTALBYTES(), 1000);  // a scalar setting: CLEARUPHEAP leaves it
  EXPECT_STREQ(GETTEXTSELECTATALLSTRING(1), "keep");
  // Ignored, as the directory collection is absent too; after the next INIT it has to be added
  // again.
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  EXPECT_FALSE(Add(1, 1, "A.TXT"));  // absent until INITTEXTCOLLECTIONS
  CLEARUPHEAP();                     // twice does no harm
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("D:\\TEXTS\\");
  EXPECT_TRUE(Add(1, 1, "A.TXT"));
}

}  // namespace
