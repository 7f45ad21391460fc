/*
 * Holds the list of 32-bit functions to declare and the id the bridge gave for each, side by side
 * under the same index. InitCall32Functions runs the declarations on a capable system and
 * publishes the outcome in Call32Available and the two Win32 flags. A wrapper such as
 * GlobalMemoryStatus32 finds its id by name and calls through the bridge's dispatcher.
 */
#include "qdeck/bridge/Call32Functions.h"

#include <array>
#include <cstring>

#include "base/Genutils.h"
#include "qdeck/bridge/Call32.h"

namespace quill::qdeck {

bool Call32Available = false;

namespace {

// Names are written without "A" or decoration, which the bridge's look-up adds when the plain name
// is not exported. The letters fix how many words the dispatcher takes off the stack, so they must
// match the arguments a caller passes.
constexpr TDeclared32 kFunctions[] = {
    {"SetEnvironmentVariable", "kernel32", "pp"},
    {"GetEnvironmentVariable", "kernel32", "ppi"},
    {"GetDriveType", "kernel32", "p"},
    {"GetFileSize", "kernel32", "ip"},
    {"CopyFile", "kernel32", "ppi"},
    {"GetLogicalDriveStrings", "kernel32", "ip"},
    {"GlobalMemoryStatus", "kernel32", "p"},
    {"GetTempPath", "kernel32", "ip"},
    {"SearchPath", "kernel32", "pppipp"},
    {"GetFullPathName", "kernel32", "pipp"},
    {"FindExecutable", "shell32", "ppp"},
    {"FindFirstFile", "kernel32", "pp"},
    {"FindNextFile", "kernel32", "ip"},
    {"FindClose", "kernel32", "i"},
    {"FileTimeToSystemTime", "kernel32", "pp"},
    {"FileTimeToLocalFileTime", "kernel32", "pp"},
    {"SystemTimeToFileTime", "kernel32", "pp"},
    {"LocalFileTimeToFileTime", "kernel32", "pp"},
    {"GetCurrentDirectory", "kernel32", "ip"},
    {"SetCurrentDirectory", "kernel32", "p"},
    {"CreateFile", "kernel32", "piipiii"},
    {"MoveFile", "kernel32", "pp"},
    {"GetLastError", "kernel32", ""},
    {"CreateDirectory", "kernel32", "pp"},
    {"RemoveDirectory", "kernel32", "p"},
    {"SetFileAttributes", "kernel32", "pi"},
    {"GetFileAttributes", "kernel32", "p"},
    {"DeleteFile", "kernel32", "p"},
    {"SetFilePointer", "kernel32", "iipi"},
    {"SetFileTime", "kernel32", "ippp"},
    {"GetFileTime", "kernel32", "ippp"},
    {"ReadFile", "kernel32", "ipipp"},
    {"WriteFile", "kernel32", "ipipp"},
    {"FlushFileBuffers", "kernel32", "i"},
    {"GetCurrentThread", "kernel32", "i"},
    {"GetCurrentProcess", "kernel32", "i"},
    {"GetCurrentProcessId", "kernel32", "i"},
    {"ShellExecute", "shell32", "wppppi"},
    {"CreateProcess", "kernel32", "ppppiipppp"},
    {"WaitForSingleObject", "kernel32", "ii"},
    {"CloseHandle", "kernel32", "i"},
    {"GetDC", "user32", "w"},
    {"ReleaseDC", "user32", "wi"},
    {"PolyBezier", "gdi32", "ipi"},
    {"CreatePen", "gdi32", "iii"},
    {"SelectObject", "gdi32", "ii"},
    {"DeleteObject", "gdi32", "i"},
    {"GetExitCodeProcess", "kernel32", "ip"},
    {"GetShortPathName", "Kernel32", "ppi"},
    {"CallNextHookEx", "user32", "iiii"},
    {"UnhookWindowsHookEx", "user32", "i"},
    {"SetWindowsHookEx", "user32", "ipii"},
    {"GetOpenFileName", "comdlg32", "p"},
};
// A changed list has to change this number as well.
static_assert(std::size(kFunctions) == 53);

std::array<int32_t, std::size(kFunctions)> g_ids{};

}  // namespace

std::span<const TDeclared32> Declared32Functions() { return kFunctions; }

int32_t Declared32Id(std::size_t index) { return index < g_ids.size() ? g_ids[index] : 0; }

// Compares the name as spelled in the list, case included.
int32_t Declared32IdOf(const char* name) {
  for (std::size_t i = 0; i < std::size(kFunctions); ++i)
    if (name && std::strcmp(kFunctions[i].Name, name) == 0) return g_ids[i];
  return 0;
}

// Ids equal the list index just as long as the bridge's table was empty and nothing failed. If
// GetDriveType at index 2 failed, its id would be -2 and GetFileSize at index 3 would get id 2,
// which is why ids are stored.
void Declare32BitFunctions() {
  for (std::size_t i = 0; i < std::size(kFunctions); ++i)
    g_ids[i] = Declare32BitFunction(kFunctions[i].Name, kFunctions[i].Module, kFunctions[i].Params);
}

void InitCall32Functions() {
  g_ids.fill(0);
  if (GetWindowsVersionCode() == 395) {
    Declare32BitFunctions();
    // DeclareFailed is sticky, so a failure before this batch counts too.
    Call32Available = !DeclareFailed;
  } else {
    Call32Available = false;
  }
  // The bridge's own finding replaces what the version alone said.
  Win32Capable = Call32Available;
  Win32CapableCopy = Call32Available;
}

// The record's address travels as one argument word. With an id the bridge refuses, the user is
// asked whether to go on and the record stays untouched.
void GlobalMemoryStatus32(TMemoryStatus& status) {
  Call32(Declared32IdOf("GlobalMemoryStatus"), {reinterpret_cast<uintptr_t>(&status)});
}

}  // namespace quill::qdeck
