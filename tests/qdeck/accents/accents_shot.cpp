// Saves a picture of the symbols palette for Czech texts in code page 1250,
// as the notebook's Symbols button opens it.
#include "ShotMain.h"
#include "lexpool.h"
#include "qdeck/accents/Accents.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/sortorders/SortOrders.h"

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  return shot::RunShot(argc, argv, [](TForm1&) -> QWidget* {
    TMultPageDlg* dialog = MultPageDlg();
    if (!dialog) return nullptr;
    uint8_t family = 3, language = 9;  // Czech
    uint16_t code_page = 1250;
    SetLanguageAndCodePage(family, language, code_page);
    dialog->SymbolstBtnClick();
    if (!AccentsDlg) return nullptr;
    for (int i = 1; i < 26; ++i) AccentsDlg->FormKeyDown(Qt::Key_Right);  // F8, r with caron
    return AccentsDlg;
  });
}
