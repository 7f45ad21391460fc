#include "qdeck/controller/LaterDialogs.h"

#include <utility>

#include "qdeck/choosetexts/ChooseTextsDialog.h"
#include "qdeck/progress/Progrss.h"
#include "qdeck/suspend/Suspend.h"

namespace quill::qdeck::dialogs {

namespace {
Probe g_probe;
int g_notebook_page = 0;

}  // namespace

void Heard(const char* name, int arg) {
  if (g_probe) g_probe(name, arg);
}

void SetProbe(Probe probe) { g_probe = std::move(probe); }

QWidget* SettingsNotebookWindow() { return nullptr; }

void PreselectNotebookPage(int page) {
  g_notebook_page = page;
  Heard("PreselectNotebookPage", page);
}

int NotebookPage() { return g_notebook_page; }

void ShowSettingsNotebook() { Heard("ShowSettingsNotebook", g_notebook_page); }

void ShowCurrentSettingsDialog() { Heard("ShowCurrentSettingsDialog"); }

void ShowFormulaDialog() { Heard("ShowFormulaDialog"); }

}  // namespace quill::qdeck::dialogs

namespace quill::qdeck::dialogs {
void CreateForms(QWidget* owner) {
  Heard("CreateForms");
  CreateSuspendDlg(owner);
  CreateProgressWnd(owner);
  CreateWhereAmI(owner);
  CreateChooseTexts(owner);
}
}  // namespace quill::qdeck::dialogs
