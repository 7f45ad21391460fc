// The settings notebook's entries of the Controller's string table: the
// page names 200-210.
#pragma once

#include <span>

#include "platform/resources/StringTable.h"

namespace quill::qdeck {

std::span<const resources::StringEntry> NotebookStringEntries();

}  // namespace quill::qdeck
