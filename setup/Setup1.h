// The installer's main window: where to install, which groups, the copy of
// the installation set with its gauge, and the program group.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "setup/InstallTable.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quill::qt {
class Gauge;
}

namespace quill::setup {

class TForm2;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // setup_folder: the DOS path of the folder setup runs from (its sources),
  // without a trailing '\'.
  explicit TForm1(std::string setup_folder, QWidget* parent = nullptr);
  // The readme window, made after the main window.
  void SetReadme(TForm2* readme) { readme_ = readme; }

  void FormCreate();
  void CopyButton1Click();
  void IconButtonClick();
  void InfoButtonClick();
  void CancelButtonClick();

  // Files counted in the current installation.
  uint16_t Count() const { return count_; }
  // The target text (bytes of TargetDriveEd).
  std::string TargetText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(class QCloseEvent* event) override;
  void showEvent(class QShowEvent* event) override;

 private:
  void CopyInstallationSet();
  void ShowHint(const QString& hint);

  std::string setup_folder_;
  TForm2* readme_ = nullptr;
  uint16_t count_ = 0;
  bool copying_ = false;
  bool ending_ = false;
  bool centred_ = false;

  QLabel* InstallToLabel;
  QLineEdit* TargetDriveEd;
  qt::Gauge* Gauge1;
  QGroupBox* GroupBox1;
  std::array<QCheckBox*, kGroupCount> checks_{};
  QPushButton* CopyButton1;
  QLabel* IconGroupLabel;
  QLineEdit* IconEdit;
  QPushButton* IconButton;
  QLabel* Image1;
  QPushButton* InfoButton;
  QPushButton* CancelButton;
  QLabel* HintPanel;
};

// The text a hint shows in a status panel: "&&" as "&", a lone "&" dropped.
QString PanelText(std::string_view hint);

}  // namespace quill::setup
