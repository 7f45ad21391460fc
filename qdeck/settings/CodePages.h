// The text formats (code pages) the settings notebook offers, with their
// headings, and the rule that picks the entry of a code page. The Current
// Settings view shows the same entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quill::qdeck {

inline constexpr int kCodePageItemCount = 18;
// Entries that are not headings start with two blanks and end with the code
// page in brackets; headings hold no "(".
extern const char* const CodePageItems[kCodePageItemCount];

// The number between the "(" and the last character of an entry; nullopt
// for a heading or an entry whose number does not read.
std::optional<uint16_t> CodePageOfItem(std::string_view item);

// The entry that shows a code page: the first of entries 1..17 whose number
// equals it; entry 1 ("  Western (1252)") when none does.
int CodePageItemIndex(uint16_t code_page);

// True when an entry names exactly this code page.
bool CodePageListed(uint16_t code_page);

}  // namespace quill::qdeck
