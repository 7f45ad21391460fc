// The 32-bit bridge: a table of declared 32-bit functions, the declaration
// that fills it, the dispatcher every declared function is called through,
// the window-handle conversion and the clean-up at exit. It runs over the
// generic thunks of the 16-bit KERNEL (here our stand-in, Thunks.h). The
// 32-bit values of the design are widened to uintptr_t.
#pragma once

#include <cstdint>
#include <vector>

namespace quill::qdeck {

// One declared function. PointerMask and WindowMask have a bit per
// parameter that is a pointer or a window handle: bit 0 the last
// parameter, bit ParamCount - 1 the first.
struct TCall32Entry {
  uintptr_t Module = 0;
  uintptr_t Proc = 0;
  uintptr_t PointerMask = 0;
  uintptr_t WindowMask = 0;
  uintptr_t ParamCount = 0;
};

inline constexpr int kMaxCall32Params = 32;
inline constexpr int kCall32TableStep = 10;

// The bridge's state.
extern bool ThunksReady;
extern bool DeclareFailed;
extern int16_t Call32Count;
extern int16_t Call32Capacity;
// The table; Call32Capacity entries, Call32Count in use.
const TCall32Entry* Call32Table();

// Declares Name of the 32-bit library Module with one letter a parameter,
// first to last ("p" pointer, "i" value, "w" window handle; at most 32).
// Answers the entry's id (0, 1, 2 ...) or, on failure, -(1 + the number of
// letters). The thunks are set up by the first declaration.
int32_t Declare32BitFunction(const char* name, const char* module, const char* params);

// The caller's argument block, used as a stack: it pushes the arguments
// first to last, then the id; the dispatcher removes the id and the
// arguments. A negative id (a failed declaration) asks "Error calling 32 bit
// function, continue?" (caption "Call32", Yes/No): No ends the program with
// exit code 1; Yes removes (-id) words (the id and its arguments) and
// answers 0. An id that no declaration gave asks the same; its arguments
// being unknown, Yes removes only the id.
using Call32Stack = std::vector<uintptr_t>;
uintptr_t Call32BitFunction(Call32Stack& stack);
// The same for a list of arguments.
uintptr_t Call32(int32_t id, std::initializer_list<uintptr_t> args);

// A 16-bit window handle as the 32-bit handle of the same window. Our
// handles are the same on both sides, so a live handle comes back as it
// went in; a value with a high word, a null handle and one that IsWindow
// rejects are left as they are.
void WindowHandleTo32(uintptr_t& arg);

// Rewrites the arguments of one call (first to last) into what CallProc32W
// takes: window handles converted by WindowMask, then the function's
// address, PointerMask and the parameter count appended.
void PrepareCall32Arguments(std::vector<uintptr_t>& block, const TCall32Entry& entry);

// Frees each entry's library, last to first, then the table. In the
// program's exit chain (std::atexit) once InitCall32 has run.
void FreeDeclared32Libraries();

// Unit start-up: the thunk and function addresses forgotten, the table
// empty, FreeDeclared32Libraries in the exit chain.
void InitCall32();

}  // namespace quill::qdeck
