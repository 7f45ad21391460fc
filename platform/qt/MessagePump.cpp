#include "platform/qt/MessagePump.h"

#include <QCoreApplication>

#include "platform/qt/ModalStack.h"
#include "platform/user/Messages.h"

namespace quill::qt {

MessagePump::MessagePump(QObject* parent) : QObject(parent) {
  TrackModalWindows();
  int fd = user::EventFd();
  if (fd < 0) return;
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &MessagePump::OnReadable);
}

void MessagePump::OnReadable() { user::Dispatch(); }

MessagePump& InstallMessagePump() {
  static MessagePump* pump = new MessagePump(QCoreApplication::instance());
  return *pump;
}

}  // namespace quill::qt
