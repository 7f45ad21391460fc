/*
 * Lets the user edit LEXPOOL's line cut, sections to cut and sections to use in one modal dialog.
 * ShowSelectWithinDlg builds it when there is none and then runs FormCreate once for the fixed
 * offers. Showing it leads through showEvent to FormShow, which reads LEXPOOL into the controls;
 * OK runs OKBtnClick, which writes them back before the dialog closes, while Cancel writes
 * nothing. A combo box that is left emits Exited, and ComboBoxUpdate then adds its text to that
 * box's offers.
 */
#include "qdeck/selwithn/Selwithn.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <limits>

#include "lexpool.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/support/MessageDialog.h"
#include "platform/qt/ScreenCentre.h"

namespace quill::qdeck {

// Set by ShowSelectWithinDlg and cleared by the destructor or FreeSelectWithinDlg. While it is
// null, the next opening builds a new dialog, without the texts collected before.
TSelectWithinDlg* SelectWithinDlg = nullptr;

namespace {

constexpr int kItemHeight = 15;

// Keeps the width the base class works out but gives each row of a drop-down list the same height,
// whatever the font asks for.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(kItemHeight);
    return s;
  }
};

// "short|long": the short part is the pop-up, the long part the status text.
void SetHint(QWidget* w, const char* hint) {
  // "activate| only cuts if this box is checked" splits into "activate" and the rest, with the
  // blank after the bar kept. A hint without a bar serves as both parts.
  std::string h = hint;
  std::size_t bar = h.find('|');
  std::string short_part = bar == std::string::npos ? h : h.substr(0, bar);
  std::string long_part = bar == std::string::npos ? h : h.substr(bar + 1);
  // A hint that begins with the bar, such as "| eg. </header>", has an empty short part and so
  // gets a status text but no pop-up.
  if (!short_part.empty()) w->setToolTip(msg::ToWidgetText(short_part));
  w->setStatusTip(msg::ToWidgetText(long_part));
}

QLabel* Label(QWidget* parent, const char* name, const char* text, int x, int y) {
  auto* l = new QLabel(msg::ToWidgetText(text), parent);
  l->setObjectName(name);
  // Plain text keeps Qt from reading a caption with angle brackets as markup.
  l->setTextFormat(Qt::PlainText);
  l->move(x, y);
  // No layout manages these labels, so each must take the size of its own text here.
  l->adjustSize();
  return l;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, QStyle::StandardPixmap glyph, int x,
                    int y) {
  auto* b = new QPushButton(msg::ToWidgetText(caption), parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(glyph));
  // Qt makes push buttons in a dialog auto-default, so the focused one would take over the Enter
  // key. With that off, the constructor's setDefault on OKBtn decides.
  b->setAutoDefault(false);
  b->setGeometry(x, y, 89, 27);
  return b;
}

// An empty text goes to LEXPOOL as nil.
const char* OrNil(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

TExitComboBox::TExitComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);  // the dialog adds texts itself, when a box is left
  // The box is the delegate's parent, so the delegate is freed with it.
  setItemDelegate(new FixedHeightDelegate(this));
}

std::string TExitComboBox::Text() const { return msg::FromWidgetText(currentText()); }

// Changes the edit part only: the list and its current row stay as they are, so a text that is not
// among the offers can be shown.
void TExitComboBox::SetText(const std::string& text) { setEditText(msg::ToWidgetText(text)); }

std::vector<std::string> TExitComboBox::ItemTexts() const {
  std::vector<std::string> out;
  for (int i = 0; i < count(); ++i) out.push_back(msg::FromWidgetText(itemText(i)));
  return out;
}

void TExitComboBox::focusOutEvent(QFocusEvent* event) {
  // The box's own list opening is not leaving it.
  if (event->reason() != Qt::PopupFocusReason) emit Exited();
  // An editable QComboBox passes this event on to its line edit, so leaving the call out would let
  // the edit part go on as if it had the focus.
  QComboBox::focusOutEvent(event);
}

// Creates and places the controls without touching LEXPOOL. The combo boxes have no items until
// FormCreate runs, and the values come with FormShow.
TSelectWithinDlg::TSelectWithinDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SelectWithinDlg");
  setWindowTitle(msg::ToWidgetText("Select Only sections of text files"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(459, 310);
  QFont font("Arial");
  // The size is in pixels because the controls below sit at fixed pixel positions; a size in
  // points would grow with the screen's resolution and could outgrow them.
  font.setPixelSize(12);
  setFont(font);
  QPalette black = palette();
  black.setColor(QPalette::WindowText, Qt::black);
  black.setColor(QPalette::Text, Qt::black);
  setPalette(black);

  LineCutGroupBox = new QGroupBox(msg::ToWidgetText("Cut start of each line/paragraph"), this);
  LineCutGroupBox->setObjectName("LineCutGroupBox");
  LineCutGroupBox->setGeometry(8, 6, 443, 52);
  CutStartOfLineSpinEdit = new QSpinBox(LineCutGroupBox);
  CutStartOfLineSpinEdit->setObjectName("CutStartOfLineSpinEdit");
  // No lower bound; above, what LEXPOOL's 16 bits hold.
  CutStartOfLineSpinEdit->setRange(std::numeric_limits<int>::min(), kMaxLineCut);
  CutStartOfLineSpinEdit->setValue(0);
  CutStartOfLineSpinEdit->setGeometry(96, 20, 70, 23);
  SetHint(CutStartOfLineSpinEdit, "| # of characters to cut at start of each line");
  Label3 = Label(LineCutGroupBox, "Label3", "characters", 174, 24);

  // Makes one section box and ties its Exited signal to ComboBoxUpdate. The box pointer is
  // captured by value because the connection outlives this call.
  auto combo = [this](QGroupBox* group, const char* name, const char* hint, int x, int y) {
    auto* c = new TExitComboBox(group);
    c->setObjectName(name);
    c->setGeometry(x, y, 150, 23);
    SetHint(c, hint);
    connect(c, &TExitComboBox::Exited, this, [this, c] { ComboBoxUpdate(c); });
    return c;
  };

  SectionCutGroupBox = new QGroupBox(msg::ToWidgetText("Sections to Cut"), this);
  SectionCutGroupBox->setObjectName("SectionCutGroupBox");
  SectionCutGroupBox->setGeometry(8, 64, 443, 100);
  Label(SectionCutGroupBox, "Label1", "starting at:", 10, 24);
  Label(SectionCutGroupBox, "Label2", "ending with:", 10, 52);
  CutStartComboBox1 = combo(SectionCutGroupBox, "CutStartComboBox1",
                            "| \"start of text\" or blank = beginning of text file", 96, 20);
  CutEndComboBox1 = combo(SectionCutGroupBox, "CutEndComboBox1", "| eg. </header>", 96, 48);
  Label(SectionCutGroupBox, "Label4", "or", 258, 38);
  CutStartComboBox2 =
      combo(SectionCutGroupBox, "CutStartComboBox2", "| words or tag signalling start of section to cut (1)", 282, 20);
  CutEndComboBox2 =
      combo(SectionCutGroupBox, "CutEndComboBox2", "| words or tag signalling end of section to cut (2)", 282, 48);
  SectionCutCheckbox = new QCheckBox(msg::ToWidgetText("Activated"), SectionCutGroupBox);
  SectionCutCheckbox->setObjectName("SectionCutCheckbox");
  SectionCutCheckbox->setGeometry(96, 76, 120, 18);
  SetHint(SectionCutCheckbox, "activate| only cuts if this box is checked");

  SectionUseGroupBox = new QGroupBox(msg::ToWidgetText("Sections to Use"), this);
  SectionUseGroupBox->setObjectName("SectionUseGroupBox");
  SectionUseGroupBox->setGeometry(8, 170, 443, 100);
  Label(SectionUseGroupBox, "Label5", "starting at:", 10, 24);
  Label(SectionUseGroupBox, "Label6", "ending with:", 10, 52);
  SectionStartComboBox1 = combo(SectionUseGroupBox, "SectionStartComboBox1",
                                "| words or tag signalling start of section wanted (1)", 96, 20);
  SectionEndComboBox1 =
      combo(SectionUseGroupBox, "SectionEndComboBox1", "| words or tag signalling end of section wanted (1)", 96, 48);
  Label(SectionUseGroupBox, "Label7", "or", 258, 38);
  SectionStartComboBox2 = combo(SectionUseGroupBox, "SectionStartComboBox2",
                                "| words or tag signalling start of section wanted (2)", 282, 20);
  SectionEndComboBox2 =
      combo(SectionUseGroupBox, "SectionEndComboBox2", "| words or tag signalling end of section wanted (2)", 282, 48);
  SectionUseCheckBox = new QCheckBox(msg::ToWidgetText("Activated"), SectionUseGroupBox);
  SectionUseCheckBox->setObjectName("SectionUseCheckBox");
  SectionUseCheckBox->setGeometry(96, 76, 120, 18);
  SetHint(SectionUseCheckBox, "activate| only effective if checked");

  OKBtn = Button(this, "OKBtn", "OK", QStyle::SP_DialogOkButton, 86, 277);
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "CancelBtn", "Cancel", QStyle::SP_DialogCancelButton, 185, 277);
  HelpBtn = Button(this, "HelpBtn", "&Help", QStyle::SP_DialogHelpButton, 284, 277);
  // The values are written before accept, so LEXPOOL is up to date when ShowSelectWithinDlg
  // returns true. The dialog closes even when the question about the line cut is not answered with
  // OK.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, &TSelectWithinDlg::HelpBtnClick);
  OKBtn->setFocus();
}

// Freed with its parent too: the reference goes with it.
TSelectWithinDlg::~TSelectWithinDlg() {
  // The comparison matters when FreeSelectWithinDlg has cleared the pointer already, or when the
  // dialog being destroyed is not the shared one.
  if (SelectWithinDlg == this) SelectWithinDlg = nullptr;
}

// For the steps that treat the boxes alike: FormCreate blanks them and FormShow adds their texts
// to the offers.
std::vector<TExitComboBox*> TSelectWithinDlg::Combos() const {
  return {CutStartComboBox1,     CutEndComboBox1,     CutStartComboBox2,     CutEndComboBox2,
          SectionStartComboBox1, SectionEndComboBox1, SectionStartComboBox2, SectionEndComboBox2};
}

// To be run once for each dialog, since a second run would add the same items again. The boxes of
// the sections to use get no fixed offers, only the texts collected later.
void TSelectWithinDlg::FormCreate() {
  for (TExitComboBox* c : {CutStartComboBox1, CutStartComboBox2}) c->addItem(msg::ToWidgetText("start of file"));
  for (TExitComboBox* c : {CutEndComboBox1, CutEndComboBox2}) {
    c->addItem(msg::ToWidgetText("<body>"));
    c->addItem(msg::ToWidgetText("</header>"));
  }
  // Adding items must not show one: the texts come from LEXPOOL.
  for (TExitComboBox* c : Combos()) c->setEditText({});
}

// Runs at each opening, so edits given up with Cancel are replaced by what LEXPOOL holds.
void TSelectWithinDlg::FormShow() {
  SectionUseCheckBox->setChecked(GETTEXTSELECTINGWITHIN() != 0);
  CutStartOfLineSpinEdit->setValue(GETCUTSTARTOFTEXTLINE());
  // LEXPOOL may give a null pointer for a text, and std::string must not be built from one. For
  // the cut boxes null means blank.
  auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
  CutStartComboBox1->SetText(text(GETSECTIONCUTSTART(1)));
  CutEndComboBox1->SetText(text(GETSECTIONCUTEND(1)));
  CutStartComboBox2->SetText(text(GETSECTIONCUTSTART(2)));
  CutEndComboBox2->SetText(text(GETSECTIONCUTEND(2)));
  const struct {
    TExitComboBox* box;
    const char* value;
  } selects[] = {{SectionStartComboBox1, GETTEXTSELECTWITHINSTARTSTRING(1)},
                 {SectionEndComboBox1, GETTEXTSELECTWITHINENDSTRING(1)},
                 {SectionStartComboBox2, GETTEXTSELECTWITHINSTARTSTRING(2)},
                 {SectionEndComboBox2, GETTEXTSELECTWITHINENDSTRING(2)}};
  // Here a null value leaves the box with the text it already shows.
  for (const auto& s : selects)
    if (s.value) s.box->SetText(s.value);
  SectionCutCheckbox->setChecked(GETCUTTING_SECTION() != 0);
  // SetText does not emit Exited, so the texts just read have to be added to the offers here.
  for (TExitComboBox* c : Combos()) ComboBoxUpdate(c);
}

void TSelectWithinDlg::ComboBoxUpdate(TExitComboBox* box) {
  const QString text = box->currentText();
  // Case counts: with "<body>" offered, a typed "<BODY>" becomes an item of its own.
  if (text.isEmpty() || box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  // Filling in the new item is no choice of the user's, so the box's change signals are held back
  // until this returns.
  const QSignalBlocker block(box);
  box->insertItem(0, text);
  // Inserting at the top moves the former current row down by one, so the new item has to be made
  // current.
  box->setCurrentIndex(0);
  box->setEditText(text);
}

void TSelectWithinDlg::OKBtnClick() {
  // Zero stands unless the question below is answered with OK. A refusal drops only the line cut;
  // everything after it is still written.
  SETCUTSTARTOFTEXTLINE(0);
  const int n = CutStartOfLineSpinEdit->value();
  // The spin box accepts negative numbers too; like zero, they mean no cut and ask nothing.
  if (n > 0) {
    const std::string question = "Cut first " + std::to_string(n) + " characters at start of EVERY line?";
    if (msg::MessageDlg(question, msg::TMsgDlgType::Confirmation, msg::mbOK | msg::mbHelp, kSelectHelpContext) ==
        msg::TModalResult::OK)
      SETCUTSTARTOFTEXTLINE(static_cast<uint16_t>(n));  // the box holds at most 65535
  }
  // OrNil returns pointers into these strings, so they must live unchanged through the calls
  // below. The pair tests use them as well.
  const std::string use_start1 = SectionStartComboBox1->Text(), use_end1 = SectionEndComboBox1->Text();
  const std::string use_start2 = SectionStartComboBox2->Text(), use_end2 = SectionEndComboBox2->Text();
  const std::string cut_start1 = CutStartComboBox1->Text(), cut_end1 = CutEndComboBox1->Text();
  const std::string cut_start2 = CutStartComboBox2->Text(), cut_end2 = CutEndComboBox2->Text();
  SETTEXTSELECTWITHINSTARTSTRING(1, OrNil(use_start1));
  SETTEXTSELECTWITHINENDSTRING(1, OrNil(use_end1));
  SETTEXTSELECTWITHINSTARTSTRING(2, OrNil(use_start2));
  SETTEXTSELECTWITHINENDSTRING(2, OrNil(use_end2));
  SETSECTIONCUTSTART(1, OrNil(cut_start1));
  SETSECTIONCUTEND(1, OrNil(cut_end1));
  SETSECTIONCUTSTART(2, OrNil(cut_start2));
  SETSECTIONCUTEND(2, OrNil(cut_end2));
  // Start and end must come from the same pair: a start in box 1 with an end only in box 2 does
  // not count, and the flag is stored as 0 even when the box is ticked.
  const bool use_pair = (!use_start1.empty() && !use_end1.empty()) || (!use_start2.empty() && !use_end2.empty());
  SETTEXTSELECTINGWITHIN(SectionUseCheckBox->isChecked() && use_pair ? 1 : 0);
  // A blank cut start is the start of the file (LEXPOOL stores it so).
  const bool cut_pair = !cut_end1.empty() || !cut_end2.empty();
  // A flag of 0 does not discard the texts, which are stored already and come back at the next
  // opening.
  SETCUTTING_SECTION(SectionCutCheckbox->isChecked() && cut_pair ? 1 : 0);
}

void TSelectWithinDlg::HelpBtnClick() { msg::ShowHelpContext(kSelectHelpContext); }

void TSelectWithinDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimised window is
  // restored. Reading LEXPOOL again then would wipe out edits not yet confirmed.
  if (event->spontaneous()) return;
  FormShow();
  qt::CentreOnScreen(*this);
  OKBtn->setFocus();
}

// The parent counts only in the call that builds the dialog; later calls show the existing one
// under its first parent.
bool ShowSelectWithinDlg(QWidget* parent) {
  if (!SelectWithinDlg) {
    SelectWithinDlg = new TSelectWithinDlg(parent);
    SelectWithinDlg->FormCreate();
  }
  return qt::ExecModal(*SelectWithinDlg) == QDialog::Accepted;
}

void FreeSelectWithinDlg() {
  TSelectWithinDlg* dlg = SelectWithinDlg;
  // Cleared before the delete, so nothing that runs during destruction can reach the dying dialog
  // through the pointer. A second call deletes null, which does nothing.
  SelectWithinDlg = nullptr;
  delete dlg;
}

}  // namespace quill::qdeck
