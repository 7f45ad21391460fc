// SIGINT, SIGTERM and SIGHUP as calls on the Qt event loop.
//
// The signal handler only writes the signal's number to a pipe; a socket
// notifier reads it on the event loop (inside nested modal loops too) and
// calls the program's callback there, so the program ends the way it ends
// from its own menu.
#pragma once

#include <functional>

namespace quill::qt {

// Installs the handlers (once; a later call replaces the callback). Needs the
// QApplication. A signal that arrives before the loop runs waits in the pipe.
void HandleTerminationSignals(std::function<void(int signal)> on_signal);

}  // namespace quill::qt
