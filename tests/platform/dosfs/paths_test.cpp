/*
 * Checks how DOS paths turn into Linux paths and back, and how file calls made with DOS names act
 * on the real tree. The fixture builds a temporary tree and a drive table over it; a case then
 * calls the dosfs functions and compares the answers with the tree itself. The drive table, the
 * current drive and the current folders are state shared by the whole process, so a case that
 * changes the environment or the Linux working folder has to call ReloadDriveTable before the
 * change counts. The last two tests work without the fixture and set up tables of their own.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dosfs/DosFs.h"
#include "platform/dosfs/TestDrives.h"

namespace dosfs = quill::dosfs;
using namespace quill::testing;

namespace {

// Texts holds two names that differ in case alone, and the files carry different letters, so a
// read tells which of them was reached. Members are destroyed in reverse order: table goes before
// dir, the folder it was built with.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(dir / "c/Texts/Readme.txt", "a");
    WriteText(dir / "c/Texts/README.TXT", "b");
    WriteText(dir / "c/Texts/only.Txt", "c");
    WriteText(dir / "c/Texts/A long file name.text", "d");
    WriteText(dir / "c/Texts/bad:name", "e");
    // A hex escape runs on as long as hex digits follow; here 't' and '.' end it, so the name is
    // the bytes E9 74 E9 and then ".txt". That is not valid UTF-8, so names have to be handled as
    // plain bytes.
    WriteText(dir / "c/Texts/\xe9t\xe9.txt", "f");
    WriteText(dir / "d/data/x.txt", "g");
    // The link sits below C: but leads into D:'s tree, so one file can be named C:\link\x.txt and
    // D:\data\x.txt.
    fs::create_symlink(dir / "d/data", dir / "c/link");
    // The entries mix spaces round '=', a lower-case letter and a trailing '/';
    // DrivesAndTypesFromTable expects them to come out as plain drives C and D.
    table = std::make_unique<DriveTable>(dir, "[drives]\nC = " + (dir / "c") + "\nd=" + (dir / "d") +
                                                  "/\n[types]\nD=remote\n");
  }
  TempDir dir;
  std::unique_ptr<DriveTable> table;
};

// A part of the path is looked up by its exact name, then without regard to ASCII case, where the
// first name in byte order wins: readme.txt gives README.TXT and not Readme.txt, because 'E'
// (0x45) sorts before 'e' (0x65). A part that matches nothing is kept as given, so a path to a
// file still to be created is translated too. No answer comes for characters a DOS name cannot
// hold, wildcards, a drive outside the table, a server path or empty text.
TEST_F(PathsTest, DosToLinuxResolvesCaseExactFirst) {
  struct Case {
    const char* dos;
    std::optional<std::string> want;  // relative to dir, or nullopt
  } cases[] = {
      {"C:\\Texts\\Readme.txt", "c/Texts/Readme.txt"},       // exact match wins
      {"C:\\TEXTS\\README.TXT", "c/Texts/README.TXT"},
      {"c:\\texts\\readme.txt", "c/Texts/README.TXT"},       // first in byte order
      {"C:\\TEXTS\\ONLY.TXT", "c/Texts/only.Txt"},
      {"C:/texts/a LONG file NAME.text", "c/Texts/A long file name.text"},
      {"C:\\TEXTS\\\xe9t\xe9.TXT", "c/Texts/\xe9t\xe9.txt"},  // high bytes exact, ASCII folded
      {"C:\\Texts\\..\\..\\..\\Texts\\only.txt", "c/Texts/only.Txt"},  // ".." stops at the root
      {"C:\\.\\Texts\\.\\New File.TXT", "c/Texts/New File.TXT"},      // new name kept as given
      {"C:\\NoSuch\\Deeper\\F.TXT", "c/NoSuch/Deeper/F.TXT"},
      {"C:\\LINK\\X.TXT", "c/link/x.txt"},                             // through a link
      {"D:\\", "d"},
      {"C:\\", "c"},
      {"C:\\Texts\\bad:name", std::nullopt},
      {"C:\\Texts\\*.txt", std::nullopt},
      {"C:\\Texts\\a?b", std::nullopt},
      {"C:\\Texts\\a|b", std::nullopt},
      {"C:\\Texts\\a\tb", std::nullopt},
      {"Q:\\x", std::nullopt},
      {"1:\\x", std::nullopt},
      {"\\\\server\\share", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& c : cases) {
    auto got = dosfs::ToLinuxPath(c.dos);
    if (!c.want) {
      EXPECT_FALSE(got) << c.dos << " -> " << got.value_or("");
    } else {
      // The text "(none)" can equal no path below dir, so a missing answer fails with a readable
      // message instead of reading an empty optional.
      EXPECT_EQ(got.value_or("(none)"), dir / *c.want) << c.dos;
    }
  }
}

// The path as written is tried against the drive roots first, with "." and ".." folded; the real
// path is used when that finds no drive. A root has to end at a whole name: cx/file begins with
// the same text as C:'s root c, yet is not below it.
TEST_F(PathsTest, LinuxToDos) {
  struct Case {
    std::string linux_path;
    std::optional<std::string> want;
  } cases[] = {
      {dir / "c/Texts/Readme.txt", "C:\\Texts\\Readme.txt"},
      {dir / "c", "C:\\"},
      {dir / "c/", "C:\\"},
      {dir / "c/Texts/../Texts/./only.Txt", "C:\\Texts\\only.Txt"},
      {dir / "d/data/x.txt", "D:\\data\\x.txt"},
      {dir / "c/Texts/bad:name", std::nullopt},  // a name a DOS path cannot hold
      {dir / "cx/file", std::nullopt},           // not below C:'s root
      {"/etc/passwd", std::nullopt},             // no Z: in this table
  };
  for (auto& c : cases) {
    auto got = dosfs::ToDosPath(c.linux_path);
    if (!c.want) EXPECT_FALSE(got) << c.linux_path << " -> " << got.value_or("");
    else EXPECT_EQ(got.value_or("(none)"), *c.want) << c.linux_path;
  }
  // Through the link: lexically C:, and back to the same file.
  EXPECT_EQ(dosfs::ToDosPath(dir / "c/link/x.txt").value_or(""), "C:\\link\\x.txt");
  // A path reached only through a link outside every drive finds its drive by the real path.
  fs::create_symlink(dir / "d/data", dir / "outside");
  EXPECT_EQ(dosfs::ToDosPath(dir / "outside/x.txt").value_or(""), "D:\\data\\x.txt");
}

// The table t takes over from the fixture's while it lives. only.Txt lies below the roots of Z:,
// C: and E:, and E:'s is the longest; the link lies below those of Z: and C:, so C: names it;
// dir/d is left to Z:, since t has no D:.
TEST_F(PathsTest, LongestRootWins) {
  DriveTable t(dir, "[drives]\nZ=/\nC=" + (dir / "c") + "\nE=" + (dir / "c/Texts") + "\n");
  EXPECT_EQ(dosfs::ToDosPath(dir / "c/Texts/only.Txt").value_or(""), "E:\\only.Txt");
  EXPECT_EQ(dosfs::ToDosPath(dir / "c/link").value_or(""), "C:\\link");
  // With Z: at "/" the whole Linux path follows the colon, so the expected text is that path with
  // its slashes turned; dir.path() brings the leading one.
  std::string z = "Z:" + dir.path() + "\\d";
  for (auto& ch : z) if (ch == '/') ch = '\\';
  EXPECT_EQ(dosfs::ToDosPath(dir / "d").value_or(""), z);
}

TEST_F(PathsTest, DrivesAndTypesFromTable) {
  auto drives = dosfs::Drives();
  // The checks below index two entries, so a wrong count has to stop the test here.
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].letter, 'C');
  EXPECT_EQ(drives[1].letter, 'D');
  EXPECT_EQ(drives[1].root, dir / "d");  // trailing '/' dropped
  // C: has no line under [types] and counts as a fixed disk; a letter outside the table, as Z is
  // here, is unknown.
  EXPECT_EQ(dosfs::GetDriveType('C'), dosfs::kDriveFixed);
  EXPECT_EQ(dosfs::GetDriveType('d'), dosfs::kDriveRemote);
  EXPECT_EQ(dosfs::GetDriveType('Z'), dosfs::kDriveUnknown);
  // Bit 0 stands for A:, so C: is bit 2 and D: bit 3, together 4 + 8 = 12.
  EXPECT_EQ(dosfs::LogicalDrives(), (1u << 2) | (1u << 3));
}

TEST_F(PathsTest, CurrentDriveAndFolders) {
  // The Linux working folder belongs to the whole process, so it is put back at the end. The
  // checks here are EXPECTs, which let the test run on to that line after a failure.
  std::string old_cwd = fs::current_path();
  fs::current_path(dir / "c/Texts");
  dosfs::ReloadDriveTable();  // state starts again from the working folder
  EXPECT_EQ(dosfs::CurrentDrive(), 'C');
  EXPECT_EQ(dosfs::CurrentFolder(), "C:\\Texts");
  EXPECT_EQ(dosfs::CurrentFolder('D'), "D:\\");
  EXPECT_EQ(dosfs::ToLinuxPath("only.txt").value_or(""), dir / "c/Texts/only.Txt");
  EXPECT_EQ(dosfs::ToLinuxPath("..\\link\\X.TXT").value_or(""), dir / "c/link/x.txt");
  // A path without a drive but with a leading backslash starts at the root of the current drive,
  // not in its current folder.
  EXPECT_EQ(dosfs::ToLinuxPath("\\Texts").value_or(""), dir / "c/Texts");
  // a.txt does not exist: the full path is made from the current folder and the name as given.
  EXPECT_EQ(dosfs::FullDosPath("a.txt").value_or(""), "C:\\Texts\\a.txt");

  // Naming a folder on another drive changes the current drive along with that drive's folder. C:
  // keeps C:\Texts, which is why C:only.txt, with no backslash after the colon, is still found
  // there while D: is current.
  EXPECT_TRUE(dosfs::SetCurrentFolder("d:\\DATA"));
  EXPECT_EQ(dosfs::CurrentDrive(), 'D');
  EXPECT_EQ(dosfs::CurrentFolder(), "D:\\data");  // the name as on disk
  EXPECT_EQ(dosfs::CurrentFolder('C'), "C:\\Texts");
  EXPECT_EQ(dosfs::ToLinuxPath("C:only.txt").value_or(""), dir / "c/Texts/only.Txt");
  EXPECT_EQ(dosfs::ToLinuxPath("x.txt").value_or(""), dir / "d/data/x.txt");
  EXPECT_FALSE(dosfs::SetCurrentFolder("D:\\data\\x.txt"));  // a file
  EXPECT_FALSE(dosfs::SetCurrentFolder("D:\\nothing"));
  EXPECT_FALSE(dosfs::SetCurrentDrive('Q'));
  // Switching back needs no folder: C: still has the one it had before, C:\Texts. The letter may
  // be given in either case.
  EXPECT_TRUE(dosfs::SetCurrentDrive('c'));
  EXPECT_EQ(dosfs::CurrentFolder(), "C:\\Texts");
  EXPECT_EQ(fs::current_path(), dir / "c/Texts");  // the Linux working folder stays
  fs::current_path(old_cwd);

  // A working folder that no drive holds: the first drive is current, at its root.
  fs::current_path("/");
  // The reload drops the folders chosen above as well: C: had C:\Texts and is now at its root.
  dosfs::ReloadDriveTable();
  EXPECT_EQ(dosfs::CurrentDrive(), 'C');
  EXPECT_EQ(dosfs::CurrentFolder(), "C:\\");
  fs::current_path(old_cwd);
}

// Attributes are derived from the Linux file: a leading dot gives hidden, a link shows what it
// leads to, and a pipe is a system entry without the archive bit. A path that leads to nothing
// gives no value, which is not the same as attributes of 0.
TEST_F(PathsTest, AttributesTimesAndOpen) {
  WriteText(dir / "c/.profile", "");
  fs::create_directory(dir / "c/.cache");
  mkfifo((dir / "c/pipe").c_str(), 0644);
  struct Case {
    const char* dos;
    std::optional<uint8_t> attr;
  } cases[] = {
      {"C:\\texts\\only.txt", dosfs::kAttrArchive},
      {"C:\\TEXTS", dosfs::kAttrDirectory},
      {"C:\\", dosfs::kAttrDirectory},
      {"C:\\.PROFILE", dosfs::kAttrArchive | dosfs::kAttrHidden},
      {"C:\\.cache", dosfs::kAttrDirectory | dosfs::kAttrHidden},
      {"C:\\link", dosfs::kAttrDirectory},
      {"C:\\pipe", dosfs::kAttrSystem},
      {"C:\\missing", std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(dosfs::GetAttributes(c.dos), c.attr) << c.dos;

  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  // Both times, access and modification, are set to whole seconds. The path is absolute, so
  // AT_FDCWD has no effect on it.
  utimensat(AT_FDCWD, (dir / "c/Texts/only.Txt").c_str(), times, 0);
  EXPECT_EQ(dosfs::GetModificationTime("c:\\TEXTS\\ONLY.TXT"), std::time_t{1000000000});
  EXPECT_EQ(dosfs::GetFileSize("c:\\TEXTS\\ONLY.TXT"), int64_t{1});
  EXPECT_FALSE(dosfs::GetModificationTime("C:\\nothing"));

  int fd = dosfs::Open("c:\\texts\\ONLY.TXT", dosfs::OpenMode::kRead);
  ASSERT_GE(fd, 0);
  char b = 0;
  EXPECT_EQ(read(fd, &b, 1), 1);
  // only.Txt is the one file in the tree that holds 'c', so the byte proves which file the folded
  // name reached.
  EXPECT_EQ(b, 'c');
  // Close-on-exec keeps the descriptor out of programs that this process starts.
  EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  close(fd);
  // A pipe or a folder never opens for reading (a pipe would block).
  EXPECT_EQ(dosfs::Open("C:\\PIPE", dosfs::OpenMode::kRead), -1);
  // errno is looked at before another file call can change it.
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(dosfs::Open("C:\\TEXTS", dosfs::OpenMode::kRead), -1);
  EXPECT_EQ(dosfs::Open("C:\\missing.txt", dosfs::OpenMode::kRead), -1);
  EXPECT_EQ(errno, ENOENT);
  // A wildcard cannot name a file to create: the path has no translation and the answer is EINVAL,
  // where a file that is merely missing gives ENOENT.
  EXPECT_EQ(dosfs::Open("C:\\a*b", dosfs::OpenMode::kWrite), -1);
  EXPECT_EQ(errno, EINVAL);

  // The folder part is matched to Texts, while the new file takes its name as spelled here. The
  // append below spells it OUT.TXT and has to find this file, or a second one would appear on a
  // file system that tells case apart.
  fd = dosfs::Open("C:\\TEXTS\\Out.txt", dosfs::OpenMode::kWrite);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, "xy", 2), 2);
  close(fd);
  EXPECT_EQ(ReadText(dir / "c/Texts/Out.txt"), "xy");
  fd = dosfs::Open("C:\\texts\\OUT.TXT", dosfs::OpenMode::kAppend);  // the same file, appended
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, "z", 1), 1);
  close(fd);
  EXPECT_EQ(ReadText(dir / "c/Texts/Out.txt"), "xyz");
  EXPECT_FALSE(fs::exists(dir / "c/Texts/OUT.TXT"));
}

// A file with the execute bit and no dot in its name is shown in capitals with .EXE: qdeck becomes
// QDECK.EXE. notexec lacks the bit and run.sh has a dot, so both keep their names. The way back
// drops .exe and looks for such an executable when no file has the full name.
TEST_F(PathsTest, ExecutableSeenAsNameExe) {
  WriteText(dir / "c/bin/qdeck", "#!");
  chmod((dir / "c/bin/qdeck").c_str(), 0755);
  WriteText(dir / "c/bin/notexec", "");
  WriteText(dir / "c/bin/run.sh", "");
  chmod((dir / "c/bin/run.sh").c_str(), 0755);
  EXPECT_EQ(dosfs::ToDosPath(dir / "c/bin/qdeck").value_or(""), "C:\\bin\\QDECK.EXE");
  EXPECT_EQ(dosfs::ToDosPath(dir / "c/bin/notexec").value_or(""), "C:\\bin\\notexec");
  EXPECT_EQ(dosfs::ToDosPath(dir / "c/bin/run.sh").value_or(""), "C:\\bin\\run.sh");
  EXPECT_EQ(dosfs::ToLinuxPath("C:\\BIN\\QDECK.EXE").value_or(""), dir / "c/bin/qdeck");
  EXPECT_EQ(dosfs::ToLinuxPath("C:\\bin\\qdeck.exe").value_or(""), dir / "c/bin/qdeck");
  EXPECT_EQ(dosfs::ToLinuxPath("C:\\bin\\notexec.exe").value_or(""), dir / "c/bin/notexec.exe");
  EXPECT_EQ(dosfs::GetAttributes("C:\\BIN\\QDECK.EXE"), dosfs::kAttrArchive);
  // A real qdeck.exe beside it takes the name; the executable keeps its own.
  WriteText(dir / "c/bin/QDeck.Exe", "");
  // QDECK.EXE now belongs to the real file; were the executable shown under it too, one DOS name
  // would stand for two files.
  EXPECT_EQ(dosfs::ToDosPath(dir / "c/bin/qdeck").value_or(""), "C:\\bin\\qdeck");
  EXPECT_EQ(dosfs::ToLinuxPath("C:\\BIN\\QDECK.EXE").value_or(""), dir / "c/bin/QDeck.Exe");
  // Two executables that fold alike: the first in byte order takes NAME.EXE.
  WriteText(dir / "c/bin/Tool", "");
  WriteText(dir / "c/bin/tool", "");
  chmod((dir / "c/bin/Tool").c_str(), 0755);
  chmod((dir / "c/bin/tool").c_str(), 0755);
  // 'T' (0x54) sorts before 't' (0x74), so Tool gets TOOL.EXE and tool keeps its own name.
  EXPECT_EQ(dosfs::ToDosPath(dir / "c/bin/Tool").value_or(""), "C:\\bin\\TOOL.EXE");
  EXPECT_EQ(dosfs::ToDosPath(dir / "c/bin/tool").value_or(""), "C:\\bin\\tool");
  EXPECT_EQ(dosfs::ToLinuxPath("C:\\bin\\TOOL.EXE").value_or(""), dir / "c/bin/Tool");
  EXPECT_EQ(dosfs::ToLinuxPath("C:\\bin\\tool.exe").value_or(""), dir / "c/bin/tool");  // exact spelling first
  dosfs::Search s;
  dosfs::SearchEntry e;
  std::vector<std::string> listed;
  for (int r = s.FindFirst("C:\\BIN\\T*.*", 0x21, &e); r == 0; r = s.FindNext(&e)) listed.push_back(e.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"TOOL.EXE", "tool"}));
}

TEST_F(PathsTest, FileOperations) {
  // A .BAK copy beside the file, then a rename that never replaces.
  chmod((dir / "c/Texts/only.Txt").c_str(), 0640);
  // The last argument, true, refuses to replace a file. The source has mode 0640, and the copy
  // must take that over along with the content.
  ASSERT_TRUE(dosfs::CopyFile("C:\\TEXTS\\ONLY.TXT", "C:\\TEXTS\\ONLY.BAK", true));
  EXPECT_EQ(ReadText(dir / "c/Texts/ONLY.BAK"), "c");
  struct stat st;
  ASSERT_EQ(stat((dir / "c/Texts/ONLY.BAK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(dosfs::CopyFile("C:\\TEXTS\\README.TXT", "C:\\texts\\only.bak", true));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadText(dir / "c/Texts/ONLY.BAK"), "c");
  // With false the old copy is replaced: README.TXT holds "b", so the content changes from "c" to
  // "b".
  ASSERT_TRUE(dosfs::CopyFile("C:\\TEXTS\\README.TXT", "C:\\texts\\only.bak", false));
  EXPECT_EQ(ReadText(dir / "c/Texts/ONLY.BAK"), "b");
  EXPECT_FALSE(dosfs::CopyFile("C:\\TEXTS\\NONE.TXT", "C:\\texts\\x.bak", false));
  EXPECT_FALSE(dosfs::CopyFile("C:\\TEXTS\\README.TXT", "C:\\nodir\\x.bak", false));
  size_t entries = 0;
  // rfind with position 0 matches at the start alone, so this counts names that begin with
  // ".copy". The failed copies above, one without a source and one without a target folder, must
  // leave none.
  for (auto& e : fs::directory_iterator(dir / "c/Texts")) entries += e.path().filename().string().rfind(".copy", 0) == 0;
  EXPECT_EQ(entries, 0u) << "a temporary copy was left";

  // ONLY.TXT folds to only.Txt, which exists, so the rename is refused; the Linux rename() would
  // put a second spelling beside it, or replace a file of the very same name.
  EXPECT_FALSE(dosfs::RenameFile("C:\\Texts\\only.bak", "C:\\Texts\\ONLY.TXT"));
  EXPECT_EQ(errno, EEXIST);
  ASSERT_TRUE(dosfs::RenameFile("C:\\Texts\\only.bak", "C:\\Texts\\Renamed.Bak"));
  EXPECT_EQ(ReadText(dir / "c/Texts/Renamed.Bak"), "b");
  ASSERT_TRUE(dosfs::MakeDirectory("C:\\Texts\\New Folder"));
  EXPECT_FALSE(dosfs::MakeDirectory("C:\\TEXTS\\NEW FOLDER"));  // already there, whatever the case
  // A folder is not deleted as a file; RemoveDirectory is the call for it.
  EXPECT_FALSE(dosfs::DeleteFile("C:\\Texts\\New Folder"));
  EXPECT_TRUE(dosfs::RemoveDirectory("C:\\texts\\new folder"));
  EXPECT_TRUE(dosfs::DeleteFile("C:\\TEXTS\\RENAMED.BAK"));
  EXPECT_FALSE(fs::exists(dir / "c/Texts/Renamed.Bak"));
  EXPECT_FALSE(dosfs::DeleteFile("C:\\TEXTS\\RENAMED.BAK"));

  // The errors as DOS numbers: making a folder that is there answers 5, as in DOS.
  EXPECT_FALSE(dosfs::MakeDirectory("C:\\TEXTS"));
  EXPECT_EQ(dosfs::DosErrorFromErrno(errno), dosfs::kErrAccessDenied);
  // only.Txt is a file, so nothing can lie below it; the error has to come out as path not found,
  // not as file not found.
  EXPECT_FALSE(dosfs::DeleteFile("C:\\TEXTS\\ONLY.TXT\\x"));
  EXPECT_EQ(dosfs::DosErrorFromErrno(errno), dosfs::kErrPathNotFound);

  std::FILE* f = dosfs::OpenStream("c:\\texts\\Only.txt", dosfs::OpenMode::kRead);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'c');
  std::fclose(f);
}

TEST(ProgramFile, OwnNameInDosForm) {
  TempDir dir;
  DriveTable t(dir, "[drives]\nZ=/\n");
  // The expected name is worked out from the running program's own path, and Z: at "/" gives that
  // a DOS form wherever the program lies. With no dot in its name it shows as an executable:
  // /b/run would give Z:\b\RUN.EXE.
  std::string self = fs::read_symlink("/proc/self/exe");
  std::string name = fs::path(self).filename();
  std::string want = "Z:" + self;
  for (auto& ch : want) if (ch == '/') ch = '\\';
  if (name.find('.') == std::string::npos) {
    std::string upper = name;
    // toupper is undefined for negative values other than EOF, so the char goes through unsigned
    // char first.
    for (auto& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    want = want.substr(0, want.size() - name.size()) + upper + ".EXE";
  }
  EXPECT_EQ(dosfs::ProgramFileName(), want);
  EXPECT_EQ(dosfs::ToLinuxPath(dosfs::ProgramFileName()).value_or(""), self);
}

TEST(DriveTableFile, DefaultsUserTableAndTestTable) {
  TempDir dir;
  fs::create_directories(dir / "home");
  // HOME, the settings folder and the temporary folder point into dir, so the user's own files
  // play no part. In the blocks below the guard has to be set before the reload, which reads the
  // variables anew.
  EnvGuard home("HOME", (dir / "home").c_str());
  EnvGuard xdg("XDG_CONFIG_HOME", (dir / "cfg").c_str());
  EnvGuard tmpdir("TMPDIR", (dir / "home/tmp").c_str());
  {
    EnvGuard drives("QUILLARET_DRIVES", nullptr);
    dosfs::ReloadDriveTable();
    auto d = dosfs::Drives();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].letter, 'C');
    EXPECT_EQ(d[0].root, dir / "home");
    EXPECT_EQ(d[1].letter, 'Z');
    EXPECT_EQ(d[1].root, "/");
    EXPECT_EQ(dosfs::GetDriveType('Z'), dosfs::kDriveFixed);
    EXPECT_EQ(dosfs::WindowsFolderLinux(), dir / "cfg/quillaret/windows");
    // TMPDIR is dir/home/tmp, below C:'s root dir/home, hence C:\tmp.
    EXPECT_EQ(dosfs::TempFolder(), "C:\\tmp");
    EXPECT_EQ(dosfs::TempDrive(), 'C');

    // The user's table: types and folders only keep the default drives.
    WriteText(dir / "cfg/quillaret/drives.ini",
              "; mine\n[Types]\nz = CDROM\nc=ram\n[FOLDERS]\nwindows = C:\\Win\ntemp=/\n");
    // Section names, drive letters and types are read without regard to case, and the line
    // starting with ';' is passed over. A folder can be given as a DOS or a Linux path: C:\Win
    // becomes dir/home/Win, and "/" becomes Z:\.
    dosfs::ReloadDriveTable();
    EXPECT_EQ(dosfs::Drives().size(), 2u);
    EXPECT_EQ(dosfs::GetDriveType('Z'), dosfs::kDriveCdRom);
    EXPECT_EQ(dosfs::GetDriveType('C'), dosfs::kDriveRam);
    EXPECT_EQ(dosfs::WindowsFolderLinux(), dir / "home/Win");
    EXPECT_EQ(dosfs::WindowsFolder(), "C:\\Win");
    EXPECT_EQ(dosfs::TempFolder(), "Z:\\");
    EXPECT_EQ(dosfs::TempDrive(), 'Z');
  }
  {
    // A test's own table replaces the drives; lines not understood are skipped.
    WriteText(dir / "t.ini", "[drives]\nE=relative/path\nAB=/x\nF = " + (dir / "home") +
                                 "\nF=/\n[types]\nF=removable\nG=remote\nF=bogus\n");
    EnvGuard drives("QUILLARET_DRIVES", (dir / "t.ini").c_str());
    dosfs::ReloadDriveTable();
    auto d = dosfs::Drives();
    // One drive is left: E has a relative root, AB is two letters, and the second F line does not
    // replace the first. The type line for G adds no drive, and the bogus type leaves F:
    // removable.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].letter, 'F');
    EXPECT_EQ(d[0].root, dir / "home");
    EXPECT_EQ(d[0].type, dosfs::kDriveRemovable);
    EXPECT_EQ(dosfs::WindowsFolder(), "");  // the default folder lies on no drive
    EXPECT_EQ(dosfs::CurrentDrive(), 'F');
  }
  {
    // A test table that cannot be read gives no drives, never the user's home.
    EnvGuard drives("QUILLARET_DRIVES", (dir / "missing.ini").c_str());
    dosfs::ReloadDriveTable();
    EXPECT_TRUE(dosfs::Drives().empty());
    EXPECT_FALSE(dosfs::ToLinuxPath("C:\\x"));
    // 0 stands for no current drive, as the table is empty.
    EXPECT_EQ(dosfs::CurrentDrive(), 0);
  }
  dosfs::ReloadDriveTable();
}

}  // namespace
