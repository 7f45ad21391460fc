// The list exports. A list file is read into process memory without the
// store's lock; the lock is taken again to put the list in place.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "lexpool/include/lexpool.h"
#include "lexpool/lists/ListFile.h"
#include "lexpool/lists/Lists.h"
#include "lexpool/settings/Settings.h"

using quill::lexpool::SettingsGuard;
namespace lp = quill::lexpool;

namespace {

constexpr int16_t kStopListUnusable = 3006;
constexpr int16_t kTagListUnusable = 3007;
constexpr int16_t kStopListEmpty = 3093;
constexpr int16_t kTagListEmpty = 3097;

// The file name a setting holds now, copied out of the store.
struct NameCopy {
  // Keeps a setting that is absent apart from one holding an empty text: Get answers nullptr only
  // for the first. Its pointer dies with this NameCopy.
  bool set = false;
  std::string text;
  const char* Get() const { return set ? text.c_str() : nullptr; }
};

// The copy is made under the store's lock because another program can replace the setting's text;
// the lock is released on return, before the slow file read.
NameCopy CopyName(char* lp::TStoreState::*field) {
  SettingsGuard g;
  NameCopy n;
  if (const char* p = g.S().*field) {
    n.set = true;
    n.text = p;
  }
  return n;
}

NameCopy CopyStopName(uint8_t list) {
  SettingsGuard g;
  NameCopy n;
  if (const char* p = g.S().StopFileName[list]) {
    n.set = true;
    n.text = p;
  }
  return n;
}

// Running out of process memory becomes an ordinary unreadable file, so no exception leaves an
// export and callers have one failure path.
lp::ParsedListFile Read(const NameCopy& name, lp::ListFileKind kind) {
  try {
    return lp::ReadListFile(name.Get(), kind);
  } catch (const std::bad_alloc&) {
    lp::ParsedListFile failed;
    failed.Result = lp::kLoadUnreadable;
    return failed;
  }
}

// Puts the entries of a successful load in place, or an empty list for a
// failed one. False when the load failed or the store could not take it.
bool PutInPlace(lp::TStoreWordList& w, const lp::ParsedListFile& parsed) {
  std::vector<const char*> texts;
  if (parsed.Result == lp::kLoadOk) {
    texts.reserve(parsed.Entries.size());
    for (const std::string& e : parsed.Entries) texts.push_back(e.c_str());
  }
  // Runs after a failed load too, with no texts, so the old entries don't survive under a new file
  // name. The pointers in texts borrow from parsed, which must outlive this call.
  bool put = lp::PutList(w, texts.data(), texts.size());
  return put && parsed.Result == lp::kLoadOk;
}

int16_t MinTags(int32_t count) {
  return static_cast<int16_t>(count < lp::kTagTableSize ? count : lp::kTagTableSize);
}

bool HasEntries(const lp::TStoreWordList& w) { return lp::EntryCount(w) > 0; }

// A marker text of the text settings (at most 20 bytes of its slot).
template <std::size_t N>
std::string Marker(const char (&slot)[N]) {
  // Bounding the scan at N - 1 keeps it inside a slot that has no NUL.
  return std::string(slot, strnlen(slot, N - 1));
}

// The cast keeps bytes from 128 up from counting as negative and so as control codes. Codes 23 to
// 25, the stored forms of "?", "#" and "*", do count, and an empty text gives true.
bool OnlyControlCodes(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) > 31) return false;
  return true;
}

}  // namespace

int16_t N_STOPWORDS(uint8_t List) {
  if (List >= lp::kStopListCount) return 0;
  // The read is complete before the guard below is taken, so other programs aren't held up by the
  // file. If two programs load the same list, the later one to take the lock wins.
  lp::ParsedListFile parsed = Read(CopyStopName(List), lp::ListFileKind::StopList);
  SettingsGuard g;
  lp::TStoreWordList& w = g.S().Lists.StopLists[List];
  if (!PutInPlace(w, parsed)) return kStopListUnusable;
  int32_t n = lp::EntryCount(w);
  return n == 0 ? kStopListEmpty : static_cast<int16_t>(n);
}

int16_t N_TAGWORDS(void) {
  lp::ParsedListFile parsed = Read(CopyName(&lp::TStoreState::TagFileName), lp::ListFileKind::TagList);
  SettingsGuard g;
  lp::TListsState& l = g.S().Lists;
  bool put = PutInPlace(l.TagList, parsed);
  if (!put || !HasEntries(l.TagList)) {
    // The table points at texts of the list just replaced, so it has to be emptied before the lock
    // is released.
    lp::EmptyTagTable(l);
    return put ? kTagListEmpty : kTagListUnusable;
  }
  // Building also sorts the list, so from here on its indexes follow byte order, not file order.
  lp::BuildTagTable(l);
  return MinTags(lp::EntryCount(l.TagList));
}

int16_t N_TAGTRANSLATEWORDS(void) {
  lp::ParsedListFile parsed =
      Read(CopyName(&lp::TStoreState::TagTranslateFileName), lp::ListFileKind::TagTranslateList);
  SettingsGuard g;
  lp::TListsState& l = g.S().Lists;
  if (!PutInPlace(l.TagTranslateList, parsed)) return kTagListUnusable;
  if (!HasEntries(l.TagTranslateList)) return kTagListEmpty;
  // Only the first entry decides the lead byte: with "<b>" first it is "<". Entries are never
  // empty, so byte 0 exists; a failed or empty load returns earlier and leaves the old lead.
  g.S().TagTranslateLead = lp::EntryText(l.TagTranslateList, 0)[0];
  return MinTags(lp::EntryCount(l.TagTranslateList));
}

uint8_t GETSTOPWANTED(uint8_t List) {
  SettingsGuard g;
  if (List >= lp::kStopListCount) return 0;
  const lp::TListsState& l = g.S().Lists;
  // The flag alone isn't enough: a reload that leaves the list empty makes this 0 while the flag
  // stays set, and a later load with entries makes it 1 again.
  return l.StopWanted[List] && HasEntries(l.StopLists[List]) ? 1 : 0;
}

void SETSTOPWANTED(uint8_t List, uint8_t Value) {
  SettingsGuard g;
  if (List >= lp::kStopListCount) return;
  lp::TListsState& l = g.S().Lists;
  // The list must be loaded first, since switching on an empty one stores 0. Switching off keeps
  // the entries, unlike the tag setters.
  l.StopWanted[List] = Value && HasEntries(l.StopLists[List]) ? 1 : 0;
}

uint8_t ARETAGSWANTED(void) {
  SettingsGuard g;
  const lp::TListsState& l = g.S().Lists;
  return l.TagsWanted && HasEntries(l.TagList) ? 1 : 0;
}

// Switching off, or on without entries, frees the tag list, so N_TAGWORDS has to load it again
// before tags can be switched on.
void SETTAGWANTED(uint8_t Value) {
  SettingsGuard g;
  lp::TListsState& l = g.S().Lists;
  if (Value && HasEntries(l.TagList)) {
    l.TagsWanted = 1;
    lp::BuildTagTable(l);
    return;
  }
  lp::DropList(l.TagList);
  l.TagsWanted = 0;
  lp::EmptyTagTable(l);
}

uint8_t ARETAGTRANSLATIONSWANTED(void) {
  SettingsGuard g;
  const lp::TListsState& l = g.S().Lists;
  return l.TagTranslationsWanted && HasEntries(l.TagTranslateList) ? 1 : 0;
}

void SETTAGTRANSLATEWANTED(uint8_t Value) {
  SettingsGuard g;
  lp::TListsState& l = g.S().Lists;
  if (Value && HasEntries(l.TagTranslateList)) {
    l.TagTranslationsWanted = 1;
    return;
  }
  lp::DropList(l.TagTranslateList);
  l.TagTranslationsWanted = 0;
}

uint8_t ISINSTOPWORDS(uint8_t List, const char* Word) {
  SettingsGuard g;
  if (List >= lp::kStopListCount) return 0;
  return lp::ContainsEntry(g.S().Lists.StopLists[List], Word) ? 1 : 0;
}

uint8_t ISINTAGWORDS(const char* S) {
  SettingsGuard g;
  return lp::ContainsEntry(g.S().Lists.TagList, S) ? 1 : 0;
}

uint8_t ISINTAGTRANSLATEWORDS(const char* S) {
  SettingsGuard g;
  return lp::ContainsEntry(g.S().Lists.TagTranslateList, S) ? 1 : 0;
}

char* GETTAGCOLLECTIONWORD(int16_t Index) {
  SettingsGuard g;
  // The pointer leads into the store and is used after the lock is gone; once the list is replaced
  // or dropped, the text stays readable only for the store's free delay. An index out of range
  // gives nullptr.
  return lp::EntryText(g.S().Lists.TagList, Index);
}

char* GETTAGTRANSLATECOLLECTIONWORD(int16_t Index) {
  SettingsGuard g;
  return lp::EntryText(g.S().Lists.TagTranslateList, Index);
}

void CHECKADDITIONSTOTAGCOLL(void) {
  SettingsGuard g;
  const TTextSettings& t = g.S().TextSettings;
  const std::string markers[] = {Marker(t.StartOfSentence),  Marker(t.EndOfSentence), Marker(t.StartOfParagraph),
                                 Marker(t.EndOfParagraph),   Marker(t.StartOfHeading), Marker(t.EndOfHeading)};
  lp::TListsState& l = g.S().Lists;
  for (const std::string& m : markers) {
    if (m.empty() || OnlyControlCodes(m)) continue;
    // Leaves the loop, not the function, so markers already added still reach the table. A marker
    // that is in the list already counts as success.
    if (!lp::AddEntry(l.TagList, m.c_str())) break;  // the store is full
  }
  // Added entries can break the byte order the tag scanner relies on, so the list is sorted and
  // the table refilled. TagsWanted is left as it was.
  lp::BuildTagTable(l);
}
