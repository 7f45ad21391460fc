// The code-page list as the settings notebook shows it (18 entries with
// three headings), the rule that selects the entry of a code page, and the
// character-set name the Current Settings view makes of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quill::qdeck {

inline constexpr int kCodePageEntries = 18;
// Entries that are no heading start with two blanks and end with the code
// page in brackets; headings hold no "(".
extern const std::array<const char*, kCodePageEntries> CodePageEntries;

// The entry selected for a code page: the first entry whose number between
// "(" and its last character equals it; entry 1 ("  Western (1252)") when
// none does.
int CodePageEntryOf(uint16_t code_page);

// The entry's text trimmed, cut before its first "(" and trimmed again,
// then " (Windows)" above code page 1200, else " (DOS)" unless the code
// page is 8 ("Western (Windows)", "KOI8 Russian").
std::string CharacterSetText(uint16_t code_page);

}  // namespace quill::qdeck
