// Dispatches the program's window messages from the Qt event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace quill::qt {

// Watches the message descriptor with a QSocketNotifier, so messages are
// handled by every running event loop, the nested loops of modal dialogs
// included.
class MessagePump : public QObject {
  Q_OBJECT

 public:
  explicit MessagePump(QObject* parent = nullptr);
  bool ok() const { return notifier_ != nullptr; }

 private:
  void OnReadable();

  QSocketNotifier* notifier_ = nullptr;
};

// The program's one pump, made on first use (after QApplication exists).
MessagePump& InstallMessagePump();

}  // namespace quill::qt
