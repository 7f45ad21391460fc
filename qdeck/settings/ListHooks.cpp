// Where the notebook hands over to the list loading, the symbols palette
// and the select dialogs. Until those units are built, each call is only
// reported to the dialogs' probe.
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/settings/Setting.h"

namespace quill::qdeck {

void TMultPageDlg::LoadEditedLists() { dialogs::Heard("LoadEditedLists"); }
void TMultPageDlg::LoadStopList(int list) { dialogs::Heard("LoadStopList", list); }
void TMultPageDlg::LoadTagList() { dialogs::Heard("LoadTagList"); }
void TMultPageDlg::LoadTagTranslateList() { dialogs::Heard("LoadTagTranslateList"); }
void TMultPageDlg::LoadLemmaList() { dialogs::Heard("LoadLemmaList"); }
void TMultPageDlg::LoadMatchList() { dialogs::Heard("LoadMatchList"); }
bool TMultPageDlg::SymbolsPaletteExists() const { return false; }
void TMultPageDlg::SymbolstBtnClick() { dialogs::Heard("SymbolstBtnClick"); }
void TMultPageDlg::SelectBetweenBtnClick() { dialogs::Heard("SelectBetweenBtnClick"); }
void TMultPageDlg::SelectWithinBtnClick() { dialogs::Heard("SelectWithinBtnClick"); }

}  // namespace quill::qdeck
