/*
 * Checks what WinHelp writes to its log and which page it hands to the opener. The fixture works
 * in a temporary folder, names a log file through the environment and puts a recording opener
 * first on PATH, so the tests read two logs: the requests made, and the arguments the opener got.
 * The opener's record can come after WinHelp has returned, so cases wait for it before going on.
 * The last two tests check the context table and the page names without the fixture.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>

#include "platform/dosfs/DosFs.h"
#include "platform/help/Help.h"
#include "platform/shell/TestChild.h"

namespace {

using namespace quill::help;
using namespace quill::testing;

// A last line without a line end is marked, so a record cut short cannot pass for a whole one:
// "a\nb" gives "a" and "b<no line end>". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// log_ and path_ take their values from work_ and bin_, so the folders have to be declared first:
// members are built in that order and destroyed in reverse.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteRecordingOpener(bin_.path(), opener_log());
    ASSERT_EQ(chdir(work_.path().c_str()), 0);
    quill::dosfs::ReloadDriveTable();  // the DOS view's current folder follows
  }
  // Leaves the temporary folder before work_ is destroyed, so the process does not keep it as its
  // working folder.
  void TearDown() override {
    if (chdir("/") != 0) ADD_FAILURE();
  }
  fs::path help_log() const { return work_ / "help.log"; }
  fs::path opener_log() const { return bin_ / "xdg-open.log"; }
  std::string Pid() const { return std::to_string(getpid()); }

  TempFolder work_;
  TempFolder bin_;
  EnvGuard log_{kHelpLogVariable, help_log().string()};
  EnvGuard path_{"PATH", bin_.path() + ":/usr/bin:/bin"};
};

// A line holds the pid, file, command and data, parted by tabs. Tabs, line ends and backslashes
// inside a field are written as \x and two hex digits, so the key below, with a tab and a line end
// in it, still takes one line. Refused requests are logged too.
TEST_F(HelpTest, EachRequestIsRecordedAsOneLine) {
  HelpWinInfo place{14, 256, 0, 768, 921, 0, {0, 0}};
  // The first number is the structure's size, as in the Windows API; with 10 in place of 14 the
  // request fails, though its fields are still logged.
  HelpWinInfo short_place{10, 1, 2, 3, 4, 5, {'x', 0}};
  const char* key = "a\tb\nc\\d";
  struct Case {
    const char* file;
    uint16_t command;
    // A number, or the address of a text or a structure, depending on command; what it points to
    // has to live until WinHelp returns.
    uintptr_t data;
    bool want;
    std::string line;  // after the pid
  } cases[] = {
      {"qdeck.hlp", HELP_CONTEXT, 9002, true, "qdeck.hlp\t1\t9002"},
      {"C:\\QUILL\\QDECK.HLP", HELP_CONTENTS, 0, true, "C:\\x5CQUILL\\x5CQDECK.HLP\t3\t0"},
      {"qdeck.hlp", HELP_PARTIALKEY, 0, true, "qdeck.hlp\t261\t"},
      {"qdeck.hlp", HELP_PARTIALKEY, reinterpret_cast<uintptr_t>(key), true, "qdeck.hlp\t261\ta\\x09b\\x0Ac\\x5Cd"},
      {"WINHELP.HLP", HELP_HELPONHELP, 0, true, "WINHELP.HLP\t4\t0"},
      {"qdeck.hlp", HELP_SETWINPOS, reinterpret_cast<uintptr_t>(&place), true, "qdeck.hlp\t515\t14,256,0,768,921,0,"},
      {"qdeck.hlp", HELP_SETWINPOS, reinterpret_cast<uintptr_t>(&short_place), false,
       "qdeck.hlp\t515\t10,1,2,3,4,5,x"},
      {"qdeck.hlp", HELP_SETWINPOS, 0, false, "qdeck.hlp\t515\tnull"},
      {"qdeck.hlp", HELP_QUIT, 0, true, "qdeck.hlp\t2\t0"},
      {"qdeck.hlp", 0x0999, 7, false, "qdeck.hlp\t2457\t7"},
      {nullptr, HELP_CONTEXT, 480, false, "\t1\t480"},
      {"qdeck.hlp", HELP_CONTEXT, 0xFFFFFFFFu, true, "qdeck.hlp\t1\t4294967295"},
  };
  std::vector<std::string> want;
  for (const Case& c : cases) {
    EXPECT_EQ(WinHelp(0, c.file, c.command, c.data), c.want) << c.line;
    want.push_back(Pid() + "\t" + c.line);
  }
  EXPECT_EQ(Lines(ReadText(help_log())), want);
  EXPECT_FALSE(fs::exists(opener_log()));  // no pages, nothing opened
}

TEST_F(HelpTest, RequestsOfOtherProgramsAreRecordedWholeBesideOurs) {
  // Several programs at once, each many requests, and this one meanwhile.
  const int kPrograms = 4, kEach = 300;
  std::vector<pid_t> probes;
  for (int i = 0; i < kPrograms; ++i) {
    // The 200 extra letters make the lines long, so writes that got mixed would show as a broken
    // key or an unknown pid.
    std::string key = "key of program " + std::to_string(i) + std::string(200, 'k');
    // 0x105 is 261, HELP_PARTIALKEY, so the probe passes the key as text.
    probes.push_back(StartProgram({HELP_PROBE, "qdeck.hlp", "0x105", key, std::to_string(kEach)}));
  }
  for (int i = 0; i < kEach; ++i) WinHelp(0, "qdeck.hlp", HELP_CONTEXT, static_cast<uintptr_t>(i));
  // The log is read after the probes have ended, since a line still to come would spoil the
  // counts.
  for (pid_t pid : probes) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<std::string, int> per_pid;
  std::map<std::string, std::string> want_line;
  for (int i = 0; i < kPrograms; ++i) {
    want_line[std::to_string(probes[i])] = "qdeck.hlp\t261\tkey of program " + std::to_string(i) + std::string(200, 'k');
  }
  // Our requests carry 0, 1, 2 and so on as data, so the count of our lines so far is also the
  // number the next one must hold.
  int ours = 0;
  for (const std::string& line : Lines(ReadText(help_log()))) {
    std::string pid = line.substr(0, line.find('\t'));
    std::string rest = line.substr(line.find('\t') + 1);
    if (pid == Pid()) {
      EXPECT_EQ(rest, "qdeck.hlp\t1\t" + std::to_string(ours)) << "our requests in order";
      ++ours;
      continue;
    }
    ASSERT_TRUE(want_line.count(pid)) << line;
    EXPECT_EQ(rest, want_line[pid]);
    ++per_pid[pid];
  }
  EXPECT_EQ(ours, kEach);
  for (pid_t pid : probes) EXPECT_EQ(per_pid[std::to_string(pid)], kEach);
}

TEST_F(HelpTest, ExistingPagesOpenAndMissingTopicsSucceed) {
  fs::path pages = work_ / "qdeck-help";
  fs::create_directory(pages);
  WriteText(work_ / "qdeck.hlp", "");
  WriteText(pages / "480.html", "<p>Tallyrex</p>");
  WriteText(pages / "contents.html", "<p>Contents</p>");
  WriteText(pages / "index.html", "<p>Index</p>");

  // No page: success, nothing opened. Checked first, so a late stand-in run would show.
  EXPECT_TRUE(WinHelp(0, "qdeck.hlp", HELP_CONTEXT, 481));
  EXPECT_TRUE(WinHelp(0, "WINHELP.HLP", HELP_HELPONHELP, 0));
  HelpWinInfo place{14, 0, 0, 1024, 1024, 0, {0, 0}};
  EXPECT_TRUE(WinHelp(0, "qdeck.hlp", HELP_SETWINPOS, reinterpret_cast<uintptr_t>(&place)));
  EXPECT_TRUE(WinHelp(0, "qdeck.hlp", HELP_QUIT, 0));

  struct Case {
    std::string file;
    uint16_t command;
    uintptr_t data;
    fs::path page;
  } cases[] = {
      // A relative help file is taken in the current folder.
      {"qdeck.hlp", HELP_CONTEXT, 480, pages / "480.html"},
      {(work_ / "qdeck.hlp"), HELP_CONTENTS, 0, pages / "contents.html"},
      {"qdeck.hlp", HELP_PARTIALKEY, 0, pages / "index.html"},
  };
  std::vector<std::vector<std::string>> want;
  for (const Case& c : cases) {
    EXPECT_TRUE(WinHelp(0, c.file.c_str(), c.command, c.data)) << c.page;
    want.push_back({c.page.string()});
    // Without the wait a later opener could write its record first, and the order in want would
    // not hold.
    ASSERT_TRUE(WaitUntil([&] { return RecordedRuns(opener_log()).size() == want.size(); })) << c.page;
  }
  EXPECT_EQ(RecordedRuns(opener_log()), want);

  // A DOS help file: its pages are found without regard to case.
  WriteText(work_ / "drives.ini", "[drives]\nC = " + work_.path() + "\n");
  EnvGuard drives("QUILLARET_DRIVES", (work_ / "drives.ini"));
  quill::dosfs::ReloadDriveTable();
  // C: is work_, and the help file's name leads to QDECK-help, which has to be matched to
  // qdeck-help on disk.
  EXPECT_TRUE(WinHelp(0, "C:\\QDECK.HLP", HELP_CONTEXT, 480));
  want.push_back({(pages / "480.html")});
  ASSERT_TRUE(WaitUntil([&] { return RecordedRuns(opener_log()).size() == want.size(); }));
  EXPECT_EQ(RecordedRuns(opener_log()), want);

  // A page that exists but cannot be opened is a failure.
  EnvGuard no_opener("PATH", work_.path());
  // The page is still there, so the failure comes from PATH, which now names a folder without an
  // opener.
  EXPECT_FALSE(WinHelp(0, "qdeck.hlp", HELP_CONTEXT, 480));
}

TEST_F(HelpTest, AContextTableNamesThePageAndItsSection) {
  fs::path pages = work_ / "qdeck-help";
  fs::create_directory(pages);
  WriteText(work_ / "qdeck.hlp", "");
  for (const char* name : {"contents.html", "settings.html", "tools.html", "480.html"}) WriteText(pages / name, "<p></p>");
  // Besides the comment, two lines have to be skipped: "not a line", and 300, whose page lies
  // outside the folder. The line for 480 ends in CR LF, and the CR must not become part of the
  // section.
  WriteText(pages / "contexts.txt",
            "# context page\n480 tools.html#tallyrex\r\n251 settings.html\nnot a line\n300 ../x.html\n252 settings.html#dirs\n");
  struct Case {
    uint32_t context;
    std::string opened;
  } cases[] = {
      {480, "file://" + (pages / "tools.html").string() + "#tallyrex"},   // listed, with its section
      {251, (pages / "settings.html").string()},                         // listed, no section
      {400, "file://" + (pages / "contents.html").string() + "#tools"},  // nearest is 480
      {366, "file://" + (pages / "contents.html").string() + "#settings"},  // 252 and 480 as near: the lower
      {9, "file://" + (pages / "contents.html").string() + "#settings"},
  };
  std::vector<std::vector<std::string>> want;
  for (const Case& c : cases) {
    EXPECT_TRUE(WinHelp(0, "qdeck.hlp", HELP_CONTEXT, c.context)) << c.context;
    want.push_back({c.opened});
    ASSERT_TRUE(WaitUntil([&] { return RecordedRuns(opener_log()).size() == want.size(); })) << c.context;
  }
  EXPECT_EQ(RecordedRuns(opener_log()), want);
  // A listed page that is missing opens nothing, as a missing topic.
  WriteText(pages / "contexts.txt", "480 gone.html\n");
  // 480.html exists but does not step in for the listed page. The table was rewritten during the
  // test, so it has to be read again for this request.
  EXPECT_TRUE(WinHelp(0, "qdeck.hlp", HELP_CONTEXT, 480));
  EXPECT_EQ(RecordedRuns(opener_log()).size(), want.size());
}

TEST(HelpPages, ATableOfContextsSkipsWhatIsNotANumberAndAPlainPage) {
  TempFolder dir;
  WriteText(dir / "contexts.txt", "# comment\n12 a.html#b\nx y.html\n13\n14 ../c.html\n15 d/e.html\n99999999999 f.html\n16 g.html\n");
  std::vector<ContextPage> table = ReadContextTable(dir / "contexts.txt");
  // Kept are 12 and 16. Skipped are the comment, x, which is no number, 13, which has no page, two
  // pages with a '/' in their names, and 99999999999, which does not fit in 32 bits.
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].context, 12u);
  EXPECT_EQ(table[0].page, "a.html");
  EXPECT_EQ(table[0].section, "b");
  EXPECT_EQ(table[1].page, "g.html");
  // An empty table has no nearest context to fall back on.
  EXPECT_FALSE(PageForContext({}, 5).has_value());
}

// The extension is cut from the last part alone: the dot in q.v2 stays even when qdeck has none.
// The separator follows the help file's path, and a bare name gets a backslash. HELP_QUIT shows no
// page and gives an empty name.
TEST(HelpPages, NamedAfterTheHelpFile) {
  EXPECT_EQ(PageName("qdeck.hlp", HELP_CONTEXT, 480), "qdeck-help\\480.html");
  EXPECT_EQ(PageName("C:\\QUILL\\QDECK.HLP", HELP_CONTENTS, 0), "C:\\QUILL\\QDECK-help\\contents.html");
  EXPECT_EQ(PageName("/opt/q.v2/qdeck.hlp", HELP_PARTIALKEY, 0), "/opt/q.v2/qdeck-help/index.html");
  EXPECT_EQ(PageName("/opt/q.v2/qdeck", HELP_HELPONHELP, 0), "/opt/q.v2/qdeck-help/helponhelp.html");
  EXPECT_EQ(PageName("qdeck.hlp", HELP_QUIT, 0), "");
}

}  // namespace
