/*
 * Builds the display name by looking up the code page's list entry, stripping its number and
 * adding the platform that the code page's value implies.
 */
#include "qdeck/allsettings/CharacterSet.h"

#include <string_view>

#include "qdeck/settings/CodePages.h"

namespace quill::qdeck {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string CharacterSetText(uint16_t code_page) {
  std::string_view entry = Trim(CodePageItems[CodePageItemIndex(code_page)]);
  // An entry without "(" is kept whole, because substr accepts npos as its length.
  std::string text(Trim(entry.substr(0, entry.find('('))));
  if (code_page > 1200) text += " (Windows)";
  else if (code_page != 8) text += " (DOS)";
  return text;
}

}  // namespace quill::qdeck
