/*
 * Copies what the reader needs out of the shared store into its own ReaderSettings, and later
 * tells whether that copy still matches. Taking and comparing read the store through the same two
 * view helpers, so a text cut to its bound still compares equal to its copy. A setting added to
 * one must be added to the other, or a change to it goes unnoticed.
 */
#include "lexpool/reader/ReaderSettings.h"

#include <cstring>
#include <string>
#include <string_view>

namespace quill::lexpool {

namespace {

// A heap text longer than any buffer-ful can never be found; it is kept at
// one byte more than a buffer-ful holds, so it stays unfindable.
constexpr std::size_t kHeapTextBound = kMaxBufferful + 1;

// Null reads as an empty text, so null and "" count as the same setting. The view points into the
// store and holds only while the lock does.
std::string_view HeapView(const char* t) {
  return t == nullptr ? std::string_view() : std::string_view(t, ::strnlen(t, kHeapTextBound));
}
// A field filled to its last byte has no terminator; the view then ends at N.
template <std::size_t N>
std::string_view FieldView(const char (&field)[N]) {
  return std::string_view(field, ::strnlen(field, N));
}

std::string HeapText(const char* t) { return std::string(HeapView(t)); }
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(FieldView(field));
}

void TakeFoundTexts(const TStoreState& st, FoundTextsSettings& found) {
  found.Saving = st.SavingFoundTextFilesAsFavourites != 0 && st.FavouriteTextFilesFileName != nullptr;
}

}  // namespace

void TakeReaderSettings(const TStoreState& st, ReaderSettings& s, FoundTextsSettings& found) {
  // Starts from a fresh object, so nothing prepared from the previous settings survives.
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
  // Runs after the list settings are in, so that it works on the complete set.
  s.Prepare();
  TakeFoundTexts(st, found);
}

bool ReaderSettingsUnchanged(const TStoreState& st, const ReaderSettings& s, FoundTextsSettings& found) {
  // Comes before the comparisons because each of them may return early.
  TakeFoundTexts(st, found);
  // Flags are compared as on or off: a store byte going from 1 to 2 is no change.
  if (s.SelectBetween != (st.TextSelectingAtAll != 0) || s.SelectWithin != (st.TextSelectingWithin != 0) ||
      s.Cutting != (st.CuttingSection != 0) || s.LineStartBlanks != st.CutStartOfTextLine ||
      s.IgnoreTags != (st.TextSettings.IgnoreTags != 0) || s.TagsToIgnore != FieldView(st.TextSettings.TagsToIgnore))
    return false;
  for (int i = 0; i < 12; ++i)
    if (s.Between[i] != HeapView(st.TextSelectAtAllString[i])) return false;
  for (int k = 0; k < 2; ++k)
    if (s.WithinStart[k] != HeapView(st.TextSelectWithinStartString[k]) ||
        s.WithinEnd[k] != HeapView(st.TextSelectWithinEndString[k]) || s.CutStart[k] != FieldView(st.SectionCutStart[k]) ||
        s.CutEnd[k] != FieldView(st.SectionCutEnd[k]))
      return false;
  return ListSettingsUnchanged(st, s);
}

}  // namespace quill::lexpool
