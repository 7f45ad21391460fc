/*
 * Appends event lines straight to a file descriptor; until OpenLog has opened one, LogLine drops
 * what it is given.
 */
#include "StandinLog.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace standin {

namespace {
int g_log = -1;
}

void OpenLog() {
  const char* path = std::getenv("QUILL_STANDIN_LOG");
  if (!path || !*path) return;
  g_log = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (g_log < 0) std::perror(path);
}

void LogLine(const std::string& line) {
  if (g_log < 0) return;
  std::string out = line + "\n";
  const char* p = out.data();
  size_t left = out.size();
  // An interrupted write is repeated and a short one continues with the remainder; another error
  // gives up the rest of the line.
  while (left > 0) {
    ssize_t n = ::write(g_log, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

std::string Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  char buf[48];
  // The padding keeps the fraction's place value: 5 s and 42000 ns give "5.000042".
  std::snprintf(buf, sizeof buf, "%lld.%06ld", static_cast<long long>(ts.tv_sec), ts.tv_nsec / 1000);
  return buf;
}

}  // namespace standin
