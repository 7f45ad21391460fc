// The program's string table: the support units' entries, the defaults
// file's section and key names and the tools' display names, registered as
// one module and made the program's table (which LoadResourceText reads).
#pragma once

#include "platform/resources/StringTable.h"

namespace quill::qdeck {

// Registers the table once (later calls answer the same handle).
resources::ModuleHandle UseProgramStrings();

}  // namespace quill::qdeck
