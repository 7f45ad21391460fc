/*
 * Calls user::Dispatch from the Qt event loop whenever the message descriptor is readable, through
 * one pump owned by the application object.
 */
#include "platform/qt/MessagePump.h"

#include <QCoreApplication>

#include "platform/user/Messages.h"

namespace quill::qt {

MessagePump::MessagePump(QObject* parent) : QObject(parent) {
  int fd = user::EventFd();
  // Without a descriptor notifier_ stays null and ok() returns false.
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
