// The formula dialog's part of creating the forms.
#pragma once

class QWidget;

namespace quill::qdeck::dialogs {

// From here on ShowFormulaDialog shows the dialog, owned by `owner`; before
// it the call only tells the probe.
void CreateFormulaForm(QWidget* owner);

}  // namespace quill::qdeck::dialogs
