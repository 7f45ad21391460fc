/*
 * Holds the code-page list as display texts and finds a code page by parsing the number in each
 * entry's brackets, so text and number cannot drift apart. CharacterSetText then turns the entry
 * found into a name.
 */
#include "qdeck/allsettings/CodePageList.h"

#include <string_view>

namespace quill::qdeck {

const std::array<const char*, kCodePageEntries> CodePageEntries = {
    "Windows formats:",         "  Western (1252)",       "  Baltic (1257)",     "  Central European (1250)",
    "  Cyrillic (1251)",        "  Greek (1253)",         "  Turkish (1254)",    "DOS formats:",
    "  International (850)",    "  Greek (737)",          "  Russian (866)",     "  Lithuanian KBL (771)",
    "  Slavic (852)",           "  Portuguese (860)",     "  Canadian French (863)", "  Nordic (865)",
    "Other formats:",           "  KOI8 Russian (8)"};

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

int CodePageEntryOf(uint16_t code_page) {
  for (int i = 0; i < kCodePageEntries; ++i) {
    std::string_view entry = CodePageEntries[i];
    const std::size_t open = entry.find('(');
    // Group headings such as "DOS formats:" have no bracket and can never match.
    if (open == std::string_view::npos) continue;
    // Takes what lies between the brackets and relies on ")" being the last character. In "  Greek
    // (737)" the bracket is at 8 and the size is 13, so 3 characters remain.
    std::string_view number = entry.substr(open + 1, entry.size() - open - 2);
    unsigned value = 0;
    bool digits = !number.empty();
    for (char c : number) {
      if (c < '0' || c > '9') digits = false;
      else value = value * 10 + unsigned(c - '0');
    }
    if (digits && value == code_page) return i;
  }
  // A code page not in the list falls back to the Western entry.
  return 1;
}

std::string CharacterSetText(uint16_t code_page) {
  std::string_view entry = Trim(CodePageEntries[CodePageEntryOf(code_page)]);
  std::string text(Trim(entry.substr(0, entry.find('('))));
  if (code_page > 1200) text += " (Windows)";
  else if (code_page != 8) text += " (DOS)";
  return text;
}

}  // namespace quill::qdeck
