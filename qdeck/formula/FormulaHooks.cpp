// The main window's call into the formula dialog.
#include "qdeck/formula/FormulaHooks.h"

#include <QPointer>

#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/formula/Parse_in.h"

namespace quill::qdeck::dialogs {

namespace {
QPointer<QWidget> g_owner;
bool g_created = false;
}  // namespace

void CreateFormulaForm(QWidget* owner) {
  g_owner = owner;
  g_created = true;
}

void ShowFormulaDialog() {
  Heard("ShowFormulaDialog");
  if (!g_created) return;  // the forms are not made yet
  ShowParseInputDlg(g_owner);
}

}  // namespace quill::qdeck::dialogs
