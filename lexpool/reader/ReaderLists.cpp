// The list files' part of the reader's settings: the tag table and the
// tag-translate list, copied out of the store.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "lexpool/lists/Lists.h"
#include "lexpool/reader/ReaderSettings.h"

namespace quill::lexpool {

namespace {

// The list settings as the store holds them: translate is set to whether
// translations are on (the switch and a list with entries); then, when they
// are, each translate entry's source and replacement (an entry is a source,
// a blank and a replacement; one without a blank is never used), then each
// tag table entry's text. A visitor that returns false ends the walk, which
// then returns false.
template <class OnTranslation, class OnTag>
bool WalkListSettings(const TStoreState& st, bool& translate, OnTranslation&& on_translation, OnTag&& on_tag) {
  const TListsState& l = st.Lists;
  const int32_t n = EntryCount(l.TagTranslateList);
  translate = l.TagTranslationsWanted != 0 && n > 0;
  if (translate) {
    for (int32_t i = 0; i < n && i < kTagTableSize; ++i) {
      const char* e = EntryText(l.TagTranslateList, i);
      if (e == nullptr) continue;
      const std::string_view entry(e, ::strnlen(e, kMaxEntryLength + 1));
      const std::size_t blank = entry.find(' ');
      if (blank == std::string_view::npos) continue;
      if (!on_translation(entry.substr(0, blank), entry.substr(blank + 1))) return false;
    }
  }
  const int count = std::min<int>(std::max<int>(l.TagTableCount, 0), kTagTableSize);
  for (int i = 0; i < count; ++i) {
    const TTagTableEntry& e = l.TagTable[i];
    std::string_view text;
    if (e.Text != nullptr) text = {e.Text, ::strnlen(e.Text, std::min<std::size_t>(e.Length, kMaxEntryLength))};
    if (!on_tag(text)) return false;
  }
  return true;
}

}  // namespace

void TakeListSettings(const TStoreState& st, ReaderSettings& s) {
  s.TranslateLead = static_cast<unsigned char>(st.TagTranslateLead);
  s.Translations.clear();
  s.TagTexts.clear();
  WalkListSettings(
      st, s.Translate,
      [&](std::string_view source, std::string_view replacement) {
        s.Translations.push_back({std::string(source), std::string(replacement)});
        return true;
      },
      [&](std::string_view text) {
        s.TagTexts.emplace_back(text);
        return true;
      });
}

bool ListSettingsUnchanged(const TStoreState& st, const ReaderSettings& s) {
  if (s.TranslateLead != static_cast<unsigned char>(st.TagTranslateLead)) return false;
  std::size_t translations = 0, tags = 0;
  bool translate = false;
  const bool same = WalkListSettings(
      st, translate,
      [&](std::string_view source, std::string_view replacement) {
        if (translations >= s.Translations.size()) return false;
        const TranslateEntry& t = s.Translations[translations++];
        return t.Source == source && t.Replacement == replacement;
      },
      [&](std::string_view text) { return tags < s.TagTexts.size() && s.TagTexts[tags++] == text; });
  return same && translate == s.Translate && translations == s.Translations.size() && tags == s.TagTexts.size();
}

}  // namespace quill::lexpool
