/*
 * Edits a word filter kept in LEXPOOL: twelve strings, shown as four rows of three, and a flag
 * that switches it on. The dialog is built for one opening; its first show event loads the stored
 * values through FormShow, and OK writes them back before the dialog closes. Cancel leaves the
 * stored strings alone, while a click on Activated is stored immediately.
 */
#include "qdeck/selbetw/Selbetw.h"

#include <QLabel>
#include <QShowEvent>
#include <QStyle>
#include <memory>
#include <string>

#include "lexpool.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/selwithn/Selwithn.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/SharedDialogs.h"
#include "platform/qt/ScreenCentre.h"

namespace quill::qdeck {

TSelectBetweenDlg* SelectBetweenDlg = nullptr;

namespace {

// Splits a hint at the first bar: the part before it becomes the tooltip, the part after it the
// status tip. "| set 4 (to be excluded)" therefore has no tooltip, and a hint without a bar serves
// as both.
void SetHint(QWidget* w, const char* hint) {
  std::string h = hint;
  std::size_t bar = h.find('|');
  std::string short_part = bar == std::string::npos ? h : h.substr(0, bar);
  std::string long_part = bar == std::string::npos ? h : h.substr(bar + 1);
  if (!short_part.empty()) w->setToolTip(msg::ToWidgetText(short_part));
  w->setStatusTip(msg::ToWidgetText(long_part));
}

QLabel* Label(QWidget* parent, const std::string& name, const char* text, QRect where, Qt::Alignment align) {
  auto* l = new QLabel(msg::ToWidgetText(text), parent);
  l->setObjectName(QString::fromStdString(name));
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(align);
  l->setGeometry(where);
  return l;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, QStyle::StandardPixmap glyph, int y) {
  auto* b = new QPushButton(msg::ToWidgetText(caption), parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(glyph));
  // Only OKBtn is made the default later, so Enter does not move to another button with the focus.
  b->setAutoDefault(false);
  b->setGeometry(322, y, 89, 27);
  return b;
}

const char* const kRowHints[4] = {"| set 1 case-sensitive, allows wildcards", "| set 2 (as well as any in set 1)",
                                  "| set 3 (as well as any in set 2 && 1)", "| set 4 (to be excluded)"};

}  // namespace

TSelectBetweenDlg::TSelectBetweenDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("SelectBetweenDlg");
  setWindowTitle(msg::ToWidgetText("Select Only text files containing..."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(419, 254);
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  font.setBold(true);
  setFont(font);
  QPalette black = palette();
  black.setColor(QPalette::WindowText, Qt::black);
  black.setColor(QPalette::Text, Qt::black);
  setPalette(black);

  GroupBox1 = new QGroupBox(msg::ToWidgetText("Text"), this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 6, 306, 240);
  // Runs on through both loops: a row takes two numbers for its "or" labels and one for the
  // separator below, so row 0 has Label1 to Label3. The last row has no separator and ends at
  // Label11.
  int label = 1;
  for (int row = 0; row < 4; ++row) {
    const int y = 22 + row * 56;
    for (int col = 0; col < 3; ++col) {
      // Row 2, column 1 gives n = 7, the edit named Edit8. LEXPOOL numbers the strings from 1 in
      // the same order.
      const int n = row * 3 + col;
      auto* e = new QLineEdit(GroupBox1);
      e->setObjectName(QString("Edit%1").arg(n + 1));
      e->setGeometry(10 + col * 100, y, 86, 22);
      SetHint(e, kRowHints[row]);
      // textChanged also fires when setText changes the text, so loading a stored string that is
      // not empty enables FavourCheckBox just as typing does.
      connect(e, &QLineEdit::textChanged, this, &TSelectBetweenDlg::Edit1Change);
      Edits[n] = e;
      if (col < 2)
        Label(GroupBox1, "Label" + std::to_string(label++), "or", QRect(96 + col * 100, y, 14, 22),
              Qt::AlignCenter);
    }
    if (row < 3)
      Label(GroupBox1, "Label" + std::to_string(label++),
            row < 2 ? "--------------- plus ---------------" : "--------------- but not ---------------",
            QRect(10, y + 26, 286, 24), Qt::AlignCenter);
  }

  OKBtn = Button(this, "OKBtn", "OK", QStyle::SP_DialogOkButton, 12);
  OKBtn->setDefault(true);
  CancelBtn = Button(this, "CancelBtn", "Cancel", QStyle::SP_DialogCancelButton, 46);
  HelpBtn = Button(this, "HelpBtn", "&Help", QStyle::SP_DialogHelpButton, 80);
  ActivatedCheckBox = new QCheckBox(msg::ToWidgetText("Activated"), this);
  ActivatedCheckBox->setObjectName("ActivatedCheckBox");
  ActivatedCheckBox->setGeometry(322, 130, 92, 20);
  SetHint(ActivatedCheckBox, "only in effect if Activated is checked");
  FavourCheckBox = new QCheckBox(msg::ToWidgetText("favour.txt"), this);
  FavourCheckBox->setObjectName("FavourCheckBox");
  FavourCheckBox->setGeometry(322, 158, 92, 20);
  SetHint(FavourCheckBox, "save| save filenames in favour.txt");
  FavourCheckBox->setEnabled(false);  // until an edit changes

  connect(OKBtn, &QPushButton::clicked, this, [this] {
    // Stored before accept, so the new settings are in place when ShowSelectBetweenDlg answers
    // true.
    OKBtnClick();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, &TSelectBetweenDlg::HelpBtnClick);
  // clicked, unlike toggled, does not fire for the setChecked call in FormShow, so loading the
  // flag does not write it back.
  connect(ActivatedCheckBox, &QCheckBox::clicked, this, &TSelectBetweenDlg::ActivatedCheckBoxClick);
}

void TSelectBetweenDlg::FormShow() {
  FavourCheckBox->setChecked(false);
  ActivatedCheckBox->setChecked(GETTEXTSELECTINGATALL() != 0);
  for (int n = 1; n <= kSelectBetweenStrings; ++n) {
    const char* s = GETTEXTSELECTATALLSTRING(static_cast<int16_t>(n));
    // A null string stands for an unused field and is shown empty.
    Edits[n - 1]->setText(msg::ToWidgetText(s ? s : ""));
  }
}

void TSelectBetweenDlg::OKBtnClick() {
  SETTEXTSELECTINGATALL(ActivatedCheckBox->isChecked() ? 1 : 0);
  int count = 0;
  for (int n = 1; n <= kSelectBetweenStrings; ++n) {
    const std::string text = msg::FromWidgetText(Edits[n - 1]->text());
    if (!text.empty()) ++count;
    // The reverse of FormShow: an empty field is stored as null. All twelve are written, so a
    // field the user has emptied loses its old string.
    SETTEXTSELECTATALLSTRING(static_cast<int16_t>(n), text.empty() ? nullptr : text.c_str());
  }
  // Favourites need at least one string, an active filter and the box checked; in other cases the
  // saving flag is reset, which also clears a setting left from an earlier opening.
  if (count > 0 && ActivatedCheckBox->isChecked() && FavourCheckBox->isChecked())
    AskSaveFoundAsFavourites();
  else
    SETSAVINGFOUNDTEXTFILESASFAVOURITES(0);
}

void TSelectBetweenDlg::HelpBtnClick() { msg::ShowHelpContext(kSelectHelpContext); }

void TSelectBetweenDlg::ActivatedCheckBoxClick() { SETTEXTSELECTINGATALL(ActivatedCheckBox->isChecked() ? 1 : 0); }

void TSelectBetweenDlg::Edit1Change() { FavourCheckBox->setEnabled(true); }

void TSelectBetweenDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show event from the window system, such as a restore, must not reload the fields, or it
  // would overwrite what the user has typed.
  if (event->spontaneous()) return;
  FormShow();
  qt::CentreOnScreen(*this);
  OKBtn->setFocus();
}

bool ShowSelectBetweenDlg(QWidget* parent) {
  std::unique_ptr<TSelectBetweenDlg> dlg(new TSelectBetweenDlg(parent));
  SelectBetweenDlg = dlg.get();
  const bool ok = qt::ExecModal(*dlg) == QDialog::Accepted;
  // Cleared while dlg still owns the dialog, so the global does not point to a deleted object
  // after the return.
  SelectBetweenDlg = nullptr;
  return ok;
}

}  // namespace quill::qdeck
