#include "testsupport/SettingsTestEnv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "lexpool.h"
#include "testsupport/TempFolder.h"

namespace quill::lexpool::test {

namespace {

struct Env {
  std::string temp;
  std::string windows;
  pid_t owner = ::getpid();

  Env() {
    temp = quill::testing::MakeTempFolder("lexpool-settings", 0700);
    windows = temp + "/windows";
    ::mkdir(windows.c_str(), 0700);
    NewSuite();
    WriteDriveTable();
  }

  void NewSuite() {
    static int n = 0;
    std::string suite = "lexpool-settings-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
    ::setenv("QUILLARET_SUITE", suite.c_str(), 1);
  }

  // Drive C: is the temporary folder, its windows folder the Windows folder.
  void WriteDriveTable() {
    std::string table = temp + "/drives.ini";
    std::ofstream out(table);
    out << "[drives]\nC = " << temp << "\n[folders]\nwindows = " << windows << "\n";
    ::setenv("QUILLARET_DRIVES", table.c_str(), 1);
  }

  ~Env() {
    if (::getpid() != owner) return;  // a forked child leaves the folder to its parent
    quill::testing::RemoveTree(temp);
  }
};

// Set up before main, so before any export is called.
Env& TheEnv() {
  static Env env;
  return env;
}
[[maybe_unused]] const bool g_ready = (TheEnv(), true);

}  // namespace

const std::string& TempDir() { return TheEnv().temp; }
const std::string& WindowsDir() { return TheEnv().windows; }
std::string DosPathInTemp(const std::string& name) { return "C:\\" + name; }
std::string LinuxPathInTemp(const std::string& name) { return TheEnv().temp + "/" + name; }

void FreshStore() {
  lexpool_detach();
  TheEnv().NewSuite();
}

}  // namespace quill::lexpool::test
