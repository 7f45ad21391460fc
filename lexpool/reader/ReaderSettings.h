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

// The tag table, the tag-translate list and its switch and lead character.
void TakeListSettings(const TStoreState& store, ReaderSettings& s);

}  // namespace quill::lexpool
