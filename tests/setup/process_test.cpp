// The installer in a process of its own: a copy cut off by the file-size
// limit is "disk full", a source the user may not read "Failed to read";
// either leaves nothing half-written and the icon button disabled.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "SetupDrives.h"
#include "testsupport/Program.h"
#include "testsupport/Unprivileged.h"
#include "setup/SzddCompress.h"

namespace quill::setup::testing {
namespace {

using ::testing::ElementsAre;
using quill::testing::Fields;
using quill::testing::ReadLines;
using quill::testing::ReadText;
using quill::testing::WriteText;
namespace fs = std::filesystem;

class SetupProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chmod(drives.Root().c_str(), 0755);
    chmod(drives.C().c_str(), 0777);
    fs::create_directories(drives.C() + "/set");
    const std::pair<const char*, std::string> files[] = {
        {"libquill_user.so", std::string(3000, 'u')},
        {"liblexpool.so", std::string(9000, 'l')},
        {"qdeck", "#!/bin/sh\n"},
        {"qdeck.ini", "[GENERAL SETTINGS]\r\n"},
        {"README.TXT", "readme\r\n"},
    };
    for (const auto& [name, content] : files) {
      std::string path = drives.C() + "/set/" + name;
      WriteText(path, std::string(name) == "README.TXT" ? content : SzddCompress(content, name[strlen(name) - 1]));
      chmod(path.c_str(), std::string(name) == "qdeck" ? 0755 : 0644);
    }
    // The script and the log, for a program run as another user too.
    WriteText(drives.Root() + "/script", "", fs::perms(0644));
    WriteText(drives.Root() + "/dialogs.log", "", fs::perms(0666));
    program = quill::testing::MakeRunnableCopy(QUILL_SETUP_RUN, drives.Root() + "/bin", "setup_run");
  }

  // Runs setup_run with the arguments, behind the prefix (prlimit), as the
  // unprivileged user when asked and possible.
  quill::testing::ProgramResult Run(std::vector<std::string> prefix, std::vector<std::string> args,
                                    bool unprivileged = false) {
    quill::testing::RunOptions options;
    options.env = quill::testing::UnprivilegedEnv(drives.Root() + "/bin");
    options.env["QT_QPA_PLATFORM"] = "offscreen";
    options.env["QUILLARET_DRIVES"] = drives.Root() + "/drives.ini";
    options.env["QUILLARET_DIALOG_SCRIPT"] = drives.Root() + "/script";
    options.env["QUILLARET_DIALOG_LOG"] = drives.Root() + "/dialogs.log";
    options.env["XDG_DATA_HOME"] = drives.Root() + "/xdg/data";
    options.env["XDG_CONFIG_HOME"] = drives.Root() + "/xdg/config";
    std::vector<std::string> argv = prefix;
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    if (unprivileged && quill::testing::CanRunUnprivileged()) {
      argv = quill::testing::AsUnprivileged(argv);
    } else {
      // This user keeps the test's runtime folder and home (the other
      // user's are not this user's own).
      options.env.erase("XDG_RUNTIME_DIR");
      options.env.erase("HOME");
    }
    return quill::testing::RunProgram(argv, options);
  }

  // kind TAB text of each recorded box.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const std::string& line : ReadLines(drives.Root() + "/dialogs.log")) {
      std::vector<std::string> f = Fields(line);
      if (f.size() < 6) continue;
      // The log writes '\\' and control characters as \xHH.
      std::string text;
      for (std::size_t i = 0; i < f[5].size(); ++i) {
        if (f[5].compare(i, 2, "\\x") == 0 && i + 3 < f[5].size()) {
          text += static_cast<char>(std::stoi(f[5].substr(i + 2, 2), nullptr, 16));
          i += 3;
        } else {
          text += f[5][i];
        }
      }
      out.push_back(f[1] + "\t" + text);
    }
    return out;
  }

  std::vector<std::string> Installed() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(drives.C() + "/qlaret", ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  SetupDrives drives;
  std::string program;
};

TEST_F(SetupProcessTest, AFileSizeLimitIsDiskFull) {
  fs::create_directories(drives.C() + "/qlaret");
  WriteText(drives.C() + "/qlaret/liblexpool.so", "the old library");
  auto r = Run({"/usr/bin/prlimit", "--fsize=4096", "--"}, {"--setup", "C:\\SET", "--target", "c:\\qlaret", "--only", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "count=2 icon=0\n");
  EXPECT_THAT(Boxes(), ElementsAre("error\tc:\\qlaret\\liblexpool.so not copied as disk full", "error\tQDECK.HLP not found",
                                   "error\tBUYFORM.TXT not found", "error\tSAYINGS.TXT not found",
                                   "error\tPRAVIK1.TXT not found", "error\tPRAVIK2.TXT not found",
                                   "error\tLANGINFO.TXT not found",
                                   "information\t2 files out of 27 installed to c:\\qlaret"));
  // The first file fitted; the library was cut off and the old one stays.
  EXPECT_THAT(Installed(), ElementsAre("liblexpool.so", "libquill_user.so"));
  EXPECT_EQ(ReadText(drives.C() + "/qlaret/liblexpool.so"), "the old library");
}

TEST_F(SetupProcessTest, ASourceTheUserMayNotReadFailsToRead) {
  chmod((drives.C() + "/set/qdeck.ini").c_str(), 0);
  // As root the test runs setup as the unprivileged user, whom the mode stops.
  auto r = Run({}, {"--setup", "C:\\SET", "--target", "c:\\qlaret", "--only", "04"}, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "count=3 icon=0\n");
  EXPECT_THAT(Boxes(), ElementsAre("error\tQDECK.HLP not found", "error\tFailed to read QDECK.INI",
                                   "error\tBUYFORM.TXT not found", "error\tSAYINGS.TXT not found",
                                   "error\tPRAVIK1.TXT not found", "error\tPRAVIK2.TXT not found",
                                   "error\tLANGINFO.TXT not found",
                                   "information\t3 files out of 27 installed to c:\\qlaret"));
  EXPECT_THAT(Installed(), ElementsAre("liblexpool.so", "libquill_user.so", "qdeck"));
}

TEST_F(SetupProcessTest, AMenuFolderTheUserMayNotWriteIsUnableToCreateGroup) {
  if (!quill::testing::CanRunUnprivileged() && getuid() == 0) GTEST_SKIP() << "setpriv is missing";
  fs::create_directories(drives.Root() + "/xdg/data");
  chmod((drives.Root() + "/xdg").c_str(), 0755);
  chmod((drives.Root() + "/xdg/data").c_str(), 0555);
  auto r = Run({}, {"--setup", "C:\\SET", "--target", "c:\\qlaret", "--only", "7", "--group", "Quillaret Tools"}, true);
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(Boxes(), ElementsAre("error\tTORVIK.DOC not found", "information\t0 files out of 27 installed to c:\\qlaret",
                                   "information\tUnable to create group."));
  EXPECT_TRUE(fs::is_empty(drives.Root() + "/xdg/data"));
  EXPECT_FALSE(fs::exists(drives.Root() + "/xdg/config"));
}

}  // namespace
}  // namespace quill::setup::testing
