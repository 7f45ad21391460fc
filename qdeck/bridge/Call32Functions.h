// The 32-bit functions the suite may want, declared at start-up through the
// bridge, and whether the bridge works (Call32Available). Of these the
// Controller calls GlobalMemoryStatus, for the free memory it reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quill::qdeck {

struct TDeclared32 {
  const char* Name;
  const char* Module;
  const char* Params;
};

// The 53 declarations, in the order they are made.
std::span<const TDeclared32> Declared32Functions();
// The id each declaration answered, by its place in that list; 0 before.
int32_t Declared32Id(std::size_t index);
// The id of a declared function by name, 0 when it is none of them.
int32_t Declared32IdOf(const char* name);

// True once InitCall32Functions found a 32-bit capable system and every
// declaration succeeded.
extern bool Call32Available;

// Makes the 53 declarations in their order.
void Declare32BitFunctions();

// Unit start-up: on a 32-bit capable system (GetWindowsVersionCode answers
// 395) the declarations are made and Call32Available tells whether all of
// them succeeded; otherwise nothing is declared and it is false. Win32Capable
// and Win32CapableCopy then take its value.
void InitCall32Functions();

// The Win32 MEMORYSTATUS record, 32 bytes.
#pragma pack(push, 1)
struct TMemoryStatus {
  uint32_t dwLength;
  uint32_t dwMemoryLoad;
  uint32_t dwTotalPhys;
  uint32_t dwAvailPhys;
  uint32_t dwTotalPageFile;
  uint32_t dwAvailPageFile;
  uint32_t dwTotalVirtual;
  uint32_t dwAvailVirtual;
};
#pragma pack(pop)
static_assert(sizeof(TMemoryStatus) == 32);
static_assert(offsetof(TMemoryStatus, dwAvailPhys) == 12);

// GlobalMemoryStatus through the dispatcher; the caller sets dwLength to 32.
void GlobalMemoryStatus32(TMemoryStatus& status);

}  // namespace quill::qdeck
