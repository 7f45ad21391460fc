#include "platform/qt/ModalStack.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace quill::qt {
namespace {

std::vector<QPointer<QWidget>>& Stack() {
  static std::vector<QPointer<QWidget>> stack;
  return stack;
}

QPointer<QWidget>& Main() {
  static QPointer<QWidget> main;
  return main;
}

// Forgets windows deleted while open.
void Prune() { std::erase_if(Stack(), [](const QPointer<QWidget>& w) { return w.isNull(); }); }

}  // namespace

int ExecModal(QDialog& dialog) {
  Stack().emplace_back(&dialog);
  QPointer<QWidget> self(&dialog);
  struct Pop {
    QPointer<QWidget> self;
    ~Pop() {
      auto& s = Stack();
      // Remove this dialog's entry (the innermost one that is it).
      for (auto it = s.rbegin(); it != s.rend(); ++it) {
        if (it->data() == self.data()) {
          s.erase(std::next(it).base());
          break;
        }
      }
      Prune();
    }
  } pop{self};
  return dialog.exec();
}

void SetMainWindow(QWidget* window) { Main() = window; }

QWidget* MainWindow() { return Main().data(); }

QWidget* ActiveWindow() {
  Prune();
  if (!Stack().empty()) return Stack().back().data();
  return Main().data();
}

int ModalDepth() {
  Prune();
  return static_cast<int>(Stack().size());
}

}  // namespace quill::qt
