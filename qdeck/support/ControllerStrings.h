// The Controller's string table (module "qdeck").
#pragma once

#include "platform/resources/StringTable.h"

namespace quill::qdeck {

inline constexpr const char* kControllerModule = "qdeck";

// Registers the table once (later calls answer the same handle) and makes it
// the program's table, which LoadResourceText reads.
resources::ModuleHandle UseControllerStrings();

}  // namespace quill::qdeck
