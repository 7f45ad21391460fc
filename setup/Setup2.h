// The installer's readme window: readme.txt of setup's folder in a memo.
#pragma once

#include <QWidget>
#include <string>

class QPlainTextEdit;

namespace quill::setup {

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // setup_folder: the DOS path of setup's folder, without a trailing '\'.
  explicit TForm2(std::string setup_folder, QWidget* parent = nullptr);

  // Sizes the window to half the screen's width and three quarters of its
  // height, captions it with the readme's path in lower case and loads the
  // file; a file that cannot be read is reported and the memo stays empty.
  void FormCreate();

 private:
  std::string setup_folder_;
  QPlainTextEdit* Memo1;
};

}  // namespace quill::setup
