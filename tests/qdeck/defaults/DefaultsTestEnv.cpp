/*
 * Gives each defaults-file case its own folders, drive table and string table, connects the units
 * under test, and turns the recorded dialogs into plain values to compare. SetUp does this in a
 * fixed order: the case number rises first, since the folder names are made from it, then the
 * drive table is written and reloaded, and DOS paths are used after that. The case number and the
 * program path are shared state. The network test looks at the path when it is called, so
 * ProgramAt can move the program after the set-up.
 */
#include "DefaultsTestEnv.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"
#include "platform/dosfs/DosFs.h"
#include "platform/resources/StringTable.h"
#include "qdeck/controller/ConnectPeers.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/DefaultsPeers.h"
#include "qdeck/defaults/DefaultsStrings.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/SortOrders.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/SharedUI.h"
#include "testsupport/Files.h"

namespace quill::qdeck::test {

namespace fs = std::filesystem;

namespace {

std::string g_program;
// Counts calls of SetUp, not tests: a test that calls SetUp again for its next fragment gets a new
// folder and can't see the files of the one before.
int g_case = 0;

std::string CaseRoot() { return lexpool::test::TempDir() + "/case" + std::to_string(g_case); }

// The Controller's string table: the defaults file's names, the sort
// columns and the version.
resources::ModuleHandle TestStrings() {
  // A static local, so the table is registered at the first call and every later SetUp reuses the
  // same handle.
  static resources::ModuleHandle module = [] {
    std::vector<resources::StringEntry> entries(DefaultsStringEntries().begin(), DefaultsStringEntries().end());
    static const char* const kColumns[16] = {"5L", "4L", "3L", "2L", "1L", "Centre", "1R", "2R",
                                             "3R", "4R", "5R", "Context", "Set", "File", "Tag", "Tag Distance"};
    // The place in kColumns is the column's number: Tag Distance is at 15 and gets id 6015, and
    // the read tests expect 15 for it.
    for (uint16_t k = 0; k < 16; ++k) entries.push_back({uint16_t(6000 + k), kColumns[k]});
    entries.push_back({5555, "3.00.00"});
    return resources::RegisterStringTable("qdeck-defaults-test", entries);
  }();
  return module;
}

// The Controller's own units; the network test asks about the program
// path of the case, and the units' messages show in the Controller's
// message dialog, as at start-up.
void ConnectPeers() {
  ConnectDefaultsPeers();
  // Changes one entry in a copy of the connected peers and sets the whole again, so the other
  // units stay connected.
  DefaultsPeers p = Peers();
  p.IsOnNetworkDrive = [] { return IsOnNetworkDrive(g_program); };
  SetDefaultsPeers(std::move(p));
  msg::UseMessageDialogSink();
}

msg::TMsgDlgType TypeOf(msg::DialogKind kind) {
  switch (kind) {
    case msg::DialogKind::Warning: return msg::TMsgDlgType::Warning;
    case msg::DialogKind::Error: return msg::TMsgDlgType::Error;
    case msg::DialogKind::Information: return msg::TMsgDlgType::Information;
    case msg::DialogKind::Confirmation: return msg::TMsgDlgType::Confirmation;
    // These two kinds have no message type. They leave the switch and fail the test without
    // stopping it; the return below just supplies a value.
    case msg::DialogKind::List:
    case msg::DialogKind::Open: break;
  }
  ADD_FAILURE() << "the defaults file showed a dialog that is no message";
  return msg::TMsgDlgType::Information;
}

}  // namespace

std::vector<Shown> Messages() {
  std::vector<Shown> out;
  for (const msg::DialogRecord& r : msg::RecordedDialogs())
    out.push_back({TypeOf(r.kind), r.text, r.buttons, r.help_context});
  return out;
}
std::vector<std::string> MessageTexts() {
  std::vector<std::string> out;
  for (auto& m : Messages()) out.push_back(m.text);
  return out;
}

std::string DriveC() { return CaseRoot() + "/c"; }
std::string DriveN() { return CaseRoot() + "/n"; }

// rel is joined to the Linux folder as it stands, so its folders are parted by forward slashes, as
// in quill/QDECK.INI. Missing folders are made and an older file is replaced.
void WriteC(const std::string& rel, const std::string& bytes) {
  fs::path p = fs::path(DriveC()) / rel;
  fs::create_directories(p.parent_path());
  // Binary mode keeps CR LF as given, and the unnamed stream closes at the end of the statement,
  // so a read straight after sees all the bytes.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadC(const std::string& rel) { return quill::testing::ReadText(fs::path(DriveC()) / rel); }

bool ExistsC(const std::string& rel) { return fs::exists(fs::path(DriveC()) / rel); }

void ProgramAt(const std::string& dos_path) {
  g_program = dos_path;
  InitDefaultsFileName(dos_path);
}

void DefaultsTest::SetUp() {
  lexpool::test::FreshStore();
  // Must come before the first DriveC or DriveN, or the case would write into the folders of the
  // last one.
  ++g_case;
  fs::create_directories(DriveC() + "/quill");
  fs::create_directories(DriveN() + "/quill");
  fs::create_directories(DriveN() + "/tmp");
  std::string table = CaseRoot() + "/drives.ini";
  std::ofstream(table) << "[drives]\nC = " << DriveC() << "\nN = " << DriveN() << "\n[types]\nN = remote\n"
                       << "[folders]\nwindows = " << lexpool::test::WindowsDir() << "\ntemp = " << DriveN()
                       << "/tmp\n";
  ::setenv("QUILLARET_DRIVES", table.c_str(), 1);
  dosfs::ReloadDriveTable();
  dosfs::SetCurrentFolder("C:\\");

  // Set again for every case, because one test takes the module away and relies on SetUp to bring
  // it back.
  resources::SetProgramModule(TestStrings());
  FreeColumnNames();
  LoadColumnNames();
  ConnectPeers();
  ::unsetenv(msg::kDialogScriptVariable);
  ::unsetenv(msg::kDialogLogVariable);
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({});

  ProgramAt("C:\\QUILL\\QDECK.EXE");
  // Plain globals that a read can change: a network case leaves AB in ProhibitedDrives, and a
  // later local case expects it empty.
  ProhibitedDrives.clear();
  LimitedDirectory.clear();
  AutomatedMode = false;
  ShowHelpAutomatically = true;
  DefaultColoursCopy = TDefaultColours{};
  WorkingColours.fill(0);
  InitColourPalette();

  // The sort orders as the Controller starts them, with the suite's langinfo.txt.
  InitCharTables();
  InitSpecialSort();
  // A program run as the unprivileged user reads the suite's files from its copy.
  const char* suite_copy = std::getenv("QUILL_TEST_SUITE_COPY");
  fs::path langinfo = suite_copy ? fs::path(suite_copy) / "langinfo.txt" : fs::path(QUILL_SUITE_LANGINFO);
  // Needs the quill folder made above.
  fs::copy_file(langinfo, DriveC() + "/quill/langinfo.txt", fs::copy_options::overwrite_existing);
  LangInfoPath = "C:\\QUILL\\langinfo.txt";
}

// Keeps sections and lines in the order given and checks nothing, so repeated or malformed keys
// reach the reader. {"FONT", {"a=1"}} gives "[FONT]\r\na=1\r\n".
std::string Ini(const std::vector<std::pair<std::string, std::vector<std::string>>>& sections) {
  std::string out;
  for (auto& [name, lines] : sections) {
    out += "[" + name + "]\r\n";
    for (auto& l : lines) out += l + "\r\n";
  }
  return out;
}

}  // namespace quill::qdeck::test
