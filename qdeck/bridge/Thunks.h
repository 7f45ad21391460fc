// Our stand-in for what the 32-bit bridge calls on: the 16-bit KERNEL with
// its four generic thunks, the window capture of the 16-bit USER, and the
// five 32-bit system libraries (kernel32, user32, gdi32, shell32,
// comdlg32) with the functions the Controller declares.
//
// Every declared name resolves under the bridge's look-up order: most by
// their own name, the ANSI ones only with "A" appended, PolyBezier only
// under its decorated name. GlobalMemoryStatus fills the 32-byte memory
// record from the platform's free memory; GetLastError answers the last
// error; every other function answers 0 and sets the last error to 120
// (not implemented). Values are 32-bit values widened to uintptr_t.
//
// Tests can take names and entry points away and count each library's
// loads and frees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::qdeck::bridge {

// A 32-bit function as the stand-in libraries hold it: its arguments, first
// to last.
using Proc32 = uintptr_t (*)(const uintptr_t* args, uint32_t count);

// The generic thunks, as the 16-bit KERNEL exports them.
using LoadLibraryEx32WProc = uint32_t (*)(const char* name, uint32_t file, uint32_t flags);
using GetProcAddress32WProc = uintptr_t (*)(uint32_t module, const char* name);
using FreeLibrary32WProc = int (*)(uint32_t module);
// The arguments first to last, then the function's address, the pointer
// mask and the parameter count; answers the function's result.
using CallProc32WProc = uintptr_t (*)(const uintptr_t* block, uint32_t words);

// --- the 16-bit side ----------------------------------------------------------
// LoadLibrary of a 16-bit module: "KERNEL" (any case) gives a handle of 32
// or more; any other name 2 (file not found).
uint16_t LoadLibrary16(const char* name);
// The address of an export of the 16-bit KERNEL ("CALLPROC32W",
// "FREELIBRARY32W", "LOADLIBRARYEX32W", "GETPROCADDRESS32W"), null when it
// lacks it.
void* GetProcAddress16(uint16_t module, const char* name);
void FreeLibrary16(uint16_t module);
// The mouse capture of the 16-bit USER: the window that has it, 0 for none.
uint16_t SetCapture16(uint16_t hwnd);  // answers the window that had it
void ReleaseCapture16();
uint16_t GetCapture16();

// --- test controls ---------------------------------------------------------------
// Takes a name away from a library (the name as exported, "A" form or
// decorated form included) or an entry point from the 16-bit KERNEL.
void RemoveExport(std::string_view library, std::string_view name);
void RemoveThunk(std::string_view name);
// Loads (LoadLibraryEx32W) and frees (FreeLibrary32W) of a library so far,
// and the modules loaded now.
int LibraryLoads(std::string_view library);
int LibraryFrees(std::string_view library);
int LoadedModules();
// The modules freed so far, in order (handles grow with each load).
std::vector<uint32_t> FreedModules();
// The calls of GlobalMemoryStatus so far.
int MemoryStatusCalls();
// The names a library exports now.
std::vector<std::string> Exports(std::string_view library);
// Every name and entry point back, the counts and the last error to 0.
void ResetStandIn();

inline constexpr uint32_t kErrorCallNotImplemented = 120;

}  // namespace quill::qdeck::bridge
