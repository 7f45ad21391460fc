// String resources: each module (the library, a program) defines its table
// as data and registers it under its module name; LoadString reads it with
// the truncation rule of Windows' LoadString.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quill::resources {

struct StringEntry {
  uint16_t id;
  const char* text;  // NUL-terminated bytes in the module's code page
};

// A registered table; 0 names none.
using ModuleHandle = uint16_t;

// Registers a copy of entries under module_name (compared without regard to
// ASCII case). Returns 0, registering nothing, when the name is empty or
// already taken, or when the table holds an id twice or a null text.
ModuleHandle RegisterStringTable(std::string_view module_name, std::span<const StringEntry> entries);
// The handle of a registered module name; 0 when there is none.
ModuleHandle FindModule(std::string_view module_name);

// The program's own table, which LoadResourceText reads; 0 until it is set.
void SetProgramModule(ModuleHandle module);
ModuleHandle ProgramModule();

// Copies string id of module into buffer: at most size - 1 bytes and a NUL.
// Answers the number of bytes copied, without the NUL. A missing module or id
// answers 0 and leaves an empty text; size <= 0 or a null buffer answers 0
// and writes nothing.
int LoadString(ModuleHandle module, uint16_t id, char* buffer, int size);

}  // namespace quill::resources
