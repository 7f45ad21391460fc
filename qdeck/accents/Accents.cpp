/*
 * Shows the palette's symbols as a grid of cells, from which one is picked by mouse or arrow keys
 * and dragged out as text. SetUp derives the code page and both fonts from the text settings.
 * FormPaint lays out the grid and records it in CellPos, cell_w_, cell_h_, painted_ and
 * ColsPerRow; the mouse and key handlers read these, so they work on the grid as last painted.
 * Selected counts from 1 and is 0 when there are no symbols. The symbol table can change between
 * events, so painting, clicks and keys clamp Selected before using it.
 */
#include "qdeck/accents/Accents.h"

#include <QDrag>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cstring>

#include "base/Markers.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/accents/SymbolDrag.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/SortOrders.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/SharedDialogs.h"

namespace quill::qdeck {

TAccentsDlg* AccentsDlg = nullptr;
std::unique_ptr<QFont> SymbolFont;
std::unique_ptr<QFont> PreviewFont;
// The descriptions from which SetUp made the two fonts; they differ only in lfHeight.
TLogFont16 SymbolLogFont{};
TLogFont16 PreviewLogFont{};

namespace {

constexpr int kHelpButtonSize = 25;
constexpr int kMargin = 5;
constexpr int kFirstCell = 10;  // X and Y of the first cell
constexpr int kRowGap = 5;

SymbolDragRunner& DragRunner() {
  // Made on first use; while no runner has been set, StartDrag runs the drag itself.
  static SymbolDragRunner runner;
  return runner;
}

QColor SysColor(int index) {
  const uint32_t c = sysinfo::GetSysColor(index);
  // The lowest byte is red: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The rectangle of the old drawing routines: from (left, top) up to but not
// including (right, bottom), outlined with the pen and filled with the brush.
void Rectangle(QPainter& p, int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1) return;
  // A one-pixel pen makes drawRect cover one pixel more than the given size, hence the second -1:
  // from left 1 to right 5 the width passed is 3 and columns 1 to 4 are painted.
  p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

QFont FontFrom(const TLogFont16& lf) {
  // strnlen stops at the array's end, so a face name that fills it without a closing zero is read
  // no further.
  QFont font(QString::fromLatin1(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, sizeof lf.lfFaceName))));
  // A height of 0 keeps Qt's default size; otherwise only the amount counts, so -16 and 16 both
  // give 16 pixels.
  if (lf.lfHeight != 0) font.setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
  font.setBold(lf.lfWeight >= 600);
  font.setItalic(lf.lfItalic != 0);
  return font;
}

uint16_t SymbolCount() { return PaletteSymbols.Length; }

}  // namespace

void SetSymbolDragRunner(SymbolDragRunner runner) { DragRunner() = std::move(runner); }

TAccentsDlg::TAccentsDlg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName("AccentsDlg");
  setWindowTitle(msg::ToWidgetText("Symbols: drag & drop where needed"));
  // The form sees the keys: its only button never takes the focus.
  setFocusPolicy(Qt::StrongFocus);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setAutoFillBackground(true);

  HelpSpeedButton = new QToolButton(this);
  HelpSpeedButton->setObjectName("HelpSpeedButton");
  HelpSpeedButton->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
  HelpSpeedButton->setFocusPolicy(Qt::NoFocus);
  HelpSpeedButton->setAutoRaise(true);
  HelpSpeedButton->resize(kHelpButtonSize, kHelpButtonSize);
  connect(HelpSpeedButton, &QToolButton::clicked, this, [this] { HelpSpeedButtonClick(); });

  // Must come last: it sets fonts on, sizes and places the label and the button created above.
  FormCreate();
}

TAccentsDlg::~TAccentsDlg() { FormDestroy(); }

void TAccentsDlg::FormCreate() {
  using namespace sysinfo;
  const int screen_w = GetSystemMetrics(SM_CXSCREEN);
  const int screen_h = GetSystemMetrics(SM_CYSCREEN);
  const int w = screen_w / 4;
  const int h = screen_h * 2 / 3;
  // Places the window at the left edge, two caption heights above the bottom: on a 1920 by 1080
  // screen with captions of 20 it is 480 by 720 and its top is at 1080 - 720 - 40 = 320.
  move(0, screen_h - h - 2 * GetSystemMetrics(SM_CYCAPTION));
  resize(w, h);
  SetUp();
  // Until the first showing the form and the preview take the new fonts here.
  setFont(*SymbolFont);
  Label1->setFont(*PreviewFont);
  SizePreview();
  FormResize();
}

// Replaces the fonts and puts the selection back to the first symbol, but doesn't set the fonts on
// the widgets: FormCreate and FormShow do that right after it. Label1 must exist already.
void TAccentsDlg::SetUp() {
  const TTextSettings* ts = GETTEXTSETTINGS();
  // 1.
  PaletteCodePage = ts ? ts->CodePage : 0;
  // The symbols are codes of the family's Windows code page (the DOS code
  // pages' too), the one the font's character set stands for.
  const uint8_t family = ts ? ts->CodePageFamily : 0;
  msg::SetWidgetCodePage(this, FamilyToCodePage(family));
  msg::SetWidgetCodePage(Label1, FamilyToCodePage(family));
  Selected = 1;
  ClampSelection();
  // 2.
  TLogFont16 lf{};
  GETLOGFONT(&lf, 0);
  lf.lfCharSet = SortFamilyToCharset(family);
  lf.lfHeight = FontHeightFromPoints(std::min<uint16_t>(FontSizeFromSetting(), kSymbolPointsLimit));
  // 3. The old fonts go first.
  SymbolFont.reset();
  PreviewFont.reset();
  SymbolLogFont = lf;
  SymbolFont = std::make_unique<QFont>(FontFrom(lf));
  lf.lfHeight = FontHeightFromPoints(kPreviewPoints);
  PreviewLogFont = lf;
  PreviewFont = std::make_unique<QFont>(FontFrom(lf));
  // 4.
  ShowSelected();
}

// Brings Selected back into 1 to n, or to 0 when there are no symbols: with 200 symbols 250
// becomes 200, and 0 becomes 1 once symbols exist again. The preview is refreshed, and true
// returned, only when the value changed.
bool TAccentsDlg::ClampSelection() {
  const int n = SymbolCount();
  int16_t clamped = Selected;
  if (n == 0) clamped = 0;
  else if (Selected > n) clamped = static_cast<int16_t>(n);
  else if (Selected < 1) clamped = 1;
  if (clamped == Selected) return false;
  Selected = clamped;
  ShowSelected();
  return true;
}

std::string TAccentsDlg::SelectedSymbol() const {
  // An empty result means that there is nothing to drag, and StartDrag then gives up. Chars counts
  // from 0, so Selected 3 reads Chars[2].
  if (Selected < 1 || Selected > SymbolCount()) return {};
  return std::string(1, static_cast<char>(PaletteSymbols.Chars[Selected - 1]));
}

void TAccentsDlg::ShowSelected() { Label1->setText(msg::ToWidgetText(Label1, SelectedSymbol())); }

void TAccentsDlg::SizePreview() {
  // Wide enough for any character, which it shows centred.
  const QFontMetrics fm(Label1->font());
  Label1->resize(fm.horizontalAdvance(QStringLiteral("MM")), fm.height());
}

void TAccentsDlg::FormShow() {
  if (TTextSettings* ts = GETTEXTSETTINGS()) {
    // Language and code page that don't suit each other are corrected now.
    uint8_t family = ts->CodePageFamily;
    uint8_t language = ts->Language;
    uint16_t code_page = ts->CodePage;
    SetLanguageAndCodePage(family, language, code_page);
    // Compares the settings as they stand after the correction with the code page of the last
    // SetUp; without a change the fonts and the user's selection are kept.
    if (ts->CodePage != PaletteCodePage) SetUp();
  }
  setFont(*SymbolFont);
  Label1->setFont(*PreviewFont);
  QPalette colours = Label1->palette();
  colours.setColor(QPalette::Window, SysColor(sysinfo::COLOR_HIGHLIGHT));
  colours.setColor(QPalette::WindowText, SysColor(sysinfo::COLOR_HIGHLIGHTTEXT));
  Label1->setPalette(colours);
  // The preview needs its size before FormResize, which places it by its height.
  SizePreview();
  FormResize();
}

void TAccentsDlg::FormPaint(QPainter& canvas) {
  using namespace sysinfo;
  // The preview shows what a drag would carry, also when the symbols
  // changed since it was set.
  ClampSelection();
  ShowSelected();
  const int cw = width();
  const int ch = height();
  // 1. The frame.
  canvas.setPen(SysColor(COLOR_BTNSHADOW));
  canvas.setBrush(SysColor(COLOR_BTNHIGHLIGHT));
  Rectangle(canvas, 1, 1, cw - 1, ch - 1);
  canvas.setPen(SysColor(COLOR_BTNFACE));
  canvas.setBrush(SysColor(COLOR_BTNFACE));
  // Covers the middle of the first rectangle and leaves a band of 4 pixels as the frame: at a
  // width of 300 the first spans columns 1 to 298 and this one 5 to 294.
  Rectangle(canvas, kMargin, kMargin, cw - kMargin, ch - kMargin);
  // The label is a child widget and paints over the form, so its outline is drawn one pixel
  // outside its geometry.
  const QRect preview = Label1->geometry();
  canvas.setPen(SysColor(COLOR_BTNTEXT));
  canvas.setBrush(Qt::NoBrush);
  Rectangle(canvas, preview.left() - 1, preview.top() - 1, preview.left() + preview.width() + 1,
            preview.top() + preview.height() + 1);
  // 2. The cells.
  canvas.setFont(font());
  const QFontMetrics fm(font());
  cell_w_ = fm.horizontalAdvance(QStringLiteral("MM"));
  cell_h_ = fm.height();
  CellPos.fill(TCellPos{});
  painted_ = 0;
  int x = kFirstCell;
  int y = kFirstCell;
  int column = 0;
  // 3.
  const int n = SymbolCount();
  for (int i = 1; i <= n && i <= kMaxPaletteCells; ++i) {
    // The cell starts a third of its width left of the symbol, so the symbol doesn't stick to the
    // edge: with cell_w_ 24 and x 10 the cell starts at 2, and clicks from 2 to 25 hit it. Entry 0
    // of CellPos stays unused.
    CellPos[i] = TCellPos{static_cast<int16_t>(x - cell_w_ / 3), static_cast<int16_t>(y)};
    if (i == Selected) {
      canvas.setPen(SysColor(COLOR_BTNHIGHLIGHT));
      canvas.setBrush(SysColor(COLOR_BTNHIGHLIGHT));
      Rectangle(canvas, CellPos[i].X, y - 2, CellPos[i].X + cell_w_ + 1, y + cell_h_);
    }
    canvas.setPen(SysColor(COLOR_WINDOWTEXT));
    const char symbol = static_cast<char>(PaletteSymbols.Chars[i - 1]);
    // drawText wants the baseline, while y is the top of the cell.
    canvas.drawText(x, y + fm.ascent(), msg::ToWidgetText(this, std::string_view(&symbol, 1)));
    painted_ = i;
    // Starts a new row when another cell would pass the right edge: with a width of 100 and cells
    // of 24, x goes 10, 34, 58, and 58 + 48 = 106 ends the row with ColsPerRow 3.
    if (x + 2 * cell_w_ > cw) {
      ColsPerRow = static_cast<int16_t>(column + 1);
      column = 0;
      x = kFirstCell;
      y += cell_h_ + kRowGap;
    } else {
      x += cell_w_;
      ++column;
    }
  }
}

void TAccentsDlg::FormResize() {
  const int cw = width();
  const int ch = height();
  HelpSpeedButton->move(cw - kMargin - HelpSpeedButton->width(), ch - kMargin - HelpSpeedButton->height());
  Label1->move(cw / 2, ch - kMargin - Label1->height());
  // The number of cells in a row depends on the width, so the grid has to be painted and recorded
  // anew.
  update();
}

void TAccentsDlg::FormMouseDown(Qt::MouseButton button, int x, int y) {
  Dragging = false;
  ClampSelection();
  if (button == Qt::LeftButton) {
    // Only cells painted for symbols that are still there.
    const int n = std::min<int>(SymbolCount(), painted_);
    for (int i = 1; i <= n; ++i) {
      const TCellPos c = CellPos[i];
      if (c.X <= x && x < c.X + cell_w_ && c.Y <= y && y < c.Y + cell_h_) {
        Selected = static_cast<int16_t>(i);
        ShowSelected();
        Dragging = true;
        break;
      }
    }
  }
  if (!Dragging) {
    EndDrag();
    return;
  }
  setCursor(Qt::DragCopyCursor);
  update();
  StartDrag();
}

void TAccentsDlg::StartDrag() {
  const std::string symbol = SelectedSymbol();
  if (symbol.empty()) {
    EndDrag();
    return;
  }
  // The drag may be deleted while it runs; QPointer then turns null, and deleteLater is called
  // only on one that still exists.
  QPointer<QDrag> drag = new QDrag(Label1);
  drag->setMimeData(NewSymbolMimeData(symbol));
  if (DragRunner()) DragRunner()(*drag);
  else drag->exec(Qt::CopyAction, Qt::CopyAction);
  if (drag) drag->deleteLater();
  // The button's release goes to the running drag and not to mouseReleaseEvent, so the flag and
  // the cursor are reset here.
  EndDrag();
}

void TAccentsDlg::EndDrag() {
  Dragging = false;
  setCursor(Qt::ArrowCursor);
}

// Moves the selection only if the target exists. With 10 symbols in rows of 3, Down goes from 7 to
// 10 but does nothing on 8, since 11 is past the end; Left on 4 goes to 3, the end of the row
// above.
void TAccentsDlg::FormKeyDown(int key) {
  ClampSelection();
  const int n = SymbolCount();
  if (n == 0) return;
  int next = Selected;
  switch (key) {
    case Qt::Key_Left:
      if (Selected > 1) next = Selected - 1;
      break;
    case Qt::Key_Right:
      if (Selected < n) next = Selected + 1;
      break;
    case Qt::Key_Up:
      if (Selected - ColsPerRow >= 1) next = Selected - ColsPerRow;
      break;
    case Qt::Key_Down:
      if (Selected + ColsPerRow <= n) next = Selected + ColsPerRow;
      break;
    default:
      return;
  }
  if (next == Selected) return;
  Selected = static_cast<int16_t>(next);
  ShowSelected();
  update();
}

void TAccentsDlg::HelpSpeedButtonClick() { msg::ShowHelpContext(kAccentsHelpContext); }

void TAccentsDlg::FormDestroy() {
  // This clears the pointer also when a parent deletes the window, so the next ShowAccentsDlg
  // makes a new one.
  if (AccentsDlg == this) AccentsDlg = nullptr;
  // The fonts have no other user.
  SymbolFont.reset();
  PreviewFont.reset();
}

void TAccentsDlg::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  FormPaint(canvas);
}

void TAccentsDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TAccentsDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window restored from its icon is not shown anew.
  if (!event->spontaneous()) FormShow();
}

void TAccentsDlg::mousePressEvent(QMouseEvent* event) {
  FormMouseDown(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void TAccentsDlg::mouseMoveEvent(QMouseEvent*) {
  if (!Dragging) EndDrag();
}

void TAccentsDlg::mouseReleaseEvent(QMouseEvent*) { EndDrag(); }

void TAccentsDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      FormKeyDown(event->key());
      // Arrow keys end here even when the selection can't move; other keys go on to QWidget.
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// Makes the window on the first call and reuses it afterwards, so `parent` counts only when none
// exists. Closing merely hides it, and showing it again runs FormShow.
TAccentsDlg& ShowAccentsDlg(QWidget* parent) {
  if (!AccentsDlg) AccentsDlg = new TAccentsDlg(parent);
  // show() would leave a minimised window minimised.
  if (AccentsDlg->isMinimized()) AccentsDlg->showNormal();
  else AccentsDlg->show();
  AccentsDlg->raise();
  return *AccentsDlg;
}

// Does nothing when there is no window; otherwise the destructor, through FormDestroy, clears
// AccentsDlg.
void FreeAccentsDlg() { delete AccentsDlg; }

}  // namespace quill::qdeck
