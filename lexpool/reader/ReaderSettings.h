// The reader's copy of the settings it uses, taken from the store under its
// lock (each text bounded to its field) before any file is read.
#pragma once

#include "lexpool/reader/Bufferful.h"
#include "lexpool/settings/StoreState.h"

namespace quill::lexpool {

struct FoundTextsSettings {
  bool Saving = false;  // saving found texts is on and the file has a name
};

// Fills s (and calls s.Prepare()) from the store; the caller holds the lock.
void TakeReaderSettings(const TStoreState& store, ReaderSettings& s, FoundTextsSettings& found);

// Whether TakeReaderSettings would fill s with what s holds already (s as it
// left it): the store compared field by field, since programs change its
// records in place too. found is taken in any case.
bool ReaderSettingsUnchanged(const TStoreState& store, const ReaderSettings& s, FoundTextsSettings& found);

// The tag table, the tag-translate list and its switch and lead character.
void TakeListSettings(const TStoreState& store, ReaderSettings& s);
bool ListSettingsUnchanged(const TStoreState& store, const ReaderSettings& s);

}  // namespace quill::lexpool
