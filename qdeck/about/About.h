// The About box (TAboutBox): the Controller's version with the date of its
// program file, and the free memory and system resources. Modeless; one at
// a time, held in AboutBox; closing it frees it.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <string>

namespace quill::qdeck {

inline constexpr uint16_t kVersionStringId = 5556;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  QFrame* Panel1;
  QFrame* PicturePanel;
  QLabel* ProductPicture;
  QLabel* VersionLabel;
  QLabel* MemoryLabel;
  QPushButton* OKButton;

  // Fills the two labels.
  void FormShow();
  void CloseAbout();

  // The labels' texts as bytes (CR between the memory lines).
  const std::string& VersionText() const { return version_; }
  const std::string& MemoryText() const { return memory_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string version_;
  std::string memory_;
};

// The open About box, null when none.
extern TAboutBox* AboutBox;

// The five memory lines and the version text as the box shows them now.
std::string AboutMemoryText();
std::string AboutVersionText();

}  // namespace quill::qdeck
