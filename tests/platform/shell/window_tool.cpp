// A suite program for the shell tests that registers a real window after
// $WINDOW_DELAY_MS, writes its handle to $HANDLE_FILE, appends the code of
// every message it gets to $RECORD_FILE (one per line) and ends on 950 or
// after $LINGER_MS.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/user/Messages.h"

static long EnvNumber(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::atol(v) : 0;
}

int main() {
  std::this_thread::sleep_for(std::chrono::milliseconds(EnvNumber("WINDOW_DELAY_MS")));
  bool done = false;
  std::string error;
  quill::user::Hwnd hwnd = quill::user::RegisterWindow(
      [&](const quill::user::Message& m) {
        if (const char* file = std::getenv("RECORD_FILE")) std::ofstream(file, std::ios::app) << m.msg << "\n";
        if (m.msg == 950) done = true;
        return 0;
      },
      &error);
  if (hwnd == 0) return 3;
  if (const char* file = std::getenv("HANDLE_FILE")) {
    std::string tmp = std::string(file) + ".tmp";
    std::ofstream(tmp) << hwnd;
    std::rename(tmp.c_str(), file);
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(EnvNumber("LINGER_MS"));
  while (!done && std::chrono::steady_clock::now() < end) {
    pollfd p{quill::user::EventFd(), POLLIN, 0};
    poll(&p, 1, 20);
    quill::user::Dispatch();
  }
  quill::user::UnregisterWindow(hwnd);
  return 0;
}
