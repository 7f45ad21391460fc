// Reading a list file into process memory (never under the store's lock).
//
// A list file is plain text, read line by line. A line ends at LF, CR LF or
// a CR on its own, so no CR from the file is left inside an entry. Of each
// line the first 300 bytes are read (up to a NUL among them) and the rest
// is skipped. Empty lines are skipped; in stop list files also lines that
// start with "[" (headings). Entries are separated by a blank or a comma,
// whichever comes first (stop lists), or by a comma alone (tag and
// tag-translate files, where blanks belong to the entry). Each entry is cut
// to 50 bytes and converted from marker notation to its stored form (in a
// tag-translate file "#" stays itself: translation compares plain bytes, so
// a numeric reference such as &#39; has to keep it); empty entries and
// duplicates are skipped, and entries after the 16368th are ignored. In a
// tag or tag-translate file the 1006th entry ends the loading.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quill::lexpool {

enum class ListFileKind {
  StopList,  // blanks and commas separate; "[" lines are headings
  TagList,   // commas separate; at most 1005 entries
  TagTranslateList,  // as TagList, with "#" kept as itself
};

// The loader's results.
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadBadName = -1;    // absent, or its first byte below "A"
inline constexpr int kLoadUnreadable = 401;  // cannot be opened, or a read error
inline constexpr int kLoadTooManyTags = 3064;

struct ParsedListFile {
  int Result = kLoadOk;
  std::vector<std::string> Entries;  // stored form, distinct, in file order
};

// Parses an open stream. On a failure Result says which and Entries is
// empty: a list that failed part way is never handed on.
ParsedListFile ParseListStream(std::FILE* f, ListFileKind kind);

// Checks the name and opens it through the DOS view of the files, then
// parses it. Name may be nullptr (no file named).
ParsedListFile ReadListFile(const char* dos_name, ListFileKind kind);

}  // namespace quill::lexpool
