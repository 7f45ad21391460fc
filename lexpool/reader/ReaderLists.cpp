// The list files' part of the reader's settings: the tag table and the
// tag-translate list, copied out of the store.
#include <algorithm>
#include <cstring>

#include "lexpool/lists/Lists.h"
#include "lexpool/reader/ReaderSettings.h"

namespace quill::lexpool {

void TakeListSettings(const TStoreState& st, ReaderSettings& s) {
  const TListsState& l = st.Lists;
  s.TranslateLead = static_cast<unsigned char>(st.TagTranslateLead);
  s.Translations.clear();
  const int32_t n = EntryCount(l.TagTranslateList);
  s.Translate = l.TagTranslationsWanted != 0 && n > 0;
  if (s.Translate) {
    // An entry is a source, a blank and a replacement; one without a blank
    // is never used.
    for (int32_t i = 0; i < n && i < kTagTableSize; ++i) {
      const char* e = EntryText(l.TagTranslateList, i);
      if (e == nullptr) continue;
      std::string entry(e, ::strnlen(e, kMaxEntryLength + 1));
      std::size_t blank = entry.find(' ');
      if (blank == std::string::npos) continue;
      s.Translations.push_back({entry.substr(0, blank), entry.substr(blank + 1)});
    }
  }
  s.TagTexts.clear();
  const int count = std::min<int>(std::max<int>(l.TagTableCount, 0), kTagTableSize);
  for (int i = 0; i < count; ++i) {
    const TTagTableEntry& e = l.TagTable[i];
    if (e.Text == nullptr) {
      s.TagTexts.emplace_back();
      continue;
    }
    s.TagTexts.emplace_back(e.Text, ::strnlen(e.Text, std::min<std::size_t>(e.Length, kMaxEntryLength)));
  }
}

bool ListSettingsUnchanged(const TStoreState& st, const ReaderSettings& s) {
  const TListsState& l = st.Lists;
  if (s.TranslateLead != static_cast<unsigned char>(st.TagTranslateLead)) return false;
  const int32_t n = EntryCount(l.TagTranslateList);
  if (s.Translate != (l.TagTranslationsWanted != 0 && n > 0)) return false;
  if (s.Translate) {
    std::size_t k = 0;
    for (int32_t i = 0; i < n && i < kTagTableSize; ++i) {
      const char* e = EntryText(l.TagTranslateList, i);
      if (e == nullptr) continue;
      const std::size_t len = ::strnlen(e, kMaxEntryLength + 1);
      const void* blank = std::memchr(e, ' ', len);
      if (blank == nullptr) continue;
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(blank) - e);
      if (k >= s.Translations.size()) return false;
      const TranslateEntry& t = s.Translations[k++];
      if (t.Source.size() != at || std::memcmp(t.Source.data(), e, at) != 0 ||
          t.Replacement.size() != len - at - 1 || std::memcmp(t.Replacement.data(), e + at + 1, len - at - 1) != 0)
        return false;
    }
    if (k != s.Translations.size()) return false;
  } else if (!s.Translations.empty()) {
    return false;
  }
  const int count = std::min<int>(std::max<int>(l.TagTableCount, 0), kTagTableSize);
  if (s.TagTexts.size() != static_cast<std::size_t>(count)) return false;
  for (int i = 0; i < count; ++i) {
    const TTagTableEntry& e = l.TagTable[i];
    const std::string& kept = s.TagTexts[static_cast<std::size_t>(i)];
    if (e.Text == nullptr) {
      if (!kept.empty()) return false;
      continue;
    }
    const std::size_t len = ::strnlen(e.Text, std::min<std::size_t>(e.Length, kMaxEntryLength));
    if (kept.size() != len || std::memcmp(kept.data(), e.Text, len) != 0) return false;
  }
  return true;
}

}  // namespace quill::lexpool
