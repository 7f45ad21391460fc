/*
 * Maps a file name or a setting to a tool's id and name. A setting of one or two digits is looked
 * up by id; other text goes through the same path as a file name.
 */
#include "ToolNames.h"

#include <cctype>
#include <cstdlib>

namespace standin {

const char* const kToolFileNames[8] = {"tallyrex", "linescan", "salienta", "cleavon",
                                       "recaster", "recastr",  "relabeller", "glancer"};

namespace {

struct Entry {
  const char* name;
  int id;
};
// Both spellings of the recaster share id 5. Ids 3, 6, 8 and 10 are absent, so only a number can
// select them.
constexpr Entry kEntries[] = {{"tallyrex", 0}, {"linescan", 1}, {"salienta", 2}, {"cleavon", 4},
                              {"recaster", 5}, {"recastr", 5},  {"relabeller", 7}, {"glancer", 9}};

// Names for ids that have no program of their own.
constexpr const char* kIdNames[11] = {"tallyrex", "linescan", "salienta", "hubdeck", "cleavon",   "recaster",
                                      "whereami", "relabeller", "tool8",  "glancer", "filemanager"};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

ToolIdentity ToolFromFileName(const std::string& file) {
  std::string base = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
  base = Lower(base);
  // "/opt/TallyRex.EXE" has become "tallyrex.exe" here and ends as "tallyrex", id 0. A bare ".exe"
  // is kept whole.
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".exe") == 0) base.resize(base.size() - 4);
  for (const Entry& e : kEntries)
    if (base == e.name) return {e.id, base};
  return {-1, base};
}

ToolIdentity ToolFromSetting(const std::string& text) {
  // With at most two characters, testing the first and the last covers them all. "07" gives id 7,
  // "11" gives -1, and "007" is treated as a file name.
  if (!text.empty() && text.size() <= 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
      std::isdigit(static_cast<unsigned char>(text.back()))) {
    int id = std::atoi(text.c_str());
    if (id <= 10) return {id, kIdNames[id]};
    return {-1, text};
  }
  return ToolFromFileName(text);
}

}  // namespace standin
