/*
 * Shows the state of long work in one window that is created once and then shown and hidden
 * repeatedly. ShowProgressNearForm zeroes the gauges, lays the window out, places it and shows it;
 * the work then moves the gauges through the Set functions and ends with HideProgressWnd. Becoming
 * visible runs showEvent and FormShow, which close the details panel. Layout changes and memory
 * updates run pending events once, so clicks can be handled in the middle of those calls.
 */
#include "qdeck/progress/Progrss.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QShowEvent>
#include <algorithm>

#include "lexpool.h"
#include "platform/qt/ModalStack.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/support/Messages.h"
#include "qdeck/suspend/Suspend.h"

namespace quill::qdeck {

TProgressWnd* ProgressWnd = nullptr;

namespace {

constexpr int kClientWidth = 385;
constexpr int kPanelHeight = 89;
// Colour values carry red in the low byte and blue in the third, so 0x0000FF is red and 0x800000
// navy.
constexpr uint32_t kRed = 0x0000FF;

// Lets the window repaint and take clicks while the caller's work holds up the main loop. Handlers
// may run before this returns, so callers must leave their state consistent first.
void PumpOnce() { QCoreApplication::processEvents(); }

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QFrame* MakePanel(QWidget* parent, const char* name, int top) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setGeometry(0, top, kClientWidth, kPanelHeight);
  return panel;
}

}  // namespace

std::string FreeMemoryText(uint32_t free_kb) {
  // Exactly 1024 still reads "1024Kb". Above that, 1536 gives (15360 + 512) / 1024 = 15 tenths, or
  // "1.5Mb", and 2048 gives 20 tenths, or "2Mb". The 64-bit product keeps large counts from
  // overflowing.
  if (free_kb > 1024) {
    // Megabytes to one decimal, halves rounded up ("###.#").
    const uint64_t tenths = (uint64_t(free_kb) * 10 + 512) / 1024;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text + "Mb";
  }
  return std::to_string(free_kb) + "Kb";
}

int RamNeedlePosition(uint32_t free_kb) {
  // free_kb * 100 / 1024, to the nearest whole number, halves to even.
  const uint64_t scaled = uint64_t(free_kb) * 25;
  // 25 / 256 is 100 / 1024 reduced, so the remainder shows a half exactly as 128. 128 Kb is 12.5
  // and stays at 12, which is even; 384 Kb is 37.5 and goes up to 38. 1024 Kb gives 100, the cap
  // for larger values.
  uint64_t q = scaled / 256;
  const uint64_t r = scaled % 256;
  if (r > 128 || (r == 128 && q % 2 == 1)) ++q;
  return static_cast<int>(std::min<uint64_t>(100, q));
}

TProgressWnd::TProgressWnd(QWidget* parent) : QDialog(parent) {
  setObjectName("ProgressWnd");
  // No close button is requested, so the title bar offers no way to dismiss the window during a
  // job.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle("Progress Indicator");
  setModal(false);
  QFont font("Arial");
  font.setPixelSize(13);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);

  Panel1 = MakePanel(this, "Panel1", 0);
  ThisFileGauge = new qt::Gauge(qt::GaugeKind::HorizontalBar, Panel1);
  ThisFileGauge->setObjectName("ThisFileGauge");
  ThisFileGauge->setGeometry(24, 13, 241, 25);
  ThisFileGauge->SetForeColor(0x800000);  // navy on yellow until the colour set is read
  ThisFileGauge->SetBackColor(0x00FFFF);
  OverallGauge = new qt::Gauge(qt::GaugeKind::HorizontalBar, Panel1);
  OverallGauge->setObjectName("OverallGauge");
  OverallGauge->setGeometry(24, 49, 241, 25);
  OverallGauge->SetForeColor(0x800080);  // purple on yellow
  OverallGauge->SetBackColor(0x00FFFF);
  SuspendBtn = new QPushButton("Suspend  ", Panel1);
  SuspendBtn->setObjectName("SuspendBtn");
  SuspendBtn->setGeometry(287, 13, 80, 25);
  // Without this, Enter in the dialog could press the button.
  SuspendBtn->setAutoDefault(false);
  connect(SuspendBtn, &QPushButton::clicked, this, &TProgressWnd::SuspendBtnClick);
  DetailsBitBtn = new QPushButton("Details", Panel1);
  DetailsBitBtn->setObjectName("DetailsBitBtn");
  DetailsBitBtn->setGeometry(287, 49, 80, 25);
  DetailsBitBtn->setAutoDefault(false);
  connect(DetailsBitBtn, &QPushButton::clicked, this, &TProgressWnd::DetailsBitBtnClick);

  Panel3 = MakePanel(this, "Panel3", kPanelHeight);
  Label1 = MakeLabel(Panel3, "Label1", "overall", 8, 8);
  OverallWPMLabel = MakeLabel(Panel3, "OverallWPMLabel", "#", 8, 29);
  OverallWPMLabel->setWordWrap(true);
  OverallWPMLabel->setGeometry(8, 29, 85, 36);
  OverallWPMLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label4 = MakeLabel(Panel3, "Label4", "words:", 8, 69);
  WordCountLabel = MakeLabel(Panel3, "WordCountLabel", "#", 67, 69);
  SpeedGauge = new qt::Gauge(qt::GaugeKind::Needle, Panel3);
  SpeedGauge->setObjectName("SpeedGauge");
  SpeedGauge->setGeometry(99, 17, 36, 28);
  SpeedGauge->SetShowText(false);
  SpeedGauge->SetBordered(false);
  SpeedGauge->SetBackColor(sysinfo::GetSysColor(sysinfo::COLOR_BTNFACE));
  Label3 = MakeLabel(Panel3, "Label3", "RAM", 173, 8);
  RamLabel = MakeLabel(Panel3, "RamLabel", "#", 173, 48);
  RamGauge = new qt::Gauge(qt::GaugeKind::Needle, Panel3);
  RamGauge->setObjectName("RamGauge");
  RamGauge->setGeometry(248, 18, 121, 56);
  RamGauge->SetShowText(false);
  RamGauge->SetBordered(false);
  RamGauge->SetForeColor(kRed);
  RamGauge->SetBackColor(sysinfo::GetSysColor(sysinfo::COLOR_HIGHLIGHT));
  // Stays hidden until ShowFreeMemory finds 1024 Kb or less.
  RamGauge->hide();
  TimeLabel = MakeLabel(Panel3, "TimeLabel", "#", 336, 8);
  TimeLabel->setAttribute(Qt::WA_TranslucentBackground);

  // Must follow the widgets, since it moves Panel3 and recolours the two bars.
  FormCreate();
}

// A fixed size keeps the user from resizing the window, and the width stays at kClientWidth. The
// details are revealed by height alone: Panel3 sits below Panel1, past the bottom edge while
// collapsed.
void TProgressWnd::SetClientHeight(int height) { setFixedSize(kClientWidth, height); }

void TProgressWnd::FormCreate() {
  Panel3->move(0, Panel1->height());
  SetClientHeight(Panel1->height());
  // Read once: later changes of the colour settings do not reach the gauges.
  if (const TDefaultColours* colours = GETDEFAULTCOLOURS()) {
    ThisFileGauge->SetBackColor(colours->Colours[27]);
    ThisFileGauge->SetForeColor(colours->Colours[9]);
    OverallGauge->SetBackColor(colours->Colours[28]);
    OverallGauge->SetForeColor(colours->Colours[10]);
  }
}

void TProgressWnd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring a minimised
  // window; they must not close details the user has opened.
  if (!event->spontaneous()) FormShow();
}

void TProgressWnd::FormShow() {
  DetailsShown = false;
  SetClientHeight(Panel1->height());
  Panel1->resize(width(), Panel1->height());
  Panel3->resize(width(), Panel3->height());
  OverallWPMLabel->clear();
  TimeLabel->clear();
  SpeedGauge->SetProgress(50);
}

void TProgressWnd::SetButtonsShown(bool with_buttons) {
  // Collapsing here as well covers a window that is still visible, for which show() would bring no
  // new show event.
  DetailsShown = false;
  SetClientHeight(Panel1->height());
  const int client = width();
  if (with_buttons) {
    SuspendBtn->show();
    DetailsBitBtn->show();
    // The left margin mirrors the gap to the right of the button: 385 - (287 + 80) = 18, with a
    // width of 385 - 160 = 225. Without buttons the bar takes nine tenths, 346, and starts at 19.
    ThisFileGauge->setGeometry(client - (SuspendBtn->x() + SuspendBtn->width()), ThisFileGauge->y(),
                               client - 2 * SuspendBtn->width(), ThisFileGauge->height());
  } else {
    const int w = client * 9 / 10;
    ThisFileGauge->setGeometry((client - w) / 2, ThisFileGauge->y(), w, ThisFileGauge->height());
    SuspendBtn->hide();
    DetailsBitBtn->hide();
  }
  // The lower bar follows the upper one in x and width, and keeps its own y and height.
  OverallGauge->setGeometry(ThisFileGauge->x(), OverallGauge->y(), ThisFileGauge->width(), OverallGauge->height());
  PumpOnce();
}

void TProgressWnd::DetailsBitBtnClick() {
  // Toggled first, because ShowFreeMemory returns at once while DetailsShown is false.
  DetailsShown = !DetailsShown;
  if (DetailsShown) {
    SetClientHeight(Panel1->height() + Panel3->height());
    ShowFreeMemory();
  } else {
    SetClientHeight(Panel1->height());
  }
  PumpOnce();
}

void TProgressWnd::ShowFreeMemory() {
  if (!DetailsShown) return;
  const uint32_t free_kb = GetFreeMemory() / 1024;
  RamLabel->setText(QString::fromStdString(FreeMemoryText(free_kb)));
  RamLabel->adjustSize();
  // Above 1024 Kb the needle would only rest at its cap, so the text stands alone.
  if (free_kb > 1024) {
    RamGauge->hide();
  } else {
    RamGauge->show();
    RamGauge->SetProgress(RamNeedlePosition(free_kb));
    // The needle borrows the colours of one of the bars, depending on which side of 20 it is.
    // RamNeedlePosition gives 19 for 199 Kb and 20 for 200 Kb.
    const qt::Gauge* like = RamGauge->Progress() < 20 ? ThisFileGauge : OverallGauge;
    RamGauge->SetForeColor(like->ForeColor());
    RamGauge->SetBackColor(like->BackColor());
  }
  PumpOnce();
}

void TProgressWnd::SuspendBtnClick() {
  // With no suspend dialog the click does nothing. Otherwise the modal call holds up whatever
  // pumped the click until the dialog closes.
  if (!SuspendDlg) return;
  SuspendDlg->raise();
  qt::ExecModal(*SuspendDlg);
}

void TProgressWnd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (SuspendBtn->isVisible() && SuspendBtn->isEnabled()) SuspendBtn->click();
    // Accepted even when the button is hidden or disabled; passed on, QDialog would take Esc as a
    // rejection and hide the window.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CreateProgressWnd(QWidget* owner) {
  if (ProgressWnd) return;
  ProgressWnd = new TProgressWnd(owner);
  // If the owner deletes the window, the pointer returns to null and the free functions become
  // no-ops again.
  QObject::connect(ProgressWnd, &QObject::destroyed, [] { ProgressWnd = nullptr; });
}

void ShowProgressNearForm(QWidget* form, bool with_buttons) {
  if (!ProgressWnd || !form) return;
  ProgressWnd->ThisFileGauge->SetProgress(0);
  ProgressWnd->OverallGauge->SetProgress(0);
  ProgressWnd->SetButtonsShown(with_buttons);
  // Placed once laid out: a window left expanded by its last job collapses
  // first, so its bottom edge lands where it is meant to.
  const QRect outer = form->frameGeometry();
  const QRect own = ProgressWnd->frameGeometry();
  // With a form at left 100 and 800 wide, and a window 385 wide with its frame, x is 100 + 800 -
  // 385 - 5 = 510.
  ProgressWnd->move(outer.left() + outer.width() - own.width() - 5, outer.top() + outer.height() - own.height() - 5);
  ProgressWnd->show();
  // Paints at once, as the caller may start its work without returning to the event loop.
  ProgressWnd->repaint();
}

void SetThisFileProgress(int percent) {
  if (ProgressWnd) ProgressWnd->ThisFileGauge->SetProgress(percent);
}

void SetOverallProgress(int percent) {
  if (ProgressWnd) ProgressWnd->OverallGauge->SetProgress(percent);
}

void HideProgressWnd() {
  if (ProgressWnd) ProgressWnd->hide();
}

}  // namespace quill::qdeck
