#include "qdeck/choosetexts/ProgressLink.h"

#include "qdeck/progress/Progrss.h"

namespace quill::qdeck {

// ShowProgressNearForm is the progress unit's own.
void HideProgress() { HideProgressWnd(); }
void SetThisFileGauge(int percent) { SetThisFileProgress(percent); }
void SetOverallGauge(int percent) { SetOverallProgress(percent); }

}  // namespace quill::qdeck
