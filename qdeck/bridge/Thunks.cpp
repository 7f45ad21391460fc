#include "qdeck/bridge/Thunks.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/sysinfo/SysInfo.h"

namespace quill::qdeck::bridge {

namespace {

// At least 32, so the bridge accepts it as a module handle; the 2 given for other names reads as
// an error.
constexpr uint16_t kKernel16 = 33;

uint32_t g_last_error = 0;
uint16_t g_capture = 0;
int g_memory_status_calls = 0;

// Serves every export without a behaviour of its own. The caller sees a result of 0 and finds the
// reason through GetLastError.
uintptr_t NotImplemented(const uintptr_t*, uint32_t) {
  g_last_error = kErrorCallNotImplemented;
  return 0;
}

// Reading the error does not clear it.
uintptr_t GetLastErrorProc(const uintptr_t*, uint32_t) { return g_last_error; }

// The MEMORYSTATUS record: eight 32-bit fields, dwAvailPhys at offset 12.
uintptr_t GlobalMemoryStatusProc(const uintptr_t* args, uint32_t count) {
  // Counted before the arguments are checked, so a refused call counts too.
  ++g_memory_status_calls;
  if (count != 1 || args[0] == 0) return 0;
  const uint32_t avail = sysinfo::FreeMemoryBytes32();
  // Index 3 is byte offset 12, the available memory; the total at index 2 gets the same figure.
  // All 32 bytes are written, so whatever dwLength held becomes 32.
  const uint32_t fields[8] = {32, 0, avail, avail, 0, 0, 0x7FFE0000u, 0x7FFE0000u};
  std::memcpy(reinterpret_cast<void*>(args[0]), fields, sizeof fields);
  return 0;
}

uintptr_t GetCaptureProc(const uintptr_t*, uint32_t) { return GetCapture16(); }

struct Export {
  const char* name;
  Proc32 proc;
};

struct Library {
  const char* name;
  std::vector<Export> exports;
};

// The names as the libraries export them (never destroyed, as the state below).
const std::vector<Library>& Libraries() {
  // Allocated and kept, so the Library pointers stored in State::modules stay valid through the
  // exit chain.
  static const std::vector<Library>* libraries = new std::vector<Library>{
      {"kernel32",
       {{"SetEnvironmentVariableA", NotImplemented}, {"GetEnvironmentVariableA", NotImplemented},
        {"GetDriveTypeA", NotImplemented},           {"GetFileSize", NotImplemented},
        {"CopyFileA", NotImplemented},               {"GetLogicalDriveStringsA", NotImplemented},
        {"GlobalMemoryStatus", GlobalMemoryStatusProc}, {"GetTempPathA", NotImplemented},
        {"SearchPathA", NotImplemented},             {"GetFullPathNameA", NotImplemented},
        {"FindFirstFileA", NotImplemented},          {"FindNextFileA", NotImplemented},
        {"FindClose", NotImplemented},               {"FileTimeToSystemTime", NotImplemented},
        {"FileTimeToLocalFileTime", NotImplemented}, {"SystemTimeToFileTime", NotImplemented},
        {"LocalFileTimeToFileTime", NotImplemented}, {"GetCurrentDirectoryA", NotImplemented},
        {"SetCurrentDirectoryA", NotImplemented},    {"CreateFileA", NotImplemented},
        {"MoveFileA", NotImplemented},               {"GetLastError", GetLastErrorProc},
        {"CreateDirectoryA", NotImplemented},        {"RemoveDirectoryA", NotImplemented},
        {"SetFileAttributesA", NotImplemented},      {"GetFileAttributesA", NotImplemented},
        {"DeleteFileA", NotImplemented},             {"SetFilePointer", NotImplemented},
        {"SetFileTime", NotImplemented},             {"GetFileTime", NotImplemented},
        {"ReadFile", NotImplemented},                {"WriteFile", NotImplemented},
        {"FlushFileBuffers", NotImplemented},        {"GetCurrentThread", NotImplemented},
        {"GetCurrentProcess", NotImplemented},       {"GetCurrentProcessId", NotImplemented},
        {"CreateProcessA", NotImplemented},          {"WaitForSingleObject", NotImplemented},
        {"CloseHandle", NotImplemented},             {"GetExitCodeProcess", NotImplemented},
        {"GetShortPathNameA", NotImplemented}}},
      {"user32",
       {{"GetDC", NotImplemented},
        {"ReleaseDC", NotImplemented},
        {"CallNextHookEx", NotImplemented},
        {"UnhookWindowsHookEx", NotImplemented},
        {"SetWindowsHookExA", NotImplemented},
        {"GetCapture", GetCaptureProc}}},
      {"gdi32",
       {{"_PolyBezier@12", NotImplemented},
        {"CreatePen", NotImplemented},
        {"SelectObject", NotImplemented},
        {"DeleteObject", NotImplemented}}},
      {"shell32", {{"FindExecutableA", NotImplemented}, {"ShellExecuteA", NotImplemented}}},
      {"comdlg32", {{"GetOpenFileNameA", NotImplemented}}},
  };
  return *libraries;
}

struct State {
  std::set<std::string> removed_exports;  // "library/name"
  std::set<std::string> removed_thunks;
  std::map<std::string, int> loads, frees;
  // Live handles alone: a load adds one and a free erases it, so a stale handle resolves to
  // nothing.
  std::map<uint32_t, const Library*> modules;
  std::vector<uint32_t> freed;
  uint32_t next_module = 0x10000000;
};

// Never destroyed: the bridge frees its libraries in the exit chain, after
// function-local statics may be gone.
State& S() {
  static State* state = new State;
  return *state;
}

// Changes A to Z alone, whatever the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "Kernel32", "KERNEL32.DLL" and "kernel32" name the same library.
const Library* FindLibrary(std::string_view name) {
  std::string lower = Lower(name);
  // The size test keeps a bare ".dll" from being cut down to an empty name.
  if (lower.size() > 4 && lower.ends_with(".dll")) lower.resize(lower.size() - 4);
  for (const Library& lib : Libraries())
    if (lower == lib.name) return &lib;
  return nullptr;
}

// The key uses the table's lower-case library name, the same form RemoveExport stores, so
// "Kernel32" and "kernel32" meet.
bool Removed(const Library& lib, std::string_view name) {
  return S().removed_exports.count(std::string(lib.name) + "/" + std::string(name)) != 0;
}

// --- the thunks ---------------------------------------------------------------

uint32_t LoadLibraryEx32W(const char* name, uint32_t, uint32_t) {
  const Library* lib = name ? FindLibrary(name) : nullptr;
  if (!lib) return 0;
  // Loading the same library twice gives two handles, and each needs its own free.
  ++S().loads[lib->name];
  const uint32_t module = S().next_module;
  S().next_module += 0x1000;
  // The 32-bit number wraps to 0 after 983,040 loads; 0 means failure to the callers, so numbering
  // starts over.
  if (S().next_module == 0) S().next_module = 0x10000000;
  S().modules[module] = lib;
  return module;
}

// Matches the exported spelling exactly. A miss or a name taken away answers 0, which sends the
// bridge's look-up on to its next form of the name.
uintptr_t GetProcAddress32W(uint32_t module, const char* name) {
  auto it = S().modules.find(module);
  if (it == S().modules.end() || !name) return 0;
  for (const Export& e : it->second->exports)
    if (std::strcmp(e.name, name) == 0 && !Removed(*it->second, e.name)) return reinterpret_cast<uintptr_t>(e.proc);
  return 0;
}

// An unknown or already freed handle answers 0 and leaves the counts alone.
int FreeLibrary32W(uint32_t module) {
  auto it = S().modules.find(module);
  if (it == S().modules.end()) return 0;
  ++S().frees[it->second->name];
  S().freed.push_back(module);
  S().modules.erase(it);
  return 1;
}

// Pointers are flat addresses already: the mask changes nothing here.
uintptr_t CallProc32W(const uintptr_t* block, uint32_t words) {
  if (!block || words < 3) return 0;
  // The trailer is the last three words. For two arguments the block has 5 words: address at index
  // 2, mask at 3, count at 4, and the count must equal 5 - 3. A block that disagrees is not
  // called. The arguments sit at the front, so the block itself can be passed on.
  const uintptr_t count = block[words - 1];
  const uintptr_t proc = block[words - 3];
  if (count != words - 3 || proc == 0) return 0;
  return reinterpret_cast<Proc32>(proc)(block, static_cast<uint32_t>(count));
}

}  // namespace

// Unlike FindLibrary this takes no ".dll" ending.
uint16_t LoadLibrary16(const char* name) { return name && Lower(name) == "kernel" ? kKernel16 : 2; }

void* GetProcAddress16(uint16_t module, const char* name) {
  // A removed thunk looks the same as one KERNEL lacks, which makes the bridge's set-up fail.
  if (module != kKernel16 || !name || S().removed_thunks.count(name)) return nullptr;
  if (!std::strcmp(name, "CALLPROC32W")) return reinterpret_cast<void*>(&CallProc32W);
  if (!std::strcmp(name, "FREELIBRARY32W")) return reinterpret_cast<void*>(&FreeLibrary32W);
  if (!std::strcmp(name, "LOADLIBRARYEX32W")) return reinterpret_cast<void*>(&LoadLibraryEx32W);
  if (!std::strcmp(name, "GETPROCADDRESS32W")) return reinterpret_cast<void*>(&GetProcAddress32W);
  return nullptr;
}

void FreeLibrary16(uint16_t) {}

// The previous owner is answered so that the bridge can restore it after borrowing the capture.
uint16_t SetCapture16(uint16_t hwnd) {
  const uint16_t previous = g_capture;
  g_capture = hwnd;
  return previous;
}

void ReleaseCapture16() { g_capture = 0; }
uint16_t GetCapture16() { return g_capture; }

// The library name may be in any case or with ".dll"; the export name must be spelled as in the
// table. An unknown library is ignored.
void RemoveExport(std::string_view library, std::string_view name) {
  const Library* lib = FindLibrary(library);
  if (lib) S().removed_exports.insert(std::string(lib->name) + "/" + std::string(name));
}

void RemoveThunk(std::string_view name) { S().removed_thunks.insert(std::string(name)); }

int LibraryLoads(std::string_view library) {
  const Library* lib = FindLibrary(library);
  // Counts are kept under the table's name, so all spellings of a library share one.
  return lib ? S().loads[lib->name] : 0;
}

int LibraryFrees(std::string_view library) {
  const Library* lib = FindLibrary(library);
  return lib ? S().frees[lib->name] : 0;
}

int LoadedModules() { return static_cast<int>(S().modules.size()); }
std::vector<uint32_t> FreedModules() { return S().freed; }
int MemoryStatusCalls() { return g_memory_status_calls; }

std::vector<std::string> Exports(std::string_view library) {
  std::vector<std::string> out;
  if (const Library* lib = FindLibrary(library))
    for (const Export& e : lib->exports)
      if (!Removed(*lib, e.name)) out.emplace_back(e.name);
  return out;
}

void ResetStandIn() {
  // next_module is left alone, so a handle from before the reset cannot come to mean a newly
  // loaded library. Such a handle is unknown from here on, and freeing it answers 0.
  State& s = S();
  s.removed_exports.clear();
  s.removed_thunks.clear();
  s.loads.clear();
  s.frees.clear();
  s.modules.clear();
  s.freed.clear();
  g_last_error = 0;
  g_memory_status_calls = 0;
  g_capture = 0;
}

}  // namespace quill::qdeck::bridge
