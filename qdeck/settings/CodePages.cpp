/*
 * Lists the text formats and converts between entries and code pages by reading the number out of
 * each entry's text, so a new format needs only its line in the table and a higher count.
 */
#include "qdeck/settings/CodePages.h"

#include <string>

#include "qdeck/defaults/ValueForms.h"

namespace quill::qdeck {

const char* const CodePageItems[kCodePageItemCount] = {
    "Windows formats:",
    "  Western (1252)",
    "  Baltic (1257)",
    "  Central European (1250)",
    "  Cyrillic (1251)",
    "  Greek (1253)",
    "  Turkish (1254)",
    "DOS formats:",
    "  International (850)",
    "  Greek (737)",
    "  Russian (866)",
    "  Lithuanian KBL (771)",
    "  Slavic (852)",
    "  Portuguese (860)",
    "  Canadian French (863)",
    "  Nordic (865)",
    "Other formats:",
    "  KOI8 Russian (8)",
};

// For "  Greek (737)" the bracket is at 8 and the size is 13, so the 3 characters from position 9
// are read.
std::optional<uint16_t> CodePageOfItem(std::string_view item) {
  std::size_t open = item.find('(');
  if (open == std::string_view::npos || item.size() < open + 2) return std::nullopt;
  std::string_view number = item.substr(open + 1, item.size() - open - 2);
  std::optional<int32_t> n = ParseIniInteger(number);
  if (!n || *n < 0 || *n > 65535) return std::nullopt;
  return static_cast<uint16_t>(*n);
}

int CodePageItemIndex(uint16_t code_page) {
  for (int i = 1; i < kCodePageItemCount; ++i) {
    std::optional<uint16_t> cp = CodePageOfItem(CodePageItems[i]);
    if (cp && *cp == code_page) return i;
  }
  // The same answer as for 1252 itself; CodePageListed tells the two cases apart.
  return 1;
}

bool CodePageListed(uint16_t code_page) {
  for (const char* item : CodePageItems) {
    std::optional<uint16_t> cp = CodePageOfItem(item);
    if (cp && *cp == code_page) return true;
  }
  return false;
}

}  // namespace quill::qdeck
