// The main window's calls of the settings notebook.
#include <QStackedWidget>
#include <QTabBar>

#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/settings/Setting.h"

namespace quill::qdeck::dialogs {

namespace {
// The page asked for before the notebook exists.
int g_page = 0;
}  // namespace

void CreateSettingsNotebook(QWidget* owner) {
  TMultPageDlg& dialog = CreateMultPageDlg(owner);
  dialog.TabSet->setCurrentIndex(g_page);
}

QWidget* SettingsNotebookWindow() { return MultPageDlg(); }

void PreselectNotebookPage(int page) {
  Heard("PreselectNotebookPage", page);
  if (page < 0 || page >= kNotebookPageCount) return;
  g_page = page;
  // The tab set's click switches the notebook.
  if (TMultPageDlg* dialog = MultPageDlg()) dialog->TabSet->setCurrentIndex(page);
}

int NotebookPage() {
  if (TMultPageDlg* dialog = MultPageDlg()) return dialog->TabSet->currentIndex();
  return g_page;
}

void ShowSettingsNotebook() {
  Heard("ShowSettingsNotebook", NotebookPage());
  if (TMultPageDlg* dialog = MultPageDlg()) dialog->ShowModal();
}

}  // namespace quill::qdeck::dialogs
