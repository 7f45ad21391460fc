// The settings operations over the public C header: defaults, fallbacks,
// text rules, fixed-text capacities, index refusals, records, CLEARUPHEAP.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lexpool.h"
#include "lexpool/settings/RecordBytes.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using quill::lexpool::test::SettingsTest;
using quill::lexpool::test::Bytes;
using quill::lexpool::test::BytesOf;
using quill::lexpool::test::Put;
using quill::lexpool::test::PutWord;
// TEST_F needs a class name as its first argument, so these add nothing to SettingsTest and only
// sort the tests by topic. Tests count on the values at load when they begin: RecordBytesAtLoad
// expects the concordance record untouched although ValuesAtLoadThenEachSetIsReadBack has changed
// it, so SettingsTest has to give each test a fresh start.
class SettingsDefaults : public SettingsTest {};
class SettingsTexts : public SettingsTest {};
class SettingsIndexes : public SettingsTest {};
class SettingsRecords : public SettingsTest {};
class SettingsClearUpHeap : public SettingsTest {};
class SettingsLibrary : public SettingsTest {};

// A std::string may not be built from a null pointer, and the tests must tell null from "", so
// null gets a text of its own.
std::string Str(const char* p) { return p == nullptr ? "<null>" : std::string(p); }
// Reads a text that starts with its length byte; the end comes from p[0], so no NUL is needed
// after the characters.
std::string PStr(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// One getter and setter pair with its value at load and a different one to write. The long long
// holds the byte, Word and signed 32-bit settings alike, so one loop can test them all.
struct ValueCase {
  const char* name;
  long long (*get)();
  void (*set)(long long);
  long long want;  // default
  long long other;
};

// The lambdas capture nothing, so they convert to the plain function pointers of ValueCase, and #G
// gives the name shown on failure. The setter casts to the setting's width, so D and O must fit
// it: with B, an O of 300 would arrive as 44 and the comparison would fail.
#define B(G, S, D, O) {#G, [] { return (long long)G(); }, [](long long v) { S((uint8_t)v); }, D, O}
#define W(G, S, D, O) {#G, [] { return (long long)G(); }, [](long long v) { S((uint16_t)v); }, D, O}
#define L(G, S, D, O) {#G, [] { return (long long)G(); }, [](long long v) { S((int32_t)v); }, D, O}

// Several second values sit at the top of their type: 255 for a byte and 65535 for a Word would
// come back as -1 if a getter treated them as signed. Settings whose setter may refuse a value,
// such as SETSAVINGTALLYREXINDEX, are left out and tested under ValuesWithARule.
const ValueCase kValues[] = {
    B(GETRANDOMISING, SETRANDOMISING, 0, 1),
    B(GETTALLYREXCASESENSITIVE, SETTALLYREXCASESENSITIVE, 0, 1),
    B(GETEXACTWORDLENGTH, SETEXACTWORDLENGTH, 0, 1),
    B(GETSAVINGFOUNDTEXTFILESASFAVOURITES, SETSAVINGFOUNDTEXTFILESASFAVOURITES, 0, 1),
    B(GETSAVINGFILEORDERINDEX, SETSAVINGFILEORDERINDEX, 0, 1),
    B(GETTEXTSELECTINGWITHIN, SETTEXTSELECTINGWITHIN, 0, 1),
    B(GETTEXTSELECTINGATALL, SETTEXTSELECTINGATALL, 0, 1),
    B(GETCUTLOWCASE, SETCUTLOWCASE, 0, 1),
    B(ISDOUBLINGWORDS, SETISDOUBLINGWORDS, 0, 1),
    B(PRINTSBLACKANDWHITE, SETPRINTBLACKANDWHITE, 1, 0),
    B(GETRETRIEVELASTFILE, SETRETRIEVELASTFILE, 1, 0),
    B(ISCONCFILENAMEWANTED, SETCONCFILENAMEWANTED, 0, 1),
    B(GETDEFAULTNUMBERING, SETDEFAULTNUMBERING, 1, 0),
    B(GETPRINTCONFIRMATION, SETPRINTCONFIRMATION, 0, 1),
    B(GETCLOSE_STATWINDOW, SETCLOSE_STATWINDOW, 1, 0),
    B(GETDEFAULTBLANKING, SETDEFAULTBLANKING, 0, 1),
    B(GETDEFAULTSEEKCOLLOCATES, SETDEFAULTSEEKCOLLOCATES, 1, 0),
    B(GETLINESCANPARAM, SETLINESCANPARAM, 0, 7),
    B(GETKEYNESSPROC, SETKEYNESSPROC, 1, 0),
    B(GETLEMMAMATCHACTIONWANTED, SETLEMMAMATCHACTIONWANTED, 4, 0),
    B(GETMATCHACTIONWANTED, SETMATCHACTIONWANTED, 4, 2),
    B(GETMATCHBASIS, SETMATCHBASIS, 0, 1),
    {"GETDEFAULTCOLLOCMINLENGTH", [] { return (long long)GETDEFAULTCOLLOCMINLENGTH(); },
     [](long long v) { SETDEFAULTCOLLOCMINLENGTH((uint8_t)v); }, 3, 255},
    W(GETTALLYREXINDEXHIGHFREQNUM, SETTALLYREXINDEXHIGHFREQNUM, 500, 65535),
    W(GETTOKENLIMIT, SETTOKENLIMIT, 1000, 2000),
    W(GETMINKWDBFREQ, SETMINKWDBFREQ, 1, 2),
    W(GETMAXKEYWORDS, SETMAXKEYWORDS, 500, 40000),
    W(GETMINKEYWORDSFREQ, SETMINKEYWORDSFREQ, 3, 4),
    W(GETMINIMUMASSOCIATEFREQUENCY, SETMINIMUMASSOCIATEFREQUENCY, 5, 6),
    W(GETMINIMUMWORDFREQUENCY, SETMINIMUMWORDFREQUENCY, 1, 9),
    W(GETMINIMUMWORDLENGTH, SETMINIMUMWORDLENGTH, 1, 2),
    W(GETMAXIMUMWORDLENGTH, SETMAXIMUMWORDLENGTH, 14, 50),
    W(GETCONCCHARSINSAVEAS, SETCONCCHARSINSAVEAS, 100, 300),
    W(GETRANDOMRANGE, SETRANDOMRANGE, 3, 10),
    W(GETCUTSTARTOFTEXTLINE, SETCUTSTARTOFTEXTLINE, 0, 4),
    W(GETDEFAULTCONCLINESWANTED, SETDEFAULTCONCLINESWANTED, 16000, 60000),
    W(GETWORDCLUSTERSIZE, SETWORDCLUSTERSIZE, 2, 3),
    W(GETDEFAULTCOLLOCMINFREQ, SETDEFAULTCOLLOCMINFREQ, 5, 1),
    L(GETMAXIMUMPRINTFREQUENCY, SETMAXIMUMPRINTFREQUENCY, 2147483647, -5),
    L(GETMINIMUMPRINTFREQUENCY, SETMINIMUMPRINTFREQUENCY, 0, 77),
    L(GETMAXIMUMWORDFREQUENCY, SETMAXIMUMWORDFREQUENCY, 2147483647, 100000),
    L(GETTOTALBYTES, SETTOTALBYTES, 0, -2147483647 - 1),
};

TEST_F(SettingsDefaults, ValuesAtLoadThenEachSetIsReadBack) {
  // All values are read before the first set, so a setter that also changes another setting can't
  // spoil the check of the defaults.
  for (const ValueCase& c : kValues) EXPECT_EQ(c.get(), c.want) << c.name;
  EXPECT_EQ(GETTHISTEXTFILEWANTED(), 1);
  EXPECT_EQ(GETSAVINGTALLYREXINDEX(), 0);
  EXPECT_EQ(GETCUTTING_SECTION(), 0);
  EXPECT_EQ(GETKWPLOTGREYPERCENT(), 1.0);
  // The tolerance is tight enough to notice a value cut down to float: the float nearest 1.0E-6 is
  // off by about 2.5E-14, far more than 1.0E-17.
  EXPECT_NEAR(GETMIN_X2(), 1.0E-6, 1.0E-17);
  for (const ValueCase& c : kValues) {
    c.set(c.other);
    EXPECT_EQ(c.get(), c.other) << c.name;
  }
  // The concordance-record fields are the live record's.
  EXPECT_EQ(+GETCONCSAVEREC()->CollocMinLength, 255);
  // The unary plus makes a temporary of the field's value. EXPECT_EQ takes its arguments by
  // reference, which is a problem for a Word at an odd offset in a packed record, and a byte would
  // otherwise be printed as a character.
  EXPECT_EQ(+GETCONCSAVEREC()->CollocMinFreq, 1);
  EXPECT_EQ(+GETCONCSAVEREC()->Blanking, 1);
  SETKWPLOTGREYPERCENT(0.25);
  EXPECT_EQ(GETKWPLOTGREYPERCENT(), 0.25);
  SETMIN_X2(-1.0E-3);
  EXPECT_NEAR(GETMIN_X2(), -1.0E-3, 1.0E-14);
  // Nothing is read back after these four, so the test shows only that the calls return.
  SETCOLOURSDONE();
  SETDEFDIRDONE();
  SETFONTDONE();
  SETALLSETTINGSDONE();
}

TEST_F(SettingsDefaults, TextsAtLoad) {
  struct Case {
    const char* name;
    char* (*get)();
    const char* want;
  };
  // A text with no value can show as " ", as "" or as null, depending on its getter, and callers
  // can tell these apart, so each is pinned here.
  const Case cases[] = {
      {"file manager", GETDEFAULTFILEMANAGER, "WINFILE.EXE"},
      {"text specs", GETDEFAULTTEXTSPECS, "*.*"},
      {"text dir", GETDEFAULTTEXTDIR, "C:"},
      {"index file", GETTALLYREXINDEXFILENAME, " "},
      {"favourites", GETFAVOURITETEXTFILESFILENAME, " "},
      {"browser", GETINTERNETBROWSER, " "},
      {"last file", GETLASTFILENAME, " "},
      {"tag file", GETTAGFILENAME, " "},
      {"tag translate", GETTAGTRANSLATEFILENAME, " "},
      {"match list", GETMATCHLISTFILENAME, " "},
      {"lemma file", GETLEMMAFILENAME, " "},
      {"formula", GETPARSEINPUTPCHAR, "<null>"},
      {"match template", GETMATCHFIFTYCHAR, ""},
      {"cleavon", GETCLEAVONEOTMARKER, "[FF]"},
      {"font", GETFONTFAMILY, "Arial,8"},
      {"version", GETLEXPOOLVERSION, "3.00.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.get()), c.want) << c.name;
  // Only the start marker of pair 1 has a text at load; the other three markers are empty.
  EXPECT_EQ(Str(GETSECTIONCUTSTART(1)), "start of file");
  EXPECT_EQ(Str(GETSECTIONCUTSTART(2)), "");
  EXPECT_EQ(Str(GETSECTIONCUTEND(1)), "");
  EXPECT_EQ(Str(GETSECTIONCUTEND(2)), "");
  for (uint8_t list = 0; list < 3; ++list) EXPECT_EQ(Str(GETSTOPFILENAME(list)), " ");
  // The select strings are numbered from 1 to 12, and an unset one is null, not " " as with the
  // stop-list names above.
  for (int16_t i = 1; i <= 12; ++i) {
    EXPECT_EQ(GETTEXTSELECTATALLSTRING(i), nullptr);
    EXPECT_EQ(GETTEXTSELECTWITHINSTARTSTRING(i), nullptr);
    EXPECT_EQ(GETTEXTSELECTWITHINENDSTRING(i), nullptr);
  }
  EXPECT_EQ(GETMATCHCOLLPTR(), nullptr);
  EXPECT_EQ(GETLEMMACOLLPTR(), nullptr);
  EXPECT_EQ(GETGRIDHEADINGSPTR(), nullptr);
}

// Compares whole records byte by byte, so a moved field, a changed size or a stray value in an
// unnamed byte shows up even when the named fields still read correctly.
TEST_F(SettingsDefaults, RecordBytesAtLoad) {
  Bytes text(176, 0);
  PutWord(text, 0, 437);  // no SYSTEM.INI in the test's Windows folder
  text[2] = 12;
  text[5] = 1;
  text[6] = 1;
  // The texts lie in slots of 21 bytes, 20 characters and a NUL, starting at offset 8. So 92 is 8
  // + 4 * 21 and 155 is 8 + 7 * 21, and eight slots end at 176, the size of the record.
  Put(text, 8, "<*>");
  Put(text, 92, "\r\n\t");  // the end of paragraph; end of sentence stays empty
  Put(text, 155, "'");
  EXPECT_EQ(BytesOf(*GETTEXTSETTINGS()), text);

  Bytes conc(270, 0);
  conc[242] = 12;
  for (std::size_t at : {243u, 245u, 247u, 249u}) PutWord(conc, at, 5);
  conc[253] = 1;
  conc[258] = 3;
  PutWord(conc, 260, 5);
  conc[268] = 13;
  conc[269] = 13;
  EXPECT_EQ(BytesOf(*GETCONCSAVEREC()), conc);

  TMutualInfoSettings mi;
  // The fill is a value the record doesn't hold at load, so a byte that the getter fails to write
  // stays 0xee and breaks the comparison.
  std::memset(&mi, 0xee, sizeof mi);
  GETMUTUALINFOSETTINGS(&mi);
  Bytes mutual = {0, 1, 0, 5, 0, 5, 0, 5, 0, 0, 0, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x3f};
  EXPECT_EQ(BytesOf(mi), mutual);

  EXPECT_EQ(BytesOf(*GETPHRASEOPTIONS()), (Bytes{3, 0, 5, 0, 1, 0, 0}));
  EXPECT_EQ(BytesOf(*GETDEFAULTCOLOURS()), Bytes(128, 0));
  // Round brackets matter here: Bytes(6, 1) is six bytes of 1, while Bytes{6, 1} would be the two
  // bytes 6 and 1.
  EXPECT_EQ(BytesOf(*GETDEFAULTKWDISPLAY()), Bytes(6, 1));
  Bytes columns = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  EXPECT_EQ(BytesOf(*DEFAULTCOLUMNSLINESCAN()), columns);
  EXPECT_EQ(BytesOf(*DEFAULTCOLUMNSSALIENTA()), columns);
  EXPECT_EQ(BytesOf(*DEFAULTCOLUMNSTALLYREX()), columns);
  // The records have equal contents at load, so only their addresses can show that they are
  // separate objects.
  EXPECT_NE(DEFAULTCOLUMNSLINESCAN(), DEFAULTCOLUMNSTALLYREX());

  Bytes font(50, 0);
  // The height is signed but PutWord takes an unsigned Word, so -13 goes in as 65523, which has
  // the same bits.
  PutWord(font, 0, static_cast<uint16_t>(-13));
  PutWord(font, 8, 400);
  Put(font, 18, "Arial");
  for (uint8_t i = 0; i < 2; ++i) {
    TLogFont16 f;
    std::memset(&f, 0xee, sizeof f);
    GETLOGFONT(&f, i);
    EXPECT_EQ(BytesOf(f), font) << int{i};
  }
}

TEST_F(SettingsTexts, HeapTextRules) {
  struct Case {
    void (*set)(const char*);
    char* (*get)();
    const char* in;
    const char* want;
  };
  // Text specs without a dot get one at the end, and empty or null gives "*.*". The text folder
  // loses one final backslash, not all of them. The last file name is put in capitals, but the
  // byte \xe9 stays as it is. For the plain names "" is a value of its own, while null makes the
  // setting absent, which reads as " ".
  const Case cases[] = {
      {SETDEFAULTTEXTSPECS, GETDEFAULTTEXTSPECS, "TXT", "TXT."},
      {SETDEFAULTTEXTSPECS, GETDEFAULTTEXTSPECS, "*", "*."},
      {SETDEFAULTTEXTSPECS, GETDEFAULTTEXTSPECS, "*.TXT;*", "*.TXT;*"},
      {SETDEFAULTTEXTSPECS, GETDEFAULTTEXTSPECS, "", "*.*"},
      {SETDEFAULTTEXTSPECS, GETDEFAULTTEXTSPECS, nullptr, "*.*"},
      {SETDEFAULTTEXTDIR, GETDEFAULTTEXTDIR, "C:\\TEXTS\\", "C:\\TEXTS"},
      {SETDEFAULTTEXTDIR, GETDEFAULTTEXTDIR, "C:\\", "C:"},
      {SETDEFAULTTEXTDIR, GETDEFAULTTEXTDIR, "d:\\Texts\\\\", "d:\\Texts\\"},
      {SETDEFAULTTEXTDIR, GETDEFAULTTEXTDIR, "", "C:"},
      {SETDEFAULTTEXTDIR, GETDEFAULTTEXTDIR, nullptr, "C:"},
      {SETLASTFILENAME, GETLASTFILENAME, "c:\\texts\\a.txt", "C:\\TEXTS\\A.TXT"},
      {SETLASTFILENAME, GETLASTFILENAME, "caf\xe9.txt", "CAF\xe9.TXT"},
      {SETLASTFILENAME, GETLASTFILENAME, "", ""},
      {SETLASTFILENAME, GETLASTFILENAME, nullptr, " "},
      {SETDEFAULTFILEMANAGER, GETDEFAULTFILEMANAGER, "", ""},
      {SETDEFAULTFILEMANAGER, GETDEFAULTFILEMANAGER, nullptr, " "},
      {SETTAGFILENAME, GETTAGFILENAME, "c:\\tags\\t.tag", "c:\\tags\\t.tag"},
      {SETPARSEINPUTPCHAR, GETPARSEINPUTPCHAR, "c1+c2", "c1+c2"},
      {SETPARSEINPUTPCHAR, GETPARSEINPUTPCHAR, nullptr, "<null>"},
      {SETINTERNETBROWSER, GETINTERNETBROWSER, "browser", "browser"},
      {SETMATCHLISTFILENAME, GETMATCHLISTFILENAME, "m.txt", "m.txt"},
      {SETLEMMAFILENAME, GETLEMMAFILENAME, "l.txt", "l.txt"},
      {SETTAGTRANSLATEFILENAME, GETTAGTRANSLATEFILENAME, "tt.txt", "tt.txt"},
      {SETFAVOURITETEXTFILESFILENAME, GETFAVOURITETEXTFILESFILENAME, "fav.txt", "fav.txt"},
  };
  for (const Case& c : cases) {
    c.set(c.in);
    EXPECT_EQ(Str(c.get()), c.want) << Str(c.in);
  }
  // A caller may pass back the text GET gave it.
  SETLASTFILENAME("x.lst");
  // The argument is the setting's own block. A setter that freed the old text before reading the
  // new one would read freed memory here.
  SETLASTFILENAME(GETLASTFILENAME());
  EXPECT_EQ(Str(GETLASTFILENAME()), "X.LST");
  // Stop-list names; a list above 2 is refused.
  SETSTOPFILENAME(1, "stop.stp");
  SETSTOPFILENAME(3, "other.stp");
  EXPECT_EQ(Str(GETSTOPFILENAME(1)), "stop.stp");
  EXPECT_EQ(Str(GETSTOPFILENAME(0)), " ");
  // A refused list number reads like a name that was never set, so a caller can't tell the two
  // apart from the answer.
  EXPECT_EQ(Str(GETSTOPFILENAME(3)), " ");
  EXPECT_EQ(Str(GETSTOPFILENAME(255)), " ");
}

TEST_F(SettingsTexts, FullStoreKeepsTheOldValue) {
  SETTAGFILENAME("old.tag");
  SETDEFAULTTEXTSPECS("TXT");
  std::vector<void*> blocks;
  // Takes blocks of 16 MiB until one fails, then of half that size, and so on down to 8 bytes.
  // When the loop ends even an 8-byte request has failed, so the setters below can't get a block
  // for a new text.
  for (std::size_t size = std::size_t{1} << 24; size >= 8; size /= 2)
    while (void* p = lexpool_store_alloc(size)) blocks.push_back(p);
  SETTAGFILENAME("a new name that does not fit");
  SETDEFAULTTEXTSPECS("DOC");
  SETLASTFILENAME("last.lst");
  // A set that finds no room changes nothing: the two earlier texts stay, and the last file name,
  // never set, still reads as absent.
  EXPECT_EQ(Str(GETTAGFILENAME()), "old.tag");
  EXPECT_EQ(Str(GETDEFAULTTEXTSPECS()), "TXT.");
  EXPECT_EQ(Str(GETLASTFILENAME()), " ");
  // This has to follow the failing sets, since giving up the old name may leave room for another
  // text.
  SETTAGFILENAME(nullptr);  // making a setting absent needs no room
  EXPECT_EQ(Str(GETTAGFILENAME()), " ");
  for (void* p : blocks) lexpool_store_free(p);
}

TEST_F(SettingsTexts, ValuesWithARule) {
  struct Case {
    const char* index_name;
    uint8_t value;
    uint8_t want;
  };
  // A drive alone, a bare file name and a path without a colon all keep the value at 0; only the
  // name with both a drive and a file after it lets 1 in. The fifth row shows that 0 is accepted
  // with that same name.
  const Case cases[] = {{nullptr, 1, 0},        {"C:", 1, 0}, {"INDEX.WDX", 1, 0},
                        {"C:\\INDEX.WDX", 1, 1}, {"C:\\INDEX.WDX", 0, 0}, {"CX\\INDEX", 1, 0}};
  for (const Case& c : cases) {
    // The name goes in first because the value that follows is judged against it.
    SETTALLYREXINDEXFILENAME(c.index_name);
    SETSAVINGTALLYREXINDEX(c.value);
    EXPECT_EQ(GETSAVINGTALLYREXINDEX(), c.want) << Str(c.index_name);
  }
  // Section cutting needs a pair with both markers.
  SETCUTTING_SECTION(1);
  // Pair 1 has its start text from load but no end, so it doesn't count as a pair.
  EXPECT_EQ(GETCUTTING_SECTION(), 0);
  SETSECTIONCUTSTART(2, "<text>");
  SETCUTTING_SECTION(1);
  EXPECT_EQ(GETCUTTING_SECTION(), 0);
  SETSECTIONCUTEND(2, "</text>");
  SETCUTTING_SECTION(1);
  // Pair 1 still lacks its end, so one complete pair is enough.
  EXPECT_EQ(GETCUTTING_SECTION(), 1);
  SETCUTTING_SECTION(0);
  EXPECT_EQ(GETCUTTING_SECTION(), 0);
}

TEST_F(SettingsTexts, FixedTextsCapacitiesAndNullRules) {
  // Longer than the capacities tested here, 50 and 30 characters, so each setter has to cut it.
  const std::string long_text(70, 'm');
  SETMATCHFIFTYCHAR(long_text.c_str());
  EXPECT_EQ(Str(GETMATCHFIFTYCHAR()), long_text.substr(0, 50));
  // Passing the live text back keeps it (it is read before the field changes).
  SETMATCHFIFTYCHAR(GETMATCHFIFTYCHAR());
  EXPECT_EQ(Str(GETMATCHFIFTYCHAR()), long_text.substr(0, 50));
  // The source now lies inside the field being written: 45 characters into a text of 50, leaving
  // 5. Clearing the field before reading the argument would lose them.
  SETMATCHFIFTYCHAR(GETMATCHFIFTYCHAR() + 45);
  EXPECT_EQ(Str(GETMATCHFIFTYCHAR()), "mmmmm");
  SETMATCHFIFTYCHAR(nullptr);
  EXPECT_EQ(Str(GETMATCHFIFTYCHAR()), "");

  SETCLEAVONEOTMARKER(long_text.c_str());
  EXPECT_EQ(Str(GETCLEAVONEOTMARKER()), long_text.substr(0, 30));
  // Null has three meanings among these setters: it empties the match template, leaves this marker
  // and the font as they were, and brings back the load text of the section markers.
  SETCLEAVONEOTMARKER(nullptr);
  EXPECT_EQ(Str(GETCLEAVONEOTMARKER()), long_text.substr(0, 30));

  SETFONTFAMILY("Times New Roman,12");
  SETFONTFAMILY(nullptr);
  EXPECT_EQ(Str(GETFONTFAMILY()), "Times New Roman,12");
  SETFONTFAMILY(long_text.c_str());
  EXPECT_EQ(std::strlen(GETFONTFAMILY()), 50u);

  // An empty start marker is a real value here and isn't replaced by "start of file"; only null
  // brings that back.
  SETSECTIONCUTSTART(1, "");
  EXPECT_EQ(Str(GETSECTIONCUTSTART(1)), "");
  SETSECTIONCUTSTART(1, nullptr);
  EXPECT_EQ(Str(GETSECTIONCUTSTART(1)), "start of file");
  SETSECTIONCUTEND(1, long_text.c_str());
  EXPECT_EQ(std::strlen(GETSECTIONCUTEND(1)), 50u);
  SETSECTIONCUTEND(1, nullptr);
  EXPECT_EQ(Str(GETSECTIONCUTEND(1)), "");
  // Live pointers: a write through one is what every GET sees.
  std::strcpy(GETSECTIONCUTEND(2), "<end>");
  EXPECT_EQ(Str(GETSECTIONCUTEND(2)), "<end>");
}

TEST_F(SettingsIndexes, OutOfRangeIsRefused) {
  for (int16_t pair : {int16_t{0}, int16_t{3}, int16_t{-1}, int16_t{32767}}) {
    SETSECTIONCUTSTART(pair, "bad");
    SETSECTIONCUTEND(pair, "bad");
    EXPECT_EQ(Str(GETSECTIONCUTSTART(pair)), "") << pair;
    EXPECT_EQ(Str(GETSECTIONCUTEND(pair)), "") << pair;
  }
  // Pairs 1 and 2 are read again to show that no refused write landed in a neighbouring field.
  EXPECT_EQ(Str(GETSECTIONCUTSTART(1)), "start of file");
  EXPECT_EQ(Str(GETSECTIONCUTSTART(2)), "");
  EXPECT_EQ(Str(GETSECTIONCUTEND(1)), "");
  EXPECT_EQ(Str(GETSECTIONCUTEND(2)), "");

  SETTEXTSELECTATALLSTRING(12, "twelve");
  SETTEXTSELECTWITHINSTARTSTRING(1, "<a>");
  SETTEXTSELECTWITHINENDSTRING(2, "</b>");
  for (int16_t i : {int16_t{0}, int16_t{13}, int16_t{-5}}) {
    SETTEXTSELECTATALLSTRING(i, "bad");
    SETTEXTSELECTWITHINSTARTSTRING(i, "bad");
    SETTEXTSELECTWITHINENDSTRING(i, "bad");
    EXPECT_EQ(GETTEXTSELECTATALLSTRING(i), nullptr) << i;
    EXPECT_EQ(GETTEXTSELECTWITHINSTARTSTRING(i), nullptr) << i;
    EXPECT_EQ(GETTEXTSELECTWITHINENDSTRING(i), nullptr) << i;
  }
  EXPECT_EQ(Str(GETTEXTSELECTATALLSTRING(12)), "twelve");
  // The slot next to the one written stays null, which would catch an index that is off by one.
  EXPECT_EQ(GETTEXTSELECTATALLSTRING(11), nullptr);
  EXPECT_EQ(Str(GETTEXTSELECTWITHINSTARTSTRING(1)), "<a>");
  EXPECT_EQ(Str(GETTEXTSELECTWITHINENDSTRING(2)), "</b>");

  TLogFont16 font{};
  font.lfHeight = 99;
  SETLOGFONT(2, &font);
  TLogFont16 out;
  std::memset(&out, 0xee, sizeof out);
  GETLOGFONT(&out, 2);
  // For a refused index the getter still writes the caller's record, filling all 50 bytes with
  // zeros in place of the 0xee.
  EXPECT_EQ(BytesOf(out), Bytes(50, 0));
  GETLOGFONT(&out, 1);
  EXPECT_EQ(+out.lfHeight, -13);
  GETLOGFONT(&out, 0);
  EXPECT_EQ(+out.lfHeight, -13);
}

TEST_F(SettingsRecords, CopiedInAndOutAndLive) {
  TTextSettings ts = *GETTEXTSETTINGS();
  ts.CodePage = 1250;
  ts.Language = 3;
  std::memset(ts.StartOfHeading, 'h', sizeof ts.StartOfHeading);  // no NUL
  SETTEXTSETTINGS(&ts);
  TTextSettings* live = GETTEXTSETTINGS();
  EXPECT_EQ(+live->CodePage, 1250);
  EXPECT_EQ(+live->Language, 3);
  EXPECT_EQ(std::string(live->StartOfHeading), std::string(20, 'h'));  // terminated at 20
  EXPECT_EQ(+ts.StartOfHeading[20], 'h');                                 // the caller's record untouched
  live->NumbersIncluded = 1;
  EXPECT_EQ(+GETTEXTSETTINGS()->NumbersIncluded, 1);
  // Source and target are the same record, so the setter must not clear the target before it
  // copies.
  SETTEXTSETTINGS(GETTEXTSETTINGS());  // the live record itself
  EXPECT_EQ(+GETTEXTSETTINGS()->NumbersIncluded, 1);
  SETTEXTSETTINGS(nullptr);
  EXPECT_EQ(+GETTEXTSETTINGS()->CodePage, 1250);

  TConcSaveRec cr = *GETCONCSAVEREC();
  // The first byte is the length. 250 is far above the limit of 80 for the search word, and 80 is
  // just one above the limit of 79 for the context word.
  cr.SearchWord[0] = 250;
  cr.ContextWord[0] = 80;
  cr.TextFormat = 2;
  SETCONCSAVEREC(&cr);
  EXPECT_EQ(GETDEFAULTSEARCHWORD()[0], 80);
  EXPECT_EQ(GETDEFAULTCONTEXTWORD()[0], 79);
  EXPECT_EQ(+GETCONCSAVEREC()->TextFormat, 2);

  TMutualInfoSettings mi{};
  mi.LeftHorizon = -2;
  mi.MinFrequency = 123456;
  mi.MaxPercent = 1.5f;
  SETMUTUALINFOSETTINGS(&mi);
  mi.LeftHorizon = 9;  // a copy went in
  TMutualInfoSettings out{};
  GETMUTUALINFOSETTINGS(&out);
  EXPECT_EQ(+out.LeftHorizon, -2);
  EXPECT_EQ(+out.MinFrequency, 123456);
  EXPECT_EQ(+out.MaxPercent, 1.5f);

  TPhraseOptions po{7, 8, 9, 10, 11};
  SETPHRASEOPTIONS(&po);
  // The first two fields are Words stored low byte first, and the other three are single bytes,
  // which makes 7 bytes with no padding.
  EXPECT_EQ(BytesOf(*GETPHRASEOPTIONS()), (Bytes{7, 0, 8, 0, 9, 10, 11}));
  TDefaultColours colours{};
  colours.Colours[0] = 0x00ff8040;
  // The first and last of the 32 colours are set; at 4 bytes each they fill the 128 bytes compared
  // in RecordBytesAtLoad.
  colours.Colours[31] = 0x00010203;
  SETDEFAULTCOLOURS(&colours);
  EXPECT_EQ(+GETDEFAULTCOLOURS()->Colours[0], 0x00ff8040u);
  EXPECT_EQ(+GETDEFAULTCOLOURS()->Colours[31], 0x00010203u);
  TKWDisplay kw{{0, 1, 0, 1, 0, 1}};
  SETDEFAULTKWDISPLAY(&kw);
  EXPECT_EQ(BytesOf(*GETDEFAULTKWDISPLAY()), (Bytes{0, 1, 0, 1, 0, 1}));
  DEFAULTCOLUMNSSALIENTA()->Shown[6] = 0;
  EXPECT_EQ(+DEFAULTCOLUMNSSALIENTA()->Shown[6], 0);
  EXPECT_EQ(+DEFAULTCOLUMNSLINESCAN()->Shown[6], 1);

  TLogFont16 font{};
  font.lfHeight = -16;
  font.lfWeight = 700;
  font.lfCharSet = 204;
  std::memset(font.lfFaceName, 'F', sizeof font.lfFaceName);  // no NUL
  SETLOGFONT(1, &font);
  TLogFont16 got{};
  GETLOGFONT(&got, 1);
  EXPECT_EQ(+got.lfHeight, -16);
  EXPECT_EQ(+got.lfWeight, 700);
  EXPECT_EQ(+got.lfCharSet, 204);
  // The name field has 32 bytes, so the last one is given up for the NUL and 31 characters remain.
  EXPECT_EQ(std::string(got.lfFaceName), std::string(31, 'F'));
  GETLOGFONT(&got, 0);
  EXPECT_EQ(std::string(got.lfFaceName), "Arial");
}

TEST_F(SettingsRecords, WritesInPlaceAreMadeSoundWhenHandedOutAgain) {
  TTextSettings* live = GETTEXTSETTINGS();
  // One fill runs over eight neighbouring text fields, 168 bytes in all, beginning at
  // TagsToIgnore. It relies on them lying next to each other without gaps.
  std::memset(live->TagsToIgnore, 't', 21 * 8);  // every slot without its NUL
  TConcSaveRec* conc = GETCONCSAVEREC();
  conc->SearchWord[0] = 255;
  conc->ContextWord[0] = 200;
  // This call is what puts the NULs back. Until then the fields have no end, so reading one as a
  // string through the earlier pointer would run on into the next.
  live = GETTEXTSETTINGS();
  EXPECT_EQ(std::string(live->TagsToIgnore), std::string(20, 't'));
  EXPECT_EQ(std::string(live->AcceptableLetters), std::string(20, 't'));
  EXPECT_EQ(GETDEFAULTSEARCHWORD()[0], 80);
  EXPECT_EQ(GETDEFAULTCONTEXTWORD()[0], 79);
  EXPECT_EQ(+GETCONCSAVEREC()->Unnamed242, 12);
}

TEST_F(SettingsRecords, ConcordanceFields) {
  SETDEFAULTSEARCHWORD("house");
  EXPECT_EQ(PStr(GETDEFAULTSEARCHWORD()), "house");
  // Empty and null are both ignored, so this setter can't clear the search word, unlike the
  // setters of the heap texts.
  SETDEFAULTSEARCHWORD("");
  SETDEFAULTSEARCHWORD(nullptr);
  EXPECT_EQ(PStr(GETDEFAULTSEARCHWORD()), "house");
  const std::string hundred(100, 'w');
  SETDEFAULTSEARCHWORD(hundred.c_str());
  EXPECT_EQ(PStr(GETDEFAULTSEARCHWORD()), hundred.substr(0, 80));
  SETDEFAULTEXCLUSIONWORD(hundred.c_str());
  EXPECT_EQ(PStr(GETDEFAULTEXCLUSIONWORD()), hundred.substr(0, 80));
  SETDEFAULTCONTEXTWORD(hundred.c_str());
  // One character fewer than the other two words. With their length bytes the three take 81 + 81 +
  // 80 = 242 bytes, so an 80th character here would land on the byte at offset 242.
  EXPECT_EQ(PStr(GETDEFAULTCONTEXTWORD()), hundred.substr(0, 79));
  // The byte after the context word is not overwritten.
  EXPECT_EQ(+GETCONCSAVEREC()->Unnamed242, 12);

  SETDEFAULTCOLLOCHORIZONS(THorizons{3, 25});
  SETDEFAULTCONTEXTHORIZONS(THorizons{0, 7});
  EXPECT_EQ(+GETDEFAULTCOLLOCHORIZONS()->Left, 3);
  EXPECT_EQ(+GETDEFAULTCOLLOCHORIZONS()->Right, 25);
  EXPECT_EQ(+GETDEFAULTCONTEXTHORIZONS()->Right, 7);
  // The getter answers a pointer into the live record, not a copy, so a write through it changes
  // what GETCONCSAVEREC shows.
  EXPECT_EQ(GETDEFAULTCOLLOCHORIZONS(), &GETCONCSAVEREC()->CollocHorizons);

  SETDEFAULTSORT(3333);  // 0D05
  // 3333 is 13 * 256 + 5: the low byte 5 becomes the main sort and the high byte 13 the second.
  EXPECT_EQ(GETDEFAULTSORT()[0], 5);
  EXPECT_EQ(GETDEFAULTSORT()[1], 13);
  EXPECT_EQ(+GETCONCSAVEREC()->MainSort, 5);
  EXPECT_EQ(+GETCONCSAVEREC()->SecondSort, 13);
}

TEST_F(SettingsClearUpHeap, FreesHeapTextsTwiceOver) {
  // Only the address of this object is used. It isn't a block of the store, and the test just
  // compares the pointers it gets back.
  int owner_object = 0;
  SETDEFAULTTEXTDIR("D:\\T");
  SETTAGFILENAME("t.tag");
  SETSTOPFILENAME(0, "s0.stp");
  SETSTOPFILENAME(2, "s2.stp");
  SETPARSEINPUTPCHAR("c1");
  SETLASTFILENAME("last");
  SETTEXTSELECTATALLSTRING(1, "kept");
  SETTEXTSELECTWITHINSTARTSTRING(2, "<s>");
  SETGRIDHEADINGSPTR(&owner_object);
  SETMATCHCOLLPTR(&owner_object);
  SETLEMMACOLLPTR(&owner_object);
  SETMATCHFIFTYCHAR("*ing");
  SETTOKENLIMIT(77);
  // In the second round the heap texts are already gone, so it shows that CLEARUPHEAP can be
  // called with nothing left to free.
  for (int round = 0; round < 2; ++round) {
    CLEARUPHEAP();
    // WINFILE.EXE is a text stored at load, not a fallback, so it doesn't come back, whereas "*.*"
    // and "C:" below do.
    EXPECT_EQ(Str(GETDEFAULTFILEMANAGER()), " ");
    EXPECT_EQ(Str(GETDEFAULTTEXTSPECS()), "*.*");
    EXPECT_EQ(Str(GETDEFAULTTEXTDIR()), "C:");
    EXPECT_EQ(Str(GETTAGFILENAME()), " ");
    EXPECT_EQ(Str(GETLASTFILENAME()), " ");
    EXPECT_EQ(GETPARSEINPUTPCHAR(), nullptr);
    for (uint8_t list = 0; list < 3; ++list) EXPECT_EQ(Str(GETSTOPFILENAME(list)), " ");
    // This reference is dropped, while the match and lemma references set to the same object are
    // kept.
    EXPECT_EQ(GETGRIDHEADINGSPTR(), nullptr);
    // Kept: the select strings, the match and lemma references, fixed texts, values.
    EXPECT_EQ(Str(GETTEXTSELECTATALLSTRING(1)), "kept");
    EXPECT_EQ(Str(GETTEXTSELECTWITHINSTARTSTRING(2)), "<s>");
    EXPECT_EQ(GETMATCHCOLLPTR(), &owner_object);
    EXPECT_EQ(GETLEMMACOLLPTR(), &owner_object);
    EXPECT_EQ(Str(GETMATCHFIFTYCHAR()), "*ing");
    EXPECT_EQ(GETTOKENLIMIT(), 77);
    EXPECT_EQ(+GETCONCSAVEREC()->MainSort, 13);
  }
  // Every operation still works afterwards.
  SETDEFAULTFILEMANAGER("fm");
  EXPECT_EQ(Str(GETDEFAULTFILEMANAGER()), "fm");
}

TEST_F(SettingsLibrary, VersionAndStringTable) {
  EXPECT_EQ(Str(GETLEXPOOLVERSION()), "3.00.00");
  EXPECT_EQ(Str(lexpool_version()), "3.00.00");
  EXPECT_EQ(WEP(0), 1);
  struct Case {
    unsigned id;
    int size;
    const char* want;
    int result;
  };
  // The size counts the closing NUL but the result doesn't: size 5 gives "Over" and 4, and size 1
  // leaves room for the NUL alone and gives 0. An unknown id also gives an empty text and 0.
  const Case cases[] = {
      {5555, 100, "3.00.00", 7}, {5556, 100, "3.00.00", 7}, {10000, 100, "Overwrite?", 10},
      {10001, 100, "Merge?", 6}, {10000, 5, "Over", 4},     {10001, 1, "", 0},
      {4, 100, "", 0},
  };
  for (const Case& c : cases) {
    char buf[100];
    // With no zero byte in the buffer beforehand, the comparison below holds only if the call
    // wrote the NUL itself.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(lexpool_load_string(c.id, buf, c.size), c.result) << c.id;
    EXPECT_STREQ(buf, c.want) << c.id;
  }
  char untouched = 'x';
  // With size 0 there is no room even for the NUL, so nothing may be written.
  EXPECT_EQ(lexpool_load_string(5555, &untouched, 0), 0);
  EXPECT_EQ(untouched, 'x');
  EXPECT_EQ(lexpool_load_string(5555, nullptr, 10), 0);
}

}  // namespace
