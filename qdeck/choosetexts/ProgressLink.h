// The progress window as the Choose Texts dialog uses it: shown at the
// dialog's bottom right, its gauges moved while work runs, hidden after.
#pragma once

#include <QWidget>

namespace quill::qdeck {

// Puts the progress window 5 pixels inside the dialog's bottom right
// corner, both gauges at 0, and shows it (buttons shown or not).
void ShowProgressNearForm(QWidget* form, bool with_buttons);
void HideProgress();
void SetThisFileGauge(int percent);
void SetOverallGauge(int percent);

}  // namespace quill::qdeck
