// Saves a picture of the progress window with its buttons and details, over
// the Controller's main window.
#include "ShotMain.h"
#include "qdeck/progress/Progrss.h"

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  return shot::RunShot(argc, argv, [](TForm1& form) -> QWidget* {
    ShowProgressNearForm(&form, true);
    if (!ProgressWnd) return nullptr;
    ProgressWnd->ThisFileGauge->SetProgress(40);
    ProgressWnd->OverallGauge->SetProgress(65);
    ProgressWnd->DetailsBitBtnClick();
    return ProgressWnd;
  });
}
