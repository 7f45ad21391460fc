// The Controller's dialogs that its main window opens, one function each.
// The units of those dialogs fill them in; until then each does nothing
// (the notebook keeps its preselected page, Choose Texts answers Cancel).
//
// A probe, when set, hears every call (name and argument), so tests can see
// what the main window asked for.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace quill::qdeck::dialogs {

using Probe = std::function<void(const std::string& name, int arg)>;
void SetProbe(Probe probe);
// Tells the probe of a call (the dialogs' units call it from each hook).
void Heard(const char* name, int arg = 0);

// The settings notebook (TMultPageDlg): its window while it exists, the page
// its tab set opens at, and showing it modally.
QWidget* SettingsNotebookWindow();
void PreselectNotebookPage(int page);
int NotebookPage();
void ShowSettingsNotebook();

// The Choose Texts dialog (TChoosTxtDlg): its window, closing it as if OK
// were pressed, and showing it modally (true when it ended with OK).
QWidget* ChooseTextsWindow();
void CloseChooseTextsWithOK();
bool ShowChooseTexts();
// Stores every file of a folder that matches the dialog's file
// specifications into the text collection; true when it did.
bool StoreAllFilesOfDirectory(const std::string& folder);
// Makes a folder the one the dialog's tree shows (the settings notebook's
// text folder); nothing while the dialog does not exist.
void ChooseTextsSetDirectory(const std::string& folder);
// The dialog is at work or shown: the automated mode's timer skips its job.
bool ChooseTextsBusy();

// The Current Settings view, modal.
void ShowCurrentSettingsDialog();
// The About box, modeless; one at a time.
void ShowAboutBox();
void FreeAboutBox();
// The formula dialog, modal.
void ShowFormulaDialog();
// The "Where am I?" window: hidden and shown again in front (command 240),
// or only brought to the front when it is visible (the Ideas button).
void ShowWhereAmI();
void BringWhereAmIToFront();
void CreateWhereAmI(QWidget* owner);

}  // namespace quill::qdeck::dialogs

namespace quill::qdeck::dialogs {
// Creates the Controller's forms of those units, in their order: the
// Suspend and Progress windows, the "Where am I?" window, the message box
// with a list, the settings notebook and the Choose Texts dialog.
void CreateForms(QWidget* owner);
// The settings notebook's part of it.
void CreateSettingsNotebook(QWidget* owner);
}  // namespace quill::qdeck::dialogs
