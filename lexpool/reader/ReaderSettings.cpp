#include "lexpool/reader/ReaderSettings.h"

#include <cstring>

namespace quill::lexpool {

namespace {

// A heap text longer than any buffer-ful can never be found; it is kept at
// one byte more than a buffer-ful holds, so it stays unfindable.
constexpr std::size_t kHeapTextBound = kMaxBufferful + 1;

std::string HeapText(const char* t) { return t == nullptr ? std::string() : std::string(t, ::strnlen(t, kHeapTextBound)); }

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, ::strnlen(field, N));
}

bool Same(const std::string& kept, const char* t, std::size_t n) {
  return kept.size() == n && std::memcmp(kept.data(), t, n) == 0;
}
bool SameHeapText(const std::string& kept, const char* t) {
  return t == nullptr ? kept.empty() : Same(kept, t, ::strnlen(t, kHeapTextBound));
}
template <std::size_t N>
bool SameFieldText(const std::string& kept, const char (&field)[N]) {
  return Same(kept, field, ::strnlen(field, N));
}

void TakeFoundTexts(const TStoreState& st, FoundTextsSettings& found) {
  found.Saving = st.SavingFoundTextFilesAsFavourites != 0 && st.FavouriteTextFilesFileName != nullptr;
}

}  // namespace

void TakeReaderSettings(const TStoreState& st, ReaderSettings& s, FoundTextsSettings& found) {
  s = ReaderSettings();
  s.SelectBetween = st.TextSelectingAtAll != 0;
  for (int i = 0; i < 12; ++i) s.Between[i] = HeapText(st.TextSelectAtAllString[i]);
  s.SelectWithin = st.TextSelectingWithin != 0;
  s.Cutting = st.CuttingSection != 0;
  for (int k = 0; k < 2; ++k) {
    s.WithinStart[k] = HeapText(st.TextSelectWithinStartString[k]);
    s.WithinEnd[k] = HeapText(st.TextSelectWithinEndString[k]);
    s.CutStart[k] = FieldText(st.SectionCutStart[k]);
    s.CutEnd[k] = FieldText(st.SectionCutEnd[k]);
  }
  s.LineStartBlanks = st.CutStartOfTextLine;
  s.IgnoreTags = st.TextSettings.IgnoreTags != 0;
  s.TagsToIgnore = FieldText(st.TextSettings.TagsToIgnore);
  TakeListSettings(st, s);
  s.Prepare();
  TakeFoundTexts(st, found);
}

bool ReaderSettingsUnchanged(const TStoreState& st, const ReaderSettings& s, FoundTextsSettings& found) {
  TakeFoundTexts(st, found);
  if (s.SelectBetween != (st.TextSelectingAtAll != 0) || s.SelectWithin != (st.TextSelectingWithin != 0) ||
      s.Cutting != (st.CuttingSection != 0) || s.LineStartBlanks != st.CutStartOfTextLine ||
      s.IgnoreTags != (st.TextSettings.IgnoreTags != 0) || !SameFieldText(s.TagsToIgnore, st.TextSettings.TagsToIgnore))
    return false;
  for (int i = 0; i < 12; ++i)
    if (!SameHeapText(s.Between[i], st.TextSelectAtAllString[i])) return false;
  for (int k = 0; k < 2; ++k)
    if (!SameHeapText(s.WithinStart[k], st.TextSelectWithinStartString[k]) ||
        !SameHeapText(s.WithinEnd[k], st.TextSelectWithinEndString[k]) ||
        !SameFieldText(s.CutStart[k], st.SectionCutStart[k]) || !SameFieldText(s.CutEnd[k], st.SectionCutEnd[k]))
      return false;
  return ListSettingsUnchanged(st, s);
}

}  // namespace quill::lexpool
