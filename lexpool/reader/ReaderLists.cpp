// The list files' part of the reader's settings.
#include "lexpool/reader/ReaderSettings.h"

namespace quill::lexpool {

void TakeListSettings(const TStoreState& st, ReaderSettings& s) {
  s.TranslateLead = static_cast<unsigned char>(st.TagTranslateLead);
  s.Translate = false;
  s.Translations.clear();
  s.TagTexts.clear();
}

}  // namespace quill::lexpool
