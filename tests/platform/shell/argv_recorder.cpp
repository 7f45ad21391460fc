// A program for the shell tests. It writes, NUL-separated, to $RECORD_FILE:
// its arguments, "--fds" and its open descriptors, "--stdin" and where its
// input comes from, "--cwd" and its working folder. With $WINDOW_DIR set it
// then makes the file window.<pid> there after $WINDOW_DELAY_MS, stands in
// for a window; it stays $LINGER_MS before it ends.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

static long EnvNumber(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::atol(v) : 0;
}

int main(int argc, char** argv) {
  std::string record;
  for (int i = 0; i < argc; ++i) record += std::string(argv[i]) + '\0';
  record += std::string("--fds") + '\0';
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      if (std::atoi(e->d_name) == dirfd(d)) continue;
      record += std::string(e->d_name) + '\0';
    }
    closedir(d);
  }
  char link[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/fd/0", link, sizeof link - 1);
  record += std::string("--stdin") + '\0' + std::string(link, n > 0 ? static_cast<size_t>(n) : 0) + '\0';
  char cwd[PATH_MAX] = {};
  record += std::string("--cwd") + '\0' + (getcwd(cwd, sizeof cwd) ? cwd : "") + '\0';
  if (const char* file = std::getenv("RECORD_FILE")) {
    int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ssize_t w = write(fd, record.data(), record.size());
      (void)w;
      close(fd);
    }
  }
  if (const char* dir = std::getenv("WINDOW_DIR")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(EnvNumber("WINDOW_DELAY_MS")));
    std::string path = std::string(dir) + "/window." + std::to_string(getpid());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(EnvNumber("LINGER_MS")));
  return 0;
}
