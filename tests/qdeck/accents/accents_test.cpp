// The symbols palette in a started Controller, offscreen: made by the
// notebook's Symbols button, its place and fonts, the grid it paints and
// the cells it hits, the keys, resizing, the selection kept within the
// symbols there are, the drag's data, a drop into the match template and a
// refused drop elsewhere, and the end of the palette.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <memory>

#include "base/Markers.h"
#include "lexpool.h"
#include "platform/codepage/CodePage.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/accents/Accents.h"
#include "qdeck/accents/SymbolDrag.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/NotebookTestEnv.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/settings/NotebookWidgets.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/SortOrders.h"
#include "qdeck/support/SharedDialogs.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using quill::testing::App;

constexpr uint8_t kEnglish = 12;
constexpr uint8_t kCzech = 9;

QColor Sys(int index) {
  const uint32_t c = sysinfo::GetSysColor(index);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::string Bytes(const QString& s, uint16_t code_page) {
  return codepage::FromUtf8(code_page, s.toStdString());
}

// A drag as the palette's runner sees it.
struct SeenDrag {
  QObject* source = nullptr;
  QStringList formats;
  std::string symbol;
  bool dragging = false;
};

class AccentsTest : public NotebookTestBase {
 public:
  void SetUp() override {
    lexpool_detach();
    ControllerTestBase::SetUp();
    App();
    sysinfo::ResetToDefaults();
    sysinfo::SetScreenSize(1000, 600);
    sysinfo::SetSystemMetric(sysinfo::SM_CYCAPTION, 20);
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    ASSERT_NO_FATAL_FAILURE(StartWithNotebook());
    UseTexts(kEnglish, 1252);
    SETFONTFAMILY("Arial,12");
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    SetSymbolDragRunner([this](QDrag& drag) {
      SeenDrag seen;
      seen.source = drag.source();
      seen.formats = drag.mimeData()->formats();
      seen.symbol = SymbolOf(drag.mimeData());
      seen.dragging = AccentsDlg && AccentsDlg->Dragging;
      drags_.push_back(seen);
      if (on_drag_) on_drag_(drag);
      return Qt::CopyAction;
    });
  }

  void TearDown() override {
    SetSymbolDragRunner(nullptr);
    FreeAccentsDlg();
    StopNotebook();
    msg::ResetDialogHook();
    sysinfo::ResetToDefaults();
    lexpool_detach();
    ControllerTestBase::TearDown();
  }

  // The text settings hold language and code page, the tables follow.
  void UseTexts(uint8_t language, uint16_t code_page) {
    TTextSettings& t = *GETTEXTSETTINGS();
    t.Language = language;
    t.CodePage = code_page;
    uint8_t family = LanguageToFamily(language);
    uint16_t cp = code_page;
    SetLanguageAndCodePage(family, language, cp);
  }

  // The palette as the Symbols button makes it.
  TAccentsDlg& Palette() {
    dlg_->SymbolstBtn->click();
    EXPECT_NE(AccentsDlg, nullptr);
    return *AccentsDlg;
  }

  // Paints the palette into a picture of its size.
  QImage Paint(TAccentsDlg& p) {
    QImage image(p.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter canvas(&image);
    p.FormPaint(canvas);
    return image;
  }

  void Press(TAccentsDlg& p, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), p.mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QApplication::sendEvent(&p, &e);
  }
  void Key(TAccentsDlg& p, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&p, &e);
  }
  // The middle of the cell of symbol i as last painted.
  static QPoint CellMiddle(const TAccentsDlg& p, int i) {
    return QPoint(p.CellPos[i].X + p.CellW() / 2, p.CellPos[i].Y + p.CellH() / 2);
  }

  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> out;
    for (const auto& r : msg::RecordedDialogs()) out.push_back(r.text);
    return out;
  }

  std::vector<SeenDrag> drags_;
  std::function<void(QDrag&)> on_drag_;
};

TEST_F(AccentsTest, TheSymbolsButtonMakesOnePaletteOverTheNotebook) {
  EXPECT_FALSE(dlg_->SymbolsPaletteExists());
  TAccentsDlg& p = Palette();
  EXPECT_TRUE(dlg_->SymbolsPaletteExists());
  EXPECT_EQ(p.parentWidget(), dlg_);
  EXPECT_TRUE(p.isWindow());
  EXPECT_TRUE(p.isVisible());
  EXPECT_FALSE(p.isModal());
  EXPECT_EQ(p.objectName(), "AccentsDlg");
  EXPECT_EQ(p.windowTitle().toStdString(), "Symbols: drag & drop where needed");
  const Qt::WindowFlags flags = p.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // Left 0, a quarter of the screen wide, two thirds high, two captions
  // above the bottom of the screen.
  EXPECT_EQ(p.pos(), QPoint(0, 600 - 400 - 2 * 20));
  EXPECT_EQ(p.size(), QSize(250, 400));
  // The grid's font: the text font at the smaller of its points and 10, in
  // the family's character set; the preview at 20 points.
  EXPECT_EQ(SymbolLogFont.lfCharSet, SortFamilyToCharset(0));
  EXPECT_EQ(SymbolLogFont.lfHeight, FontHeightFromPoints(10));
  EXPECT_EQ(PreviewLogFont.lfHeight, FontHeightFromPoints(20));
  EXPECT_EQ(p.font().family().toStdString(), "Arial");
  EXPECT_EQ(p.font().pixelSize(), -FontHeightFromPoints(10));
  EXPECT_EQ(p.Label1->font().pixelSize(), -FontHeightFromPoints(20));
  EXPECT_EQ(p.Label1->palette().color(QPalette::Window), Sys(sysinfo::COLOR_HIGHLIGHT));
  EXPECT_EQ(p.Label1->palette().color(QPalette::WindowText), Sys(sysinfo::COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(p.PaletteCodePage, 1252);
  EXPECT_EQ(p.Selected, 1);
  EXPECT_EQ(p.Label1->text(), QString::fromUtf8("\u00E0"));  // the first symbol of 1252
  EXPECT_EQ(p.ColsPerRow, 0);

  // Closing only hides it; the button shows the same palette again.
  p.close();
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(&Palette(), &p);
  EXPECT_TRUE(p.isVisible());

  p.HelpSpeedButton->click();
  EXPECT_EQ(HelpContexts(), (std::vector<int>{336}));

  // Smaller points are kept.
  SETFONTFAMILY("Arial,8");
  FreeAccentsDlg();
  EXPECT_EQ(Palette().font().pixelSize(), -FontHeightFromPoints(8));
}

TEST_F(AccentsTest, WhileThePaletteExistsTheNotebookKeepsItsControls) {
  dlg_->LoadSettingsIntoControls();
  SETTOKENLIMIT(333);
  dlg_->FormActivate();
  EXPECT_EQ(notebook::TextOf(dlg_->TypeTokenCB), "333");
  Palette();
  dlg_->TypeTokenCB->setEditText("650");
  SETTOKENLIMIT(444);
  dlg_->FormActivate();
  EXPECT_EQ(notebook::TextOf(dlg_->TypeTokenCB), "650");
}

TEST_F(AccentsTest, TheGridOf1252) {
  TAccentsDlg& p = Palette();
  ASSERT_EQ(PaletteSymbols.Length, 108);  // 34 + 34 + 3 + 37
  const QImage image = Paint(p);
  EXPECT_EQ(p.PaintedCells(), 108);
  const QFontMetrics fm(p.font());
  const int w = fm.horizontalAdvance(QStringLiteral("MM"));
  const int h = fm.height();
  EXPECT_EQ(p.CellW(), w);
  EXPECT_EQ(p.CellH(), h);
  // Full rows: a row ends at the first cell after which two more cells
  // would pass the client width.
  int cols = 1;
  while (10 + (cols + 1) * w <= p.width()) ++cols;
  ASSERT_GT(cols, 1);
  EXPECT_EQ(p.ColsPerRow, cols);
  for (int i : {1, 2, cols, cols + 1, 2 * cols + 3, 108}) {
    const int row = (i - 1) / cols, col = (i - 1) % cols;
    EXPECT_EQ(p.CellPos[i].X, 10 + col * w - w / 3) << i;
    EXPECT_EQ(p.CellPos[i].Y, 10 + row * (h + 5)) << i;
  }
  EXPECT_EQ(p.CellPos[109].X, 0);
  EXPECT_EQ(p.CellPos[109].Y, 0);

  // The frame: a shadow line, a highlight band, the face inside.
  EXPECT_EQ(image.pixelColor(1, 1), Sys(sysinfo::COLOR_BTNSHADOW));
  EXPECT_EQ(image.pixelColor(3, 3), Sys(sysinfo::COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(image.pixelColor(p.width() - 2, p.height() - 2), Sys(sysinfo::COLOR_BTNSHADOW));
  EXPECT_EQ(image.pixelColor(6, 6), Sys(sysinfo::COLOR_BTNFACE));
  // The chosen cell's box in highlight, the next cell's corner in face.
  EXPECT_EQ(image.pixelColor(p.CellPos[1].X + 1, 10 - 2), Sys(sysinfo::COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(image.pixelColor(p.CellPos[2].X + w - 1, 10 - 2), Sys(sysinfo::COLOR_BTNFACE));
  // The preview's frame in button text.
  const QRect preview = p.Label1->geometry();
  EXPECT_EQ(image.pixelColor(preview.left() - 1, preview.top() - 1), Sys(sysinfo::COLOR_BTNTEXT));
  EXPECT_EQ(image.pixelColor(preview.right() + 1, preview.bottom() + 1), Sys(sysinfo::COLOR_BTNTEXT));
}

TEST_F(AccentsTest, AShowingCorrectsLanguageAndCodePageFirst) {
  // Czech with 1252: the code page is reset to 1250 before the grid is made.
  TTextSettings& t = *GETTEXTSETTINGS();
  t.Language = kCzech;
  t.CodePage = 1252;
  TAccentsDlg& p = Palette();
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Codepage reset to 1250 to suit Czech"}));
  EXPECT_EQ(t.CodePage, 1250);
  EXPECT_EQ(p.PaletteCodePage, 1250);
  EXPECT_EQ(PaletteSymbols.Length, 40 + 40 + 38);
  EXPECT_EQ(SymbolLogFont.lfCharSet, SortFamilyToCharset(3));
  EXPECT_EQ(p.Selected, 1);
  EXPECT_EQ(p.Label1->text(), QString::fromUtf8("\u0105"));  // B9 of 1250
  EXPECT_EQ(msg::WidgetCodePage(&p), 1250);

  // A change made elsewhere shows at the next painting, the fonts follow at
  // the next showing.
  p.hide();
  UseTexts(kEnglish, 1252);
  p.show();
  EXPECT_EQ(p.PaletteCodePage, 1252);
  EXPECT_EQ(SymbolLogFont.lfCharSet, SortFamilyToCharset(0));
  EXPECT_EQ(p.Label1->text(), QString::fromUtf8("\u00E0"));
}

TEST_F(AccentsTest, ALeftClickOnACellPicksItAndDragsItFromThePreview) {
  TAccentsDlg& p = Palette();
  Paint(p);
  Press(p, CellMiddle(p, 5));
  ASSERT_EQ(drags_.size(), 1u);
  EXPECT_EQ(drags_[0].source, p.Label1);
  EXPECT_TRUE(drags_[0].dragging);
  // Only the palette's own type: a box that takes text refuses it.
  EXPECT_EQ(drags_[0].formats, QStringList{QString::fromLatin1(kSymbolMimeType)});
  EXPECT_EQ(drags_[0].symbol, "\xE4");
  EXPECT_EQ(p.Selected, 5);
  EXPECT_EQ(p.Label1->text(), QString::fromUtf8("\u00E4"));
  EXPECT_FALSE(p.Dragging);  // the drag is over

  // The right button, a point between cells, a point off the grid: no drag.
  const QPoint gap(p.CellPos[1].X + 2, p.CellPos[1].Y + p.CellH() + 2);
  for (auto [at, button] : {std::pair{CellMiddle(p, 7), Qt::RightButton}, std::pair{gap, Qt::LeftButton},
                            std::pair{QPoint(3, 3), Qt::LeftButton},
                            std::pair{QPoint(p.width() - 8, p.height() / 2), Qt::LeftButton}}) {
    Press(p, at, button);
    EXPECT_EQ(drags_.size(), 1u) << at.x() << "," << at.y();
    EXPECT_EQ(p.Selected, 5);
    EXPECT_FALSE(p.Dragging);
  }
  // The last symbol of the grid.
  Press(p, CellMiddle(p, 108));
  ASSERT_EQ(drags_.size(), 2u);
  EXPECT_EQ(drags_[1].symbol, "\xA1");
}

TEST_F(AccentsTest, ArrowKeysMoveTheSelection) {
  TAccentsDlg& p = Palette();
  // Before the first painting the rows are unknown: up and down do nothing.
  ASSERT_EQ(p.ColsPerRow, 0);
  Key(p, Qt::Key_Down);
  Key(p, Qt::Key_Up);
  EXPECT_EQ(p.Selected, 1);
  Paint(p);
  const int cols = p.ColsPerRow;
  ASSERT_GT(cols, 1);
  const int n = PaletteSymbols.Length;
  const struct {
    int from;
    int key;
    int to;
  } moves[] = {
      {1, Qt::Key_Left, 1},
      {1, Qt::Key_Up, 1},
      {1, Qt::Key_Right, 2},
      {2, Qt::Key_Left, 1},
      {1, Qt::Key_Down, 1 + cols},
      {1 + cols, Qt::Key_Up, 1},  // the first of the second row: the first
      {n, Qt::Key_Right, n},
      {n - cols, Qt::Key_Down, n},
      {n - cols + 1, Qt::Key_Down, n - cols + 1},  // no full row below
      {n, Qt::Key_Up, n - cols},
  };
  for (const auto& m : moves) {
    p.Selected = static_cast<int16_t>(m.from);
    Key(p, m.key);
    EXPECT_EQ(p.Selected, m.to) << m.from << " key " << m.key;
    const std::string shown = Bytes(p.Label1->text(), 1252);
    if (m.to != m.from) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(static_cast<uint8_t>(shown[0]), PaletteSymbols.Chars[m.to - 1]) << m.from << " key " << m.key;
    }
  }
}

TEST_F(AccentsTest, ResizingPlacesHelpAndPreviewAndChangesTheRows) {
  TAccentsDlg& p = Palette();
  Paint(p);
  const int wide = p.ColsPerRow;
  p.resize(160, 300);
  EXPECT_EQ(p.HelpSpeedButton->geometry().right(), 160 - 5 - 1);
  EXPECT_EQ(p.HelpSpeedButton->geometry().bottom(), 300 - 5 - 1);
  EXPECT_EQ(p.Label1->x(), 80);
  EXPECT_EQ(p.Label1->geometry().bottom(), 300 - 5 - 1);
  Paint(p);
  EXPECT_LT(p.ColsPerRow, wide);
  int cols = 1;
  while (10 + (cols + 1) * p.CellW() <= 160) ++cols;
  EXPECT_EQ(p.ColsPerRow, cols);
}

TEST_F(AccentsTest, TheSelectionStaysWithinTheSymbolsThereAre) {
  TAccentsDlg& p = Palette();
  Paint(p);
  // Another code page's lists, set elsewhere: 437 has 8 + 8 + 3 and family
  // 0's 37. The preview follows at the next painting.
  SetCodePage(437);
  ASSERT_EQ(PaletteSymbols.Length, 56);
  Paint(p);
  EXPECT_EQ(p.Selected, 1);
  EXPECT_EQ(p.Label1->text(), QString::fromUtf8("\u00E4"));
  SetCodePage(1252);
  Paint(p);
  p.Selected = 108;
  SetCodePage(437);
  Paint(p);
  EXPECT_EQ(p.Selected, 56);
  EXPECT_EQ(p.PaintedCells(), 56);
  EXPECT_EQ(Bytes(p.Label1->text(), 1252), std::string(1, static_cast<char>(PaletteSymbols.Chars[55])));
  Key(p, Qt::Key_Right);
  EXPECT_EQ(p.Selected, 56);

  // A code page without lists: only the family's symbols.
  SetCodePage(1255);
  ASSERT_EQ(PaletteSymbols.Length, 37);
  Key(p, Qt::Key_Right);
  EXPECT_EQ(p.Selected, 37);
  Key(p, Qt::Key_Left);
  EXPECT_EQ(p.Selected, 36);

  // No symbols at all: nothing chosen, nothing to drag, keys do nothing.
  Paint(p);
  PaletteSymbols.Clear();
  const QPoint first = CellMiddle(p, 1);
  Press(p, first);
  EXPECT_TRUE(drags_.empty());
  EXPECT_EQ(p.Selected, 0);
  EXPECT_TRUE(p.Label1->text().isEmpty());
  Key(p, Qt::Key_Right);
  Key(p, Qt::Key_Down);
  EXPECT_EQ(p.Selected, 0);
  Paint(p);
  EXPECT_EQ(p.PaintedCells(), 0);
  EXPECT_EQ(p.CellPos[1].X, 0);
  Press(p, first);
  EXPECT_TRUE(drags_.empty());
  EXPECT_FALSE(p.Dragging);

  // Symbols again: the first is chosen.
  SetCodePage(1252);
  Paint(p);
  EXPECT_EQ(p.Selected, 1);
  EXPECT_EQ(p.Label1->text(), QString::fromUtf8("\u00E0"));
}

TEST_F(AccentsTest, ADropIntoTheTemplateReplacesTheSelectionOrGoesInAtTheCaret) {
  dlg_->LoadSettingsIntoControls();
  dlg_->TemplateRadio->click();
  ASSERT_TRUE(dlg_->MatchEdit->isEnabled());
  TAccentsDlg& p = Palette();
  Paint(p);
  bool entered = false, dropped = false;
  on_drag_ = [&](QDrag& drag) {
    // What a drag over the template and a drop on it deliver.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg_->MatchEdit, &enter);
    entered = enter.isAccepted();
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg_->MatchEdit, &drop);
    dropped = drop.isAccepted();
  };

  dlg_->MatchEdit->setText("ab");
  dlg_->MatchEdit->setSelection(0, 1);
  dlg_->ListLoaded.fill(false);
  Press(p, CellMiddle(p, 9));  // E8
  EXPECT_TRUE(entered);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(dlg_->MatchEdit->text(), QString::fromUtf8("\u00E8b"));
  EXPECT_TRUE(dlg_->ListLoaded[lfMatch]);

  dlg_->MatchEdit->setText("ab");
  dlg_->MatchEdit->setCursorPosition(1);
  Press(p, CellMiddle(p, 35));  // C0, the first upper-case letter
  EXPECT_EQ(dlg_->MatchEdit->text(), QString::fromUtf8("a\u00C0b"));
  EXPECT_EQ(dlg_->MatchEdit->cursorPosition(), 2);
  // The template's bytes, as OK stores them.
  EXPECT_EQ(notebook::TextOf(dlg_->MatchEdit), "a\xC0" "b");

  // What was dropped stays when the notebook is active again.
  dlg_->FormActivate();
  EXPECT_EQ(notebook::TextOf(dlg_->MatchEdit), "a\xC0" "b");
}

TEST_F(AccentsTest, OnlyTheTemplateTakesASymbolAndTheTemplateTakesNothingElse) {
  dlg_->LoadSettingsIntoControls();
  dlg_->TemplateRadio->click();
  dlg_->MatchEdit->setText("ab");
  dlg_->LemmaMatchEdit->setText("c:\\lemma.txt");
  dlg_->ListLoaded.fill(false);
  std::unique_ptr<QMimeData> symbol(NewSymbolMimeData("\xE9"));
  auto plain = std::make_unique<QMimeData>();
  plain->setText("xyz");
  const struct {
    QLineEdit* target;
    const QMimeData* data;
  } refused[] = {{dlg_->LemmaMatchEdit, symbol.get()}, {dlg_->MatchEdit, plain.get()}};
  for (const auto& r : refused) {
    const QString before = r.target->text();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, r.data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(r.target, &enter);
    EXPECT_FALSE(enter.isAccepted()) << r.target->objectName().toStdString();
    QDragMoveEvent move(QPoint(6, 5), Qt::CopyAction, r.data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(r.target, &move);
    EXPECT_FALSE(move.isAccepted()) << r.target->objectName().toStdString();
    QDropEvent drop(QPointF(6, 5), Qt::CopyAction, r.data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(r.target, &drop);
    EXPECT_FALSE(drop.isAccepted()) << r.target->objectName().toStdString();
    EXPECT_EQ(r.target->text(), before) << r.target->objectName().toStdString();
  }
  EXPECT_FALSE(dlg_->ListLoaded[lfMatch]);
  // A plain box still takes text.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, plain.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dlg_->LemmaMatchEdit, &enter);
  EXPECT_TRUE(enter.isAccepted());
}

TEST_F(AccentsTest, TheTemplateReadsItsBytesInItsLanguagesCodePage) {
  // Czech texts: the template's bytes are 1250's, as the palette's symbols.
  UseTexts(kCzech, 1250);
  SETMATCHFIFTYCHAR("\xF8*");
  dlg_->LoadSettingsIntoControls();
  EXPECT_EQ(msg::WidgetCodePage(dlg_->MatchEdit), 1250);
  EXPECT_EQ(dlg_->MatchEdit->text(), QString::fromUtf8("\u0159*"));
  dlg_->TemplateRadio->click();
  dlg_->MatchEdit->setCursorPosition(2);
  std::unique_ptr<QMimeData> symbol(NewSymbolMimeData("\x9A"));
  dlg_->MatchEditDragDrop(dlg_->MatchEdit, symbol.get());
  EXPECT_EQ(dlg_->MatchEdit->text(), QString::fromUtf8("\u0159*\u0161"));
  EXPECT_EQ(notebook::TextOf(dlg_->MatchEdit), "\xF8*\x9A");
  // Other boxes keep the Controller's code page.
  EXPECT_EQ(msg::WidgetCodePage(dlg_->LemmaMatchEdit), msg::WidgetCodePage());
}

TEST_F(AccentsTest, TheEndOfThePaletteClearsItsReference) {
  QPointer<TAccentsDlg> p = &Palette();
  FreeAccentsDlg();
  EXPECT_TRUE(p.isNull());
  EXPECT_EQ(AccentsDlg, nullptr);
  EXPECT_FALSE(dlg_->SymbolsPaletteExists());
  // It goes with the notebook too, at the end of the run.
  p = &Palette();
  FreeMultPageDlg();
  EXPECT_TRUE(p.isNull());
  EXPECT_EQ(AccentsDlg, nullptr);
}

}  // namespace
}  // namespace quill::qdeck::test
