// The character-set name that the Current Settings view shows for a code
// page, made from the settings notebook's code-page entry.
#pragma once

#include <cstdint>
#include <string>

namespace quill::qdeck {

// The code page's entry trimmed, cut before its first "(" and trimmed
// again, then " (Windows)" above code page 1200, else " (DOS)" unless the
// code page is 8 ("Western (Windows)", "KOI8 Russian").
std::string CharacterSetText(uint16_t code_page);

}  // namespace quill::qdeck
