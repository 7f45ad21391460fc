// Saves a picture of the Current Settings view.
#include "ShotMain.h"
#include "qdeck/allsettings/Allsets.h"

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  return shot::RunShot(argc, argv, [](TForm1& form) -> QWidget* {
    auto* view = new TAllSettingsDlg(&form);
    view->show();
    view->FormActivate();
    return view;
  });
}
