/*
 * Builds a formula in a single edit line, from typing or from clicks whose handlers insert text
 * through InsertText. ShowParseInputDlg fills FormulaText and FormulaRequester before it
 * constructs the dialog, because the constructor ends in FormCreate, which copies FormulaText into
 * the edit. OKBtnClick reads the edit back, tests its brackets, may take a bracketed variant, then
 * stores the result and posts to the requester. Cancel closes without storing or posting anything.
 */
#include "qdeck/formula/Parse_in.h"

#include <QEvent>
#include <QFont>

#include "lexpool.h"
#include "lexpool_registry.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/formula/FormulaChecks.h"
#include "qdeck/formula/GridHeadings.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck {

std::string FormulaText;
user::Hwnd FormulaRequester = 0;
TParseInputDlg* ParseInputDlg = nullptr;

namespace {

// Applied twice: the edit counts characters against it, while Cut counts bytes of the converted
// text.
constexpr std::size_t kMaxFormula = 255;

// A 300-byte text keeps its first 255 bytes; one at or under the limit comes back whole.
std::string Cut(std::string_view s) { return std::string(s.substr(0, std::min(s.size(), kMaxFormula))); }

struct FunctionEntry {
  const char* name;
  const char* insert;
};
// The row in ListBox1 is the index into this table, so the list must be filled in this order and
// left unsorted. Entries such as "Sqrt(" leave their bracket open for the user to close after the
// argument.
constexpr FunctionEntry kFunctions[] = {{"pi", "(pi)"},         {"square root", "Sqrt("}, {"exponential", "Exp("},
                                        {"sine", "Sin("},       {"cosine", "Cos("},       {"log", "Log("},
                                        {"squared", "Sqr("}};

}  // namespace

TParseInputDlg::TParseInputDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ParseInputDlg");
  setWindowTitle("Input a formula");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QFont font("Arial");
  font.setPixelSize(12);
  setFont(font);
  setFixedSize(424, 272);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMaxLength(static_cast<int>(kMaxFormula));
  Edit1->setGeometry(8, 8, 408, 24);

  struct ButtonSpec {
    const char* name;
    const char* caption;  // bytes of the code page
  };
  // The order is fixed by the index assignments after the loop: digit d sits at 2 + d, so N[3] is
  // SpeedButtons[5]. A button added in the middle would shift the ones behind it.
  const ButtonSpec specs[] = {{"Nleft", "("}, {"Nright", ")"}, {"N0", "0"},     {"N1", "1"},     {"N2", "2"},
                              {"N3", "3"},    {"N4", "4"},     {"N5", "5"},     {"N6", "6"},     {"N7", "7"},
                              {"N8", "8"},    {"N9", "9"},     {"Ndiv", "\xF7"}, {"Ntimes", "\xD7"}, {"Nminus", "-"},
                              {"Nplus", "+"}, {"Ndot", "\xB7"}};
  int x = 8;
  for (const ButtonSpec& spec : specs) {
    auto* b = new QToolButton(this);
    b->setObjectName(spec.name);
    b->setText(msg::ToWidgetText(spec.caption));
    // The code page bytes are kept beside the converted caption, so N7Click can insert them
    // without reading the button's text back.
    b->setProperty("caption", QByteArray(spec.caption));
    // A click must not take the focus from Edit1, where the user is typing.
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(x, 40, 22, 22);
    x += 24;
    // b is captured by value, which ties each connection to the button of its own pass through the
    // loop.
    connect(b, &QToolButton::clicked, this, [this, b] { N7Click(b); });
    SpeedButtons.push_back(b);
  }
  Nleft = SpeedButtons[0];
  Nright = SpeedButtons[1];
  for (int d = 0; d < 10; ++d) N[d] = SpeedButtons[2 + d];
  Ndiv = SpeedButtons[12];
  Ntimes = SpeedButtons[13];
  Nminus = SpeedButtons[14];
  Nplus = SpeedButtons[15];
  Ndot = SpeedButtons[16];

  GroupBox1 = new QGroupBox("Standard", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 72, 128, 152);
  ListBox1 = new QListWidget(GroupBox1);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setToolTip("double-click");
  ListBox1->setGeometry(8, 20, 112, 124);
  for (const FunctionEntry& f : kFunctions) ListBox1->addItem(f.name);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });

  GroupBox2 = new QGroupBox("Your data", this);
  GroupBox2->setObjectName("GroupBox2");
  GroupBox2->setGeometry(144, 72, 272, 152);
  RelativeRadio = new QRadioButton("Relative", GroupBox2);
  RelativeRadio->setObjectName("RelativeRadio");
  RelativeRadio->setGeometry(8, 20, 96, 20);
  AbsouteRadio = new QRadioButton("Absoute", GroupBox2);
  AbsouteRadio->setObjectName("AbsouteRadio");
  AbsouteRadio->setGeometry(8, 42, 96, 20);
  CumulativeCheckBox = new QCheckBox("cumulative", GroupBox2);
  CumulativeCheckBox->setObjectName("CumulativeCheckBox");
  CumulativeCheckBox->setGeometry(8, 64, 96, 20);
  Label2 = new QLabel("Row", GroupBox2);
  Label2->setObjectName("Label2");
  Label2->setGeometry(8, 92, 96, 16);
  RowSpinEdit = new QSpinBox(GroupBox2);
  RowSpinEdit->setObjectName("RowSpinEdit");
  RowSpinEdit->setToolTip("double-click");
  RowSpinEdit->setGeometry(8, 110, 88, 24);
  RowSpinEdit->setSingleStep(10);
  // Double-clicks on the number go to the line edit inside the spin box, not to the spin box
  // itself, so the filter is installed there.
  if (auto* line = RowSpinEdit->findChild<QLineEdit*>()) line->installEventFilter(this);
  Label1 = new QLabel("Column", GroupBox2);
  Label1->setObjectName("Label1");
  Label1->setGeometry(112, 18, 152, 16);
  HeadingsListBox = new QListWidget(GroupBox2);
  HeadingsListBox->setObjectName("HeadingsListBox");
  HeadingsListBox->setToolTip("double-click");
  HeadingsListBox->setGeometry(112, 36, 152, 108);
  connect(HeadingsListBox, &QListWidget::itemDoubleClicked, this, [this] { InsertBtnClick(); });

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  OKBtn->setGeometry(164, 238, 80, 26);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(250, 238, 80, 26);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  HelpBtn = new QPushButton("&Help", this);
  HelpBtn->setObjectName("HelpBtn");
  HelpBtn->setGeometry(336, 238, 80, 26);
  HelpBtn->setAutoDefault(false);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

  // FormCreate comes last because it fills widgets that must already exist.
  ParseInputDlg = this;
  FormCreate();
}

TParseInputDlg::~TParseInputDlg() {
  // The test leaves the pointer alone if another dialog has taken it over since.
  if (ParseInputDlg == this) ParseInputDlg = nullptr;
}

void TParseInputDlg::FormCreate() {
  HeadingsListBox->clear();
  for (const std::string& line : GridHeadingLines(GETGRIDHEADINGSPTR()))
    HeadingsListBox->addItem(msg::ToWidgetText(line));
  Edit1->setText(msg::ToWidgetText(FormulaText));
  RelativeRadio->setChecked(true);
  // A program with no rows still gets row 1.
  RowSpinEdit->setRange(1, std::max<int32_t>(1, GETCURRENTENTRIES()));
  RowSpinEdit->setValue(1);
  // InsertBtnClick needs a selected heading, so the first one is selected from the start.
  if (HeadingsListBox->count() > 0) HeadingsListBox->setCurrentRow(0);
}

std::string TParseInputDlg::EditText() const { return msg::FromWidgetText(Edit1->text()); }

// QLineEdit::insert puts the text at the cursor, replaces a selection if there is one, and keeps
// to the maximum length.
void TParseInputDlg::InsertText(std::string_view text) { Edit1->insert(msg::ToWidgetText(text)); }

void TParseInputDlg::N7Click(QToolButton* button) {
  InsertText(button->property("caption").toByteArray().toStdString());
}

void TParseInputDlg::ListBox1DblClick() {
  const int row = ListBox1->currentRow();
  // currentRow is -1 when there is no current item, and an item can be current without being
  // selected; neither inserts anything.
  if (row < 0 || row >= static_cast<int>(std::size(kFunctions)) || !ListBox1->currentItem()->isSelected()) return;
  InsertText(kFunctions[row].insert);
}

void TParseInputDlg::InsertBtnClick() {
  QListWidgetItem* item = HeadingsListBox->currentItem();
  if (!item || !item->isSelected()) return;
  const std::string line = msg::FromWidgetText(item->text());
  // The characters before the first blank of a heading line identify the column; a line without a
  // blank inserts nothing. For "3 Weight", Relative gives "Rel(3)", or "RelC(3)" with cumulative
  // checked, and the other choice with row 20 gives "Abs(3;20)". The cumulative box has no effect
  // on the Abs form.
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos) return;
  const std::string n = line.substr(0, blank);
  if (RelativeRadio->isChecked())
    InsertText((CumulativeCheckBox->isChecked() ? "RelC(" : "Rel(") + n + ")");
  else
    InsertText("Abs(" + n + ";" + std::to_string(RowSpinEdit->value()) + ")");
}

void TParseInputDlg::OKBtnClick() {
  FormulaText = Cut(EditText());
  // On a mismatch the dialog stays open with Edit1 untouched, so the user can correct the text and
  // press OK again.
  if (!BracketsBalanced(FormulaText)) {
    msg::MessageDlg("unmatched bracket in:\r" + FormulaText, msg::TMsgDlgType::Error, msg::mbOK | msg::mbHelp,
                    kFormulaHelpContext);
    return;
  }
  const TPrecedenceOffer offer = PrecedenceBrackets(FormulaText);
  if (offer.offered) {
    // The offer is taken before the question is put; any answer but Yes reads the user's own text
    // from Edit1 again.
    FormulaText = offer.formula;
    if (msg::MessageDlg("Insert brackets like this:\r" + offer.formula, msg::TMsgDlgType::Confirmation,
                        msg::mbYes | msg::mbNo | msg::mbHelp, kFormulaHelpContext) != msg::TModalResult::Yes)
      FormulaText = Cut(EditText());
  }
  // Stored before the message is posted, so the formula is in place when the requester handles it.
  // An empty formula is stored too, but not announced.
  SETPARSEINPUTPCHAR(FormulaText.c_str());
  // A requester that is gone is not told; nothing else is lost.
  if (!FormulaText.empty() && FormulaRequester != 0)
    user::PostMessage(FormulaRequester, user::WM_FORMULAENTERED, 1, 0);
  accept();
}

void TParseInputDlg::HelpBtnClick() { msg::ShowHelpContext(kFormulaHelpContext); }

bool TParseInputDlg::eventFilter(QObject* watched, QEvent* event) {
  // The cast gives null for an object that is not a widget, and isAncestorOf(null) is false.
  // Returning true keeps the double-click from the line edit, which would otherwise select text.
  if (event->type() == QEvent::MouseButtonDblClick && RowSpinEdit->isAncestorOf(qobject_cast<QWidget*>(watched))) {
    InsertBtnClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void InitParseIn() {
  FormulaText.clear();
  FormulaRequester = 0;
}

void ShowParseInputDlg(QWidget* owner) {
  FormulaText.clear();
  // A null pointer leaves FormulaText empty, and the edit then opens blank.
  if (const char* text = GETPARSEINPUTPCHAR()) FormulaText = Cut(text);
  // Copied now, so the answer goes to this sender even if LastSenderWnd changes while the dialog
  // is open.
  FormulaRequester = LastSenderWnd;
  // A local object: its destructor resets ParseInputDlg when this function returns.
  TParseInputDlg dialog(owner);
  qt::ExecModal(dialog);
}

}  // namespace quill::qdeck
