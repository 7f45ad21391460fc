/*
 * Turns termination signals into ordinary calls by way of a non-blocking pipe: the handler writes
 * one byte, and a socket notifier on the Qt loop drains the pipe and runs the stored callback for
 * each byte.
 */
#include "platform/qt/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace quill::qt {
namespace {

int pipe_fds[2] = {-1, -1};

std::function<void(int)>& Callback() {
  static std::function<void(int)> callback;
  return callback;
}

extern "C" void OnTerminationSignal(int signal) {
  // write() may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  ssize_t n = write(pipe_fds[1], &byte, 1);  // a full pipe already says enough
  (void)n;
  errno = saved;
}

void ReadSignals() {
  unsigned char bytes[16];
  ssize_t n;
  // Ends when the empty pipe answers -1; a blocking pipe would hang the event loop here.
  while ((n = read(pipe_fds[0], bytes, sizeof bytes)) > 0)
    for (ssize_t i = 0; i < n; ++i)
      if (Callback()) Callback()(bytes[i]);
}

}  // namespace

void HandleTerminationSignals(std::function<void(int signal)> on_signal) {
  Callback() = std::move(on_signal);
  if (pipe_fds[0] >= 0 || !QCoreApplication::instance()) return;
  if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_fds[0] = pipe_fds[1] = -1;
    return;
  }
  auto* notifier = new QSocketNotifier(pipe_fds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { ReadSignals(); });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace quill::qt
