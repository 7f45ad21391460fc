// A Controller started in the test's folder with every form CreateForms
// makes, the settings notebook among them: the base of the notebook's tests.
#pragma once

#include <memory>
#include <string>

#include "ControllerTestEnv.h"
#include "ControllerFormsEnv.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/settings/Setting.h"

namespace quill::qdeck::test {

class NotebookTestBase : public ControllerTestBase {
 public:
  // The shipped qdeck.ini and langinfo.txt and a SAYINGS.TXT in C:, the
  // units and globals, the main form and the later forms. Call it under
  // ASSERT_NO_FATAL_FAILURE.
  void StartWithNotebook() {
    fs::copy_file(std::string(QDECK_DATA_DIR) + "/qdeck.ini", c_ + "/QDECK.INI");
    fs::copy_file(std::string(QDECK_DATA_DIR) + "/langinfo.txt", c_ + "/langinfo.txt");
    WriteText(c_ + "/SAYINGS.TXT", "a saying\n");
    SetProgramPath("C:\\QDECK.EXE");
    ASSERT_NO_FATAL_FAILURE(StartControllerForms(form_));
    dlg_ = MultPageDlg();
    ASSERT_NE(dlg_, nullptr);
  }

  void StopNotebook() {
    FreeMultPageDlg();
    form_.reset();
  }

  std::unique_ptr<TForm1> form_;
  TMultPageDlg* dlg_ = nullptr;
};

}  // namespace quill::qdeck::test
