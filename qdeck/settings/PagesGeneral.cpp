// The notebook's pages Colours, Directories, Text, General, Tags and Stop
// Lists, and their handlers.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "base/Genutils.h"
#include "lexpool.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/settings/CodePages.h"
#include "qdeck/settings/NotebookValues.h"
#include "qdeck/settings/NotebookWidgets.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/support/SharedDialogs.h"

namespace quill::qdeck {

using namespace notebook;

namespace {

// Unpacks a colour held as one number with red in the lowest byte, green in the next and blue in
// the third; the top byte is ignored. For example 33023 (0x0080FF) gives red 255, green 128, blue
// 0. SetOfColourListBoxClick packs in the same order, so the two must change together.
QColor ToQColor(uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The colour items, each in its working colours, a dot marking the focus.
class ColourItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Reads WorkingColours at paint time and keeps no copy, so a change to that array shows as soon
  // as the list's viewport is repainted. The row number is the index into the array, which ties
  // the order of the list items to the order of the colours.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // WriteLBColourText
    const int i = index.row();
    const QRect r = option.rect;
    p->save();
    // One array holds both halves: text colours start at 0 and backgrounds at kWorkingBackground,
    // so row 3 takes its text colour from entry 3 and its background from kWorkingBackground + 3.
    p->fillRect(r, ToQColor(WorkingColours[kWorkingBackground + i]));
    p->setPen(ToQColor(WorkingColours[i]));
    p->setFont(option.font);
    // The text starts 10 pixels in, which leaves room for the dot drawn between 2 and 8 pixels
    // from the left edge.
    p->drawText(QRect(r.left() + 10, r.top(), r.width() - 10, r.height()), Qt::AlignLeft | Qt::AlignTop,
                index.data().toString());
    // Either state is enough, so the dot stays on the selected row when the keyboard focus moves
    // to the palette or a radio button. The row's own colours are never swapped for highlight
    // colours, since they are what the user is judging.
    if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected) {
      p->setPen(Qt::black);
      p->setBrush(Qt::white);
      p->drawEllipse(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + 8, r.bottom() - 2)));
    }
    // Undoes the pen, brush and font changes, because the view hands the same painter on to the
    // next row.
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Replaces the style's height with the font height plus 2 pixels; the width still comes from
    // the base class.
    s.setHeight(option.fontMetrics.height() + 2);
    return s;
  }
};

// The palette rows: the number, right-aligned in a column as wide as "88",
// then the colour.
class PaletteDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The selection highlight shows behind the number alone, because the colour swatch is painted
  // over the rest of the row afterwards. That keeps the swatch true to its palette colour whether
  // or not the row is selected.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int i = index.row();
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    const int number_width = option.fontMetrics.horizontalAdvance(QStringLiteral("88"));
    p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    // Rows count from 0 but are shown from 1, so the first palette entry is labelled 1.
    p->drawText(QRect(r.left(), r.top(), number_width, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                QString::number(i + 1));
    // A row outside the palette gets its number and no swatch, which keeps the array index in
    // range.
    if (i >= 0 && i < kPaletteSize) {
      const TPaletteEntry& e = ColourPalette[static_cast<std::size_t>(i)];
      p->fillRect(QRect(r.left() + number_width, r.top(), r.width() - number_width, r.height()),
                  QColor(e.Red, e.Green, e.Blue));
    }
    p->restore();
  }
};

// Turns capitals into small letters while the user types. It listens to textEdited, which Qt emits
// for user edits but not for setText, so writing the corrected text back does not call the handler
// again.
void LowerCaseAsTyped(QLineEdit* edit) {
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    QString lower;
    // Changes plain A to Z alone, by adding 32 to the code: 'A' is 65 and becomes 'a', 97.
    // Accented capitals pass through as they are.
    for (QChar c : text) lower += (c >= 'A' && c <= 'Z') ? QChar(c.unicode() + 32) : c;
    if (lower == text) return;
    // setText moves the cursor to the end, so the position is saved and put back; without this,
    // typing in the middle of a name would jump to its end. The text keeps its length, so the old
    // position still fits.
    int cursor = edit->cursorPosition();
    edit->setText(lower);
    edit->setCursorPosition(cursor);
    // setText also clears the modified flag, although the user has in fact edited the box.
    edit->setModified(true);
  });
}

}  // namespace

// ---- page 0 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildColoursPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* group = Group(page, "Colours");
  outer->addWidget(group);
  auto* grid = new QGridLayout(group);
  ColourListbox = List(group, "ColourListbox", "the various list feaures can be in different colours");
  // The order of these 14 items is a contract: the row number picks the entry in WorkingColours,
  // and ResetDefaultColours copies exactly 14 pairs. Adding, removing or moving an item means
  // changing the stored colours and that loop as well.
  for (const char* item : {"plain text", "highlighted text", "search word", "main sort word", "second sort word",
                           "context word", "deleted words", "not numbered line", "search word highlighted",
                           "main sort word highlighted", "second sort word highlighted", "context word highlighted",
                           "most frequent collocate", "viewing texts"})
    ColourListbox->addItem(Caption(item));
  // A view does not own its delegate, so the list is made the delegate's parent and deletes it
  // along with itself.
  ColourListbox->setItemDelegate(new ColourItemDelegate(ColourListbox));
  SetOfColourListBox = List(group, "SetOfColourListBox", "colours to choose from -- just click to choose");
  SetOfColourListBox->setItemDelegate(new PaletteDelegate(SetOfColourListBox));
  SetOfColourListBox->setFixedWidth(90);
  ForeRadioButton = Radio(group, "ForeRadioButton", "Foreground", "whether choice affects the text (foreground)");
  BackRadioButton = Radio(group, "BackRadioButton", "Background", "click to change the background colour");
  ColourResetBitBtn = Button(group, "ColourResetBitBtn", "Reset", "reset to what they were when last okayed");
  grid->addWidget(ColourListbox, 0, 0, 4, 1);
  grid->addWidget(SetOfColourListBox, 0, 1, 4, 1);
  grid->addWidget(ForeRadioButton, 0, 2);
  grid->addWidget(BackRadioButton, 1, 2);
  grid->addWidget(ColourResetBitBtn, 3, 2, Qt::AlignBottom);
  grid->setRowStretch(2, 1);
  // Uses clicked and not a change of current row, so that clicking the same palette colour again
  // applies it to another list item or to the other of foreground and background.
  connect(SetOfColourListBox, &QListWidget::clicked, this, [this] { SetOfColourListBoxClick(); });
  connect(ColourResetBitBtn, &QPushButton::clicked, this, [this] { ResetDefaultColours(); });
  return page;
}

void TMultPageDlg::SizeColourRows() {
  // Uniform sizes let the view measure one row and use it for the rest, which holds because the
  // delegate's height depends on the font and not on the row's text.
  ColourListbox->setUniformItemSizes(true);
  // Lays the rows out at once, so their heights are right straight after this call and not at some
  // later repaint.
  ColourListbox->doItemsLayout();
}

// Reloads the working colours from the stored defaults, dropping choices made in the list. If
// GETDEFAULTCOLOURS returns null, DefaultColoursCopy keeps what it held before and the working
// colours are rebuilt from that.
void TMultPageDlg::ResetDefaultColours() {
  ForeRadioButton->setChecked(true);
  if (const TDefaultColours* c = GETDEFAULTCOLOURS()) DefaultColoursCopy = *c;
  // Clears entries that the loop below does not write, so nothing is left over from earlier use.
  WorkingColours.fill(0);
  // The display shows every colour solid (true colour): the nearest solid
  // colour is the colour itself.
  for (int i = 0; i < 14; ++i) {
    WorkingColours[static_cast<std::size_t>(i)] = DefaultColoursCopy.Colours[i];
    // The background halves start at different named offsets in the two arrays, kWorkingBackground
    // here and kRecordBackground in the stored record, so neither constant can stand in for the
    // other.
    WorkingColours[static_cast<std::size_t>(kWorkingBackground + i)] = DefaultColoursCopy.Colours[kRecordBackground + i];
  }
  // WorkingColours is a plain array that the list's model knows nothing about, so the repaint has
  // to be asked for.
  ColourListbox->viewport()->update();
}

// Gives the clicked palette colour to the selected item, as text or background colour according to
// the radio buttons. The choice goes into WorkingColours and leaves DefaultColoursCopy alone,
// which is why a reset can still undo it.
void TMultPageDlg::SetOfColourListBoxClick() {
  const int choice = SetOfColourListBox->currentRow();
  // currentRow is -1 when no row is current.
  if (choice < 0 || choice >= kPaletteSize) return;
  QListWidgetItem* item = ColourListbox->currentItem();
  if (item && item->isSelected()) {
    const int j = ColourListbox->currentRow();
    const TPaletteEntry& e = ColourPalette[static_cast<std::size_t>(choice)];
    // Packs red lowest, the layout ToQColor unpacks: red 255, green 128, blue 0 gives 255 + 256 *
    // 128 = 33023.
    const uint32_t colour = e.Red + 256u * e.Green + 65536u * e.Blue;
    if (ForeRadioButton->isChecked()) WorkingColours[static_cast<std::size_t>(j)] = colour;
    else WorkingColours[static_cast<std::size_t>(kWorkingBackground + j)] = colour;
  }
  ColourListbox->viewport()->update();
}

// ---- page 1 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildDirectoriesPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* group = Group(page, "Directories");
  outer->addWidget(group);
  outer->addStretch(1);
  auto* grid = new QGridLayout(group);
  TextsCombo = Remember(group, "TextsCombo", "directory for your text files");
  LinescanCombo = Remember(group, "LinescanCombo", "where you keep your concordance files");
  KWCombo = Remember(group, "KWCombo", "directory for keywords files");
  WLCombo = Remember(group, "WLCombo", "directory for word list files");
  int row = 0;
  // Pairs each label with its box so that the two cannot drift apart; the order of the pairs is
  // the order of the grid rows.
  for (auto [label, combo] : {std::pair{"Texts", TextsCombo}, std::pair{"Linescan", LinescanCombo},
                              std::pair{"Salienta", KWCombo}, std::pair{"Tallyrex", WLCombo}}) {
    grid->addWidget(Label(group, label), row, 0);
    grid->addWidget(combo, row, 1);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  return page;
}

// ---- page 2 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildTextPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(6, 2, 6, 2);
  outer->setSpacing(2);
  auto* chars = Group(page, "Text Characteristics");
  auto* cg = new QGridLayout(chars);
  cg->setContentsMargins(6, 2, 6, 4);
  cg->setVerticalSpacing(2);
  LanguageListBox = List(chars, "LanguageListBox");
  codepageLB = List(chars, "codepageLB", "| format affects how the pound sign and accented letters are read");
  for (const char* item : CodePageItems) codepageLB->addItem(Caption(item));
  TextSpecCombo = Remember(chars, "TextSpecCombo");
  HyphensChB = Check(chars, "HyphensChB", "hyphens break words", "| if checked, self-access counts as two words");
  CharsWithinWordEdit = Edit(chars, "CharsWithinWordEdit", "| any characters allowed within a word, eg. apostrophe");
  CharsWithinWordEdit->setMaxLength(20);
  cg->addWidget(Label(chars, "language"), 0, 0);
  cg->addWidget(Label(chars, "format"), 0, 1);
  cg->addWidget(LanguageListBox, 1, 0);
  cg->addWidget(codepageLB, 1, 1);
  cg->addWidget(Label(chars, "which files:"), 2, 0);
  cg->addWidget(TextSpecCombo, 2, 1);
  cg->addWidget(HyphensChB, 3, 0);
  cg->addWidget(Label(chars, "characters within word:"), 4, 0);
  cg->addWidget(CharsWithinWordEdit, 4, 1);
  LanguageListBox->setFixedHeight(96);
  codepageLB->setFixedHeight(96);
  outer->addWidget(chars);

  auto* handling = Group(page, "Handling");
  auto* hg = new QGridLayout(handling);
  hg->setContentsMargins(6, 2, 6, 4);
  hg->setVerticalSpacing(2);
  PlainTextRadio = Radio(handling, "PlainTextRadio", "Plain text", "| treat text files as plain text (ascii)");
  HTMLRadio = Radio(handling, "HTMLRadio", "HTML", "| text files are HTML format (common on Internet)");
  SGMLRadio = Radio(handling, "SGMLRadio", "SGML or XML", "| text files are SGML or XML formatted (as in BNC)");
  hg->addWidget(PlainTextRadio, 1, 0);
  hg->addWidget(HTMLRadio, 2, 0);
  hg->addWidget(SGMLRadio, 3, 0);
  auto* start = Label(handling, "start");
  auto* end = Label(handling, "end");
  for (QLabel* l : {start, end}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  hg->addWidget(start, 0, 2);
  hg->addWidget(end, 0, 3);
  StartOfSentenceEdit = Edit(handling, "StartOfSentenceEdit", "| marker of start of sentence eg. <s>");
  EndOfSentenceEdit = Edit(handling, "EndOfSentenceEdit", "| marker of end of sentence: auto, or a tag eg. </s>");
  StartOfParaEdit = Edit(handling, "StartOfParaEdit", "| marker of start of paragraph eg. <Enter>,<Enter>");
  EndOfParaEdit = Edit(handling, "EndOfParaEdit", "| marker of end of paragraph eg. </p>");
  StartOfHeadingEdit = Edit(handling, "StartOfHeadingEdit", "| marker of start of heading eg. <h#>");
  EndOfHeadingEdit = Edit(handling, "EndOfHeadingEdit", "| marker of end of heading eg. </h#>");
  int row = 1;
  for (auto [label, s, e] : {std::tuple{"sentence", StartOfSentenceEdit, EndOfSentenceEdit},
                             std::tuple{"paragraph", StartOfParaEdit, EndOfParaEdit},
                             std::tuple{"heading", StartOfHeadingEdit, EndOfHeadingEdit}}) {
    s->setMaxLength(20);
    e->setMaxLength(20);
    hg->addWidget(Label(handling, label), row, 1, Qt::AlignRight);
    hg->addWidget(s, row, 2);
    hg->addWidget(e, row, 3);
    ++row;
  }
  outer->addWidget(handling);
  // A change of radio button emits toggled twice, once for the button going off and once for the
  // one coming on. Acting on the latter alone gives one call per change. The signal also comes
  // when code sets a button, so loading settings can run the handler too.
  for (QRadioButton* r : {PlainTextRadio, HTMLRadio, SGMLRadio})
    connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
      if (on) PlainTextRadioClick(r);
    });
  // Records that the user picked another format. Selecting a row from code also emits this signal,
  // so changes made while loading_ is set are not counted.
  connect(codepageLB, &QListWidget::currentRowChanged, this, [this] {
    if (!loading_) code_page_changed_ = true;
  });
  return page;
}

void TMultPageDlg::PlainTextRadioClick(QRadioButton* sender) {
  // The handler runs for a button that has just come on, so for plain text the negated test gives
  // false and the markers are switched off. The second argument is the column of
  // DefaultMarkerTexts: 0 plain, 1 HTML, 2 SGML or XML.
  if (sender == PlainTextRadio) FillDefaultMarkers(!PlainTextRadio->isChecked(), 0);
  else if (sender == HTMLRadio) FillDefaultMarkers(HTMLRadio->isChecked(), 1);
  else if (sender == SGMLRadio) FillDefaultMarkers(SGMLRadio->isChecked(), 2);
}

// Brings the six marker boxes into line with the chosen text format. When enabling, a box that
// IsCustomMarker accepts keeps its text and the others get the default for the format; when
// disabling, the boxes it accepts are emptied.
void TMultPageDlg::FillDefaultMarkers(bool enable, int format) {
  const std::pair<QLineEdit*, int> boxes[] = {
      {StartOfParaEdit, mrStartOfParagraph},    {EndOfParaEdit, mrEndOfParagraph},
      {StartOfSentenceEdit, mrStartOfSentence}, {EndOfSentenceEdit, mrEndOfSentence},
      {StartOfHeadingEdit, mrStartOfHeading},   {EndOfHeadingEdit, mrEndOfHeading},
  };
  for (auto [box, row] : boxes) {
    const bool custom = IsCustomMarker(TextOf(box), row);
    // The row picks the kind of marker and the format picks the column, so going from HTML to SGML
    // rewrites the boxes that do not hold a custom marker, using column 2.
    if (enable && !custom) SetTextOf(box, DefaultMarkerTexts[row][format]);
    if (!enable && custom) box->clear();
  }
  // Just the three start boxes are greyed or opened here; the end boxes stay editable in every
  // format.
  for (QLineEdit* box : {StartOfParaEdit, StartOfSentenceEdit, StartOfHeadingEdit}) {
    box->setEnabled(enable);
    QPalette p = box->palette();
    // The colour is taken from the application's palette and not from the box, whose own Base may
    // already have been changed by an earlier call. Setting it in all three groups keeps the box
    // the same colour whether the window is active or not.
    const QColor colour = QApplication::palette().color(enable ? QPalette::Base : QPalette::Button);
    p.setColor(QPalette::Active, QPalette::Base, colour);
    p.setColor(QPalette::Inactive, QPalette::Base, colour);
    p.setColor(QPalette::Disabled, QPalette::Base, colour);
    box->setPalette(p);
  }
}

// ---- page 3 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  auto* startup = Group(page, "Startup");
  auto* sl = new QVBoxLayout(startup);
  RetainLastFileCB = Check(startup, "RetainLastFileCB", "Restore last work",
                           "if checked, Quillaret restores the last list used on startup ");
  ShowHelpCheckBox = Check(startup, "ShowHelpCheckBox", "Show help file",
                           "if checked, Quillaret starts with the Help file visible");
  sl->addWidget(RetainLastFileCB);
  sl->addWidget(ShowHelpCheckBox);

  auto* printing = Group(page, "Printing");
  auto* pl = new QVBoxLayout(printing);
  ColourPrintRadioButton = Radio(printing, "ColourPrintRadioButton", "Colour", "| monochrome will print italics for highlighted words");
  MonoPrintRadioButton = Radio(printing, "MonoPrintRadioButton", "Monochrome", "| monochrome will print italics for highlighted words");
  PrinterSetupButton = Button(printing, "PrinterSetupButton", "Setup", "| opens a Printer Setup dialogue box");
  pl->addWidget(ColourPrintRadioButton);
  pl->addWidget(MonoPrintRadioButton);
  pl->addWidget(PrinterSetupButton);

  auto* font = Group(page, "Font");
  auto* fl = new QGridLayout(font);
  FontListBox = List(font, "FontListBox");
  FontNameLabel = Label(font, "", "FontNameLabel");
  auto* panel4 = new QFrame(font);
  panel4->setObjectName("Panel4");
  panel4->setFrameShape(QFrame::Panel);
  panel4->setFrameShadow(QFrame::Sunken);
  auto* p4 = new QVBoxLayout(panel4);
  p4->setContentsMargins(2, 2, 2, 2);
  FontSampleLabel = Named(Label(panel4, "Sample"), "FontSampleLabel", "name of current font");
  FontSampleLabel->setWordWrap(true);
  FontSampleLabel->setAlignment(Qt::AlignCenter);
  p4->addWidget(FontSampleLabel);
  // The spin box accepts any int; PointsSpinEditChange does the limiting for the sample text.
  PointsSpinEdit = Spin(font, "PointsSpinEdit", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 1,
                        "sets size in points");
  fl->addWidget(FontListBox, 0, 0, 3, 1);
  fl->addWidget(FontNameLabel, 0, 1);
  fl->addWidget(panel4, 1, 1);
  fl->addWidget(PointsSpinEdit, 2, 1);
  fl->setColumnStretch(0, 1);
  fl->setColumnStretch(1, 1);

  auto* browser = Group(page, "Internet browser");
  auto* bl = new QHBoxLayout(browser);
  InternetBrowseBitBtn = Button(browser, "InternetBrowseBitBtn", "Browse", "| find the browser program");
  InternetBrowserCombo = Remember(browser, "InternetBrowserCombo");
  bl->addWidget(InternetBrowseBitBtn);
  bl->addWidget(InternetBrowserCombo, 1);

  grid->addWidget(startup, 0, 0);
  grid->addWidget(printing, 0, 1);
  grid->addWidget(font, 1, 0, 1, 2);
  grid->addWidget(browser, 2, 0, 1, 2);
  grid->setRowStretch(1, 1);

  connect(PrinterSetupButton, &QPushButton::clicked, this, [this] { PrinterSetupButtonClick(); });
  // itemClicked comes from the mouse, so the row that LoadFontList selects from code does not run
  // FontListBoxClick.
  connect(FontListBox, &QListWidget::itemClicked, this, [this] { FontListBoxClick(); });
  connect(PointsSpinEdit, &QSpinBox::valueChanged, this, [this] { PointsSpinEditChange(); });
  connect(InternetBrowseBitBtn, &QPushButton::clicked, this, [this] { InternetBrowseBitBtnClick(); });
  return page;
}

// Refills the list with the installed font families and selects the one named in the settings, if
// it is installed.
void TMultPageDlg::LoadFontList() {
  FontListBox->clear();
  FontListBox->setSortingEnabled(true);
  QStringList families = QFontDatabase::families();
  std::sort(families.begin(), families.end());
  FontListBox->addItems(families);
  const QString name = msg::ToWidgetText(FontNameFromSetting());
  // Drops any current row first, so a font that is not installed leaves nothing selected instead
  // of some unrelated family.
  FontListBox->setCurrentRow(-1);
  FontListBox->clearSelection();
  // Searches the widget's own rows and not the families list, since the widget sorts for itself
  // and its row numbers need not agree with that list. The match is exact, including case.
  for (int i = 0; i < FontListBox->count(); ++i)
    if (FontListBox->item(i)->text() == name) {
      FontListBox->setCurrentRow(i);
      break;
    }
}

void TMultPageDlg::FontListBoxClick() {
  QListWidgetItem* item = FontListBox->currentItem();
  if (!item || !item->isSelected()) return;
  FontNameLabel->setText(item->text());
  // Starts from the sample's present font, so the size set through PointsSpinEdit survives a
  // change of family.
  QFont f = FontSampleLabel->font();
  f.setFamily(item->text());
  FontSampleLabel->setFont(f);
}

void TMultPageDlg::PointsSpinEditChange() {
  QFont f = FontSampleLabel->font();
  f.setBold(false);
  f.setItalic(false);
  f.setUnderline(false);
  f.setStrikeOut(false);
  // Qt needs a point size above zero, so 0 or a negative value leaves the sample at its last size,
  // while 1200 is shown as 999.
  if (PointsSpinEdit->value() > 0) f.setPointSize(std::min(PointsSpinEdit->value(), 999));
  FontSampleLabel->setFont(f);
  FontSampleLabel->update();
}

void TMultPageDlg::PrinterSetupButtonClick() {
  // Declared before the dialog, which keeps a pointer to it; locals are destroyed in reverse
  // order, so the printer outlives the dialog.
  QPrinter printer;
  QPageSetupDialog dialog(&printer, this);
  dialog.setObjectName("PrinterSetupDialog1");
  // The script of the dialog test hook presses buttons by these names.
  if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
    // button returns null when the box has no such standard button, so each one is tested before
    // it is named.
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setObjectName("OKBtn");
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel)) cancel->setObjectName("CancelBtn");
  }
  msg::DialogRecord record;
  record.kind = msg::DialogKind::Open;
  record.text = "Printer Setup";
  record.buttons = msg::mbOK | msg::mbCancel;
  msg::detail::RunDialog(dialog, std::move(record), msg::TModalResult::Cancel);
}

// Asks for a file and returns its name trimmed and in lower case. An empty result means the user
// cancelled or the name was too long, and callers treat both as no choice made.
std::string TMultPageDlg::BrowseForFile(const char* filter) {
  // The same dialog object serves the browser, tag and stop list buttons, so the filter, its index
  // and the file name are set afresh on each call; otherwise the last use would show through.
  FileOpenDialog1.Filter = filter;
  FileOpenDialog1.FilterIndex = 1;
  FileOpenDialog1.FileName.clear();
  if (!FileOpenDialog1.Execute()) return {};
  std::string name = LowerAZ(TrimBlanks(FileOpenDialog1.FileName));
  // A name of exactly kMaxNameLength characters is accepted; one more and it is refused whole, not
  // cut short.
  if (name.size() > TMyOpenDialog::kMaxNameLength) return {};
  return name;
}

// Forgets the present browser before asking, in both the box and the setting, so cancelling the
// dialog leaves no browser chosen.
void TMultPageDlg::InternetBrowseBitBtnClick() {
  InternetBrowserCombo->SetText("");
  SETINTERNETBROWSER(nullptr);
  std::string name = BrowseForFile(
      "Program files (*.EXE)|*.EXE|Text files (*.TXT)|*.TXT|Shortcuts (*.LNK)|*.LNK|All files (*.*)|*.*");
  if (name.empty()) return;
  InternetBrowserCombo->SetText(name);
  SETINTERNETBROWSER(name.c_str());
}

// ---- page 4 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildTagsPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* ignore = Group(page, "Tags to ignore");
  auto* il = new QHBoxLayout(ignore);
  TagsIgnoreCombo = Remember(ignore, "TagsIgnoreCombo", "tags or codes to be ignored, eg. <*>,[*]");
  TagsIgnoreCombo->SetText("<*>");
  IgnoreTagsActivatedChkB = Check(ignore, "IgnoreTagsActivatedChkB", "Activated");
  il->addWidget(TagsIgnoreCombo, 1);
  il->addWidget(IgnoreTagsActivatedChkB);
  outer->addWidget(ignore);

  // Builds one tag file group. The last three parameters are references to the dialog's member
  // pointers, so the call itself fills in the button, box and check box that the connections below
  // rely on.
  auto file_group = [&](const char* title, const char* btn_name, const char* combo_name, const char* check_name,
                        QPushButton*& btn, TRememberCombo*& combo, QCheckBox*& check) {
    auto* g = Group(page, title);
    auto* l = new QHBoxLayout(g);
    btn = Button(g, btn_name, "Browse", "enables you to select a tag file; see Help for more");
    combo = Remember(g, combo_name);
    check = Check(g, check_name, "Activated", "only in effect if Activated is checked");
    l->addWidget(btn);
    l->addWidget(combo, 1);
    l->addWidget(check);
    outer->addWidget(g);
  };
  file_group("Tag File 1 (tags to be included)", "ChooseTagFileBitBtn", "TagIncludeCombo", "TagActiveChkB",
             ChooseTagFileBitBtn, TagIncludeCombo, TagActiveChkB);
  file_group("Tag File 2 (tags to be translated)", "ChooseTagTranslationFileBitBtn", "TagTranslateCombo",
             "TagTranslateActiveCheckBox", ChooseTagTranslationFileBitBtn, TagTranslateCombo,
             TagTranslateActiveCheckBox);

  // Qt shows a doubled ampersand in a title as a single one; a lone one would mark a shortcut key.
  auto* select = Group(page, "Text Files && Tags");
  auto* sl = new QHBoxLayout(select);
  SelectBetweenBtn = Button(select, "SelectBetweenBtn", "Only if Containing", "select only files containing certain tags");
  SelectWithinBtn = Button(select, "SelectWithinBtn", "Only Part of File", "select within files only certain sections");
  sl->addWidget(SelectBetweenBtn);
  sl->addWidget(SelectWithinBtn);
  outer->addWidget(select);
  outer->addStretch(1);

  // These connections come after the file_group calls because two of the pointers are set there.
  for (QCheckBox* c : {IgnoreTagsActivatedChkB, TagActiveChkB, TagTranslateActiveCheckBox})
    connect(c, &QCheckBox::toggled, this, [this, c] { FileActiveCheckBoxClick(c); });
  connect(ChooseTagFileBitBtn, &QPushButton::clicked, this, [this] { TagChooseFileBitBtnClick(0); });
  connect(ChooseTagTranslationFileBitBtn, &QPushButton::clicked, this, [this] { TagChooseFileBitBtnClick(1); });
  connect(SelectBetweenBtn, &QPushButton::clicked, this, [this] { SelectBetweenBtnClick(); });
  connect(SelectWithinBtn, &QPushButton::clicked, this, [this] { SelectWithinBtnClick(); });
  return page;
}

// Shared by the tag and stop list check boxes; it finds out which one changed by comparing
// pointers and passes 1 or 0 to the matching setting. As toggled also fires on setChecked, ticking
// a box from code updates the setting as well.
void TMultPageDlg::FileActiveCheckBoxClick(QCheckBox* sender) {
  const uint8_t on = sender->isChecked() ? 1 : 0;
  if (sender == TagTranslateActiveCheckBox) SETTAGTRANSLATEWANTED(on);
  else if (sender == TagActiveChkB) SETTAGWANTED(on);
  else if (sender == IgnoreTagsActivatedChkB) {
    // With no text settings available the change is dropped, though the box still shows it.
    if (TTextSettings* ts = GETTEXTSETTINGS()) ts->IgnoreTags = on;
  }
  // Stop list boxes match none of the tests above and are found here; the index in
  // StopFileCheckBoxes is also the list number that SETSTOPWANTED takes.
  for (uint8_t list = 0; list < 3; ++list)
    if (sender == StopFileCheckBoxes[list]) SETSTOPWANTED(list, on);
}

// Chooses the file for tags to include (0) or to translate (any other value). The old file is
// forgotten and switched off before the dialog opens, so cancelling leaves no tag file in use.
void TMultPageDlg::TagChooseFileBitBtnClick(int tag) {
  const bool translate = tag != 0;
  TRememberCombo* combo = translate ? TagTranslateCombo : TagIncludeCombo;
  QCheckBox* check = translate ? TagTranslateActiveCheckBox : TagActiveChkB;
  combo->SetText("");
  if (translate) SETTAGTRANSLATEFILENAME(nullptr);
  else SETTAGFILENAME(nullptr);
  check->setChecked(false);
  // setChecked emits toggled only when the state really changes. If the box was already clear,
  // FileActiveCheckBoxClick does not run, so the setting is turned off directly as well.
  if (translate) SETTAGTRANSLATEWANTED(0);
  else SETTAGWANTED(0);
  std::string name =
      BrowseForFile("Tag files (*.TAG)|*.TAG|Text files (*.TXT)|*.TXT|Shortcuts (*.LNK)|*.LNK|All files (*.*)|*.*");
  if (name.empty()) return;
  combo->SetText(name);
  if (translate) {
    // The name is stored before the load is called; the same order is kept in the other branch.
    SETTAGTRANSLATEFILENAME(name.c_str());
    LoadTagTranslateList();
  } else {
    SETTAGFILENAME(name.c_str());
    LoadTagList();
  }
}

// ---- page 5 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildStopListsPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  struct Row {
    const char* title;
    const char* button;
    const char* hint;
    const char* edit;
    const char* check;
    uint8_t list;
  };
  // The rows are in display order, while the last field is the list number used for storage:
  // Salienta is shown second but is list 2, and Linescan is shown third but is list 1. Code
  // outside this loop must go by list number, not by position on the page.
  const Row rows[] = {
      {"Tallyrex stop file", "TallyrexChooseStopListBitBtn", "enables you to choose a word list stop list file",
       "TallyrexStopFileEdit", "TallyrexStopFileCheckBox", 0},
      {"Salienta stop file", "SalientaStopListChooseBitBtn", "enables you to choose a key words stop list file",
       "SalientaStopFileEdit", "SalientaStopFileCheckBox", 2},
      {"Linescan stop file", "LinescanStopListChooseBitBtn", "enables you to choose a concordance stop list file",
       "LinescanStopFileEdit", "LinescanStopFileCheckBox", 1},
  };
  for (const Row& r : rows) {
    auto* g = Group(page, r.title);
    auto* l = new QHBoxLayout(g);
    auto* btn = Button(g, r.button, "Browse", r.hint);
    auto* edit = Edit(g, r.edit);
    auto* check = Check(g, r.check, "Activated", "only in effect if checked");
    // Typed names are put in lower case here, matching BrowseForFile, which does the same for
    // chosen ones.
    LowerCaseAsTyped(edit);
    l->addWidget(btn);
    l->addWidget(edit, 1);
    l->addWidget(check);
    outer->addWidget(g);
    StopListChooseBtns[r.list] = btn;
    StopFileEdits[r.list] = edit;
    StopFileCheckBoxes[r.list] = check;
    // Copied because r refers to an array local to this method, which is gone by the time a button
    // is clicked.
    const uint8_t list = r.list;
    connect(btn, &QPushButton::clicked, this, [this, list] { StopListChooseBitBtnClick(list); });
    connect(check, &QCheckBox::toggled, this, [this, check] { FileActiveCheckBoxClick(check); });
  }
  outer->addStretch(1);
  // The named members are second pointers to the widgets in the arrays, so they can be set only
  // after the loop has filled all three slots.
  TallyrexChooseStopListBitBtn = StopListChooseBtns[0];
  LinescanStopListChooseBitBtn = StopListChooseBtns[1];
  SalientaStopListChooseBitBtn = StopListChooseBtns[2];
  TallyrexStopFileEdit = StopFileEdits[0];
  LinescanStopFileEdit = StopFileEdits[1];
  SalientaStopFileEdit = StopFileEdits[2];
  TallyrexStopFileCheckBox = StopFileCheckBoxes[0];
  LinescanStopFileCheckBox = StopFileCheckBoxes[1];
  SalientaStopFileCheckBox = StopFileCheckBoxes[2];
  return page;
}

void TMultPageDlg::StopListChooseBitBtnClick(int list) {
  // The list number indexes three-element arrays and is narrowed to uint8_t below, where -1 would
  // turn into 255, so the range is checked first.
  if (list < 0 || list > 2) return;
  const auto l = static_cast<uint8_t>(list);
  // As with the tag files, the old name and the Activated state are cleared in both widgets and
  // settings before asking, so a cancelled dialog leaves this list with no file and switched off.
  StopFileEdits[l]->clear();
  SETSTOPFILENAME(l, nullptr);
  StopFileCheckBoxes[l]->setChecked(false);
  SETSTOPWANTED(l, 0);
  std::string name = BrowseForFile(
      "Stop List files (*.STP)|*.STP|Text files (*.TXT)|*.TXT|Shortcuts (*.LNK)|*.LNK|All files (*.*)|*.*");
  if (name.empty()) return;
  SetTextOf(StopFileEdits[l], name);
  LoadStopList(list);
}

}  // namespace quill::qdeck
