// Where the notebook hands over to the list loading, the symbols palette
// and the select dialogs. Until those units are built, each call is only
// reported to the dialogs' probe.
#include "qdeck/accents/Accents.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/selbetw/Selbetw.h"
#include "qdeck/selwithn/Selwithn.h"
#include "qdeck/settings/Setting.h"

namespace quill::qdeck {

void TMultPageDlg::LoadEditedLists() { dialogs::Heard("LoadEditedLists"); }
void TMultPageDlg::LoadStopList(int list) { dialogs::Heard("LoadStopList", list); }
void TMultPageDlg::LoadTagList() { dialogs::Heard("LoadTagList"); }
void TMultPageDlg::LoadTagTranslateList() { dialogs::Heard("LoadTagTranslateList"); }
void TMultPageDlg::LoadLemmaList() { dialogs::Heard("LoadLemmaList"); }
void TMultPageDlg::LoadMatchList() { dialogs::Heard("LoadMatchList"); }
bool TMultPageDlg::SymbolsPaletteExists() const { return AccentsDlg != nullptr; }
void TMultPageDlg::SymbolstBtnClick() {
  dialogs::Heard("SymbolstBtnClick");
  ShowAccentsDlg(this);  // a child of the notebook: the modal notebook lets it have the mouse
}
void TMultPageDlg::SelectBetweenBtnClick() {
  dialogs::Heard("SelectBetweenBtnClick");
  ShowSelectBetweenDlg(this);
}
void TMultPageDlg::SelectWithinBtnClick() {
  dialogs::Heard("SelectWithinBtnClick");
  ShowSelectWithinDlg(this);
}

}  // namespace quill::qdeck
