// The main window's call into the Current Settings view.
#include "qdeck/allsettings/AllSettingsHooks.h"

#include <QPointer>

#include "qdeck/allsettings/Allsets.h"
#include "qdeck/controller/LaterDialogs.h"

namespace quill::qdeck::dialogs {

namespace {
QPointer<QWidget> g_owner;
bool g_created = false;
}  // namespace

void CreateAllSettingsForm(QWidget* owner) {
  g_owner = owner;
  g_created = true;
}

void ShowCurrentSettingsDialog() {
  Heard("ShowCurrentSettingsDialog");
  if (!g_created) return;  // the forms are not made yet
  ShowAllSettingsDlg(g_owner);
}

}  // namespace quill::qdeck::dialogs
