// The Current Settings view's part of creating the forms.
#pragma once

class QWidget;

namespace quill::qdeck::dialogs {

// From here on ShowCurrentSettingsDialog shows the view, owned by `owner`;
// before it the call only tells the probe.
void CreateAllSettingsForm(QWidget* owner);

}  // namespace quill::qdeck::dialogs
