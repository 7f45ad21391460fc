// Saves a picture of one page of the settings notebook over the
// Controller's main window.
//   notebook_shot --suite DIR --out FILE.png [--delay MS] --page N
#include <QStackedWidget>
#include <QTabBar>
#include <cstdlib>
#include <cstring>

#include "ShotMain.h"
#include "qdeck/settings/Setting.h"

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  int page = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--page")) page = std::atoi(argv[i + 1]);
  return shot::RunShot(argc, argv, [page](TForm1&) -> QWidget* {
    TMultPageDlg* dialog = MultPageDlg();
    if (!dialog) return nullptr;
    dialog->TabSet->setCurrentIndex(page);
    dialog->LoadSettingsIntoControls();
    dialog->show();
    return dialog;
  });
}
