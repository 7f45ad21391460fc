// ReadDefaults over arbitrary bytes as qdeck.ini: long lines, repeated
// sections and keys, numbers of every form. The program lies on a remote
// drive for odd inputs, so the network switch is fuzzed too.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/FuzzCheck.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "platform/resources/StringTable.h"
#include "qdeck/controller/ConnectPeers.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/DefaultsPeers.h"
#include "qdeck/defaults/DefaultsStrings.h"
#include "qdeck/defaults/ReadDefaults.h"
#include "qdeck/messages/Message.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/SharedUI.h"

namespace {

namespace fs = std::filesystem;
using namespace quill;
using namespace quill::qdeck;

// Holds everything the target puts on disk: the two drive folders and drives.ini. It is made once
// in Start and then shared by every input of the process.
std::string g_root;
pid_t g_owner = 0;

// A forked child inherits this exit handler, so the pid test keeps it from deleting the folder
// under its parent. The error_code overload stops a failed removal from throwing during exit.
void RemoveRoot() {
  if (getpid() != g_owner) return;
  std::error_code ec;
  fs::remove_all(g_root, ec);
}

void Start() {
  std::string tmpl = (fs::temp_directory_path() / "qdeck-defaults-fuzz-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so tmpl holds the real folder name only after this call.
  QUILL_FUZZ_CHECK(mkdtemp(tmpl.data()) != nullptr);
  g_root = tmpl;
  g_owner = getpid();
  std::atexit(RemoveRoot);
  fs::create_directories(g_root + "/c/quill");
  fs::create_directories(g_root + "/n/quill");
  // The stream is a temporary that closes at the end of the statement, so the whole table is on
  // disk before ReloadDriveTable runs.
  std::ofstream(g_root + "/drives.ini") << "[drives]\nC = " << g_root << "/c\nN = " << g_root
                                        << "/n\n[types]\nN = remote\n[folders]\nwindows = " << g_root
                                        << "\ntemp = " << g_root << "/n\n";
  setenv("QUILLARET_DRIVES", (g_root + "/drives.ini").c_str(), 1);
  // The process id gives fuzz processes running side by side different suite names.
  setenv("QUILLARET_SUITE", ("qdeck-defaults-fuzz-" + std::to_string(getpid())).c_str(), 1);
  unsetenv(msg::kDialogScriptVariable);
  unsetenv(msg::kDialogLogVariable);
  dosfs::ReloadDriveTable();
  std::vector<resources::StringEntry> entries(DefaultsStringEntries().begin(), DefaultsStringEntries().end());
  resources::SetProgramModule(resources::RegisterStringTable("qdeck-fuzz", entries));
  LoadColumnNames();
  ConnectDefaultsPeers();
  // Every message is answered with OK, so no input waits for a user.
  msg::SetMessageSink([](const msg::Message&) { return msg::TModalResult::OK; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The initializer of a function-local static runs once, on the first input; the comma turns the
  // void call into a value.
  static bool started = (Start(), true);
  (void)started;
  // The first byte picks the drive and still stays in the file: '[' (0x5B, odd) means N:, a line
  // feed (0x0A, even) means C:. Empty input uses C:.
  bool network = size > 0 && (data[0] & 1);
  std::string program = network ? "N:\\QUILL\\QDECK.EXE" : "C:\\QUILL\\QDECK.EXE";
  // Truncating drops the tail of a longer earlier input. The temporary stream closes here, so
  // ReadDefaults finds the complete file.
  std::ofstream(g_root + (network ? "/n" : "/c") + "/quill/QDECK.INI", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  InitDefaultsFileName(program);
  DefaultsPeers peers = Peers();
  // Captures by value because the installed peer outlives this call's local variable; each input
  // installs its own answer.
  peers.IsOnNetworkDrive = [network] { return network; };
  SetDefaultsPeers(std::move(peers));
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({});
  ReadDefaults();
  // What the reader wrote in place stays terminated.
  const TTextSettings* ts = GETTEXTSETTINGS();
  // A zero at index 20 bounds each of these strings to at most 20 characters.
  QUILL_FUZZ_CHECK(ts->TagsToIgnore[20] == 0 && ts->AcceptableLetters[20] == 0 && ts->EndOfSentence[20] == 0);
  QUILL_FUZZ_CHECK_THAT(!network || !DefaultsFileName.ends_with("\\\\qdeck.ini"),
                        "no doubled separator before the personal file's name");
  return 0;
}
