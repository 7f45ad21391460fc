#include "qdeck/controller/LaterDialogs.h"

#include <utility>

namespace quill::qdeck::dialogs {

namespace {
Probe g_probe;
int g_notebook_page = 0;

void Heard(const char* name, int arg = 0) {
  if (g_probe) g_probe(name, arg);
}
}  // namespace

void SetProbe(Probe probe) { g_probe = std::move(probe); }

QWidget* SettingsNotebookWindow() { return nullptr; }

void PreselectNotebookPage(int page) {
  g_notebook_page = page;
  Heard("PreselectNotebookPage", page);
}

int NotebookPage() { return g_notebook_page; }

void ShowSettingsNotebook() { Heard("ShowSettingsNotebook", g_notebook_page); }

QWidget* ChooseTextsWindow() { return nullptr; }

void CloseChooseTextsWithOK() { Heard("CloseChooseTextsWithOK"); }

bool ShowChooseTexts() {
  Heard("ShowChooseTexts");
  return false;
}

bool StoreAllFilesOfDirectory(const std::string&) {
  Heard("StoreAllFilesOfDirectory");
  return false;
}

void ChooseTextsSetDirectory(const std::string&) { Heard("ChooseTextsSetDirectory"); }

void ShowCurrentSettingsDialog() { Heard("ShowCurrentSettingsDialog"); }

void ShowAboutBox() { Heard("ShowAboutBox"); }

void FreeAboutBox() {}

void ShowFormulaDialog() { Heard("ShowFormulaDialog"); }

void ShowWhereAmI() { Heard("ShowWhereAmI"); }

}  // namespace quill::qdeck::dialogs

namespace quill::qdeck::dialogs {
void CreateForms(QWidget*) { Heard("CreateForms"); }
}  // namespace quill::qdeck::dialogs
