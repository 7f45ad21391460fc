// TQMessageDialogue: the Controller's message box that can also show a list.
// The caller calls SetHelpAndList, puts the message into Label1 (SetMessage),
// adds the lines with AddLine and shows the box with Execute.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill::qdeck {

class TQMessageDialogue : public QDialog {
  Q_OBJECT

 public:
  explicit TQMessageDialogue(QWidget* parent = nullptr);

  // MessageHelpContext := help_ctx; ListShown := show_list; ListBox1 is
  // emptied and shown exactly when show_list is true.
  void SetHelpAndList(int16_t help_ctx, bool show_list);
  // Appends a line (bytes) to ListBox1.
  void AddLine(std::string_view s);
  // The message of Label1 (bytes; CR starts a new line).
  void SetMessage(std::string_view text);
  const std::string& Message() const { return message_; }
  std::vector<std::string> Lines() const;

  // Centres the box on the screen and shows it modally (through the dialog
  // hook when it is active); closes with OK.
  void Execute();

  void HelpBtnClick();
  // OK is also the cancel button: Escape closes with OK.
  void reject() override;

  QLabel* Label1;
  QListWidget* ListBox1;
  QPushButton* OKBtn;
  QPushButton* HelpBtn;

  int16_t MessageHelpContext = 0;
  bool ListShown = false;

 private:
  std::string message_;
};

// The one instance the Controller creates at start-up; null until then.
TQMessageDialogue* QMessageDialogue();
// Creates the instance (once; later calls answer the same one).
TQMessageDialogue& CreateQMessageDialogue(QWidget* parent = nullptr);

}  // namespace quill::qdeck
