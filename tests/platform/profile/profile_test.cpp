/*
 * Pins down how INI files are read and edited through the profile functions, using files in a
 * temporary folder that a drive table presents as drive C. Edits are compared with the exact bytes
 * expected, and saves are also stopped midway or refused to show that the old file survives. The
 * last fixture test needs a user bound by permission bits, so it can hand its checks to
 * ProfileChild in another process, which gets its paths from the environment and leaves a marker
 * file when they pass.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dosfs/DosFs.h"
#include "platform/dosfs/TestDrives.h"
#include "platform/profile/Profile.h"

namespace pf = quill::profile;
using namespace quill::testing;

namespace {

// Maps drive C to dir/c and the Windows folder to dir/c/win, so "C:\\Q.INI" reaches dir/c/q.ini.
// The table is declared after dir and so is destroyed before the folder it points into.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "c/win");
    table = std::make_unique<DriveTable>(dir, "[drives]\nC=" + (dir / "c") + "\n[folders]\nwindows=C:\\WIN\n");
  }
  TempDir dir;
  std::unique_ptr<DriveTable> table;
};

// Mixes CRLF, LF and lone CR line ends, and the last line has none. Several tests share these
// bytes, so a changed line must also be changed in the expected names, values and replacements
// below.
const char kFixtureBytes[] =
    "; leading comment\r\n"
    "orphan=before any section\r\n"
    "[General Settings]\r\n"
    "  Name  =  Quill Deck  \r\n"
    "empty=\r\n"
    "blanks=   \t\n"
    "name=second one loses\n"
    ";commented=1\r\n"
    "nokey line\r\n"
    "Path=C:\\TEXTS\\A.TXT ; not a comment\r"
    "quoted=\"  kept  \"\r\n"
    "eq=a=b\r\n"
    "  [ colours ]  trailing\n"
    "Back=255,255,255\n"
    "[GENERAL SETTINGS]\r\n"
    "Later=hidden by the first section\r\n"
    "[Numbers]\r\n"
    "plain=42\r\nneg=-17\r\nplus=+5\r\nlead=12abc\r\nword=abc\r\nhex=0x1A\r\nbig=99999999999\r\n"
    "small=-99999999999\r\nspace=  7  \r\nsign=-\r\nhigh=\xe9t\xe9\r\n"
    "[Last]\r\n"
    "nul=ab\0cd\r\n"
    "final=no line end";
// The length is given because the text holds a NUL; building from the pointer alone would stop
// after "nul=ab". The subtracted one is the literal's own terminator.
const std::string kFixture(kFixtureBytes, sizeof kFixtureBytes - 1);

// Each lookup passes "DEF" as the default, so a result of "DEF" means the key was treated as
// missing. The file is opened as Q.INI though it was written as q.ini, which also covers matching
// of file names without regard to case.
TEST_F(ProfileTest, ReadingSemantics) {
  WriteText(dir / "c/q.ini", kFixture);
  std::string long_value(300, 'x');
  WriteText(dir / "c/long.ini", "[s]\nk=" + long_value + "\n");
  struct Case {
    const char* section;
    const char* key;
    const char* want;  // with default "DEF"
  } cases[] = {
      {"General Settings", "name", "Quill Deck"},   // trimmed, first of a key wins, case folded
      {"general settings", "NAME", "Quill Deck"},
      {"  General Settings ", " Name ", "Quill Deck"},
      {"General Settings", "empty", "DEF"},         // empty counts as missing
      {"General Settings", "blanks", "DEF"},
      {"General Settings", "commented", "DEF"},
      {"General Settings", ";commented", "DEF"},
      {"General Settings", "nokey line", "DEF"},
      {"General Settings", "Path", "C:\\TEXTS\\A.TXT ; not a comment"},  // CR alone ends the line
      {"General Settings", "quoted", "\"  kept  \""},
      {"General Settings", "eq", "a=b"},
      {"General Settings", "Later", "DEF"},         // the first section of a name wins
      {"General Settings", "orphan", "DEF"},
      {"Colours", "back", "255,255,255"},           // "[ colours ]" with text after ']'
      {"Numbers", "high", "\xe9t\xe9"},             // bytes out as they are
      {"NUMBERS", "\xc9T\xc9", "DEF"},              // only ASCII letters fold
      {"Last", "nul", "ab"},
      {"Last", "final", "no line end"},
      {"Missing", "name", "DEF"},
      {"General Settings", "missing", "DEF"},
      {"General Settings", "", "DEF"},
  };
  for (auto& c : cases)
    EXPECT_EQ(pf::GetPrivateProfileString(c.section, c.key, "DEF", "C:\\Q.INI"), c.want) << c.section << "/" << c.key;
  // A value is cut to 255 bytes on reading: 255 of the 300 come back.
  EXPECT_EQ(pf::GetPrivateProfileString("s", "k", "", "C:\\long.ini"), long_value.substr(0, 255));
  EXPECT_EQ(pf::GetPrivateProfileString("s", "k", "def", "C:\\none.ini"), "def");
  EXPECT_EQ(pf::GetPrivateProfileString("s", "k", " ", "C:\\none.ini"), " ");  // default as given
  // A '*' cannot stand in a DOS file name, and such a path reads like a missing file, giving the
  // default.
  EXPECT_EQ(pf::GetPrivateProfileString("s", "k", "def", "C:\\bad*.ini"), "def");

  // The number is read from the front of the value and stops at the first character that does not
  // fit: "12abc" gives 12 and "0x1A" gives 0. Values beyond 32 bits are held at the nearest limit.
  // Text without a number gives 0, and the default of -1 appears for the missing key.
  struct IntCase {
    const char* key;
    int32_t want;
  } ints[] = {{"plain", 42},         {"neg", -17},          {"plus", 5},    {"lead", 12},  {"word", 0},
              {"hex", 0},            {"big", INT32_MAX},    {"small", INT32_MIN},          {"space", 7},
              {"sign", 0},           {"missing", -1}};
  for (auto& c : ints) EXPECT_EQ(pf::GetPrivateProfileInt("Numbers", c.key, -1, "C:\\q.ini"), c.want) << c.key;
  // An empty value counts as missing for numbers too, so the default comes back instead of 0.
  EXPECT_EQ(pf::GetPrivateProfileInt("General Settings", "empty", 9, "C:\\q.ini"), 9);

  // Names keep the file's spelling without the outer blanks, and the repeated [GENERAL SETTINGS]
  // is listed once. The orphan line before the first header adds no name.
  EXPECT_EQ(pf::GetPrivateProfileSectionNames("C:\\q.ini"),
            (std::vector<std::string>{"General Settings", "colours", "Numbers", "Last"}));
  // Keys with empty values are listed although reading them gives the default. The repeated
  // "name", the comment, the line without '=' and "Later" from the second section are left out.
  EXPECT_EQ(pf::GetPrivateProfileKeys("general settings", "C:\\q.ini"),
            (std::vector<std::string>{"Name", "empty", "blanks", "Path", "quoted", "eq"}));
  EXPECT_TRUE(pf::GetPrivateProfileKeys("nothing", "C:\\q.ini").empty());
}

TEST_F(ProfileTest, WindowsFolderFiles) {
  WriteText(dir / "c/win/system.ini", "[boot.description]\r\ncodepage=850\r\n");
  WriteText(dir / "c/win/WIN.INI", "[intl]\r\nsThousand=.\r\niDate=1\r\n");
  WriteText(dir / "c/win/qdeck.ini", "[a]\r\nb=c\r\n");
  EXPECT_EQ(pf::GetSystemIniInt("boot.description", "codepage", 437), 850);
  EXPECT_EQ(pf::GetSystemIniString("boot.description", "CODEPAGE", "437"), "850");
  EXPECT_EQ(pf::GetWinIniString("intl", "sthousand", ","), ".");
  EXPECT_EQ(pf::GetWinIniInt("intl", "iDate", 0), 1);
  EXPECT_EQ(pf::GetWinIniString("intl", "sShortDate", "M/d/yy"), "M/d/yy");
  // A bare file name means the Windows folder.
  EXPECT_EQ(pf::GetPrivateProfileString("A", "B", "", "QDECK.INI"), "c");
  // The file has already been read above, so getting the default now shows that its removal is
  // noticed and no old value is kept.
  fs::remove(dir / "c/win/system.ini");
  EXPECT_EQ(pf::GetSystemIniInt("boot.description", "codepage", 437), 437);
}

// Makes seven edits in one fixture, then applies the same changes by hand to a copy of the text
// and compares all bytes. A line that was not edited must keep its blanks, its line end and its
// place.
TEST_F(ProfileTest, WritingKeepsOtherLinesByteExact) {
  WriteText(dir / "c/q.ini", kFixture);
  ASSERT_TRUE(pf::WritePrivateProfileString("general settings", "NAME", "New", "C:\\q.ini"));
  ASSERT_TRUE(pf::WritePrivateProfileString("Colours", "Fore", "0,0,0", "C:\\q.ini"));
  ASSERT_TRUE(pf::WritePrivateProfileString("Last", "final", "changed", "C:\\q.ini"));
  ASSERT_TRUE(pf::WritePrivateProfileString("Last", "added", "x", "C:\\q.ini"));
  ASSERT_TRUE(pf::WritePrivateProfileString("New Section", "k", "v", "C:\\q.ini"));
  ASSERT_TRUE(pf::DeletePrivateProfileKey("NUMBERS", "hex", "C:\\q.ini"));
  // Deleting a key that is not there succeeds and changes nothing.
  ASSERT_TRUE(pf::DeletePrivateProfileKey("NUMBERS", "not there", "C:\\q.ini"));
  std::string want = kFixture;
  // Replaces the first match. The assertion leaves just this lambda, but it still marks the test
  // as failed.
  auto replace = [&](const std::string& from, const std::string& to) {
    size_t at = want.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    want.replace(at, from.size(), to);
  };
  // Only what follows the '=' is replaced; the key keeps its spelling and the blanks around it,
  // though the call said "NAME".
  replace("  Name  =  Quill Deck  \r\n", "  Name  =New\r\n");
  // A new key goes after the last line of its section and ends in CRLF, even though its neighbour
  // ends in LF.
  replace("Back=255,255,255\n", "Back=255,255,255\nFore=0,0,0\r\n");
  replace("hex=0x1A\r\n", "");
  // The last line had no line end, so it gets one before "added" can follow. A new section is set
  // off by a blank line.
  replace("final=no line end", "final=changed\r\nadded=x\r\n\r\n[New Section]\r\nk=v\r\n");
  EXPECT_EQ(ReadText(dir / "c/q.ini"), want);
  EXPECT_EQ(pf::GetPrivateProfileString("General Settings", "name", "", "C:\\q.ini"), "New");
  EXPECT_EQ(pf::GetPrivateProfileString("new section", "K", "", "C:\\q.ini"), "v");

  // Deleting a section removes every section of that name, so none is seen again.
  ASSERT_TRUE(pf::DeletePrivateProfileSection("General Settings", "C:\\q.ini"));
  // "Later" stood in the second section of that name, hidden by the first. Had only the first been
  // deleted, this read would now find it.
  EXPECT_EQ(pf::GetPrivateProfileString("General Settings", "Later", "gone", "C:\\q.ini"), "gone");
  EXPECT_EQ(pf::GetPrivateProfileString("Colours", "back", "", "C:\\q.ini"), "255,255,255");
  // Deleting a key removes its repeats too.
  WriteText(dir / "c/dup.ini", "[s]\nk=1\nk=2\n[S]\nk=3\nj=4\n");
  ASSERT_TRUE(pf::DeletePrivateProfileKey("s", "K", "C:\\dup.ini"));
  // [S] matches "s", so k=3 goes as well, while both headers and j=4 stay.
  EXPECT_EQ(ReadText(dir / "c/dup.ini"), "[s]\n[S]\nj=4\n");
}

TEST_F(ProfileTest, NewFileRoundTripAndBatch) {
  ASSERT_TRUE(pf::WritePrivateProfileString("First", "a", "1", "C:\\new.ini"));
  ASSERT_TRUE(pf::WritePrivateProfileString("First", "b", "two words", "C:\\new.ini"));
  ASSERT_TRUE(pf::WritePrivateProfileString("Second", "c", "\xe9\xff", "C:\\new.ini"));
  // The first write created the file. No blank line comes before the first section, one comes
  // before the second, and the bytes e9 and ff are stored unchanged.
  EXPECT_EQ(ReadText(dir / "c/new.ini"), "[First]\r\na=1\r\nb=two words\r\n\r\n[Second]\r\nc=\xe9\xff\r\n");
  struct stat st;
  ASSERT_EQ(stat((dir / "c/new.ini").c_str(), &st), 0);
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the new file must have mode 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // The batch: many changes, one save.
  auto p = pf::ProfileFile::Open("C:\\NEW.INI");
  ASSERT_TRUE(p);
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(p->SetString("Batch", "key" + std::to_string(i), std::to_string(i * 7)));
  EXPECT_TRUE(p->Changed());
  // Changes live in the open object until Save, so a read through the file name does not see them
  // yet.
  EXPECT_EQ(pf::GetPrivateProfileString("Batch", "key5", "unsaved", "C:\\new.ini"), "unsaved");
  std::string error;
  ASSERT_TRUE(p->Save(&error)) << error;
  EXPECT_FALSE(p->Changed());
  // Samples every 37th key, from key0 to key185; key37 for example must hold 259.
  for (int i = 0; i < 200; i += 37)
    EXPECT_EQ(pf::GetPrivateProfileInt("batch", "KEY" + std::to_string(i), -1, "C:\\new.ini"), i * 7);
  EXPECT_EQ(pf::GetPrivateProfileString("First", "b", "", "C:\\new.ini"), "two words");
  EXPECT_EQ(pf::GetPrivateProfileKeys("Batch", "C:\\new.ini").size(), 200u);

  // Mode kept, a link kept and its target replaced.
  chmod((dir / "c/new.ini").c_str(), 0640);
  fs::create_symlink("new.ini", dir / "c/link.ini");
  ASSERT_TRUE(pf::WritePrivateProfileString("First", "a", "via link", "C:\\LINK.INI"));
  EXPECT_TRUE(fs::is_symlink(dir / "c/link.ini"));
  EXPECT_EQ(pf::GetPrivateProfileString("First", "a", "", "C:\\new.ini"), "via link");
  // A save puts a new file in place of the old one, so the 0640 set above has to be carried over
  // to it.
  ASSERT_EQ(stat((dir / "c/new.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file left behind.
  for (auto& e : fs::directory_iterator(dir / "c")) EXPECT_EQ(e.path().filename().string().find(".new.ini."), std::string::npos);
}

TEST_F(ProfileTest, RefusedInputLeavesFileUntouched) {
  const std::string before = "[s]\r\nk=v\n";
  WriteText(dir / "c/r.ini", before);
  struct stat st0;
  ASSERT_EQ(stat((dir / "c/r.ini").c_str(), &st0), 0);
  // Input that would not read back as written. A CR, LF or NUL would end the line or the value
  // early, a ']' would end the header, an '=' would split the key, and a key starting with ';' or
  // '[' would turn into a comment or a header. Blank sections, empty keys and values of 256 bytes
  // are refused as well.
  struct Case {
    std::string section, key, value;
  } cases[] = {
      {"s", "k", "a\rb"},  {"s", "k", "a\nb"},  {"s", "k", std::string("a\0b", 3)},
      {"s\r", "k", "v"},   {"s", "k\n", "v"},   {std::string("s\0", 2), "k", "v"},
      {"", "k", "v"},      {"  ", "k", "v"},    {"s", "", "v"},
      {"s]x", "k", "v"},   {"s", "a=b", "v"},   {"s", ";k", "v"},
      {"s", "[k", "v"},    {"s", "k", std::string(256, 'x')},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(pf::WritePrivateProfileString(c.section, c.key, c.value, "C:\\r.ini"))
        << c.section << "/" << c.key << "/" << c.value.size();
  }
  EXPECT_FALSE(pf::DeletePrivateProfileKey("s", "k\r", "C:\\r.ini"));
  EXPECT_FALSE(pf::DeletePrivateProfileSection("s\n", "C:\\r.ini"));
  EXPECT_FALSE(pf::WritePrivateProfileString("s", "k", "v", "C:\\bad|name.ini"));
  // A missing folder is not created for the file.
  EXPECT_FALSE(pf::WritePrivateProfileString("s", "k", "v", "C:\\no folder\\x.ini"));
  EXPECT_FALSE(pf::WritePrivateProfileString("s", "k", "v", "C:\\"));  // a folder
  // The length is checked after trimming: these 258 bytes end in three blanks and fit as 255.
  EXPECT_TRUE(pf::WritePrivateProfileString("s", "k", std::string(255, 'y') + "   ", "C:\\r.ini"));  // trims to 255
  EXPECT_EQ(pf::GetPrivateProfileString("s", "k", "", "C:\\r.ini"), std::string(255, 'y'));
  WriteText(dir / "c/r.ini", before);
  // The accepted write above replaced the file, so the inode number is taken again before the
  // comparison.
  ASSERT_EQ(stat((dir / "c/r.ini").c_str(), &st0), 0);
  for (auto& c : cases) pf::WritePrivateProfileString(c.section, c.key, c.value, "C:\\r.ini");
  struct stat st1;
  ASSERT_EQ(stat((dir / "c/r.ini").c_str(), &st1), 0);
  // A save renames a new file into place, so the same inode shows that no save took place.
  // Comparing the text alone would miss a rewrite with equal bytes.
  EXPECT_EQ(st0.st_ino, st1.st_ino);
  EXPECT_EQ(ReadText(dir / "c/r.ini"), before);

  // An unchanged value does not rewrite the file.
  ASSERT_TRUE(pf::WritePrivateProfileString("s", "k", "v", "C:\\r.ini"));
  ASSERT_EQ(stat((dir / "c/r.ini").c_str(), &st1), 0);
  EXPECT_EQ(st0.st_ino, st1.st_ino);
}

// The stage at which FailAt stops a save; set it before the save starts.
pf::SaveStage g_fail_at;
bool FailAt(pf::SaveStage s) { return s == g_fail_at; }

// Stops a save at three points: after the temporary file is made, when it is partly written, and
// just before the rename. Each time the write must report failure, the old bytes must remain and
// the temporary file must be gone.
TEST_F(ProfileTest, InterruptedSaveLeavesOldFileWhole) {
  const std::string before = "; mine\n[s]\r\nk=old\r\nother=1\r";
  WriteText(dir / "c/i.ini", before);
  for (auto stage : {pf::SaveStage::kTempCreated, pf::SaveStage::kPartlyWritten, pf::SaveStage::kBeforeRename}) {
    g_fail_at = stage;
    pf::SetSaveFailureHookForTest(FailAt);
    EXPECT_FALSE(pf::WritePrivateProfileString("s", "k", "new", "C:\\i.ini"));
    // Taken out before the checks, so that later saves, here and in other tests, run normally.
    pf::SetSaveFailureHookForTest(nullptr);
    EXPECT_EQ(ReadText(dir / "c/i.ini"), before);
    size_t files = 0;
    // Adds one for each regular file. The win folder does not count, which leaves i.ini as the one
    // expected.
    for (auto& e : fs::directory_iterator(dir / "c")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "a temporary file was left";
  }
  // The same write succeeds without the hook, so the failures above came from the hook and not
  // from the input.
  ASSERT_TRUE(pf::WritePrivateProfileString("s", "k", "new", "C:\\i.ini"));
  EXPECT_EQ(ReadText(dir / "c/i.ini"), "; mine\n[s]\r\nk=new\r\nother=1\r");
}

// The unprivileged user may write the file but not make files in its folder:
// the save fails at the temporary file and the old file stays whole.
void CheckReadOnlyFolder(const std::string& root) {
  // The child process has no fixture and so no DriveTable object; it loads the mapping named by
  // QUILLARET_DRIVES here.
  quill::dosfs::ReloadDriveTable();
  EXPECT_FALSE(pf::WritePrivateProfileString("s", "k", "new", "C:\\ro\\f.ini"));
  EXPECT_EQ(ReadText(root + "/c/ro/f.ini"), "[s]\nk=old\n");
  std::string error;
  // Opening only needs to read, so it succeeds and the failure shows up in Save, with a message
  // that names the temporary file.
  auto p = pf::ProfileFile::Open("C:\\RO\\F.INI", &error);
  ASSERT_TRUE(p) << error;
  ASSERT_TRUE(p->SetString("s", "k", "new"));
  EXPECT_FALSE(p->Save(&error));
  EXPECT_NE(error.find("temporary"), std::string::npos) << error;
  // A file that exists but cannot be read is never replaced by a fresh one.
  EXPECT_FALSE(pf::WritePrivateProfileString("s", "k", "new", "C:\\secret\\f.ini"));
  EXPECT_FALSE(pf::ProfileFile::Open("C:\\secret\\f.ini"));
}

TEST_F(ProfileTest, ReadOnlyFolderAsUnprivilegedUser) {
  WriteText(dir / "c/ro/f.ini", "[s]\nk=old\n");
  chmod((dir / "c/ro/f.ini").c_str(), 0666);
  // Closed only after the file is inside, because a folder without write permission takes no new
  // files.
  chmod((dir / "c/ro").c_str(), 0555);
  WriteText(dir / "c/secret/f.ini", "[s]\nk=old\n");
  // The file can be written but not read, and its folder is open to all. Replacing it would
  // therefore work, and only the failed read can stop the write.
  chmod((dir / "c/secret/f.ini").c_str(), 0200);
  chmod((dir / "c/secret").c_str(), 0777);
  fs::create_directory(dir / "out");
  chmod((dir / "out").c_str(), 0777);
  int rc = RunAsNobody("ProfileChild.ReadOnlyFolder",
                       {{"QUILL_TEST_CHILD_ROOT", dir.path()}, {"QUILLARET_DRIVES", dir / "drives.ini"}}, dir);
  // On -1 the checks run in this process instead.
  if (rc == -1) {
    CheckReadOnlyFolder(dir.path());
  } else {
    EXPECT_EQ(rc, 0);
    // A test program also exits with 0 when its test is skipped or the filter matches none, so the
    // marker is what proves that the checks ran.
    EXPECT_TRUE(fs::exists(dir / "out/ran")) << "the unprivileged case did not run";
  }
  EXPECT_EQ(ReadText(dir / "c/ro/f.ini"), "[s]\nk=old\n");
  EXPECT_EQ(ReadText(dir / "c/secret/f.ini"), "[s]\nk=old\n");
}

}  // namespace

// Run by ProfileTest.ReadOnlyFolderAsUnprivilegedUser as the unprivileged user.
TEST(ProfileChild, ReadOnlyFolder) {
  const char* root = std::getenv("QUILL_TEST_CHILD_ROOT");
  if (!root) GTEST_SKIP() << "run by ProfileTest.ReadOnlyFolderAsUnprivilegedUser";
  // Root passes permission checks whatever the mode bits say, so the checks would prove nothing.
  ASSERT_NE(geteuid(), 0u);
  CheckReadOnlyFolder(root);
  // An assertion that fails inside the helper returns only from the helper, so the result is asked
  // for before the marker is written.
  if (!::testing::Test::HasFailure()) WriteText(std::string(root) + "/out/ran", "");
}
