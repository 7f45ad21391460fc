// Checks inside fuzz targets. A failed check prints the target, the input
// being replayed (when the replay program runs it) and the check, then
// aborts, so that libFuzzer keeps the input and ctest shows why.
#pragma once

#include <string>

namespace quill::fuzz {

[[noreturn]] void CheckFailed(const std::string& what, const char* file, int line);

// The input file the replay program is running; empty under libFuzzer.
void SetCurrentInput(std::string path);
const std::string& CurrentInput();

}  // namespace quill::fuzz

// Fails with the condition's own text.
#define QUILL_FUZZ_CHECK(cond) ((cond) ? (void)0 : ::quill::fuzz::CheckFailed(#cond, __FILE__, __LINE__))
// Fails with What, a text saying what should have held.
#define QUILL_FUZZ_CHECK_THAT(cond, what) ((cond) ? (void)0 : ::quill::fuzz::CheckFailed(what, __FILE__, __LINE__))
