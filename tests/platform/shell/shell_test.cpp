#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <set>

#include "platform/dosfs/DosFs.h"
#include "platform/shell/Shell.h"
#include "platform/shell/Spawn.h"
#include "platform/shell/TestChild.h"

namespace {

using namespace quill::shell;
using namespace quill::testing;
using namespace std::chrono_literals;

// What the argument recorder wrote about one run.
struct Recorded {
  // Includes argv[0], the path under which the program was started.
  std::vector<std::string> argv;
  // A set, because the order in which the descriptors are listed does not matter.
  std::set<std::string> fds;
  std::string stdin_from;
  std::string cwd;
};

// Reads the items in the order the recorder writes them: arguments, "--fds", numbers, "--stdin",
// source, "--cwd", folder. Empty or cut text leaves the later fields empty, so a record may be
// parsed while it is still being written. Only the first run in the text is read, and an argument
// equal to "--fds" would end argv early.
Recorded ParseRecord(const std::string& text) {
  Recorded r;
  std::vector<std::string> items = SplitNul(text);
  size_t i = 0;
  while (i < items.size() && items[i] != "--fds") r.argv.push_back(items[i++]);
  // The first step skips the "--fds" marker; without one it moves past the end and nothing more is
  // read.
  for (++i; i < items.size() && items[i] != "--stdin"; ++i) r.fds.insert(items[i]);
  if (++i < items.size()) r.stdin_from = items[i++];
  if (i < items.size() && items[i] == "--cwd" && i + 1 < items.size()) r.cwd = items[i + 1];
  return r;
}

// Options under which no program counts as one of the suite's.
Options NoSuite() {
  Options options;
  // Not an empty string, which would stand for the test program's own folder.
  options.suite_folder = "/nonexistent";
  return options;
}

// Gives each test a work folder, which is also the current folder, and a separate folder for
// programs on PATH. Members are destroyed in reverse order, so the environment guards go before
// the folders their values name.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first, since opener_log() and the new PATH both use this folder.
    bin_ = std::make_unique<TempFolder>();
    WriteRecordingOpener(bin_->path(), opener_log());
    path_ = std::make_unique<EnvGuard>("PATH", bin_->path() + ":/usr/bin:/bin");
    record_ = std::make_unique<EnvGuard>("RECORD_FILE", record_file().string());
    // Both variables are cleared so that the caller's environment has no say: VISUAL picks the
    // editor used for Notepad, and WINDOW_DIR makes the recorder create a window file.
    visual_ = std::make_unique<EnvGuard>("VISUAL", nullptr);
    window_ = std::make_unique<EnvGuard>("WINDOW_DIR", nullptr);
    ASSERT_EQ(chdir(work_.path().c_str()), 0);
    quill::dosfs::ReloadDriveTable();  // the DOS view's current folder follows
  }
  void TearDown() override {
    // Ends children that would otherwise linger up to 20 seconds after a test that stopped early.
    for (pid_t pid : started_) kill(pid, SIGKILL);
    // Steps out of the work folder before the fixture's members are destroyed.
    if (chdir("/") != 0) ADD_FAILURE();
  }

  fs::path opener_log() const { return fs::path(bin_->path()) / "xdg-open.log"; }
  fs::path record_file() const { return fs::path(work_.path()) / "record"; }

  // Waits for a started process to end and gives the runs of the stand-in opener.
  std::vector<std::vector<std::string>> OpenerRuns(const Outcome& outcome) {
    EXPECT_TRUE(WaitForExit(outcome.pid, 10s).has_value());
    return RecordedRuns(opener_log());
  }

  // A copy of the argument recorder at `path`.
  fs::path CopyRecorder(const fs::path& path, fs::perms perms = fs::perms(0755)) {
    fs::copy_file(ARGV_RECORDER, path, fs::copy_options::overwrite_existing);
    // Set explicitly, because copy_file would carry over the mode of the built recorder.
    fs::permissions(path, perms);
    return path;
  }

  TempFolder work_;
  std::unique_ptr<TempFolder> bin_;
  std::unique_ptr<EnvGuard> path_, record_, visual_, window_;
  // Holds only the children a test adds itself; the others end on their own.
  std::vector<pid_t> started_;
};

TEST_F(ShellTest, FailuresGiveTheWindowsNumbers) {
  WriteText(work_ / "plain.txt", "x");
  fs::create_directory(work_ / "folder");
  // Runnable by its bits but no program: never handed to a shell to try.
  WriteText(work_ / "script", "touch RAN\n", fs::perms(0755));
  WriteText(work_ / "SETUP.BAT", "touch RAN\n", fs::perms(0644));
  // A missing last component gives "file not found", while a missing folder, or a file used as
  // one, gives "path not found". The directory is checked even when the file could be found
  // without it: plain.txt lies in the current folder, yet with "nofolder" as directory the call
  // fails. SETUP.BAT counts as a program by its name, so the lacking run permission denies access
  // instead of making it a document.
  struct Case {
    const char* operation;
    std::string file;
    std::string directory;
    uint16_t want;
  } cases[] = {
      {nullptr, (work_ / "missing.exe"), "", kErrorFileNotFound},
      {nullptr, (work_ / "nofolder/tool.exe"), "", kErrorPathNotFound},
      {nullptr, (work_ / "plain.txt/tool.exe"), "", kErrorPathNotFound},
      {nullptr, "", "", kErrorFileNotFound},
      {nullptr, "missing.exe", (work_ / "folder"), kErrorFileNotFound},
      {nullptr, "plain.txt", (work_ / "nofolder"), kErrorPathNotFound},
      {nullptr, "plain.txt", (work_ / "plain.txt"), kErrorPathNotFound},
      {"print", (work_ / "plain.txt"), "", kErrorNoAssociation},
      {nullptr, (work_ / "script"), "", kErrorBadFormat},
      {nullptr, "SETUP.BAT", work_.path(), kErrorAccessDenied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellExecute(0, c.operation, c.file.c_str(), nullptr, c.directory.c_str(), 1), c.want)
        << c.file << " in " << c.directory;
  }
  // Checked after the whole table: no failing case may have fallen back to xdg-open or run one of
  // the two scripts, which would have created RAN.
  EXPECT_FALSE(fs::exists(opener_log()));
  EXPECT_FALSE(fs::exists(work_ / "RAN"));

  // An argument beyond what the system takes is out of memory, not a cut argument.
  fs::copy_file(ARGV_RECORDER, work_ / "prog");
  // 307200 bytes, above the 128 KiB that Linux allows for a single argument with 4 KiB pages.
  std::string huge(300 * 1024, 'a');
  EXPECT_EQ(ShellExecute(0, nullptr, (work_ / "prog").c_str(), huge.c_str(), nullptr, 1), kErrorOutOfMemory);
}

TEST_F(ShellTest, ProgramGetsItsArgumentsUntouchedAndNothingElse) {
  // Names that a shell would split, expand or run.
  fs::path folder = work_ / "a folder; $(touch P1)";
  fs::create_directory(folder);
  fs::path program = CopyRecorder(folder / "prog; $(touch P2) `touch P3` 'q' \"d\" & x");
  const std::string parameter = "a b; $(touch P4) | tee P5 > P6 * ~ `touch P7`";

  // A descriptor of ours without close-on-exec must not reach the child.
  int leaky = open(work_.path().c_str(), O_RDONLY);
  // Numbers 0 to 2 are the child's own standard descriptors, so only a higher one can reveal a
  // leak.
  ASSERT_GE(leaky, 3);
  Outcome outcome = Execute({"", program.string(), {parameter}, (work_ / "a folder; $(touch P1)")},
                            NoSuite());
  // Closed only after Execute, so that it was open while the child was made.
  close(leaky);
  ASSERT_EQ(outcome.code, kStarted);
  EXPECT_FALSE(outcome.waited);
  ASSERT_TRUE(WaitForExit(outcome.pid, 10s).has_value());

  Recorded r = ParseRecord(ReadText(record_file()));
  EXPECT_EQ(r.argv, (std::vector<std::string>{program.string(), parameter}));
  // The recorder leaves out the descriptor it lists the folder with, so exactly the three standard
  // ones may remain.
  EXPECT_EQ(r.fds, (std::set<std::string>{"0", "1", "2"}));
  EXPECT_EQ(r.stdin_from, "/dev/null");
  EXPECT_EQ(r.cwd, folder.string());
  // A shell could have run the commands in our current folder or in the child's, so both are
  // searched.
  for (const char* name : {"P1", "P2", "P3", "P4", "P5", "P6", "P7"}) {
    EXPECT_FALSE(fs::exists(work_ / name) || fs::exists(folder / name)) << name;
  }

  // A bare name is found in the folder given, else on PATH.
  CopyRecorder(fs::path(bin_->path()) / "onpath");
  // The first name lies only in the PATH folder, the second only in the folder given, so each
  // search place is needed once.
  for (const char* name : {"onpath", "prog; $(touch P2) `touch P3` 'q' \"d\" & x"}) {
    fs::remove(record_file());
    Outcome found = Execute({"", name, {}, folder.string()}, NoSuite());
    ASSERT_EQ(found.code, kStarted) << name;
    ASSERT_TRUE(WaitForExit(found.pid, 10s).has_value());
    // Only the file name is compared, since the folder part differs with the place of the find.
    EXPECT_EQ(fs::path(ParseRecord(ReadText(record_file())).argv.at(0)).filename(), name);
  }
  EXPECT_EQ(Execute({"", "notonpath", {}, ""}, NoSuite()).code, kErrorFileNotFound);

  // The Windows form passes its parameter text as one argument, blanks and all.
  fs::remove(record_file());
  ASSERT_EQ(ShellExecute(0, "open", program.string().c_str(), "  two words  ", nullptr, 1), kStarted);
  // ShellExecute returns a number but no process id, so the record is polled until it shows the
  // program and one argument.
  ASSERT_TRUE(WaitUntil([&] { return ParseRecord(ReadText(record_file())).argv.size() == 2; }));
  EXPECT_EQ(ParseRecord(ReadText(record_file())).argv[1], "two words");
}

TEST_F(ShellTest, DosPathsGoThroughTheDriveTable) {
  WriteText(work_ / "drives.ini", "[drives]\nC = " + work_.path() + "\n");
  EnvGuard drives("QUILLARET_DRIVES", (work_ / "drives.ini"));
  // The table must be read again after the variable changes, or the C drive of this test would not
  // be known.
  quill::dosfs::ReloadDriveTable();
  fs::path program = CopyRecorder(work_ / "prog");
  fs::create_directory(work_ / "Docs");
  WriteText(work_ / "Docs/Notes.txt", "text");

  // "C:\PROG.EXE" reaches the file "prog": the drive becomes the work folder, case is folded and
  // the .EXE ending may be absent on disk. "DOCS\notes.txt" has no drive and starts from the
  // current folder. Q has no entry, so it gives "path not found" both in the file and in the
  // directory.
  struct Case {
    std::string file, directory;
    uint16_t want;
    std::string started;  // the Linux file run or opened
  } cases[] = {
      {"C:\\PROG.EXE", "", kStarted, program.string()},
      {"c:\\docs\\NOTES.TXT", "", kStarted, (work_ / "Docs/Notes.txt")},
      {"prog.exe", "C:\\", kStarted, program.string()},
      {"DOCS\\notes.txt", "", kStarted, (work_ / "Docs/Notes.txt")},
      {"C:\\MISSING.EXE", "", kErrorFileNotFound, ""},
      {"C:\\NOFOLDER\\X.EXE", "", kErrorPathNotFound, ""},
      {"Q:\\X.EXE", "", kErrorPathNotFound, ""},
      {"PROG.EXE", "Q:\\", kErrorPathNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove(record_file());
    fs::remove(opener_log());
    Outcome outcome = Execute({"", c.file, {}, c.directory}, NoSuite());
    ASSERT_EQ(outcome.code, c.want);
    // A refused request has started nothing, so there is no child to wait for.
    if (c.want != kStarted) continue;
    ASSERT_TRUE(WaitForExit(outcome.pid, 10s).has_value());
    // A program leaves its own record, a document shows up in the log of the opener.
    if (c.started == program.string()) {
      EXPECT_EQ(ParseRecord(ReadText(record_file())).argv, (std::vector<std::string>{c.started}));
    } else {
      EXPECT_EQ(RecordedRuns(opener_log()), (std::vector<std::vector<std::string>>{{c.started}}));
    }
  }
}

TEST_F(ShellTest, StartedProgramsAreReaped) {
  fs::path program = CopyRecorder(work_ / "quick");
  Outcome outcome = Execute({"", program.string(), {}, ""}, NoSuite());
  ASSERT_EQ(outcome.code, kStarted);
  // Nobody here waits for it: it must still not stay a zombie.
  std::string stat_file = "/proc/" + std::to_string(outcome.pid) + "/stat";
  EXPECT_TRUE(WaitUntil([&] {
    std::string stat;
    try {
      stat = ReadText(stat_file);
    } catch (const std::exception&) {
      return true;  // reaped between the open and the read (ESRCH)
    }
    // The line reads like "123 (quick) Z ...": the state letter stands two places after the
    // bracket. The last bracket is taken because a program name may contain brackets itself.
    size_t paren = stat.rfind(')');
    return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z');
  })) << "child " << outcome.pid << " left as a zombie";
  // The end can still be asked for by process id, although nobody here called WaitForExit.
  EXPECT_TRUE(WaitUntil([&] { return HasExited(outcome.pid); }));
}

// Execute waits only if the program lies in the suite folder and a window test is given. The wait
// then ends with the window, the program's end or the time limit, whichever comes first, and the
// cases take each of these ways.
TEST_F(ShellTest, SuiteProgramIsWaitedForUntilItsWindowOrItsEnd) {
  TempFolder suite;
  TempFolder elsewhere;
  fs::path windows = work_ / "windows";
  fs::create_directory(windows);
  EnvGuard window_dir("WINDOW_DIR", windows.string());
  int pumped = 0;
  // Looks for the file the recorder names after its own process id, so another case's window
  // cannot be mistaken for this one.
  auto has_window = [&](pid_t pid) { return fs::exists(windows / ("window." + std::to_string(pid))); };

  struct Case {
    const char* what;
    fs::path folder;     // where the program lies
    std::string suite;   // the suite folder given ("" = the test program's own)
    // A null pointer means that no window is to appear at all.
    const char* delay;   // before its window appears
    const char* linger;  // before it ends
    bool predicate;
    std::chrono::milliseconds limit;
    bool want_waited, want_window;
  } cases[] = {
      // A program not waited for shows its window late, so a busy machine
      // cannot make it appear before the check that it is not there yet.
      {"window after a while", suite.path(), suite.path(), "300", "20000", true, 20s, true, true},
      {"ends without a window", suite.path(), suite.path(), nullptr, "0", true, 20s, true, false},
      {"never shows a window", suite.path(), suite.path(), nullptr, "20000", true, 300ms, true, false},
      {"not from the suite", elsewhere.path(), suite.path(), "3000", "20000", true, 20s, false, false},
      {"no window test given", suite.path(), suite.path(), "3000", "20000", false, 20s, false, false},
      {"beside the running program", fs::path(ARGV_RECORDER).parent_path(), "", "300", "20000", true, 20s, true,
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case its own copy: a killed child may still hold the last one busy.
    fs::path program = c.folder == fs::path(ARGV_RECORDER).parent_path()
                           ? fs::path(ARGV_RECORDER)
                           : CopyRecorder(c.folder / ("tallyrex" + std::to_string(++n)));
    std::unique_ptr<EnvGuard> no_window;
    // Hides the outer WINDOW_DIR for this case only, so the recorder skips its window step.
    if (!c.delay) no_window = std::make_unique<EnvGuard>("WINDOW_DIR", nullptr);
    EnvGuard delay("WINDOW_DELAY_MS", c.delay ? c.delay : "0");
    EnvGuard linger("LINGER_MS", c.linger);
    pumped = 0;
    // The window test starts out empty, which means no waiting; it is filled in only for cases
    // that ask for it.
    Options options{.suite_folder = c.suite, .pump = [&] { ++pumped; }, .window_appeared = {}, .wait_limit = c.limit};
    if (c.predicate) options.window_appeared = has_window;

    auto start = std::chrono::steady_clock::now();
    Outcome outcome = Execute({"", program.string(), {}, ""}, options);
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(outcome.code, kStarted);
    // Noted before the checks, so TearDown can end the child however the test goes on.
    started_.push_back(outcome.pid);
    EXPECT_EQ(outcome.waited, c.want_waited);
    EXPECT_EQ(outcome.window_seen, c.want_window);
    // The window exists when the call returns exactly when it was waited for.
    EXPECT_EQ(has_window(outcome.pid), c.want_window);
    if (c.want_waited) {
      // The caller's pump must run during a wait, whatever ends it.
      EXPECT_GT(pumped, 0);
    }
    if (std::string(c.what) == "never shows a window") {
      // Nothing but the 300 ms limit can end this wait, as the program lingers for 20 seconds
      // without a window.
      EXPECT_GE(took, c.limit);
    }
    // Ten seconds is below the 20-second limit and the 20-second linger, so a wait that missed the
    // window or the early end would fail here.
    EXPECT_LT(took, 10s);
    kill(outcome.pid, SIGKILL);
  }
}

TEST_F(ShellTest, DocumentsFoldersAndAddressesReachXdgOpenAsOneArgument) {
  fs::path document = work_ / "notes; $(touch X) `y` & z.txt";
  WriteText(document, "text");
  fs::path folder = work_ / "texts and more";
  fs::create_directory(folder);
  // WINFILE opens its parameter if there is one, else the directory, else the current folder: with
  // neither it gets the work folder. A DOS path in front or a missing .EXE makes no difference.
  // Web addresses keep their spelling, capitals included.
  struct Case {
    std::string file;
    std::string parameter;
    std::string directory;
    std::string want;  // the one argument xdg-open gets
  } cases[] = {
      {document.string(), "", "", document.string()},
      {folder.string(), "", "", folder.string()},
      {"http://example.org/a?b=c&d=$(id);e", "", "", "http://example.org/a?b=c&d=$(id);e"},
      {"HTTPS://example.org/", "", "", "HTTPS://example.org/"},
      {"WINFILE.EXE", "", folder.string(), folder.string()},
      {"winfile", folder.string(), "", folder.string()},
      {"WINFILE.EXE", "", "", work_.path()},
      {"C:\\WINDOWS\\WINFILE.EXE", "", folder.string(), folder.string()},
      {"NOTEPAD.EXE", document.string(), "", document.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove(opener_log());
    Request request{"", c.file, {}, c.directory};
    // An empty string would count as an argument, so it is added only when there is text.
    if (!c.parameter.empty()) request.args.push_back(c.parameter);
    Outcome outcome = Execute(request);
    ASSERT_EQ(outcome.code, kStarted);
    EXPECT_FALSE(outcome.waited);
    // One run with one argument: neither a split name nor a second start would pass.
    EXPECT_EQ(OpenerRuns(outcome), (std::vector<std::vector<std::string>>{{c.want}}));
  }
  EXPECT_FALSE(fs::exists(work_ / "X"));
}

TEST_F(ShellTest, NotepadIsTheUsersEditor) {
  fs::path document = work_ / "my notes.txt";
  WriteText(document, "text");
  // Lies in the PATH folder, so the bare name in VISUAL can be found.
  fs::path editor = CopyRecorder(fs::path(bin_->path()) / "myeditor");
  // No editor and no file: nothing to open.
  EXPECT_EQ(ShellExecute(0, nullptr, "notepad.exe", "", "", 1), kErrorNoAssociation);
  {
    // The setting is split at blanks and the outer ones are dropped, giving the program and one
    // option. The document is added last and stays whole despite the blank in its name.
    EnvGuard visual("VISUAL", "  myeditor  --new-window ");
    Outcome outcome = Execute({"", "NOTEPAD.EXE", {document.string()}, ""});
    ASSERT_EQ(outcome.code, kStarted);
    ASSERT_TRUE(WaitForExit(outcome.pid, 10s).has_value());
    EXPECT_EQ(ParseRecord(ReadText(record_file())).argv,
              (std::vector<std::string>{editor.string(), "--new-window", document.string()}));
  }
  {
    EnvGuard visual("VISUAL", "no-such-editor");
    // The document exists, so the code is about the editor: a wrong setting is reported and does
    // not fall back to xdg-open.
    EXPECT_EQ(Execute({"", "NOTEPAD.EXE", {document.string()}, ""}).code, kErrorFileNotFound);
  }
  // Without $VISUAL a missing file cannot be opened.
  EXPECT_EQ(Execute({"", "NOTEPAD.EXE", {(work_ / "none.txt")}, ""}).code, kErrorFileNotFound);
  EXPECT_FALSE(fs::exists(opener_log()));
}

TEST_F(ShellTest, OnlyWebAddressesAreOpenedAsAddresses) {
  fs::path browser = CopyRecorder(fs::path(bin_->path()) / "browser");
  // Besides other schemes, the list has web addresses that are refused for their form: a blank or
  // line break inside, no host, or a single slash.
  const char* refused[] = {"ftp://example.org/", "file:///etc/passwd", "javascript:alert(1)",
                           "http://a b",         "http://",            "https://x\n-y",
                           "mailto:a@b.c",       "http:/x"};
  for (const char* address : refused) {
    SCOPED_TRACE(address);
    EXPECT_EQ(ShellExecute(0, nullptr, address, nullptr, nullptr, 1), kErrorNoAssociation);
    // The same addresses are refused whether a browser is set or, as in the next call, the setting
    // is blank.
    EXPECT_EQ(OpenWebAddress(browser.string(), address).code, kErrorNoAssociation);
    EXPECT_EQ(OpenWebAddress(" ", address).code, kErrorNoAssociation);
  }
  // The browser is a copy of the recorder, so a missing record proves that it was not started.
  EXPECT_FALSE(fs::exists(record_file()));

  // The browser setting gets the address as its one argument; a blank setting means xdg-open.
  const std::string address = "https://example.org/shots?a=1&b=$(id)";
  Outcome outcome = OpenWebAddress(browser.string(), address);
  ASSERT_EQ(outcome.code, kStarted);
  ASSERT_TRUE(WaitForExit(outcome.pid, 10s).has_value());
  EXPECT_EQ(ParseRecord(ReadText(record_file())).argv, (std::vector<std::string>{browser.string(), address}));
  outcome = OpenWebAddress(" ", address);
  ASSERT_EQ(outcome.code, kStarted);
  EXPECT_EQ(OpenerRuns(outcome), (std::vector<std::vector<std::string>>{{address}}));
  // A browser that is set but missing is an error, with no fallback to xdg-open.
  EXPECT_EQ(OpenWebAddress(work_ / "no-browser", address).code, kErrorFileNotFound);
}

TEST_F(ShellTest, WithoutXdgOpenThereIsNoAssociation) {
  fs::path document = work_ / "a.txt";
  WriteText(document, "text");
  EnvGuard path("PATH", work_.path());
  EXPECT_EQ(Execute({"", document.string(), {}, ""}).code, kErrorNoAssociation);
  EXPECT_EQ(OpenWebAddress(" ", "http://example.org/").code, kErrorNoAssociation);
}

TEST_F(ShellTest, RunningIsRefusedWhereTheUserMayNot) {
  // Reachable by the unprivileged user: the folder is 0755, the probe a copy in it.
  fs::path probe = work_ / "probe";
  fs::copy_file(SHELL_PROBE, probe);
  fs::permissions(probe, fs::perms(0755));
  fs::path owner_only = CopyRecorder(work_ / "owner-only", fs::perms(0744));  // runnable by root alone
  fs::path no_x = CopyRecorder(work_ / "TOOL.EXE", fs::perms(0644));          // a program nobody may run
  WriteText(work_ / "secret.txt", "x", fs::perms(0600));
  fs::create_directory(work_ / "private");
  fs::permissions(work_ / "private", fs::perms(0700));
  // The program itself is 0755; the closed folder around it is what keeps the other user out.
  CopyRecorder(work_ / "private/inner");
  fs::create_directory(work_ / "closed");
  // Mode 0711 lets others pass through the folder but not list it, which is not enough to open it.
  fs::permissions(work_ / "closed", fs::perms(0711));

  // Gives back what the probe printed, the number from ShellExecute and a line break. The probe
  // exits with 0 even when the call was refused, so the status only shows that the probe itself
  // ran.
  auto run_as = [&](bool unprivileged, const fs::path& file) {
    std::vector<std::string> argv = {probe.string(), file.string()};
    ProgramResult run = RunProgram(unprivileged ? AsUnprivileged(argv) : argv);
    EXPECT_EQ(run.status, 0) << run.out;
    return run.out;
  };
  // Needs root, the owner of the file in that case; 33 means started and 5 access denied.
  if (geteuid() == 0) {
    // Root may run the owner's program: only the permission stops the other user.
    EXPECT_EQ(run_as(false, owner_only), "33\n");
  }
  EXPECT_EQ(run_as(true, owner_only), "5\n");
  // Holds for root too, because Linux lets root run a file only if at least one execute bit is
  // set.
  EXPECT_EQ(run_as(false, no_x), "5\n");
  EXPECT_EQ(run_as(true, work_ / "secret.txt"), "5\n");
  EXPECT_EQ(run_as(true, work_ / "private/inner"), "5\n");
  EXPECT_EQ(run_as(true, work_ / "closed"), "5\n");
  // Files and folders the user may not read are refused before xdg-open is started.
  EXPECT_FALSE(fs::exists(opener_log()));
}

}  // namespace
