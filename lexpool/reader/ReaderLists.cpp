// The list files' part of the reader's settings: the tag table and the
// tag-translate list, copied out of the store.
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

}  // namespace quill::lexpool
