#include "platform/qt/ModalStack.h"

#include <QApplication>
#include <QEvent>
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

bool OnStack(QWidget* w) {
  return std::any_of(Stack().begin(), Stack().end(), [w](const QPointer<QWidget>& p) { return p.data() == w; });
}

class ModalTracker : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    if (!object->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(object);
    if (!w->isWindow()) return false;
    if (type == QEvent::Show) {
      if (w->isModal() && !OnStack(w)) Stack().emplace_back(w);
    } else if (!event->spontaneous()) {  // not when the window system only minimises it
      std::erase_if(Stack(), [w](const QPointer<QWidget>& p) { return p.data() == w; });
    }
    return false;
  }
};

}  // namespace

void TrackModalWindows() {
  static ModalTracker* tracker = nullptr;
  if (tracker || !qApp) return;
  tracker = new ModalTracker(qApp);
  qApp->installEventFilter(tracker);
}

int ExecModal(QDialog& dialog) {
  if (!OnStack(&dialog)) Stack().emplace_back(&dialog);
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
