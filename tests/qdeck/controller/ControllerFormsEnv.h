// The Controller's forms made as its start-up makes them: the main form,
// then every later form, then the main form told they exist.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"

namespace quill::qdeck::test {

// Call it under ASSERT_NO_FATAL_FAILURE, after the units and globals.
inline void MakeControllerForms(std::unique_ptr<TForm1>& form) {
  form = std::make_unique<TForm1>();
  ASSERT_TRUE(form->FormCreate());
  dialogs::CreateForms(form.get());
  form->FormsCreated();
}

}  // namespace quill::qdeck::test
