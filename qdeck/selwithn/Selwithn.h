// TSelectWithinDlg: how much of each line and which sections of each text
// the text reader passes on. It reads LEXPOOL's values when shown and writes
// them back on OK. Made at the first opening and kept to the end of the
// program, so the texts its combo boxes collect stay offered.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <string>
#include <vector>

namespace quill::qdeck {

inline constexpr int16_t kSelectHelpContext = 391;
// The most characters a line cut can take (LEXPOOL keeps 16 bits).
inline constexpr int kMaxLineCut = 65535;

// A combo box with an edit part that tells its dialog when it is left.
class TExitComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TExitComboBox(QWidget* parent = nullptr);
  std::string Text() const;
  void SetText(const std::string& text);
  std::vector<std::string> ItemTexts() const;

 signals:
  void Exited();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

class TSelectWithinDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TSelectWithinDlg(QWidget* parent = nullptr);
  ~TSelectWithinDlg() override;

  QGroupBox* LineCutGroupBox;
  QSpinBox* CutStartOfLineSpinEdit;
  QLabel* Label3;
  QGroupBox* SectionCutGroupBox;
  TExitComboBox* CutStartComboBox1;
  TExitComboBox* CutEndComboBox1;
  TExitComboBox* CutStartComboBox2;
  TExitComboBox* CutEndComboBox2;
  QCheckBox* SectionCutCheckbox;
  QGroupBox* SectionUseGroupBox;
  TExitComboBox* SectionStartComboBox1;
  TExitComboBox* SectionEndComboBox1;
  TExitComboBox* SectionStartComboBox2;
  TExitComboBox* SectionEndComboBox2;
  QCheckBox* SectionUseCheckBox;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;

  void FormCreate();
  void FormShow();
  // A text that is not empty and not yet offered becomes the first item.
  void ComboBoxUpdate(TExitComboBox* box);
  void OKBtnClick();
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<TExitComboBox*> Combos() const;
};

// The dialog while it exists (from the first opening on).
extern TSelectWithinDlg* SelectWithinDlg;

// Opens the dialog modally over parent, making it at the first call; true
// when it ended with OK.
bool ShowSelectWithinDlg(QWidget* parent);
// Frees the dialog (the end of the program).
void FreeSelectWithinDlg();

}  // namespace quill::qdeck
