// TAccentsDlg: the symbols palette. A small window that stays on top and
// shows the accented letters, currency signs and symbols of the current code
// page (PaletteSymbols) as a grid; the user picks one with the mouse or the
// arrow keys and drags it from the preview into an edit box that takes
// symbols (the notebook's match template). Made on first use, kept to the
// end of the run (closing it only hides it).
//
// The symbols are codes of the Windows code page of the text settings'
// family (the DOS code pages' symbols too): the form and the preview read
// their texts through it, their own widget code page.
#pragma once

#include <QFont>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lexpool.h"

class QDrag;
class QLabel;
class QPainter;
class QToolButton;

namespace quill::qdeck {

inline constexpr int16_t kAccentsHelpContext = 336;
inline constexpr int kMaxPaletteCells = 181;
// The largest point size of the grid's font; the preview's points.
inline constexpr uint16_t kSymbolPointsLimit = 10;
inline constexpr uint16_t kPreviewPoints = 20;

struct TCellPos {
  int16_t X = 0;
  int16_t Y = 0;
};

class TAccentsDlg : public QWidget {
 public:
  // FormCreate runs here.
  explicit TAccentsDlg(QWidget* parent = nullptr);
  ~TAccentsDlg() override;  // FormDestroy

  QLabel* Label1 = nullptr;  // the preview of the chosen character; the drag's source
  QToolButton* HelpSpeedButton = nullptr;

  uint16_t PaletteCodePage = 0;  // the code page fonts and selection were set up for
  bool Dragging = false;
  int16_t ColsPerRow = 0;  // characters in a full row, found while painting
  int16_t Selected = 0;    // 1-based index into PaletteSymbols; 0: nothing chosen
  std::array<TCellPos, kMaxPaletteCells + 1> CellPos{};  // 1..181 used

  void FormCreate();
  void FormShow();
  void FormPaint(QPainter& canvas);
  void FormResize();
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormKeyDown(int key);
  // FormMouseMove, FormMouseUp and FormDragDrop: the drag ends without a drop.
  void EndDrag();
  void HelpSpeedButtonClick();
  void FormDestroy();

  // The cell of the last painting ("MM" in the form's font) and how many
  // cells it recorded.
  int CellW() const { return cell_w_; }
  int CellH() const { return cell_h_; }
  int PaintedCells() const { return painted_; }
  // The chosen character's bytes ("" when none).
  std::string SelectedSymbol() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Code page, selection and fonts from the text settings.
  void SetUp();
  // Selected within the symbols there are (0 when there are none); the
  // preview follows. True when it changed.
  bool ClampSelection();
  void ShowSelected();
  void SizePreview();
  void StartDrag();

  int cell_w_ = 0;
  int cell_h_ = 0;
  int painted_ = 0;
};

// The palette while it exists (nullptr before the first use and after it
// was destroyed).
extern TAccentsDlg* AccentsDlg;
// The fonts of the grid and of the preview, replaced at each set-up
// (nullptr until the first), with the font descriptions they were made from.
extern std::unique_ptr<QFont> SymbolFont;
extern std::unique_ptr<QFont> PreviewFont;
extern TLogFont16 SymbolLogFont;
extern TLogFont16 PreviewLogFont;

// Makes the palette over parent at the first call and shows it without
// waiting; later calls show it again.
TAccentsDlg& ShowAccentsDlg(QWidget* parent);
// Destroys the palette (tests; the end of the run destroys it with its parent).
void FreeAccentsDlg();

// Runs a drag from the palette; by default QDrag::exec with the copy action.
// Tests put their own in place (nullptr: the default again).
using SymbolDragRunner = std::function<Qt::DropAction(QDrag& drag)>;
void SetSymbolDragRunner(SymbolDragRunner runner);

}  // namespace quill::qdeck
