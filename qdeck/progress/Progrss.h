// The progress window (TProgressWnd): a gauge for the item in hand and one
// for the whole job, the Suspend and Details buttons, and the details panel
// with the speed and free-memory figures. Long work shows it near a form
// with ShowProgressNearForm, sets the gauges in whole percent while it pumps
// messages, and hides it at the end.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "platform/qt/Gauge.h"

namespace quill::qdeck {

class TProgressWnd : public QDialog {
  Q_OBJECT

 public:
  explicit TProgressWnd(QWidget* parent = nullptr);

  QFrame* Panel1;
  qt::Gauge* ThisFileGauge;
  qt::Gauge* OverallGauge;
  QPushButton* SuspendBtn;
  QPushButton* DetailsBitBtn;
  QFrame* Panel3;
  QLabel* Label1;
  QLabel* OverallWPMLabel;
  QLabel* Label4;
  QLabel* WordCountLabel;
  qt::Gauge* SpeedGauge;
  QLabel* Label3;
  QLabel* RamLabel;
  qt::Gauge* RamGauge;
  QLabel* TimeLabel;

  bool DetailsShown = false;

  // The gauges' colours from the shared colour set as it is now.
  void FormCreate();
  // Each showing: collapsed, the panels as wide as the window, the figure
  // labels emptied and the speed needle at 50.
  void FormShow();
  // Lays the window out for a job with or without its buttons, then pumps
  // the message queue once.
  void SetButtonsShown(bool with_buttons);
  // The memory figures of the details panel, then one pump; nothing at all
  // while the panel is hidden.
  void ShowFreeMemory();
  void SuspendBtnClick();
  void DetailsBitBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // Esc presses Suspend while it is shown (and does nothing else).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetClientHeight(int height);
};

// The one instance, made at start-up by CreateProgressWnd (null before).
extern TProgressWnd* ProgressWnd;
void CreateProgressWnd(QWidget* owner);

// Puts the progress window at the bottom right of `form` (its right and
// bottom edges 5 pixels inside the form's), sets both gauges to 0, lays it
// out with or without buttons, shows it and repaints it. Does nothing while
// the window does not exist.
void ShowProgressNearForm(QWidget* form, bool with_buttons);
// For long work: the two gauges and hiding the window; no-ops while the
// window does not exist.
void SetThisFileProgress(int percent);
void SetOverallProgress(int percent);
void HideProgressWnd();

// The free-memory text of the details panel for a number of whole
// kilobytes: "N.NMb" (one decimal, dropped when 0; "." always) above 1024,
// else "NKb"; and the RAM needle's position for the second case.
std::string FreeMemoryText(uint32_t free_kb);
int RamNeedlePosition(uint32_t free_kb);

}  // namespace quill::qdeck
