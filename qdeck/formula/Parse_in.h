// The formula dialog (TParseInputDlg, "Input a formula"): an analysis
// program asks for it with command 259 after leaving its grid headings and
// its number of rows in LEXPOOL. OK checks the brackets, offers brackets for
// the precedence of products, stores the formula (SETPARSEINPUTPCHAR) and
// tells the program that asked (WM_FORMULAENTERED). Modal; made for each
// request and freed when it closes.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user/Messages.h"

namespace quill::qdeck {

inline constexpr int16_t kFormulaHelpContext = 472;

// The formula being edited (at most 255 characters); OK leaves the final
// formula in it.
extern std::string FormulaText;
// The window that sent the command 259 being answered (0: none known).
extern user::Hwnd FormulaRequester;

class TParseInputDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TParseInputDlg(QWidget* parent = nullptr);
  ~TParseInputDlg() override;

  QLineEdit* Edit1;
  // "(", ")", the digits, the four operators and the point, in that order.
  std::vector<QToolButton*> SpeedButtons;
  QToolButton *Nleft, *Nright, *Ndiv, *Ntimes, *Nminus, *Nplus, *Ndot;
  QToolButton* N[10];
  QGroupBox* GroupBox1;
  QListWidget* ListBox1;
  QGroupBox* GroupBox2;
  QRadioButton* RelativeRadio;
  QRadioButton* AbsouteRadio;
  QLabel* Label1;
  QListWidget* HeadingsListBox;
  QCheckBox* CumulativeCheckBox;
  QLabel* Label2;
  QSpinBox* RowSpinEdit;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;

  void FormCreate();
  void N7Click(QToolButton* button);
  void ListBox1DblClick();
  void InsertBtnClick();
  void OKBtnClick();
  void HelpBtnClick();

  // Edit1's text as bytes.
  std::string EditText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InsertText(std::string_view text);
};

// The open dialog, null when none.
extern TParseInputDlg* ParseInputDlg;

// Clears FormulaText (the unit's start-up).
void InitParseIn();
// Presets FormulaText from LEXPOOL, keeps LastSenderWnd as the requester,
// and shows the dialog modally, owned by `owner`; frees it after.
void ShowParseInputDlg(QWidget* owner);

}  // namespace quill::qdeck
