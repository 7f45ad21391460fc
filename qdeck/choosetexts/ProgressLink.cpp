#include "qdeck/choosetexts/ProgressLink.h"

namespace quill::qdeck {

// The progress window is not part of the program yet: nothing is shown.
void ShowProgressNearForm(QWidget*, bool) {}
void HideProgress() {}
void SetThisFileGauge(int) {}
void SetOverallGauge(int) {}

}  // namespace quill::qdeck
