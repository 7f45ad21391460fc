/*
 * Holds one process-wide probe that hears dialog calls, and creates the Controller's forms under a
 * common owner.
 */
#include "qdeck/controller/LaterDialogs.h"

#include <utility>

#include "qdeck/allsettings/AllSettingsHooks.h"
#include "qdeck/choosetexts/ChooseTextsDialog.h"
#include "qdeck/formula/FormulaHooks.h"
#include "qdeck/progress/Progrss.h"
#include "qdeck/support/Qmessage.h"
#include "qdeck/suspend/Suspend.h"

namespace quill::qdeck::dialogs {

namespace {
Probe g_probe;
}  // namespace

void Heard(const char* name, int arg) {
  // Calling an empty std::function throws std::bad_function_call, so without a probe nothing
  // happens.
  if (g_probe) g_probe(name, arg);
}

// Replaces any earlier probe; an empty one turns reporting off.
void SetProbe(Probe probe) { g_probe = std::move(probe); }

}  // namespace quill::qdeck::dialogs

namespace quill::qdeck::dialogs {
void CreateForms(QWidget* owner) {
  // Reported with argument 0, before the first form is made.
  Heard("CreateForms");
  CreateSuspendDlg(owner);
  CreateProgressWnd(owner);
  CreateWhereAmI(owner);
  CreateQMessageDialogue(owner);
  CreateSettingsNotebook(owner);
  CreateChooseTexts(owner);
  CreateFormulaForm(owner);
  CreateAllSettingsForm(owner);
}
}  // namespace quill::qdeck::dialogs
