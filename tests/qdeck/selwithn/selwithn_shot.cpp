// Saves a picture of the select-within dialog.
#include "ShotMain.h"
#include "lexpool.h"
#include "qdeck/selwithn/Selwithn.h"

// Stores a cut end, one pair of use markers and the use switch, then makes the dialog, runs
// FormCreate and shows it non-modally so that the callback can return it.
int main(int argc, char** argv) {
  using namespace quill::qdeck;
  return shot::RunShot(argc, argv, [](TForm1& form) -> QWidget* {
    SETSECTIONCUTEND(1, "</header>");
    SETTEXTSELECTWITHINSTARTSTRING(1, "<text>");
    SETTEXTSELECTWITHINENDSTRING(1, "</text>");
    SETTEXTSELECTINGWITHIN(1);
    SelectWithinDlg = new TSelectWithinDlg(&form);
    SelectWithinDlg->FormCreate();
    SelectWithinDlg->setModal(false);
    SelectWithinDlg->show();
    return SelectWithinDlg;
  });
}
