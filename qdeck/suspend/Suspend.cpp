/*
 * Holds the program-wide suspend state and the dialog that writes it. Each showing puts CarryOn,
 * StopInFile and the radio buttons back to Continue, and OK then turns the chosen radio into the
 * shared globals before the dialog closes. Quitting also sets a separate flag and queues the end
 * of the event loops. CurrentFileNo is only read by the dialog, so it must be up to date before
 * the dialog is shown.
 */
#include "qdeck/suspend/Suspend.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QShowEvent>
#include <string>

#include "qdeck/support/MessageDialog.h"
#include "platform/qt/ScreenCentre.h"

namespace quill::qdeck {

int16_t CurrentFileNo = 0;
int16_t LastFileToDo = kNoFileLimit;
bool CarryOn = true;
bool StopInFile = false;
TSuspendDlg* SuspendDlg = nullptr;

namespace {
// Nothing here clears this once it is set; ResetSuspendState leaves it alone.
bool g_terminated = false;
}

void ResetSuspendState() {
  CurrentFileNo = 0;
  LastFileToDo = kNoFileLimit;
  CarryOn = true;
  StopInFile = false;
}

// The flag is set at once, ahead of the queued exit, so a caller can see it before control returns
// to the event loop. Without an application object only the flag is set.
void TerminateApplication() {
  g_terminated = true;
  // Queued, so the dialog that asked closes first; exit ends every running
  // event loop, the modal ones included, without closing the windows.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool ApplicationTerminated() { return g_terminated; }

TSuspendDlg::TSuspendDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SuspendDlg");
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle("Suspend pressed...");
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  font.setBold(true);
  setFont(font);
  setFixedSize(321, 129);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 216, 113);

  const struct {
    QRadioButton** radio;
    const char* name;
    const char* text;
    const char* hint;
  } radios[] = {
      {&ContinueRadio, "ContinueRadio", "Continue", "carry on as before..."},
      {&FinishFileRadio, "FinishFileRadio", "Finish this file, then stop", "stop gracefully..."},
      {&StopInFileRadio, "StopInFileRadio", "Stop now", "finish quickly..."},
      {&QuitToolRadio, "QuitToolRadio", "Quit this Tool", "panic stop..."},
  };
  // The rows start at 16, 41, 66 and 91; the last ends at 111, inside the bevel's lower edge at
  // 121.
  int top = 16;
  for (const auto& r : radios) {
    *r.radio = new QRadioButton(QString::fromLatin1(r.text), this);
    (*r.radio)->setObjectName(r.name);
    (*r.radio)->setToolTip(QString::fromLatin1(r.hint));
    (*r.radio)->setGeometry(18, top, 200, 20);
    top += 25;
  }
  ContinueRadio->setChecked(true);

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(236, 12, 77, 27);
  OKBtn->setDefault(true);
  // The state is written before accept(), so whoever waits for the dialog finds the globals
  // already set.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });

  HelpBitBtn = new QPushButton("Help", this);
  HelpBitBtn->setObjectName("HelpBitBtn");
  HelpBitBtn->setGeometry(236, 48, 77, 27);
  // Without this, Enter would press Help while it has the focus instead of going to OK.
  HelpBitBtn->setAutoDefault(false);
  connect(HelpBitBtn, &QPushButton::clicked, this, &TSuspendDlg::HelpBitBtnClick);
}

void TSuspendDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimized window, and must
  // not wipe the user's choice.
  if (!event->spontaneous()) FormShow();
}

// Reset when shown rather than on every activation: coming back from Help
// keeps the user's choice.
void TSuspendDlg::FormShow() {
  // Replaces the top override cursor without pushing another, so the restore by whoever set it
  // still balances.
  if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(Qt::ArrowCursor);
  if (CurrentFileNo > 0)
    setWindowTitle(QString::fromStdString("Suspend pressed during file " + std::to_string(CurrentFileNo)));
  else
    setWindowTitle("Suspend pressed...");
  CarryOn = true;
  StopInFile = false;
  ContinueRadio->setChecked(true);
  qt::CentreOnScreen(*this);
}

void TSuspendDlg::OKBtnClick() {
  CarryOn = ContinueRadio->isChecked();
  // During file 5, either stopping choice or Quit gives 5, while Continue gives 32767. With no
  // file being counted the limit stays 32767, and CarryOn alone tells the work to stop.
  LastFileToDo = (CurrentFileNo > 0 && !CarryOn) ? CurrentFileNo : kNoFileLimit;
  StopInFile = StopInFileRadio->isChecked();
  if (QuitToolRadio->isChecked()) TerminateApplication();
}

void TSuspendDlg::HelpBitBtnClick() { msg::ShowHelpContext(kSuspendHelpContext); }

void CreateSuspendDlg(QWidget* owner) {
  if (SuspendDlg) return;
  SuspendDlg = new TSuspendDlg(owner);
  // The owner deletes the dialog as its child; clearing the pointer then avoids a dangling global
  // and lets CreateSuspendDlg make a new one.
  QObject::connect(SuspendDlg, &QObject::destroyed, [] { SuspendDlg = nullptr; });
}

}  // namespace quill::qdeck
