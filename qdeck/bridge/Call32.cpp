/*
 * Keeps a table of 32-bit functions and calls them through the generic thunks of the 16-bit
 * KERNEL. A declaration loads the library, resolves the address, packs the parameter letters into
 * two masks and answers the table index as the id. A call takes that id off the caller's stack,
 * copies the arguments, converts window handles, appends the trailer and hands the block to the
 * CallProc32W thunk. InitCall32 resets the state all of this shares; the first declaration after
 * it fetches the thunks, and the clean-up gives the loaded libraries back.
 */
#include "qdeck/bridge/Call32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/user/Messages.h"
#include "qdeck/bridge/Thunks.h"
#include "qdeck/messages/Message.h"

namespace quill::qdeck {

bool ThunksReady = false;
// Sticky: a later success does not clear it, so one test after a batch of declarations covers the
// whole batch.
bool DeclareFailed = false;
int16_t Call32Count = 0;
int16_t Call32Capacity = 0;

namespace {

bridge::CallProc32WProc g_call_proc = nullptr;
bridge::FreeLibrary32WProc g_free_library = nullptr;
bridge::LoadLibraryEx32WProc g_load_library = nullptr;
bridge::GetProcAddress32WProc g_get_proc = nullptr;
uintptr_t g_get_last_error = 0;
uintptr_t g_get_capture = 0;
std::vector<TCall32Entry> g_table;
bool g_exit_installed = false;

template <typename T>
T Thunk(uint16_t kernel, const char* name) {
  return reinterpret_cast<T>(bridge::GetProcAddress16(kernel, name));
}

// Fetches the four thunks by name, then tries three of them by loading kernel32, resolving one
// address in it and freeing it. If anything is missing ThunksReady stays false and the next
// declaration runs this again.
bool SetUpThunks() {
  const uint16_t kernel = bridge::LoadLibrary16("KERNEL");
  // LoadLibrary of 16-bit Windows answers an error code, not a handle, below 32.
  if (kernel < 32) return false;
  g_call_proc = Thunk<bridge::CallProc32WProc>(kernel, "CALLPROC32W");
  g_free_library = Thunk<bridge::FreeLibrary32WProc>(kernel, "FREELIBRARY32W");
  g_load_library = Thunk<bridge::LoadLibraryEx32WProc>(kernel, "LOADLIBRARYEX32W");
  g_get_proc = Thunk<bridge::GetProcAddress32WProc>(kernel, "GETPROCADDRESS32W");
  bridge::FreeLibrary16(kernel);
  if (g_free_library && g_load_library && g_get_proc) {
    if (uint32_t k32 = g_load_library("kernel32", 0, 0)) {
      g_get_last_error = g_get_proc(k32, "GetLastError");
      g_free_library(k32);
    }
  }
  ThunksReady = g_call_proc && g_free_library && g_load_library && g_get_proc && g_get_last_error;
  return ThunksReady;
}

// Call32Capacity goes 0, 10, 20 and so on. It is raised after the resize has succeeded, so on
// bad_alloc the old table and the old number still agree.
bool GrowTable() {
  try {
    g_table.resize(static_cast<std::size_t>(Call32Capacity) + kCall32TableStep);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Call32Capacity = static_cast<int16_t>(Call32Capacity + kCall32TableStep);
  return true;
}

// Tries the plain name, the stdcall decoration and the ANSI form; the first hit wins. PolyBezier
// with three parameters becomes "_PolyBezier@12", four bytes a parameter, and GetDriveType is
// found as "GetDriveTypeA". A name too long for a form skips that form.
uintptr_t LookUp(uint32_t module, const char* name, std::size_t param_count) {
  if (uintptr_t proc = g_get_proc(module, name)) return proc;
  const std::size_t length = std::strlen(name);
  if (length < 122) {
    const std::string decorated = "_" + std::string(name) + "@" + std::to_string(4 * param_count);
    if (uintptr_t proc = g_get_proc(module, decorated.c_str())) return proc;
  }
  if (length < 126) {
    const std::string ansi = std::string(name) + "A";
    if (uintptr_t proc = g_get_proc(module, ansi.c_str())) return proc;
  }
  return 0;
}

// Yes: go on with 0 for the call; No ends the program.
void AskToContinue() {
  msg::Message m;
  m.Type = msg::TMsgDlgType::Confirmation;
  m.Text = "Error calling 32 bit function, continue?";
  m.Caption = "Call32";
  m.Buttons = msg::mbYes | msg::mbNo;
  m.HelpContext = 0;
  if (msg::ShowMessage(m) == msg::TModalResult::No) std::exit(1);
}

// Clamped to what is there, since an id may ask for more words than the caller pushed.
void Pop(Call32Stack& stack, std::size_t words) {
  stack.resize(stack.size() - std::min(words, stack.size()));
}

}  // namespace

const TCall32Entry* Call32Table() { return g_table.empty() ? nullptr : g_table.data(); }

int32_t Declare32BitFunction(const char* name, const char* module, const char* params) {
  const bool was_failed = DeclareFailed;
  // Failure is assumed first. The success path at the end puts the old value back, so every early
  // return leaves the flag true and an earlier failure is not wiped out.
  DeclareFailed = true;
  const std::size_t letters = params ? std::strlen(params) : 0;
  // The failure id carries the number of arguments: "pp" gives -3, from which the dispatcher later
  // works out that two words must go.
  const int32_t failed = letters > 0x7FFFFFF0u ? INT32_MIN : -(1 + static_cast<int32_t>(letters));
  if (!name || !module || !params) return failed;
  if (!ThunksReady && !SetUpThunks()) return failed;
  // The last capacity is 32760; ten more would not fit int16_t.
  if (Call32Count == Call32Capacity && (Call32Capacity > INT16_MAX - kCall32TableStep || !GrowTable())) return failed;
  if (letters > kMaxCall32Params) return failed;
  uintptr_t pointer_mask = 0, window_mask = 0;
  for (std::size_t i = 0; i < letters; ++i) {
    // Shifting before each letter leaves the last parameter in bit 0: "wi" ends with a window mask
    // of binary 10.
    pointer_mask <<= 1;
    window_mask <<= 1;
    switch (params[i]) {
      case 'p': pointer_mask |= 1; break;
      case 'i': break;
      case 'w': window_mask |= 1; break;
      default: return failed;
    }
  }
  // Every declaration that succeeds keeps a load of its own, even of a library already in the
  // table; the clean-up matches it with one free per entry.
  const uint32_t handle = g_load_library(module, 0, 0);
  if (handle == 0) return failed;
  const uintptr_t proc = LookUp(handle, name, letters);
  if (proc == 0) {
    g_free_library(handle);
    return failed;
  }
  g_table[static_cast<std::size_t>(Call32Count)] = {handle, proc, pointer_mask, window_mask, letters};
  const int32_t id = Call32Count;
  ++Call32Count;
  DeclareFailed = was_failed;
  return id;
}

uintptr_t Call32BitFunction(Call32Stack& stack) {
  if (stack.empty()) return 0;
  // Call32 pushes the id sign-extended, so narrowing it here keeps a failed id negative.
  const int32_t id = static_cast<int32_t>(static_cast<intptr_t>(stack.back()));
  stack.pop_back();
  if (id < 0) {
    AskToContinue();
    Pop(stack, static_cast<std::size_t>(-(static_cast<int64_t>(id))) - 1);  // the id is gone already
    return 0;
  }
  // An id that no declaration gave: its arguments are unknown, so only the
  // id goes.
  if (id >= Call32Count || !ThunksReady) {
    AskToContinue();
    return 0;
  }
  const TCall32Entry& entry = g_table[static_cast<std::size_t>(id)];
  const std::size_t n = std::min<std::size_t>(entry.ParamCount, stack.size());
  // Copied before the pop, in first-to-last order, because the block still has to grow by the
  // trailer.
  std::vector<uintptr_t> block(stack.end() - static_cast<std::ptrdiff_t>(n), stack.end());
  Pop(stack, n);
  // Too few arguments: those present have been removed, and the function is not called.
  if (n != entry.ParamCount) return 0;
  PrepareCall32Arguments(block, entry);
  return g_call_proc(block.data(), static_cast<uint32_t>(block.size()));
}

uintptr_t Call32(int32_t id, std::initializer_list<uintptr_t> args) {
  Call32Stack stack(args);
  stack.push_back(static_cast<uintptr_t>(static_cast<intptr_t>(id)));
  return Call32BitFunction(stack);
}

void WindowHandleTo32(uintptr_t& arg) {
  if (arg == 0 || (arg >> 16) != 0) return;
  const auto hwnd = static_cast<uint16_t>(arg);
  if (!user::IsWindow(hwnd) || !ThunksReady) return;
  // Looked up at the first live handle and kept until InitCall32 clears it.
  if (g_get_capture == 0) {
    if (uint32_t user32 = g_load_library("user32", 0, 0)) {
      g_get_capture = g_get_proc(user32, "GetCapture");
      g_free_library(user32);
    }
    if (g_get_capture == 0) return;
  }
  // The window takes the mouse capture for one 32-bit GetCapture, then the
  // capture goes back to where it was.
  const uint16_t previous = bridge::SetCapture16(hwnd);
  // The trailer of a function without parameters: address, pointer mask 0, count 0.
  const uintptr_t block[3] = {g_get_capture, 0, 0};
  const uintptr_t answer = g_call_proc(block, 3);
  if (previous != 0)
    bridge::SetCapture16(previous);
  else
    bridge::ReleaseCapture16();
  if (answer != 0) arg = answer;
}

void PrepareCall32Arguments(std::vector<uintptr_t>& block, const TCall32Entry& entry) {
  const std::size_t n = block.size();
  // Bit n - 1 belongs to the first parameter: for "wi" n is 2, so block[0] tests bit 1 and
  // block[1] bit 0. n is taken before the trailer is appended, or the shifts would be off.
  for (std::size_t i = 0; i < n; ++i)
    if ((entry.WindowMask >> (n - 1 - i)) & 1) WindowHandleTo32(block[i]);
  block.push_back(entry.Proc);
  block.push_back(entry.PointerMask);
  block.push_back(entry.ParamCount);
}

// The counts go to 0 too, so a second run frees nothing twice and an old id is refused by the
// dispatcher.
void FreeDeclared32Libraries() {
  if (g_free_library)
    for (int i = Call32Count - 1; i >= 0; --i) g_free_library(static_cast<uint32_t>(g_table[static_cast<std::size_t>(i)].Module));
  g_table.clear();
  g_table.shrink_to_fit();
  Call32Count = 0;
  Call32Capacity = 0;
}

void InitCall32() {
  // Has to come before g_free_library is cleared, or the libraries still held would stay loaded.
  FreeDeclared32Libraries();  // a second start-up (tests) starts from nothing
  g_call_proc = nullptr;
  g_free_library = nullptr;
  g_load_library = nullptr;
  g_get_proc = nullptr;
  g_get_last_error = 0;
  g_get_capture = 0;
  ThunksReady = false;
  DeclareFailed = false;
  // atexit runs a function once per registration, so repeated start-ups must not register it
  // again.
  if (!g_exit_installed) {
    g_exit_installed = true;
    std::atexit(FreeDeclared32Libraries);
  }
}

}  // namespace quill::qdeck
