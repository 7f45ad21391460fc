#include "lexpool/registry/Registry.h"
#include "lexpool/collection/TextCollection.h"
#include "lexpool/settings/Settings.h"

namespace quill::lexpool {

namespace {

// Steps 1 and 2: the bitmap tables.
void ReleaseBitmaps(TStoreState& s) { ReleaseRegistryBitmaps(s.Registry); }

// Step 3: per tool, the program path and data directory (they join with
// the tool registry); per stop list, the loaded list (it joins with the
// list files) and then its file name.
void ReleaseToolTextsAndStopLists(TStoreState& s) {
  ReleaseToolTexts(s.Registry);
  for (int n = 0; n < kStopLists; ++n) {
    if (s.StopFileName[n] == nullptr) continue;
    ClearUpStopList(s, n);
    FreeHeapText(s.StopFileName[n]);
  }
}

// Step 4.
void ReleaseHeapTexts(TStoreState& s) {
  char** texts[] = {&s.TallyrexIndexFileName, &s.FavouriteTextFilesFileName, &s.DefaultTextSpecs,
                    &s.DefaultFileManager,    &s.DefaultTextDir,             &s.LemmaFileName,
                    &s.MatchListFileName,     &s.InternetBrowser,            &s.LastFileName,
                    &s.TagTranslateFileName,  &s.TagFileName,                &s.ParseInputPChar};
  for (char** t : texts) FreeHeapText(*t);
}

// Step 5: the calling program's object is not freed.
void ClearGridHeadings(TStoreState& s) { s.GridHeadings = nullptr; }

// Step 6: the tag list and the tag-translate list, the text collections,
// then the tag table.
void ReleaseListsAndCollections(TStoreState& s) {
  ClearUpTagLists(s);         // both lists, and the tag table emptied
  ReleaseTextCollections(s);  // both collections with their entries
}

}  // namespace

// Every freed reference is set absent as it goes (step 7), so a second call
// finds nothing to free. The select strings, the scalar settings, the
// records, the fixed texts and the match and lemma references stay.
void ClearUpHeap(TStoreState& s) {
  ReleaseBitmaps(s);
  ReleaseToolTextsAndStopLists(s);
  ReleaseHeapTexts(s);
  ClearGridHeadings(s);
  ReleaseListsAndCollections(s);
}

}  // namespace quill::lexpool
