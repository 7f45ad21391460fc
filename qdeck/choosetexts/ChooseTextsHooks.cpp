// What the main window asks of the Choose Texts dialog. Each call does
// nothing (but tell the probe) while the dialog does not exist.
#include <QTimer>

#include "qdeck/choosetexts/ChooseTextsDialog.h"
#include "qdeck/controller/LaterDialogs.h"

namespace quill::qdeck::dialogs {

QWidget* ChooseTextsWindow() { return ChoosTxtDlg(); }

void CloseChooseTextsWithOK() {
  Heard("CloseChooseTextsWithOK");
  TChoosTxtDlg* dlg = ChoosTxtDlg();
  if (!dlg || !dlg->isVisible()) return;
  // As a result given to the dialog: it closes once the command is handled,
  // so it is still the active window for the rest of the command.
  QTimer::singleShot(0, dlg, [dlg] {
    if (dlg->isVisible()) dlg->CloseFormOK();
  });
}

bool ShowChooseTexts() {
  Heard("ShowChooseTexts");
  TChoosTxtDlg* dlg = ChoosTxtDlg();
  return dlg && dlg->Execute();
}

bool StoreAllFilesOfDirectory(const std::string& folder) {
  Heard("StoreAllFilesOfDirectory");
  TChoosTxtDlg* dlg = ChoosTxtDlg();
  return dlg && dlg->StoreAllFilesOfDirectory(folder);
}

void ChooseTextsSetDirectory(const std::string& folder) {
  Heard("ChooseTextsSetDirectory");
  TChoosTxtDlg* dlg = ChoosTxtDlg();
  if (dlg && !dlg->Busy()) dlg->MyDirectoryOutline1->SetDirectory(folder);
}

bool ChooseTextsBusy() {
  TChoosTxtDlg* dlg = ChoosTxtDlg();
  return dlg && (dlg->Busy() || dlg->isVisible());
}

}  // namespace quill::qdeck::dialogs
