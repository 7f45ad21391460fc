// The suspend dialog (TSuspendDlg) that the progress window's Suspend
// button opens, and the suspend state that it shares with long work.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>

namespace quill::qdeck {

// The suspend state, one set for the program. CurrentFileNo: the file (from
// 1) that long work is in, 0 or less when it does not count files;
// LastFileToDo: the last file to finish (32767: no limit); CarryOn: the user
// chose Continue; StopInFile: the user chose "Stop now".
inline constexpr int16_t kNoFileLimit = 32767;
extern int16_t CurrentFileNo;
extern int16_t LastFileToDo;
extern bool CarryOn;
extern bool StopInFile;
// Back to the start values (0, 32767, true, false).
void ResetSuspendState();

// "Quit this Tool": the program is told to end (a queued exit of the event
// loops, so the main window's close query is not asked); long work that
// pumps messages reads the flag and stops.
void TerminateApplication();
bool ApplicationTerminated();

inline constexpr int16_t kSuspendHelpContext = 428;

class TSuspendDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSuspendDlg(QWidget* parent = nullptr);

  QFrame* Bevel1;
  QRadioButton* ContinueRadio;
  QRadioButton* FinishFileRadio;
  QRadioButton* StopInFileRadio;
  QRadioButton* QuitToolRadio;
  QPushButton* OKBtn;
  QPushButton* HelpBitBtn;

  // Each showing: the arrow cursor, the caption naming the file, the state
  // and the radios back to Continue.
  void FormShow();
  void OKBtnClick();
  void HelpBitBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

// The one instance, made at start-up by CreateSuspendDlg (null before).
extern TSuspendDlg* SuspendDlg;
void CreateSuspendDlg(QWidget* owner);

}  // namespace quill::qdeck
