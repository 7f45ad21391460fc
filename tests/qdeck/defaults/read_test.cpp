// Reading qdeck.ini fixtures into a fresh store: values, messages, order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DefaultsTestEnv.h"
#include "lexpool.h"
#include "platform/resources/StringTable.h"
#include "platform/dosfs/TestDrives.h"
#include "qdeck/defaults/SaveDefaults.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/ReadDefaults.h"

namespace quill::qdeck::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Packed fields of the store's records, read by value.
template <class T>
T V(T v) {
  // The copy is an ordinary aligned value. The EXPECT macros take their arguments by reference,
  // and a reference can't be bound to a packed field.
  return v;
}
// Making a std::string from a null pointer is undefined, so null becomes a text that shows up in
// the failure message.
std::string Str(const char* s) { return s ? s : "(null)"; }
// The first byte is the length and the text follows it: the bytes 3, 't', 'h', 'e' give "the".
std::string Short(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Writes to the place the defaults file has while the program is at C:\QUILL, so tests that move
// the program write their files themselves.
void ReadFile(const std::string& ini) {
  WriteC("quill/QDECK.INI", ini);
  ReadDefaults();
}

class ReadTest : public DefaultsTest {};

TEST_F(ReadTest, MissingFileWarnsOnceAndKeepsTheStartValues) {
  // A copy, since the pointer leads to the live record, which would otherwise be compared with
  // itself.
  TTextSettings before = *GETTEXTSETTINGS();
  ReadDefaults();
  // ASSERT rather than EXPECT: the lines below index the first message and must not run on an
  // empty list.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "Can't find defaults file C:\\QUILL\\QDECK.INI");
  EXPECT_EQ(Messages()[0].type, msg::TMsgDlgType::Warning);
  EXPECT_EQ(Messages()[0].buttons, msg::mbOK);
  EXPECT_EQ(Messages()[0].help, 0);
  EXPECT_EQ(Str(GETDEFAULTDIR(9)), "C:\\QUILL");
  EXPECT_EQ(std::memcmp(&before, GETTEXTSETTINGS(), sizeof before), 0);
  EXPECT_FALSE(AutomatedMode);
  EXPECT_TRUE(ShowHelpAutomatically);
  // Readable colours all the same, in the store and the working copy.
  EXPECT_EQ(V(GETDEFAULTCOLOURS()->Colours[0]), kBuiltInItemColours[0].Fore);
  EXPECT_EQ(V(GETDEFAULTCOLOURS()->Colours[18]), kBuiltInItemColours[0].Back);
  // Item 0 has its background at 18 in the store but at 20 in the working copy.
  EXPECT_EQ(WorkingColours[20], kBuiltInItemColours[0].Back);
}

// One fragment of a file: what it sets and what it shows.
struct Fragment {
  const char* name;
  std::string ini;
  // Runs after the read, while the store still holds this fragment's values.
  std::function<void()> check;
  // The whole list in order of showing; an empty one means that no dialog may appear.
  std::vector<std::string> messages;
};

TEST_F(ReadTest, FragmentsGiveTheirValuesAndMessages) {
  // The table is built before the loop calls SetUp, so a file text in it can't use the folder of
  // its own case.
  const Fragment fragments[] = {
      {"booleans are exact YES",
       Ini({{"GENERAL SETTINGS", {"restore last file=yes", "numbering=YES", "Kestrane Automated=YES"}},
            {"PRINTING", {"confirm printing=YES"}}}),
       [] {
         // Lower-case "yes" counts as no, while "YES" for the next key switches it on.
         EXPECT_EQ(GETRETRIEVELASTFILE(), 0);
         EXPECT_EQ(GETDEFAULTNUMBERING(), 1);
         EXPECT_TRUE(AutomatedMode);
         EXPECT_EQ(GETPRINTCONFIRMATION(), 1);
         EXPECT_TRUE(ShowHelpAutomatically);  // missing: True
         EXPECT_EQ(PRINTSBLACKANDWHITE(), 1);  // "in colour" missing
       },
       {}},
      {"show help is False only for NO", Ini({{"GENERAL SETTINGS", {"show help automatically=no"}}}),
       [] { EXPECT_TRUE(ShowHelpAutomatically); }, {}},
      {"show help NO", Ini({{"GENERAL SETTINGS", {"show help automatically=NO"}}, {"PRINTING", {"in colour=YES"}}}),
       [] {
         EXPECT_FALSE(ShowHelpAutomatically);
         EXPECT_EQ(PRINTSBLACKANDWHITE(), 0);
       },
       {}},
      {"a bad integer is reported and every later key is read",
       Ini({{"SALIENTA", {"max. keywords=abc", "min. keywords frequency=7"}},
            {"TALLYREX", {"min. word length=+3"}}}),
       [] {
         // 500 is the start value, which the bad "abc" leaves in place. The next key in the same
         // section still gets its 7, and a leading plus sign is accepted.
         EXPECT_EQ(GETMAXKEYWORDS(), 500);
         EXPECT_EQ(GETMINKEYWORDSFREQ(), 7);
         EXPECT_EQ(GETMINIMUMWORDLENGTH(), 3);
       },
       {"abc isn't a valid number"}},
      {"characters in save as text ends nothing",
       Ini({{"LINESCAN", {"characters in save as text=abc"}}, {"SALIENTA", {"max. keywords=12"}},
            {"INDEXING", {"compute Log2=YES"}}}),
       [] {
         // The section after the bad value is read in full, and so is the one after that.
         EXPECT_EQ(GETMAXKEYWORDS(), 12);
         TMutualInfoSettings mi;
         GETMUTUALINFOSETTINGS(&mi);
         EXPECT_EQ(mi.ComputeLog2, 1);
       },
       {"abc isn't a valid number"}},
      {"a bad minimum mutual info leaves the other indexing keys in force",
       Ini({{"INDEXING", {"compute Log2=YES", "ignore sentence,para,head breaks=YES", "horizons=3,4",
                          "minimum frequency=70000", "minimum mutual info=abc", "maximum percent=0.5"}}}),
       [] {
         TMutualInfoSettings mi;
         GETMUTUALINFOSETTINGS(&mi);
         EXPECT_EQ(mi.ComputeLog2, 1);
         EXPECT_EQ(mi.IgnoreBreaks, 1);
         EXPECT_EQ(V(mi.LeftHorizon), 3);
         EXPECT_EQ(V(mi.RightHorizon), 4);
         // 70000 is more than 16 bits hold, so this proves the field is wider; cut to 16 bits it
         // would be 4464.
         EXPECT_EQ(V(mi.MinFrequency), 70000);
         // 0.5 is exact in binary, so the float can be compared without a tolerance.
         EXPECT_EQ(V(mi.MaxPercent), 0.5f);
       },
       {"abc isn't a valid number"}},
      {"a mutual info beyond a 4-byte float is not a number",
       Ini({{"INDEXING", {"minimum mutual info=1e300", "maximum percent=1e400"}}}), [] {},
       {"1e300 isn't a valid number", "1e400 isn't a valid number"}},
      {"pairs need a comma and two numbers",
       Ini({{"LINESCAN", {"collocate horizons=7", "context horizons=a,b"}}}),
       [] {
         // "7" has no comma and is passed over without a message, while "a,b" has one and is
         // reported. Both pairs stay at 5.
         EXPECT_EQ(V(GETDEFAULTCOLLOCHORIZONS()->Left), 5);
         EXPECT_EQ(V(GETDEFAULTCONTEXTHORIZONS()->Left), 5);
       },
       {"a,b isn't two valid numbers separated by a comma"}},
      {"pairs", Ini({{"LINESCAN", {"collocate horizons=-1,25"}}}),
       [] {
         // -1 keeps its low 16 bits and is read back unsigned, which gives 65535.
         EXPECT_EQ(V(GETDEFAULTCOLLOCHORIZONS()->Left), 65535);
         EXPECT_EQ(V(GETDEFAULTCOLLOCHORIZONS()->Right), 25);
       },
       {}},
      {"16-bit settings take the low 16 bits",
       Ini({{"SALIENTA", {"max. keywords=65536", "min. database frequency=65537"}},
            {"TALLYREX", {"max. word frequency=2147483647", "min. word frequency=-1"}}}),
       [] {
         // 65536 is 0x10000, so its low 16 bits are 0; 65537 leaves 1, and -1 below leaves 65535.
         // The maximum word frequency isn't cut and keeps all of 2147483647.
         EXPECT_EQ(GETMAXKEYWORDS(), 0);
         EXPECT_EQ(GETMINKWDBFREQ(), 1);
         EXPECT_EQ(GETMAXIMUMWORDFREQUENCY(), 2147483647);
         EXPECT_EQ(GETMINIMUMWORDFREQUENCY(), 65535);
       },
       {}},
      {"numbers out of 32 bits and other forms",
       Ini({{"TALLYREX", {"max. word frequency=2147483648", "cluster size=0x10", "type/token basis=1e3"}}}),
       [] { EXPECT_NE(GETMAXIMUMWORDFREQUENCY(), INT32_MIN); },
       {"2147483648 isn't a valid number", "1e3 isn't a valid number", "0x10 isn't a valid number"}},
      {"texts of TTextSettings are cut to 20 characters",
       Ini({{"TAGS", {"tags to ignore=<*>,<p>,<div>,<span>,<b>", "tags to ignore activated=YES"}},
            {"TEXT CHARACTERISTICS", {"acceptable letters within word=-'0123456789abcdefghij"}}}),
       [] {
         // "<*>,<p>,<div>,<span>" is exactly 20 characters, so the cut falls just before ",<b>".
         // The letters below lose "ij" in the same way.
         EXPECT_STREQ(GETTEXTSETTINGS()->TagsToIgnore, "<*>,<p>,<div>,<span>");
         EXPECT_EQ(GETTEXTSETTINGS()->IgnoreTags, 1);
         EXPECT_STREQ(GETTEXTSETTINGS()->AcceptableLetters, "-'0123456789abcdefgh");
       },
       {}},
      {"acceptable letters missing empties them", Ini({{"TEXT CHARACTERISTICS", {"hyphen separates words=YES"}}}),
       [] {
         // Here a missing key is not the same as keeping the start value: the text becomes empty.
         EXPECT_STREQ(GETTEXTSETTINGS()->AcceptableLetters, "");
         EXPECT_EQ(GETTEXTSETTINGS()->HyphenSeparatesWords, 1);
       },
       {}},
      {"language names are exact", Ini({{"TEXT CHARACTERISTICS", {"language=english"}}}),
       [] { EXPECT_EQ(GETTEXTSETTINGS()->Language, 12); }, {}},
      {"language and code page reconciled",
       Ini({{"TEXT CHARACTERISTICS", {"language=Greek", "character set=1252"}}}),
       [] {
         // The language wins: Greek stays and the code page gives way, 1252 becoming 1253, with
         // one message to say so.
         EXPECT_EQ(GETTEXTSETTINGS()->Language, 17);
         EXPECT_EQ(V(GETTEXTSETTINGS()->CodePage), 1253);
         EXPECT_EQ(GETTEXTSETTINGS()->CodePageFamily, 1);
       },
       {"Codepage reset to 1253 to suit Greek"}},
      {"code page alone", Ini({{"TEXT CHARACTERISTICS", {"character set=850"}}}),
       [] { EXPECT_EQ(V(GETTEXTSETTINGS()->CodePage), 850); }, {}},
      {"text format and markers",
       Ini({{"TEXT CHARACTERISTICS", {"text format=SGML", "end of sentence marker=<Enter>",
                                      "start of heading marker=<h#>", "end of heading marker=</h#>"}}}),
       [] {
         EXPECT_EQ(GETCONCSAVEREC()->TextFormat, 2);
         // The marker text is translated on reading: <Enter> becomes CR LF, and '#' becomes the
         // byte 0x18. In the expected strings below, the '>' isn't a hex digit, so it ends the
         // escape.
         EXPECT_STREQ(GETTEXTSETTINGS()->EndOfSentence, "\r\n");
         EXPECT_STREQ(GETTEXTSETTINGS()->StartOfHeading, "<h\x18>");
         EXPECT_STREQ(GETTEXTSETTINGS()->EndOfHeading, "</h\x18>");
       },
       {}},
      {"text format needs its exact word", Ini({{"TEXT CHARACTERISTICS", {"text format=html"}}}),
       [] { EXPECT_EQ(GETCONCSAVEREC()->TextFormat, 0); }, {}},
      {"matching words: Tallyrex's wins",
       Ini({{"SALIENTA", {"matching words filename=C:\\S.MAT"}}, {"TALLYREX", {"matching words filename=C:\\T.MAT"}}}),
       [] { EXPECT_EQ(Str(GETMATCHLISTFILENAME()), "C:\\T.MAT"); }, {}},
      {"matching words: Salienta's alone", Ini({{"SALIENTA", {"matching words filename=C:\\S.MAT"}}}),
       [] { EXPECT_EQ(Str(GETMATCHLISTFILENAME()), "C:\\S.MAT"); }, {}},
      {"numbers included: where it is written first",
       Ini({{"TEXT CHARACTERISTICS", {"numbers included=YES"}}, {"TALLYREX", {"numbers included=NO"}}}),
       [] { EXPECT_EQ(GETTEXTSETTINGS()->NumbersIncluded, 1); }, {}},
      {"numbers included: Tallyrex's when the other is missing", Ini({{"TALLYREX", {"numbers included=YES"}}}),
       [] { EXPECT_EQ(GETTEXTSETTINGS()->NumbersIncluded, 1); }, {}},
      {"plot grey and close stats window are read",
       Ini({{"SALIENTA", {"plot grey %=12.5", "max. p value=1E-15", "keywords procedure=chi-square"}},
            {"TALLYREX", {"close stats window=YES"}}}),
       [] {
         EXPECT_DOUBLE_EQ(GETKWPLOTGREYPERCENT(), 12.5);
         // The tolerance is far below the value itself; a wider one such as 1e-12 would also
         // accept 0.
         EXPECT_NEAR(GETMIN_X2(), 1e-15, 1e-25);
         EXPECT_EQ(GETKEYNESSPROC(), 0);
         EXPECT_EQ(GETCLOSE_STATWINDOW(), 1);
       },
       {}},
      {"keyness other than chi-square", Ini({{"SALIENTA", {"keywords procedure=Chi-Square"}}}),
       [] { EXPECT_EQ(GETKEYNESSPROC(), 1); }, {}},
      {"a bad p value", Ini({{"SALIENTA", {"max. p value=0,05"}}}),
       [] { EXPECT_NEAR(GETMIN_X2(), 0.000001, 1e-12); }, {"0,05 isn't a valid number"}},
      {"columns in place",
       Ini({{"LINESCAN", {"show set column=NO", "show tag column=YES", "show word no. column=YES",
                          "show file column=NO", "show % column=YES"}},
            {"SALIENTA", {"show keyness column=NO", "show p value column=YES"}}}),
       [] {
         // The start values aren't checked, so each column is set by name in the file and looked
         // up by its index: set is 2, tag 3, word no. 4, file 5 and % 6.
         const TColumnsShown* l = DEFAULTCOLUMNSLINESCAN();
         EXPECT_EQ(l->Shown[2], 0);
         EXPECT_EQ(l->Shown[3], 1);
         EXPECT_EQ(l->Shown[4], 1);
         EXPECT_EQ(l->Shown[5], 0);
         EXPECT_EQ(l->Shown[6], 1);
         EXPECT_EQ(DEFAULTCOLUMNSSALIENTA()->Shown[6], 0);
         EXPECT_EQ(DEFAULTCOLUMNSSALIENTA()->Shown[7], 1);
       },
       {}},
      {"concordance sort only with a comma",
       Ini({{"LINESCAN", {"concordance sort=Tag Distance,File", "search word=the", "excluding=a"}}}),
       [] {
         // The main key comes first and the second key after it, each as a column number: Tag
         // Distance is 15 and File is 13.
         EXPECT_EQ(GETDEFAULTSORT()[0], 15);
         EXPECT_EQ(GETDEFAULTSORT()[1], 13);
         EXPECT_EQ(Short(GETDEFAULTSEARCHWORD()), "the");
         EXPECT_EQ(Short(GETDEFAULTEXCLUSIONWORD()), "a");
       },
       {}},
      {"concordance sort without a comma is ignored", Ini({{"LINESCAN", {"concordance sort=Centre"}}}),
       [] {
         // Centre would be 5; both keys stay at 13, so the value was passed over as a whole,
         // without a message.
         EXPECT_EQ(GETDEFAULTSORT()[0], 13);
         EXPECT_EQ(GETDEFAULTSORT()[1], 13);
       },
       {}},
      {"font only with a comma", Ini({{"FONT", {"Name,Points=Courier New"}}}),
       [] { EXPECT_EQ(Str(GETFONTFAMILY()), "Arial,8"); }, {}},
      {"font", Ini({{"FONT", {"Name,Points=Courier New,10"}}}),
       [] { EXPECT_EQ(Str(GETFONTFAMILY()), "Courier New,10"); }, {}},
      {"lists and tags name files and load nothing",
       Ini({{"STOP LISTS", {"Tallyrex=C:\\T.STP", "Salienta=C:\\S.STP", "Linescan=C:\\L.STP"}},
            {"TAGS", {"filename=C:\\TAGS.TXT", "tags to translate filename=C:\\TR.TXT",
                      "tags to translate activated=YES", "SGML/HTML header start=<head>",
                      "SGML/HTML header end=</head>", "cut SGML/HTML header=YES", "select within texts=YES",
                      "select between texts=YES"}}}),
       [] {
         // The index order is Tallyrex, Linescan, Salienta, which differs from the order of the
         // keys in the file.
         EXPECT_EQ(Str(GETSTOPFILENAME(0)), "C:\\T.STP");
         EXPECT_EQ(Str(GETSTOPFILENAME(1)), "C:\\L.STP");
         EXPECT_EQ(Str(GETSTOPFILENAME(2)), "C:\\S.STP");
         EXPECT_EQ(Str(GETTAGFILENAME()), "C:\\TAGS.TXT");
         EXPECT_EQ(Str(GETTAGTRANSLATEFILENAME()), "C:\\TR.TXT");
         EXPECT_EQ(ARETAGTRANSLATIONSWANTED(), 0);  // its list is not loaded
         EXPECT_EQ(Str(GETSECTIONCUTSTART(1)), "<head>");
         EXPECT_EQ(Str(GETSECTIONCUTEND(1)), "</head>");
         EXPECT_EQ(GETCUTTING_SECTION(), 1);
         EXPECT_EQ(GETTEXTSELECTINGWITHIN(), 1);
         EXPECT_EQ(GETTEXTSELECTINGATALL(), 1);
         // Naming a stop list doesn't switch it on.
         EXPECT_EQ(GETSTOPWANTED(0), 0);
       },
       {}},
      {"Cleavon", Ini({{"CLEAVON", {"case sensitive wordlisting=YES", "end of text marker=[EOT]"}}}),
       [] {
         EXPECT_EQ(GETTALLYREXCASESENSITIVE(), 1);
         EXPECT_EQ(Str(GETCLEAVONEOTMARKER()), "[EOT]");
       },
       {}},
      {"sections and keys ignore case, the first one wins",
       "[linescan]\r\nSEARCH WORD=first\r\nsearch word=second\r\n[LINESCAN]\r\nexcluding=late\r\n",
       [] {
         EXPECT_EQ(Short(GETDEFAULTSEARCHWORD()), "first");
         // "excluding" stands only in the second section of that name, which is passed over
         // entirely, not merged with the first.
         EXPECT_NE(Short(GETDEFAULTEXCLUSIONWORD()), "late");
       },
       {}},
      {"tool extensions", Ini({{"LINESCAN", {"default extension=.CON"}}, {"SALIENTA", {"default keywords extension=.KEY", "default database extension=.DB"}}, {"TALLYREX", {"default extension=.WRD"}}}),
       [] {
         // Tool numbers follow the stop lists: 0 is Tallyrex, 1 Linescan, 2 Salienta. The database
         // extension has a getter of its own.
         EXPECT_EQ(Str(GETTOOLEXTENSION(1)), ".CON");
         EXPECT_EQ(Str(GETTOOLEXTENSION(2)), ".KEY");
         EXPECT_EQ(Str(GETTOOLEXTENSION(0)), ".WRD");
         EXPECT_EQ(Str(GETKWDBEXTENSION()), ".DB");
       },
       {}},
  };
  for (const Fragment& f : fragments) {
    SCOPED_TRACE(f.name);
    // Called by hand for each fragment, so values and messages of one can't satisfy or spoil the
    // next.
    SetUp();
    ReadFile(f.ini);
    f.check();
    // Compares the full list, so an extra message, a missing one or a changed order fails too.
    EXPECT_EQ(MessageTexts(), f.messages);
  }
}

TEST_F(ReadTest, ColoursFromTheFileAndReadableOtherwise) {
  // Covers a foreground alone, a full pair and a value that can't be read; the keys left out cover
  // the fourth case.
  ReadFile(Ini({{"COLOURS", {"text=255,0,0", "highlight=1,2,3 on 4,5,6", "search word=bad"}}}));
  const TDefaultColours* c = GETDEFAULTCOLOURS();
  // A foreground alone: the item starts from its built-in colours, so its
  // background is the built-in one.
  EXPECT_EQ(V(c->Colours[0]), 0x0000FFu);
  EXPECT_EQ(V(c->Colours[18]), kBuiltInItemColours[0].Back);
  // Red is written first and stored in the lowest byte, so 1,2,3 becomes 0x030201.
  EXPECT_EQ(V(c->Colours[1]), 0x030201u);
  EXPECT_EQ(V(c->Colours[19]), 0x060504u);
  EXPECT_EQ(V(c->Colours[2]), kBuiltInItemColours[2].Fore);
  EXPECT_EQ(V(c->Colours[13]), kBuiltInItemColours[13].Fore);
  // All three holders of the colours must agree for each of the 14 items, with backgrounds offset
  // by 18 in the store and by 20 in the working copy.
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(WorkingColours[i], V(c->Colours[i]));
    EXPECT_EQ(WorkingColours[20 + i], V(c->Colours[18 + i]));
    EXPECT_EQ(V(DefaultColoursCopy.Colours[i]), V(c->Colours[i]));
  }
  EXPECT_THAT(MessageTexts(), IsEmpty());
}

TEST_F(ReadTest, BrowserAndFileManagerOnlyWhenTheFileExists) {
  // Its content doesn't matter, only that it exists. It is lower case on disk and still found
  // through the upper-case DOS path.
  WriteC("apps/browser", "#!/bin/sh\n");
  // Taken before the read, since the file named for the manager doesn't exist and the setting must
  // come out unchanged.
  const std::string manager = Str(GETDEFAULTFILEMANAGER());
  ReadFile(Ini({{"GENERAL SETTINGS", {"Internet Browser=C:\\APPS\\BROWSER", "File Manager=C:\\APPS\\NONE.EXE"}}}));
  EXPECT_EQ(Str(GETINTERNETBROWSER()), "C:\\APPS\\BROWSER");
  EXPECT_EQ(Str(GETDEFAULTFILEMANAGER()), manager);
}

TEST_F(ReadTest, DirectoriesAreMadeOrLeftUnchanged) {
  // An ordinary file where a folder is needed: C:\AFILE\SUB can't be made below it, whatever
  // rights the test runs with.
  WriteC("afile", "x");
  ReadFile(Ini({{"DIRECTORIES", {"Texts= C:\\CORPUS\\NEW ", "Linescan=C:\\AFILE\\SUB", "Tallyrex=C:\\OUT"}}}));
  EXPECT_TRUE(ExistsC("corpus/new"));
  EXPECT_EQ(Str(GETDEFAULTTEXTDIR()), "C:\\CORPUS\\NEW");
  // A single blank is the start value, kept because the folder couldn't be made. The Tallyrex
  // entry is still handled.
  EXPECT_EQ(Str(GETDEFAULTDIR(1)), " ");
  EXPECT_EQ(Str(GETDEFAULTDIR(0)), "C:\\OUT");
  EXPECT_THAT(MessageTexts(), ElementsAre("Can't make c:\\afile\\sub"));
}

TEST_F(ReadTest, NetworkReadsThePersonalFile) {
  ProgramAt("N:\\QUILL\\QDECK.EXE");
  std::filesystem::create_directories(DriveC() + "/home");
  // WriteC reaches drive C: alone, so the file on N: is written directly. It names the personal
  // folder and sets limits that the personal file tries to change.
  std::ofstream(DriveN() + "/quill/QDECK.INI", std::ios::binary)
      << Ini({{"NETWORK", {"prohibited drives=AB", "limited directory=C:\\TEXTS", "network-read/write directory=C:\\HOME\\"}},
              {"SALIENTA", {"max. keywords=11"}}});
  WriteC("home/qdeck.ini", Ini({{"NETWORK", {"prohibited drives=XYZ"}}, {"SALIENTA", {"max. keywords=22"}}}));
  ReadDefaults();
  EXPECT_EQ(DefaultsFileName, "C:\\HOME\\qdeck.ini");
  EXPECT_EQ(Str(GETDEFAULTDIR(9)), "C:\\HOME");
  // The limits stay those of the program folder's file, although the personal one says XYZ;
  // ordinary settings such as max. keywords come from the personal file.
  EXPECT_EQ(ProhibitedDrives, "AB");
  EXPECT_EQ(LimitedDirectory, "C:\\TEXTS");
  EXPECT_EQ(GETMAXKEYWORDS(), 22);
  EXPECT_THAT(MessageTexts(), IsEmpty());
}

TEST_F(ReadTest, NetworkWithoutPersonalFileReadsTheProgramFolderFile) {
  ProgramAt("N:\\QUILL\\QDECK.EXE");
  std::ofstream(DriveN() + "/quill/QDECK.INI", std::ios::binary) << Ini({{"SALIENTA", {"max. keywords=11"}}});
  ReadDefaults();
  // No directory named: the drive of temporary files (N:), at its root.
  EXPECT_EQ(DefaultsFileName, "N:\\qdeck.ini");
  EXPECT_EQ(Str(GETDEFAULTDIR(9)), "N:");
  // The settings still come from the program folder's file, though DefaultsFileName already names
  // the personal one that doesn't exist yet.
  EXPECT_EQ(GETMAXKEYWORDS(), 11);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text,
            "Choose Adjust Settings menu option, set Directories etc.\rand enable Save to store settings for future "
            "use, in\rN:\\qdeck.ini");
  EXPECT_EQ(Messages()[0].type, msg::TMsgDlgType::Information);
  EXPECT_EQ(Messages()[0].buttons, msg::mbOK | msg::mbHelp);
  EXPECT_EQ(Messages()[0].help, 476);
}

TEST_F(ReadTest, NetworkDirectoryFormsGiveOneSeparator) {
  // None, one or two closing backslashes, with a folder or a bare drive, must all end in a single
  // separator before the file name.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\HOME", "C:\\HOME\\qdeck.ini"},
      {"C:\\HOME\\", "C:\\HOME\\qdeck.ini"},
      {"C:\\HOME\\\\", "C:\\HOME\\qdeck.ini"},
      {"C:", "C:\\qdeck.ini"},
      {"C:\\", "C:\\qdeck.ini"},
  };
  for (auto [dir, expected] : cases) {
    SCOPED_TRACE(dir);
    SetUp();
    // Has to follow SetUp, which puts the program back on C:, where the network directory is
    // ignored.
    ProgramAt("N:\\QUILL\\QDECK.EXE");
    std::ofstream(DriveN() + "/quill/QDECK.INI", std::ios::binary)
        << Ini({{"NETWORK", {std::string("network-read/write directory=") + dir}}});
    ReadDefaults();
    EXPECT_EQ(DefaultsFileName, expected);
  }
}

TEST_F(ReadTest, NotANumberIsAWarningWithHelp) {
  ReadFile(Ini({{"LINESCAN", {"min. collocate length=x1", "collocate horizons=1,y"}}}));
  auto m = Messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].text, "x1 isn't a valid number");
  EXPECT_EQ(m[1].text, "1,y isn't two valid numbers separated by a comma");
  // Both kinds of bad number share the same type, buttons and help number.
  for (const Shown& s : m) {
    EXPECT_EQ(s.type, msg::TMsgDlgType::Warning);
    EXPECT_EQ(s.buttons, msg::mbOK | msg::mbHelp);
    EXPECT_EQ(s.help, 381);
  }
}

TEST_F(ReadTest, LocalProgramIgnoresTheNetworkDirectory) {
  ReadFile(Ini({{"NETWORK", {"network-read/write directory=N:\\ELSEWHERE"}}}));
  EXPECT_EQ(DefaultsFileName, "C:\\QUILL\\QDECK.INI");
  EXPECT_EQ(ProhibitedDrives, "");
}

TEST_F(ReadTest, WithoutItsNamesOrItsUnitsNothingIsReadOrSaved) {
  WriteC("quill/QDECK.INI", Ini({{"SALIENTA", {"max. keywords=11"}}}));
  // With no string table the names of sections and keys can't be had, so reading and saving both
  // throw instead of going on with empty names.
  resources::SetProgramModule(0);
  EXPECT_THROW(ReadDefaults(), std::logic_error);
  EXPECT_THROW(SaveDefaults(), std::logic_error);
  // Brings the string table back, so that the second half fails for the lack of peers alone.
  SetUp();
  DefaultsPeers none;
  SetDefaultsPeers(none);
  EXPECT_THROW(ReadDefaults(), std::logic_error);
  // The start value, so the refused read changed nothing in the store.
  EXPECT_EQ(GETMAXKEYWORDS(), 500);
}

// As an unprivileged user: a defaults file that may not be read.
TEST_F(ReadTest, AnUnreadableFileIsReportedAndNothingIsLost) {
  const std::string original = "[SALIENTA]\r\nmax. keywords=11\r\n";
  // The test runs itself a second time. The first run finds no variable, prepares the folder and
  // starts the same test as another user with the variable set; that second run goes straight to
  // the checks below.
  const char* dir = std::getenv("DEFAULTS_UNREADABLE_DIR");
  std::unique_ptr<quill::testing::TempDir> scratch;
  std::string folder;
  if (!dir) {
    scratch = std::make_unique<quill::testing::TempDir>();
    folder = scratch->path() + "/quill";
    std::filesystem::create_directories(folder);
    // The folder is open to everyone and the file to its owner alone, so the failure comes from
    // the file and a backup could still be made beside it.
    chmod(folder.c_str(), 0777);
    quill::testing::WriteText(folder + "/QDECK.INI", original);
    chmod((folder + "/QDECK.INI").c_str(), 0600);
    // Must match the name of this test, or the second run wouldn't reach this body.
    int status = quill::testing::RunAsNobody("ReadTest.AnUnreadableFileIsReportedAndNothingIsLost",
                                             {{"DEFAULTS_UNREADABLE_DIR", folder}}, *scratch);
    // Zero or more is the result of the second run, and this run then checks that the file is
    // unchanged and no backup was left. A negative status falls through, and the checks below run
    // in this process on the same folder.
    if (status >= 0) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(quill::testing::ReadText(folder + "/QDECK.INI"), original);
      EXPECT_FALSE(std::filesystem::exists(folder + "/QDECK.BAK"));
      return;
    }
  } else {
    folder = dir;
  }
  // Lies beside the c folder of this case, so the table SetUp wrote stays as it was.
  std::string table = DriveC() + "/../unreadable-drives.ini";
  std::ofstream(table) << "[drives]\nC = " << DriveC() << "\nR = " << folder << "\n";
  ::setenv("QUILLARET_DRIVES", table.c_str(), 1);
  dosfs::ReloadDriveTable();
  // After the reload, since R: is unknown until the new table is in force.
  ProgramAt("R:\\QDECK.EXE");
  ReadDefaults();
  // A file that exists but can't be read has a text of its own, different from that of a missing
  // one.
  EXPECT_THAT(MessageTexts(), ElementsAre("Failed to read\rR:\\QDECK.INI"));
  EXPECT_EQ(GETMAXKEYWORDS(), 500);
  EXPECT_EQ(Str(GETDEFAULTDIR(9)), "R:");
  // Saving over it fails at the backup, and says so.
  auto r = SaveDefaults();
  // The failure comes back as a status with its reason, not as an exception.
  EXPECT_EQ(r.status, SaveDefaultsResult::kFailed);
  EXPECT_EQ(r.Error, "File access denied");
}

}  // namespace
}  // namespace quill::qdeck::test
