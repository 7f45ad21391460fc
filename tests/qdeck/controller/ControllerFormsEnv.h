// The Controller started as its start-up starts it: the units, the globals
// and the Choose Texts support, then the main form, every later form, and
// the main form told they exist.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/filelist/DiskSortList.h"

namespace quill::qdeck::test {

// Call it under ASSERT_NO_FATAL_FAILURE, once the program's path is set.
inline void StartControllerForms(std::unique_ptr<TForm1>& form) {
  InitUnits();
  ASSERT_TRUE(InitControllerGlobals());
  InitChooseTextsSupport();
  form = std::make_unique<TForm1>();
  ASSERT_TRUE(form->FormCreate());
  dialogs::CreateForms(form.get());
  form->FormsCreated();
}

}  // namespace quill::qdeck::test
