/*
 * Turns a list file into distinct entries in process memory. ReadListFile vets the name and opens
 * the stream, ParseListStream gathers bytes into lines, and a Parser splits each line, then
 * shortens, converts and de-duplicates the pieces. Failures travel back in Result, with Entries
 * empty. A Parser serves one stream: its Line calls come first, then a single Done, which moves
 * the result out.
 */
#include "lexpool/lists/ListFile.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>

#include "base/Genutils.h"
#include "base/Markers.h"
#include "lexpool/lists/Lists.h"
#include "platform/dosfs/DosFs.h"

namespace quill::lexpool {

namespace {

constexpr std::size_t kLineLength = 300;

class Parser {
 public:
  explicit Parser(ListFileKind kind)
      : split_on_blanks_(kind == ListFileKind::StopList), keep_hash_(kind == ListFileKind::TagTranslateList) {}

  // False when the loading ends here (too many tags).
  bool Line(const char* line) {
    if (line[0] == '\0') return true;
    if (split_on_blanks_ && line[0] == '[') return true;
    const char* cursor = line;
    for (;;) {
      const char* sep = split_on_blanks_ ? StrScanFirstOfTwo(cursor, ' ', ',') : std::strchr(cursor, ',');
      std::size_t n = sep ? static_cast<std::size_t>(sep - cursor) : std::strlen(cursor);
      // The 50 bytes are counted before conversion, so entries that share their first 50 bytes
      // become one.
      Entry(std::string(cursor, n < kMaxEntryLength ? n : kMaxEntryLength));
      // Tests the kept entries, so duplicates and empty pieces don't count: with 1005 kept, the
      // next new tag makes 1006 and fails the load.
      if (!split_on_blanks_ && out_.Entries.size() >= static_cast<std::size_t>(kTagTableSize)) {
        out_.Result = kLoadTooManyTags;
        return false;
      }
      if (!sep) return true;
      cursor = sep + 1;
    }
  }

  ParsedListFile Done(int result) {
    // An OK passed in doesn't overwrite a too-many-tags result set by Line.
    if (result != kLoadOk) out_.Result = result;
    if (out_.Result != kLoadOk) out_.Entries.clear();
    return std::move(out_);
  }

 private:
  // The stored form; with keep_hash_ each "#" stays itself and the pieces
  // between are converted.
  std::string Stored(const std::string& display) const {
    if (!keep_hash_) return DisplayToMarker(display.c_str());
    std::string stored;
    std::size_t from = 0;
    for (;;) {
      std::size_t hash = display.find('#', from);
      // "&#39;" is converted as "&" and "39;" with a plain "#" put back between them.
      stored += DisplayToMarker(display.substr(from, hash == std::string::npos ? std::string::npos : hash - from).c_str());
      if (hash == std::string::npos) return stored;
      stored += '#';
      from = hash + 1;
    }
  }

  void Entry(const std::string& display) {
    std::string stored = Stored(display);
    if (stored.empty() || out_.Entries.size() >= static_cast<std::size_t>(kMaxListEntries)) return;
    // Compares stored forms, so two spellings that convert alike count once, at the first one's
    // place.
    if (!seen_.insert(stored).second) return;
    out_.Entries.push_back(std::move(stored));
  }

  bool split_on_blanks_;
  bool keep_hash_;
  ParsedListFile out_;
  std::unordered_set<std::string> seen_;
};

}  // namespace

ParsedListFile ParseListStream(std::FILE* f, ListFileKind kind) {
  Parser parser(kind);
  char line[kLineLength + 1];
  std::size_t len = 0;
  bool more = true;  // the loading goes on
  int c;
  while (more && (c = std::getc(f)) != EOF) {
    if (c == '\r' || c == '\n') {
      if (c == '\r') {
        int next = std::getc(f);
        // The byte after a lone CR belongs to the next line and is put back.
        if (next != '\n' && next != EOF) std::ungetc(next, f);
      }
      line[len] = '\0';
      more = parser.Line(line);
      len = 0;
      continue;
    }
    if (len < kLineLength) line[len++] = static_cast<char>(c);
  }
  // getc gives EOF for a read error too, so this comes before the unfinished last line is
  // accepted.
  if (std::ferror(f)) return parser.Done(kLoadUnreadable);
  if (more && len > 0) {
    line[len] = '\0';
    parser.Line(line);
  }
  return parser.Done(kLoadOk);
}

ParsedListFile ReadListFile(const char* dos_name, ListFileKind kind) {
  ParsedListFile out;
  // This also refuses an empty name and one starting with a digit, a blank or a dot.
  if (dos_name == nullptr || static_cast<unsigned char>(dos_name[0]) < 'A') {
    out.Result = kLoadBadName;
    return out;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(dosfs::OpenStream(dos_name, dosfs::OpenMode::kRead),
                                                    &std::fclose);
  if (!f) {
    out.Result = kLoadUnreadable;
    return out;
  }
  try {
    out = ParseListStream(f.get(), kind);
  } catch (const std::bad_alloc&) {
    out = ParsedListFile{};  // no process memory for the entries: as a file that cannot be read
    out.Result = kLoadUnreadable;
  }
  return out;
}

}  // namespace quill::lexpool
