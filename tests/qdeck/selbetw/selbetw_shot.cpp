// Saves a picture of the select-between dialog.
#include "ShotMain.h"
#include "lexpool.h"
#include "qdeck/selbetw/Selbetw.h"

// Fills four of the twelve strings and switches the selection on before the dialog is made, then
// shows it non-modally so that the callback can return it for the picture.
int main(int argc, char** argv) {
  using namespace quill::qdeck;
  return shot::RunShot(argc, argv, [](TForm1& form) -> QWidget* {
    SETTEXTSELECTATALLSTRING(1, "contract*");
    SETTEXTSELECTATALLSTRING(2, "agreement");
    SETTEXTSELECTATALLSTRING(4, "tenant");
    SETTEXTSELECTATALLSTRING(10, "draft");
    SETTEXTSELECTINGATALL(1);
    SelectBetweenDlg = new TSelectBetweenDlg(&form);
    SelectBetweenDlg->setModal(false);
    SelectBetweenDlg->show();
    return SelectBetweenDlg;
  });
}
