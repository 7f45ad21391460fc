/*
 * Works out which window the program treats as active from a list of open modal dialogs, innermost
 * last. Entries come from ExecModal or from an application-wide event filter on show and hide;
 * both look for an existing entry first, so a dialog run by ExecModal and then shown is listed
 * once. Both, like SetMainWindow, go on to NotifyIfTopChanged, which compares the new top with the
 * last one seen and runs the registered callbacks. The shared lists are plain statics without a
 * lock, so the calls belong on the GUI thread.
 */
#include "platform/qt/ModalStack.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <utility>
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

QWidget* Top() {
  Prune();
  if (!Stack().empty()) return Stack().back().data();
  return Main().data();
}

struct Listener {
  QPointer<QWidget> window;
  ActivationCallback callback;
};

std::vector<Listener>& Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}

QPointer<QWidget>& LastTop() {
  static QPointer<QWidget> last;
  return last;
}

unsigned& Changes() {
  static unsigned changes = 0;
  return changes;
}

void Tell(QWidget* window, bool active) {
  if (!window) return;
  std::erase_if(Listeners(), [](const Listener& l) { return l.window.isNull(); });
  // Copied: a callback may add or clear callbacks.
  std::vector<ActivationCallback> calls;
  for (const Listener& l : Listeners())
    if (l.window.data() == window) calls.push_back(l.callback);
  for (auto& call : calls) call(active);
}

// Tells the windows concerned when the top of the stack changed. A window
// is told `false` only after it was told `true`.
void NotifyIfTopChanged() {
  // The window that last received `true`. LastTop() holds the top last seen; the two differ while
  // callbacks run.
  static QPointer<QWidget> told_active;
  QWidget* top = Top();
  if (top == LastTop().data()) return;
  LastTop() = top;
  // Lets this call notice a nested one. If it is change 5 and the `false` callback opens a dialog,
  // the inner call makes the count 6 and tells the new top, so this call must stop or it would
  // tell a stale window.
  const unsigned change = ++Changes();
  if (told_active && told_active.data() != top) {
    QPointer<QWidget> old = told_active;
    // Cleared before the callbacks run, so a nested call cannot tell the old window `false` twice.
    told_active = nullptr;
    Tell(old.data(), false);
    if (Changes() != change) return;  // a callback changed the top; that was told
  }
  if (top && told_active.data() != top) {
    told_active = top;
    Tell(top, true);
  }
}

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
    NotifyIfTopChanged();
    return false;
  }
};

}  // namespace

void TrackModalWindows() {
  static ModalTracker* tracker = nullptr;
  // Without a QApplication the tracker stays null, so a later call can still install it.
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
          // base() of a reverse iterator points one past its element, so the next one's base() is
          // this entry.
          s.erase(std::next(it).base());
          break;
        }
      }
      Prune();
      NotifyIfTopChanged();
    }
  } pop{self};
  // The dialog becomes active before exec() shows it; `pop` undoes this on return or on an
  // exception.
  NotifyIfTopChanged();
  return dialog.exec();
}

void SetMainWindow(QWidget* window) {
  Main() = window;
  NotifyIfTopChanged();
}

QWidget* MainWindow() { return Main().data(); }

QWidget* ActiveWindow() { return Top(); }

int ModalDepth() {
  Prune();
  return static_cast<int>(Stack().size());
}

void OnActivationChange(QWidget* window, ActivationCallback callback) {
  if (!window || !callback) return;
  Listeners().push_back(Listener{window, std::move(callback)});
}

void ClearActivationCallbacks(QWidget* window) {
  std::erase_if(Listeners(), [window](const Listener& l) { return l.window.isNull() || l.window.data() == window; });
}

}  // namespace quill::qt
