// MakeSurePathExists on real folders of the test's own drive C:.
#include <sys/stat.h>

#include "ProbeRun.h"
#include "SupportTestEnv.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck::test {
namespace {

// Each test compares the returned bool with the recorded dialogs and with what is then on disk. c_
// is the folder that C: paths end up in, so "C:\ONE" is looked for as c_ + "/one".
class MakePathTest : public SupportTest {
 protected:
  // The texts of the messages shown so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const msg::DialogRecord& r : msg::RecordedDialogs()) out.push_back(r.text);
    return out;
  }
  bool IsDir(const std::string& rel) const { return fs::is_directory(c_ + "/" + rel); }
};

TEST_F(MakePathTest, RootAndExistingFoldersNeedNothing) {
  fs::create_directories(c_ + "/texts");
  // "C:" without a backslash counts as the root and passes, while "C:texts" is refused in a later
  // test.
  for (const char* path : {"C:\\", "C:", "c:\\", "C:\\texts", "C:\\TEXTS\\"}) {
    EXPECT_TRUE(MakeSurePathExists(path)) << path;
  }
  EXPECT_TRUE(Messages().empty());
  // One entry means that "C:\TEXTS\" was matched to the existing "texts" whatever its case. A
  // second, upper-case folder would make the count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(c_), fs::directory_iterator()), 1);
}

TEST_F(MakePathTest, MakesEachMissingLevelAndRestoresTheCurrentFolder) {
  fs::create_directories(c_ + "/one");
  fs::create_directories(c_ + "/elsewhere");
  // The current folder is set to one outside the paths being made, so that a change left behind by
  // the routine shows in the last checks.
  ASSERT_TRUE(dosfs::SetCurrentFolder("C:\\ELSEWHERE"));
  const std::string before = dosfs::CurrentFolder();
  EXPECT_TRUE(MakeSurePathExists("C:\\ONE\\TWO\\THREE"));
  // A level that exists keeps its spelling on disk ("one"), while new levels take the spelling of
  // the argument ("TWO/THREE").
  EXPECT_TRUE(IsDir("one/TWO/THREE"));
  EXPECT_TRUE(MakeSurePathExists("C:\\NEW\\"));  // one trailing "\" is dropped
  EXPECT_TRUE(IsDir("NEW"));
  EXPECT_TRUE(MakeSurePathExists("C:/SLASHED/TOO"));
  EXPECT_TRUE(IsDir("SLASHED/TOO"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(dosfs::CurrentFolder(), before);
  EXPECT_EQ(dosfs::CurrentDrive(), 'C');
}

TEST_F(MakePathTest, RefusalsShowTheirMessage) {
  WriteText(c_ + "/f.txt", "x");
  WriteDrives("E = " + dir_ + "/absent\n");
  // The message repeats the path as it was given, less one trailing backslash, so "\" leaves
  // nothing after "Can't make ". A bad drive is named by its letter in upper case: "q:\x" reports
  // Q:\.
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"C:\\F.TXT", "Can't make C:\\F.TXT"},
      {"C:\\F.TXT\\SUB", "Can't make C:\\F.TXT\\SUB"},
      {"Q:\\X", "Drive Q:\\ isn't valid!"},
      {"q:\\x", "Drive Q:\\ isn't valid!"},
      {"E:\\X", "Drive E:\\ isn't valid!"},  // in the table, its folder missing
      // Not a full DOS path: never taken as drive T: or the current folder.
      {"texts\\a", "Can't make texts\\a"},
      {"\\texts", "Can't make \\texts"},
      {"C:texts", "Can't make C:texts"},
      {"1:\\x", "Can't make 1:\\x"},
      {"\\", "Can't make "},
      // Names a DOS path cannot hold: such a folder could never be listed.
      {"C:\\A\\B*", "Can't make C:\\A\\B*"},
      {"C:\\A\\B?\\C", "Can't make C:\\A\\B?\\C"},
      {"C:\\A\\\\B", "Can't make C:\\A\\\\B"},
      {"C:\\A\x01", "Can't make C:\\A\x01"},
  };
  for (const Case& c : cases) {
    // The script is set and the hook reset around each case, because the comparison below expects
    // exactly one message.
    msg::ScriptDialogAnswers({});
    EXPECT_FALSE(MakeSurePathExists(c.path)) << c.path;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.path;
    msg::ResetDialogHook();
  }
  EXPECT_FALSE(MakeSurePathExists(""));
  EXPECT_FALSE(IsDir("texts"));
  // "C:\A\B*" has a usable first level, yet A must not appear: the whole path is checked before
  // any folder is made.
  EXPECT_FALSE(IsDir("A"));
  // Dot levels are resolved, so A\..\B\.\C ends up as B\C.
  EXPECT_TRUE(MakeSurePathExists("C:\\A\\..\\B\\.\\C"));
  EXPECT_TRUE(IsDir("B/C"));
}

TEST_F(MakePathTest, APathBeyondEightyCharactersIsRefusedNotCut) {
  // 3 characters for "C:\" and 77 letters make 80, the longest path accepted.
  std::string eighty = "C:\\" + std::string(77, 'a');
  ASSERT_EQ(eighty.size(), 80u);
  EXPECT_TRUE(MakeSurePathExists(eighty));
  EXPECT_TRUE(IsDir(std::string(77, 'a')));
  // This one has 3 + 70 + 1 + 10 = 84 characters. Its first level alone would fit the limit, so
  // the last check shows that nothing is made before the length is tested.
  std::string longer = "C:\\" + std::string(70, 'b') + "\\" + std::string(10, 'c');
  EXPECT_FALSE(MakeSurePathExists(longer));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't make " + longer});
  EXPECT_FALSE(IsDir(std::string(70, 'b')));
}

// As the unprivileged user, in a second program answered by the file script.
TEST_F(MakePathTest, RefusedLevelAsAnUnprivilegedUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the subject as user 65534";
  fs::create_directories(c_ + "/locked/inner");
  chmod((c_ + "/locked").c_str(), 0755);  // root's: user 65534 may not write here
  chmod((c_ + "/locked/inner").c_str(), 0755);
  std::string script = c_ + "/script.txt";
  WriteText(script, "");
  std::string log = c_ + "/nobody.log";
  // The probe is a separate program, so it gets its script and log through the environment. The
  // empty script leaves its dialogs to close with their default button.
  setenv("QUILLARET_DIALOG_SCRIPT", script.c_str(), 1);
  setenv("QUILLARET_DIALOG_LOG", log.c_str(), 1);

  EXPECT_EQ(RunProbe({"mkpath", "C:\\LOCKED\\NEW"}, true).out, "0\n");  // the last level refused
  EXPECT_EQ(RunProbe({"mkpath", "C:\\LOCKED\\INNER\\A\\B"}, true).out, "0\n");
  // An existing folder needs no write permission, so this succeeds below a folder the user cannot
  // change.
  EXPECT_EQ(RunProbe({"mkpath", "C:\\LOCKED\\INNER"}, true).out, "1\n");  // there already
  EXPECT_EQ(RunProbe({"mkpath", "C:\\MINE\\SUB"}, true).out, "1\n");
  unsetenv("QUILLARET_DIALOG_SCRIPT");

  EXPECT_FALSE(IsDir("locked/NEW"));
  EXPECT_FALSE(IsDir("locked/inner/A"));
  struct stat st{};
  ASSERT_EQ(stat((c_ + "/MINE/SUB").c_str(), &st), 0);
  // The owner proves that the probe really ran as user 65534. As root it would have been able to
  // make the refused folders.
  EXPECT_EQ(st.st_uid, 65534u);
  auto lines = ReadLines(log);
  // Four runs share the log, and the two refusals leave one line each.
  ASSERT_EQ(lines.size(), 2u);
  // A search is used because the line starts with the probe's process id, unknown here. The log
  // writes a backslash as \x5C, and "!OK" marks a button pressed by default.
  EXPECT_NE(lines[0].find("\twarning\tOK,Help\t380\t!OK\tCan't make C:\\x5CLOCKED\\x5CNEW"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("Can't make C:\\x5CLOCKED\\x5CINNER\\x5CA\\x5CB"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace quill::qdeck::test
