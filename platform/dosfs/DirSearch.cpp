// Find first / find next / find close over a snapshot of one folder.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/dosfs/DosFs.h"
#include "platform/dosfs/Internal.h"

namespace quill::dosfs {

// Takes one sorted snapshot of a folder and hands out its entries one at a time. FindFirst splits
// off the pattern, resolves the folder, filters its entries into a State and ends by calling
// FindNext, which steps the index kept there. Changes made on disk after FindFirst therefore do
// not show in the search. FindClose, a new FindFirst or a failed one drops the snapshot, and
// FindNext then answers kErrNoMoreFiles.
struct Search::State {
  std::vector<SearchEntry> entries;
  size_t next = 0;
};

Search::Search() = default;
Search::~Search() = default;
Search::Search(Search&&) noexcept = default;
Search& Search::operator=(Search&&) noexcept = default;

namespace {

// A hidden folder has 0x12, so mask 0x10 leaves 0x02 over and rejects it; mask 0x12 lets it
// through. Read-only and archive are cut away first and so cannot reject an entry.
bool Wanted(uint8_t attr, uint8_t mask) {
  uint8_t special = attr & (kAttrHidden | kAttrSystem | kAttrDirectory);
  return (special & ~mask) == 0;
}

std::string Upper(std::string_view s) {
  std::string out;
  for (char c : s) out += internal::FoldAscii(c);
  return out;
}

}  // namespace

int Search::FindFirst(std::string_view dos_pattern, uint8_t attr_mask, SearchEntry* entry) {
  state_.reset();
  // Split into the folder and the pattern (the last component).
  size_t start = (dos_pattern.size() >= 2 && dos_pattern[1] == ':') ? 2 : 0;
  size_t sep = dos_pattern.find_last_of("\\/");
  // "C:*.TXT" has no separator, so the cut falls after the colon and the folder part is "C:", that
  // drive's current folder.
  size_t cut = (sep == std::string_view::npos || sep < start) ? start : sep + 1;
  std::string_view folder = dos_pattern.substr(0, cut);
  std::string_view pattern = dos_pattern.substr(cut);
  if (dos_pattern.empty()) return kErrPathNotFound;
  internal::DosParts parts;
  if (!internal::SplitDosPath(folder, false, &parts)) return kErrPathNotFound;
  for (unsigned char c : pattern)
    if (c < 0x20 || c == 0x7F || c == ':' || c == '"' || c == '<' || c == '>' || c == '|') return kErrPathNotFound;
  std::string dir = internal::ResolveParts(parts);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
  DIR* d = opendir(dir.c_str());
  if (!d) return errno == EACCES ? kErrAccessDenied : kErrPathNotFound;
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && IsDosName(n)) names.push_back(std::move(n));
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  std::set<std::string> folded;
  // Lets an alias NAME.EXE be refused when a real entry already answers to that name in some case.
  for (auto& n : names) folded.insert(Upper(n));

  auto state = std::make_unique<State>();
  auto add = [&](const std::string& path, const std::string& listed, const std::string& attr_name) {
    struct stat es;
    if (stat(path.c_str(), &es) != 0) return;  // dangling link
    auto attr = AttributesOfLinuxPath(path, attr_name);
    if (!attr || !Wanted(*attr, attr_mask) || !MatchesWildcard(pattern, listed)) return;
    SearchEntry se;
    se.name = listed;
    se.attr = *attr;
    se.time = PackDosDateTime(es.st_mtime);
    se.size = S_ISREG(es.st_mode) ? static_cast<int64_t>(es.st_size) : 0;
    state->entries.push_back(std::move(se));
  };
  std::string prefix = dir == "/" ? "/" : dir + "/";
  if (!parts.components.empty()) {
    add(dir, ".", ".");
    add(dir + "/..", "..", "..");
  }
  // The dot entries that passed the filter stay in front; the sort below starts after them.
  const size_t dots = state->entries.size();
  for (auto& n : names) {
    std::string path = prefix + n;
    struct stat es;
    bool exe = n.find('.') == std::string::npos && stat(path.c_str(), &es) == 0 && S_ISREG(es.st_mode) &&
               (es.st_mode & 0111);
    std::string listed = n;
    if (exe) {
      // Listed as NAME.EXE only when that name resolves back to this file.
      std::string alias = ListedName(n, true);
      internal::DosParts probe;
      probe.drive = parts.drive;
      probe.root = dir;
      probe.components = {alias};
      if (!folded.count(alias) && internal::ResolveParts(probe) == path) listed = alias;
    }
    add(path, listed, n);
  }
  // The names were sorted as on disk, but an alias can move one: "abc" comes after "B.TXT", yet
  // listed as "ABC.EXE" it belongs before it.
  std::stable_sort(state->entries.begin() + static_cast<std::ptrdiff_t>(dots), state->entries.end(), [](const SearchEntry& a, const SearchEntry& b) { return a.name < b.name; });
  if (state->entries.empty()) return kErrFileNotFound;
  state_ = std::move(state);
  return FindNext(entry);
}

int Search::FindNext(SearchEntry* entry) {
  if (!state_ || state_->next >= state_->entries.size()) return kErrNoMoreFiles;
  *entry = state_->entries[state_->next++];
  return 0;
}

void Search::FindClose() { state_.reset(); }

}  // namespace quill::dosfs
