/*
 * Keeps one output file per process and writes text names to it, one per line. The free functions
 * share a single static object, whose mutex keeps an open, a write or a close on one thread from
 * mixing with another's. A write needs a successful open before it.
 */
#include "lexpool/settings/FoundTextsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/dosfs/DosFs.h"

namespace quill::lexpool {

namespace {

class FoundTexts {
 public:
  ~FoundTexts() { Close(); }

  bool Open(const std::string& dos_name) {
    std::lock_guard lock(mutex_);
    // CloseLocked, not Close: mutex_ is already held and is not recursive. The old file is closed
    // even when the new one then fails to open.
    CloseLocked();
    std::optional<std::string> path = dosfs::ToLinuxPath(dos_name);
    if (!path) return false;
    int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    file_ = ::fdopen(fd, "wb");
    // Until fdopen succeeds the descriptor has no other owner, so it is closed here.
    if (file_ == nullptr) {
      ::close(fd);
      return false;
    }
    return true;
  }

  void Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
  }

  bool IsOpen() {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
  }

  bool Write(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (file_ == nullptr) return false;
    return std::fwrite(name.data(), 1, name.size(), file_) == name.size() && std::fputs("\r\n", file_) >= 0;
  }

 private:
  void CloseLocked() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }

  std::mutex mutex_;
  std::FILE* file_ = nullptr;
};

FoundTexts& Instance() {
  static FoundTexts instance;  // closed when the program exits
  return instance;
}

}  // namespace

bool OpenFoundTextsFile(const std::string& dos_name) { return Instance().Open(dos_name); }
void CloseFoundTextsFile() { Instance().Close(); }
bool FoundTextsFileOpen() { return Instance().IsOpen(); }
bool WriteFoundTextName(std::string_view name) { return Instance().Write(name); }

}  // namespace quill::lexpool
