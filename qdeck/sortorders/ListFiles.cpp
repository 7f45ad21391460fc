/*
 * Turns lemma and match list files into lists of sort keys. The Load functions free the old list,
 * create a new one, open the file and pass a line reader to the matching Read function;
 * ForEachLine drives both and handles read errors. Text is upper-cased and then keyed through
 * KeyTables and SortUnits, so those must be built for the current language first, and a list keyed
 * under an earlier order has to be loaded again.
 */
#include "qdeck/sortorders/ListFiles.h"

#include <cstring>

#include "base/ResortList.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/SortMessages.h"

namespace quill::qdeck {
namespace {

constexpr std::size_t kLemmaLineCap = 1000;
constexpr std::size_t kMatchLineCap = 300;
constexpr std::size_t kLemmaPartCap = 200;
constexpr std::size_t kMatchItemCap = 50;

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// Trimmed, cut to Cap, trimmed again at its end.
std::string TrimCut(const std::string& s, std::size_t cap) {
  std::string t = Trim(s);
  // The text already starts with a non-blank, so the second Trim affects only the end, where the
  // cut may have left a blank.
  if (t.size() > cap) t = Trim(t.substr(0, cap));
  return t;
}

// A family past 5 uses table 0 instead of reading beyond KeyTables.
const uint8_t* TableOf(uint8_t family) { return KeyTables[family < 6 ? family : 0]; }

// Works on its own copy because TextToSortKeys writes in place; callers read the result through
// c_str(), up to its NUL.
std::string Keys(std::string s, const uint8_t* table) {
  TextToSortKeys(s.data(), table, SortUnits);
  return s;
}

// Gives the next line to Body until the end; a read error is reported once
// per file and its line skipped. Body answers false to stop.
template <class Body>
void ForEachLine(TTextLineReader& reader, const std::string& name, Body body) {
  bool reported = false;
  std::string line;
  for (;;) {
    auto r = reader.Next(line);
    if (r == TTextLineReader::Result::End) return;
    if (r == TTextLineReader::Result::Error) {
      if (!reported) msg::ShowMessage(FailedToReadMessage(name));
      reported = true;
      // Going on cannot loop forever: the reader answers End at the third failure in a row.
      continue;
    }
    // A NUL ends a text for every later reader: cut the line there.
    std::size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    if (!body(line)) return;
  }
}

}  // namespace

int32_t ReadLemmaLines(TTextLineReader& reader, const std::string& name, TLemmaStringList& list, uint8_t family) {
  const uint8_t* table = TableOf(family);
  ForEachLine(reader, name, [&](std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '[') return true;
    // The line is trimmed, so the arrow with its two blanks can stand neither at the very start
    // nor at the very end. The headword is therefore not empty, and a line with nothing after the
    // arrow is passed over.
    std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) return true;
    UpCaseText(line.data());
    std::string head = TrimCut(line.substr(0, arrow), kLemmaPartCap);
    TPcharList* forms = list.AddHeadword(Keys(head, table).c_str());
    if (!forms) {
      msg::ShowMessage(NotEnoughMemoryMessage());
      return false;
    }
    // In "GO -> WENT, GONE" the arrow is at 2, so the rest starts at 6 and gives WENT and GONE.
    std::string rest = line.substr(arrow + 4);
    std::size_t pos = 0;
    for (;;) {
      std::size_t comma = rest.find(',', pos);
      std::string part = TrimCut(rest.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos),
                                 kLemmaPartCap);
      // Empty parts, from two commas in a row or one at the end, are left out.
      if (!part.empty() && forms->AddCopy(Keys(part, table).c_str()) < 0) {
        msg::ShowMessage(NotEnoughMemoryMessage());
        return false;
      }
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
    return true;
  });
  return list.Count;
}

int32_t ReadMatchLines(TTextLineReader& reader, const std::string& name, TMatchStringList& list, uint8_t family) {
  const uint8_t* table = TableOf(family);
  ForEachLine(reader, name, [&](std::string& line) {
    if (line.empty()) return true;
    UpCaseText(line.data());
    // The line is not trimmed here, so "[" marks a comment only as the very first character.
    if (line[0] == '[') return true;
    std::size_t pos = 0;
    while (pos < line.size()) {
      std::size_t end = line.find_first_of(" ,", pos);
      if (end == std::string::npos) end = line.size();
      std::string item = line.substr(pos, end - pos);
      pos = end + 1;
      if (item.empty()) continue;
      // Items that agree in their first 50 characters become one entry.
      if (item.size() > kMatchItemCap) item.resize(kMatchItemCap);
      if (list.AddSorted(Keys(item, table).c_str()) == TMatchStringList::AddResult::NoMemory) {
        msg::ShowMessage(NotEnoughMemoryMessage());
        return false;
      }
    }
    return true;
  });
  return list.Count;
}

int32_t LoadLemmaFile(const std::string& file_name, TLemmaStringList*& list, uint8_t family, ArenaId arena) {
  if (list) list->Free();
  // Assigned before the file is opened, so that an exception from TTextFile leaves the caller an
  // empty list and not the freed one.
  list = TLemmaStringList::Create(arena);
  NoOperation();
  if (!list) {
    msg::ShowMessage(NotEnoughMemoryMessage());
    return 0;
  }
  TTextFile file(file_name);
  TTextLineReader reader(&TTextFile::Read, &file, kLemmaLineCap);
  return ReadLemmaLines(reader, file_name, *list, family);
}

int32_t LoadMatchListFile(const std::string& file_name, TMatchStringList*& list, uint8_t family, ArenaId arena) {
  if (list) list->Free();
  list = TMatchStringList::Create(arena);
  if (!list) {
    msg::ShowMessage(NotEnoughMemoryMessage());
    return 0;
  }
  TTextFile file(file_name);
  TTextLineReader reader(&TTextFile::Read, &file, kMatchLineCap);
  return ReadMatchLines(reader, file_name, *list, family);
}

}  // namespace quill::qdeck
