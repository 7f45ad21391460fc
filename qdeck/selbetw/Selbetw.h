// TSelectBetweenDlg: the texts read are only those holding a word of each of
// three sets in turn and none of a fourth; the names of the texts that pass
// may go to favour.txt. Made anew at every opening.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace quill::qdeck {

inline constexpr int kSelectBetweenStrings = 12;

class TSelectBetweenDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSelectBetweenDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  std::array<QLineEdit*, kSelectBetweenStrings> Edits{};  // Edit1 .. Edit12
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;
  QCheckBox* ActivatedCheckBox;
  QCheckBox* FavourCheckBox;

  void FormShow();
  void OKBtnClick();
  void HelpBtnClick();
  void ActivatedCheckBoxClick();
  void Edit1Change();

 protected:
  void showEvent(QShowEvent* event) override;
};

// The dialog while it is open.
extern TSelectBetweenDlg* SelectBetweenDlg;

// Makes the dialog, opens it modally over parent and frees it; true when it
// ended with OK.
bool ShowSelectBetweenDlg(QWidget* parent);

}  // namespace quill::qdeck
