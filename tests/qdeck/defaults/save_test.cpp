// Saving the store into qdeck.ini: keys in order, exact values, backup,
// preserved lines, refusals and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "DefaultsTestEnv.h"
#include "SavedFile.h"
#include "WrittenKeys.h"
#include "lexpool.h"
#include "platform/dosfs/TestDrives.h"
#include "platform/profile/Profile.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/ReadDefaults.h"
#include "qdeck/defaults/SaveDefaults.h"
#include "testsupport/Files.h"

namespace quill::qdeck::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const char* kIni = "quill/QDECK.INI";

class SaveTest : public DefaultsTest {};

TEST_F(SaveTest, NewFileHasEveryKeyInOrderAndNoBackup) {
  ReadDefaults();  // no file: a warning, readable colours
  auto r = SaveDefaults();
  ASSERT_EQ(r.status, SaveDefaultsResult::kSaved) << r.Error;
  EXPECT_FALSE(ExistsC("quill/QDECK.BAK"));
  std::string bytes = ReadC(kIni);
  // ElementsAre asks for exactly these sections in this order, so a new section has to be added
  // here as well.
  EXPECT_THAT(SectionNames(bytes),
              ElementsAre("GENERAL SETTINGS", "PRINTING", "COLOURS", "DIRECTORIES", "FONT", "STOP LISTS", "TAGS",
                          "TEXT CHARACTERISTICS", "LINESCAN", "SALIENTA", "TALLYREX", "INDEXING"));
  // Every line a header, a key of the table in table order, or the blank line before a header.
  std::vector<std::string> keys;
  std::string section;
  // Each key is collected as section, newline, key, the form WrittenKeys uses. Neither part can
  // hold a newline, so the pair stays unambiguous.
  for (const RawLine& l : SplitLines(bytes)) {
    EXPECT_EQ(l.eol, "\r\n");
    if (l.text.empty()) continue;
    if (l.text[0] == '[') {
      section = l.text.substr(1, l.text.size() - 2);
      continue;
    }
    // A line without '=' is taken whole and then fails the comparison with the table.
    keys.push_back(section + "\n" + l.text.substr(0, l.text.find('=')));
  }
  // The erase below takes off the first entry, so the browser has to stay first in the table.
  std::vector<std::string> expected = WrittenKeys();
  // The browser is written only when it names an existing file.
  expected.erase(expected.begin());
  EXPECT_EQ(keys, expected);
  auto m = Messages();
  // The first message is the warning from ReadDefaults about the missing file, the second comes
  // from the save. The assert stops the test before m[1] is read from a shorter list.
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].text, "Defaults saved in C:\\QUILL\\QDECK.INI");
  EXPECT_EQ(m[1].type, msg::TMsgDlgType::Information);
  EXPECT_EQ(m[1].buttons, msg::mbOK);
  EXPECT_EQ(m[1].help, 0);
  // Unset files and folders as one blank; the colours with their background.
  EXPECT_EQ(RawValue(bytes, "STOP LISTS", "Tallyrex"), " ");
  EXPECT_EQ(RawValue(bytes, "DIRECTORIES", "Linescan"), " ");
  EXPECT_EQ(RawValue(bytes, "SALIENTA", "matching words filename"), " ");
  EXPECT_EQ(RawValue(bytes, "COLOURS", "text"), "0,0,0 on 255,255,255");
}

// One state of the store and the text it must give in the file. set runs on a fresh store, and a
// value of nullopt means that the key must not be in the file at all.
struct ValueCase {
  const char* name;
  std::function<void()> set;
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

TEST_F(SaveTest, StoreStatesGiveTheirExactValues) {
  // Several cases pin how the bits of a number are read, which differs by key: 65535 is written as
  // -1 for "max. keywords" and for a horizon, but as 65535 for "cluster size". The reals differ as
  // well: a whole 1 is "1." as p value and "1.0" as plot grey, while a maximum percent of 3 is
  // plain "3".
  const ValueCase cases[] = {
      {"p value 0.05", [] { SETMIN_X2(0.05); }, "SALIENTA", "max. p value", "0.05"},
      {"p value 1", [] { SETMIN_X2(1); }, "SALIENTA", "max. p value", "1."},
      {"p value 0.000001", [] { SETMIN_X2(0.000001); }, "SALIENTA", "max. p value", "0.000001"},
      {"p value 1E-15 keeps its value", [] { SETMIN_X2(1e-15); }, "SALIENTA", "max. p value", "1E-15"},
      {"plot grey", [] { SETKWPLOTGREYPERCENT(12.5); }, "SALIENTA", "plot grey %", "12.5"},
      {"plot grey whole", [] { SETKWPLOTGREYPERCENT(1); }, "SALIENTA", "plot grey %", "1.0"},
      {"16-bit signed", [] { SETMAXKEYWORDS(65535); }, "SALIENTA", "max. keywords", "-1"},
      {"cluster size unsigned", [] { SETWORDCLUSTERSIZE(65535); }, "TALLYREX", "cluster size", "65535"},
      {"32-bit", [] { SETMAXIMUMWORDFREQUENCY(-5); }, "TALLYREX", "max. word frequency", "-5"},
      {"character set unsigned", [] { GETTEXTSETTINGS()->CodePage = 65000; }, "TEXT CHARACTERISTICS",
       "character set", "65000"},
      {"keyness 0", [] { SETKEYNESSPROC(0); }, "SALIENTA", "keywords procedure", "chi-square"},
      {"keyness 3", [] { SETKEYNESSPROC(3); }, "SALIENTA", "keywords procedure", "log likelihood"},
      {"text format HTML", [] { GETCONCSAVEREC()->TextFormat = 1; }, "TEXT CHARACTERISTICS", "text format", "HTML"},
      {"text format other", [] { GETCONCSAVEREC()->TextFormat = 9; }, "TEXT CHARACTERISTICS", "text format",
       "ASCII"},
      {"black and white", [] { SETPRINTBLACKANDWHITE(1); }, "PRINTING", "in colour", "NO"},
      {"colour", [] { SETPRINTBLACKANDWHITE(0); }, "PRINTING", "in colour", "YES"},
      {"sort", [] { SETDEFAULTSORT(15 | (13 << 8)); }, "LINESCAN", "concordance sort", "Tag Distance,File"},
      {"horizons", [] { SETDEFAULTCONTEXTHORIZONS({65535, 25}); }, "LINESCAN", "context horizons", "-1,25"},
      {"marker", [] { std::strcpy(GETTEXTSETTINGS()->EndOfHeading, "</h\x18>\r\n"); }, "TEXT CHARACTERISTICS",
       "end of heading marker", "</h#><Enter>"},
      {"language", [] { GETTEXTSETTINGS()->Language = 16; }, "TEXT CHARACTERISTICS", "language", "German"},
      {"search word", [] { SETDEFAULTSEARCHWORD("quill*"); }, "LINESCAN", "search word", "quill*"},
      {"mutual info",
       [] {
         TMutualInfoSettings mi;
         GETMUTUALINFOSETTINGS(&mi);
         // 0.1f is not exactly 0.1. Widened to double it is 0.10000000149011612, and the expected
         // text is that value at 15 significant digits. The other fields set here are not compared
         // in this case.
         mi.MinMutualInfo = 0.1f;
         mi.MaxPercent = 3;
         mi.LeftHorizon = -1;
         mi.MinFrequency = 100000;
         SETMUTUALINFOSETTINGS(&mi);
       },
       "INDEXING", "minimum mutual info", "0.100000001490116"},
      {"mutual info percent", [] {
         TMutualInfoSettings mi;
         GETMUTUALINFOSETTINGS(&mi);
         mi.MaxPercent = 3;
         SETMUTUALINFOSETTINGS(&mi);
       }, "INDEXING", "maximum percent", "3"},
      {"browser that does not exist", [] { SETINTERNETBROWSER("C:\\NONE.EXE"); }, "GENERAL SETTINGS",
       "Internet Browser", std::nullopt},
      {"browser that exists",
       [] {
         // An empty file is enough, since only its existence counts.
         WriteC("apps/web", "");
         SETINTERNETBROWSER("C:\\APPS\\WEB");
       },
       "GENERAL SETTINGS", "Internet Browser", "C:\\APPS\\WEB"},
      {"show help", [] { ShowHelpAutomatically = false; }, "GENERAL SETTINGS", "show help automatically", "NO"},
      {"working colours", [] {
         // Red is the low byte and blue the high one, so 0x000080 is written as 128,0,0 and
         // 0x400000 as 0,0,64. The background of colour 13 is at 13 + 20 = 33.
         WorkingColours[13] = 0x000080;
         WorkingColours[33] = 0x400000;
       }, "COLOURS", "viewing texts", "128,0,0 on 0,0,64"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the store and the drives, so that no case sees the settings or the file of the one
    // before it.
    SetUp();
    c.set();
    auto r = SaveDefaults();
    ASSERT_EQ(r.status, SaveDefaultsResult::kSaved) << r.Error;
    // Both sides are optional: a missing key equals only nullopt, and an empty value would not
    // pass for it.
    EXPECT_EQ(RawValue(ReadC(kIni), c.section, c.key), c.value);
  }
}

// Mixes what a save has to cope with: a comment between keys, unknown keys and an unknown section,
// bare \n line ends, and a space on each side of '='.
const char* kHandWritten =
    "; written by hand\r\n"
    "[NETWORK]\r\n"
    "network-read/write directory=C:\\HOME\r\n"
    "\r\n"
    "[GENERAL SETTINGS]\r\n"
    "numbering = YES\r\n"
    "Kestrane Automated=NO\n"
    "my own key=kept\r\n"
    "[LINESCAN]\r\n"
    "show set column=NO\r\n"
    "; a comment among the keys\r\n"
    "search word=old\r\n"
    "[TAGS]\r\n"
    "select within texts=YES\r\n"
    "[CLEAVON]\r\n"
    "case sensitive wordlisting=YES\r\n"
    "end of text marker=[EOT]\r\n"
    "[UNKNOWN]\n"
    "x=1\n";

// True when the lines of part occur in whole in the same order, with other lines allowed between
// them. For A, C in A, B, C the index goes 1, 1, 2 and reaches the end. Each line of whole serves
// for one line of part at most, so duplicates need as many matches. An empty part is always found.
bool IsSubsequence(const std::vector<RawLine>& part, const std::vector<RawLine>& whole) {
  size_t j = 0;
  for (const RawLine& l : whole)
    if (j < part.size() && l.text == part[j].text && l.eol == part[j].eol) ++j;
  return j == part.size();
}

TEST_F(SaveTest, LinesTheSaveDoesNotWriteKeepTheirBytesAndOrder) {
  WriteC(kIni, kHandWritten);
  // The file is not read into the store first, so what survives the save must come from the old
  // file itself. Both settings differ from the file, so that the changed lines can be told from
  // untouched ones.
  SETDEFAULTNUMBERING(0);
  SETDEFAULTSEARCHWORD("new");
  auto r = SaveDefaults();
  ASSERT_EQ(r.status, SaveDefaultsResult::kSaved) << r.Error;
  std::string bytes = ReadC(kIni);
  auto kept = LinesOutside(kHandWritten, WrittenKeys());
  auto now = LinesOutside(bytes, WrittenKeys());
  EXPECT_TRUE(IsSubsequence(kept, now)) << bytes;
  // What the new file adds outside the written keys: headers of new sections and the blank lines before them.
  for (const RawLine& l : now) {
    // Only the text is compared here. A kept line whose line end had changed is already caught by
    // IsSubsequence.
    bool old = std::any_of(kept.begin(), kept.end(), [&](const RawLine& k) { return k.text == l.text; });
    if (!old) {
      EXPECT_TRUE(l.text.empty() || l.text[0] == '[') << l.text;
    }
  }
  // A written key keeps its own spelling up to '='.
  EXPECT_EQ(RawValue(bytes, "GENERAL SETTINGS", "numbering"), "NO");
  // The old line was "numbering = YES". The space before '=' belongs to the key's spelling and
  // stays, the one after it belonged to the old value and goes.
  EXPECT_THAT(bytes, HasSubstr("\r\nnumbering =NO\r\n"));
  EXPECT_THAT(bytes, HasSubstr("\r\nsearch word=new\r\n"));
  // The backup is the old file, byte for byte.
  EXPECT_EQ(ReadC("quill/QDECK.BAK"), kHandWritten);
}

TEST_F(SaveTest, BackupIsByteExactAndReplacesAnOldOne) {
  // Bare \n line ends, a line of over 300 characters and a last line without an end: each would
  // show up if the backup were rebuilt from parsed lines and not copied as bytes.
  std::string original = "[GENERAL SETTINGS]\nnumbering=YES\n; " + std::string(300, 'x') + "\nlast line without end";
  WriteC(kIni, original);
  WriteC("quill/QDECK.BAK", "an old backup");
  ASSERT_EQ(SaveDefaults().status, SaveDefaultsResult::kSaved);
  EXPECT_EQ(ReadC("quill/QDECK.BAK"), original);
  // The long comment line passes into the new file whole.
  EXPECT_THAT(ReadC(kIni), HasSubstr("; " + std::string(300, 'x') + "\n"));
}

TEST_F(SaveTest, TextsThatWouldInjectLinesAreLeftOutByName) {
  WriteC(kIni, "[STOP LISTS]\r\nTallyrex=C:\\OLD.STP\r\n");
  // Written as it stands, this value would end its own line and add a section header and a key.
  // The search for "Kestrane" below shows that no part of it reaches the file.
  SETSTOPFILENAME(0, "C:\\A.STP\r\n[GENERAL SETTINGS]\r\nKestrane Automated=YES");
  // This one has no line break but is 303 characters long, so it is refused for its length alone.
  SETTAGFILENAME(("C:\\" + std::string(300, 'T')).c_str());
  SETDEFAULTSEARCHWORD("two\nlines");
  auto r = SaveDefaults();
  ASSERT_EQ(r.status, SaveDefaultsResult::kSaved) << r.Error;
  std::string bytes = ReadC(kIni);
  EXPECT_THAT(bytes, Not(HasSubstr("Kestrane")));
  EXPECT_THAT(bytes, Not(HasSubstr("lines")));
  // A refused value leaves the file as it was for that key: the old Tallyrex line stays, and the
  // tag filename, which had no line, gets none. Other keys of the same section are still written,
  // and the save as a whole counts as done.
  EXPECT_EQ(RawValue(bytes, "STOP LISTS", "Tallyrex"), "C:\\OLD.STP");
  EXPECT_EQ(RawValue(bytes, "TAGS", "filename"), std::nullopt);
  EXPECT_EQ(RawValue(bytes, "STOP LISTS", "Salienta"), " ");
  // One message for each refused value, in the order of the sections in the file, and then the
  // usual closing one.
  EXPECT_THAT(MessageTexts(),
              ElementsAre("\"Tallyrex\" of [STOP LISTS] not saved: its value holds a line break or is too long",
                          "\"filename\" of [TAGS] not saved: its value holds a line break or is too long",
                          "\"search word\" of [LINESCAN] not saved: its value holds a line break or is too long",
                          "Defaults saved in C:\\QUILL\\QDECK.INI"));
}

TEST_F(SaveTest, OnTheNetworkEverySaveGoesToThePersonalFile) {
  ProgramAt("N:\\QUILL\\QDECK.EXE");
  // The program's own file on N: names C:\HOME as the personal folder. The test does not make that
  // folder beforehand.
  std::ofstream(DriveN() + "/quill/QDECK.INI", std::ios::binary)
      << "[NETWORK]\r\nnetwork-read/write directory=C:\\HOME\r\n[SALIENTA]\r\nmax. keywords=11\r\n";
  ReadDefaults();
  SETMAXKEYWORDS(33);
  ASSERT_EQ(SaveDefaults().status, SaveDefaultsResult::kSaved);
  // The folder is made as the path names it.
  EXPECT_EQ(RawValue(ReadC("HOME/qdeck.ini"), "SALIENTA", "max. keywords"), "33");
  // The differing numbers tell the two files apart: the new 33 is in the personal file only, and
  // the program's file keeps its 11.
  std::string program_file = quill::testing::ReadText(DriveN() + "/quill/QDECK.INI");
  EXPECT_EQ(RawValue(program_file, "SALIENTA", "max. keywords"), "11");
}

TEST_F(SaveTest, AFolderThatCannotBeMadeWritesNothing) {
  // A plain file takes the name that the folder would need, so the folder can't be made.
  WriteC("afile", "x");
  DefaultsFileName = "C:\\AFILE\\QDECK.INI";
  auto r = SaveDefaults();
  EXPECT_EQ(r.status, SaveDefaultsResult::kNoFolder);
  EXPECT_THAT(MessageTexts(), ElementsAre("Can't make C:\\AFILE"));
  EXPECT_EQ(ReadC("afile"), "x");
}

// As an unprivileged user: the folder of the defaults file may not be written.
TEST_F(SaveTest, AReadOnlyFolderReportsTheErrorAndKeepsTheFile) {
  // The test runs in two roles. Without the variable it prepares the folder and starts itself
  // again as an unprivileged user, because root is not held back by permission bits. With the
  // variable set it is that second run and goes straight to the save.
  const char* dir = std::getenv("DEFAULTS_READONLY_DIR");
  // Declared outside the branch so that the folder still exists when the test goes on in this
  // process.
  std::unique_ptr<quill::testing::TempDir> scratch;
  std::string folder;
  const std::string original = "[SALIENTA]\r\nmax. keywords=11\r\n";
  if (!dir) {
    scratch = std::make_unique<quill::testing::TempDir>();
    folder = scratch->path() + "/quill";
    std::filesystem::create_directories(folder);
    quill::testing::WriteText(folder + "/QDECK.INI", original);
    chmod((folder + "/QDECK.INI").c_str(), 0644);
    // Comes last, since nothing can be created in the folder afterwards. The file inside stays
    // readable for the other user.
    chmod(folder.c_str(), 0555);
    // The test passes its own full name, which has to change along with the name of the test.
    int status = quill::testing::RunAsNobody("SaveTest.AReadOnlyFolderReportsTheErrorAndKeepsTheFile",
                                             {{"DEFAULTS_READONLY_DIR", folder}}, *scratch);
    // A negative status means that no second run took place, and the checks below are then done in
    // this process.
    if (status >= 0) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(quill::testing::ReadText(folder + "/QDECK.INI"), original);
      EXPECT_FALSE(std::filesystem::exists(folder + "/QDECK.BAK"));
      return;
    }
  } else {
    folder = dir;
  }
  // The subject: this process (nobody, or a user who may not write there).
  std::string table = DriveC() + "/../ro-drives.ini";
  // Maps R: to the read-only folder and keeps C: where it was. The unnamed stream is closed at the
  // end of the statement, so the table is complete on disk before it is reloaded.
  std::ofstream(table) << "[drives]\nC = " << DriveC() << "\nR = " << folder << "\n";
  ::setenv("QUILLARET_DRIVES", table.c_str(), 1);
  dosfs::ReloadDriveTable();
  ProgramAt("R:\\QDECK.EXE");
  ReadDefaults();
  // Shows that R: leads to the prepared file and that reading works, so the failure below is one
  // of writing.
  EXPECT_EQ(GETMAXKEYWORDS(), 11);
  SETMAXKEYWORDS(99);
  auto r = SaveDefaults();
  EXPECT_EQ(r.status, SaveDefaultsResult::kFailed);
  EXPECT_EQ(r.Error, "File access denied");
  EXPECT_THAT(MessageTexts(), Not(Contains(HasSubstr("Defaults saved in"))));
  EXPECT_EQ(quill::testing::ReadText(folder + "/QDECK.INI"), original);
}

TEST_F(SaveTest, AFailedReplacementLeavesTheOldFileWhole) {
  const std::string original = "[SALIENTA]\r\nmax. keywords=11\r\n";
  WriteC(kIni, original);
  SETMAXKEYWORDS(99);
  for (auto stage : {profile::SaveStage::kTempCreated, profile::SaveStage::kPartlyWritten,
                     profile::SaveStage::kBeforeRename}) {
    // Static, so that the lambda can use it without a capture. It is assigned in a separate
    // statement because an initialiser would run only once and hold the first stage for all three
    // rounds.
    static profile::SaveStage failing;
    failing = stage;
    profile::SetSaveFailureHookForTest([](profile::SaveStage s) { return s == failing; });
    auto r = SaveDefaults();
    // Taken off right after the save, so that it can't make a later one fail.
    profile::SetSaveFailureHookForTest(nullptr);
    EXPECT_EQ(r.status, SaveDefaultsResult::kFailed);
    EXPECT_EQ(r.Error, "Unable to write to C:\\QUILL\\QDECK.INI");
    EXPECT_EQ(ReadC(kIni), original);
    // The backup is already there at each of these stages, and it equals the original because the
    // file itself was never replaced.
    EXPECT_EQ(ReadC("quill/QDECK.BAK"), original);
  }
  EXPECT_THAT(MessageTexts(), Not(Contains(HasSubstr("Defaults saved in"))));
  std::vector<std::string> left;
  // The order in which a directory is listed is not defined, so the names are sorted before the
  // comparison. Capitals sort before small letters, which puts langinfo.txt last.
  for (auto& e : std::filesystem::directory_iterator(DriveC() + "/quill")) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  // The full list shows that no temporary file is left behind after any of the stages.
  EXPECT_THAT(left, ElementsAre("QDECK.BAK", "QDECK.INI", "langinfo.txt"));
}

TEST_F(SaveTest, FileErrorTexts) {
  // A missing permission and a read-only file system give the user the same text.
  EXPECT_EQ(FileErrorText(EACCES), "File access denied");
  EXPECT_EQ(FileErrorText(EROFS), "File access denied");
  EXPECT_EQ(FileErrorText(ENOSPC), "Disk full");
  EXPECT_EQ(FileErrorText(ENOENT), "File not found");
}

}  // namespace
}  // namespace quill::qdeck::test
