// What the main window asks of the "Where am I?" window. Each call does
// nothing (but tell the probe) while the window does not exist.
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/whereami/Tips.h"

namespace quill::qdeck::dialogs {

void ShowWhereAmI() {
  Heard("ShowWhereAmI");
  TTipsForm* form = TipsForm();
  if (!form) return;
  // Hidden and shown again, so a visible window is set up afresh too.
  form->hide();
  form->show();
  form->raise();
  form->activateWindow();
}

void BringWhereAmIToFront() {
  Heard("BringWhereAmIToFront");
  TTipsForm* form = TipsForm();
  if (!form) return;
  if (!form->isVisible()) form->show();
  form->raise();
  form->activateWindow();
}

void CreateWhereAmI(QWidget* owner) { CreateTipsForm(owner); }

}  // namespace quill::qdeck::dialogs
