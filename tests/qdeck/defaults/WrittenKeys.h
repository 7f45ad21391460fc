// The keys the save writes, in the order of writing, as section + "\n" + key.
#pragma once

#include <string>
#include <vector>

namespace quill::qdeck::test {

// The section is part of each entry because key names repeat: "default extension" stands under
// both LINESCAN and TALLYREX, and "search word" under COLOURS and LINESCAN. A line feed parts the
// two, as it can't occur inside a line of the file. The mixed case does no harm in LinesOutside,
// which folds both sides before comparing.
inline std::vector<std::string> WrittenKeys() {
  // A vector of pairs, not a map, because the order matters and isn't alphabetical: the stop lists
  // run Tallyrex, Salienta, Linescan, the directories the other way round. A new key belongs at
  // the place where it is written. Commas inside a string are part of one key, as in
  // "Name,Points".
  const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"GENERAL SETTINGS", {"Internet Browser", "show help automatically", "restore last file", "numbering"}},
      {"PRINTING", {"in colour"}},
      {"COLOURS",
       {"text", "highlight", "search word", "main sort word", "second sort word", "context word", "deleted",
        "not numbered", "centre highlighted word", "main sort highlighted", "second sort highlighted",
        "context word highlighted", "most frequent collocate", "viewing texts"}},
      {"DIRECTORIES", {"Texts", "Linescan", "Salienta", "Tallyrex"}},
      {"FONT", {"Name,Points"}},
      {"STOP LISTS", {"Tallyrex", "Salienta", "Linescan"}},
      {"TAGS",
       {"filename", "tags to ignore", "tags to ignore activated", "tags to translate filename",
        "tags to translate activated", "SGML/HTML header end", "SGML/HTML header start", "cut SGML/HTML header"}},
      {"TEXT CHARACTERISTICS",
       {"language", "character set", "hyphen separates words", "numbers included", "acceptable letters within word",
        "text format", "end of heading marker", "end of paragraph marker", "default text file specifications"}},
      {"LINESCAN",
       {"default extension", "search word", "excluding", "context word", "max. concordance entries wanted",
        "concordance sort", "concordance blanking", "compute collocates too", "min. collocate length",
        "min. collocate frequency", "collocate horizons", "context horizons", "characters in save as text"}},
      {"SALIENTA",
       {"default keywords extension", "matching words filename", "max. keywords", "min. keywords frequency",
        "max. p value", "plot grey %", "keywords procedure", "default database extension", "min. database frequency",
        "min. associates frequency"}},
      {"TALLYREX",
       {"default extension", "matching words filename", "min. word length", "max. word length", "min. word frequency",
        "max. word frequency", "type/token basis", "compute word clusters", "cluster size", "close stats window",
        "store capitalised words only"}},
      {"INDEXING",
       {"compute Log2", "ignore sentence,para,head breaks", "horizons", "minimum frequency", "minimum mutual info",
        "maximum percent"}},
  };
  std::vector<std::string> out;
  // Sections outside, keys inside, so the result starts with "GENERAL SETTINGS\nInternet Browser"
  // and ends with "INDEXING\nmaximum percent".
  for (auto& [section, keys] : table)
    for (auto& k : keys) out.push_back(section + "\n" + k);
  return out;
}

}  // namespace quill::qdeck::test
