/*
 * Installs one file through a temporary one. The calls go in the order OpenSource, OpenTarget,
 * Copy, since each needs what the one before left in the members. Whatever stops the sequence, the
 * destructor closes what is open and removes the temporary file.
 */
#include "setup/InstallCopy.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/dosfs/DosFs.h"

namespace quill::setup {

namespace {

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// EFBIG reaches the program only because IgnoreFileSizeSignal has turned off the signal that would
// otherwise end it.
bool IsDiskFull(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

}  // namespace

void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { signal(SIGXFSZ, SIG_IGN); });
}

TInstallCopy::~TInstallCopy() {
  if (source_fd_ >= 0) close(source_fd_);
  if (target_fd_ >= 0) close(target_fd_);
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
}

bool TInstallCopy::OpenSource(std::string_view dos_source) {
  std::optional<std::string> linux_path = dosfs::ToLinuxPath(dos_source);
  if (!linux_path) return false;
  int fd = dosfs::Open(dos_source, dosfs::OpenMode::kRead);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  source_fd_ = fd;
  source_mode_ = st.st_mode & 0777;
  expanded_name_ = setup::ExpandedName(BaseName(*linux_path), ReadSzddHeader(fd));
  return true;
}

bool TInstallCopy::OpenTarget(std::string_view dos_folder) {
  std::optional<std::string> folder = dosfs::ToLinuxPath(dos_folder);
  // The name is empty until OpenSource has succeeded, so this also enforces the order of calls.
  if (!folder || expanded_name_.empty()) return false;
  std::string pattern = *folder + (folder->back() == '/' ? "" : "/") + ".setup-XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  target_fd_ = fd;
  target_folder_ = *folder;
  temp_path_ = pattern;
  return true;
}

ExpandResult TInstallCopy::Copy() {
  if (source_fd_ < 0 || target_fd_ < 0) return {kLzErrorRead, EBADF};
  IgnoreFileSizeSignal();
  ExpandResult r = ExpandFile(source_fd_, target_fd_);
  if (r.result < 0) return r;
  // The mode is set here because mkostemp gives 0600. A full disk may show only at fsync or close,
  // and is then reported as a write error.
  if (fchmod(target_fd_, source_mode_) != 0 || fsync(target_fd_) != 0) {
    int err = errno;
    return {IsDiskFull(err) || err == EIO ? kLzErrorWrite : kLzErrorBadOutHandle, err};
  }
  int fd = target_fd_;
  // Cleared before closing, so that the destructor does not close the same number again.
  target_fd_ = -1;
  if (close(fd) != 0) {
    int err = errno;
    return {IsDiskFull(err) || err == EIO ? kLzErrorWrite : kLzErrorBadOutHandle, err};
  }
  std::optional<std::string> final_path = dosfs::ResolveBelow(target_folder_, expanded_name_);
  if (!final_path || rename(temp_path_.c_str(), final_path->c_str()) != 0) {
    return {kLzErrorBadOutHandle, final_path ? errno : EINVAL};
  }
  // An empty path tells the destructor that there is nothing left to remove.
  temp_path_.clear();
  return r;
}

// A full disk found at fsync gives kLzErrorWrite and the "disk full" text; a refused rename gives
// kLzErrorBadOutHandle and the plain one.
std::string_view CopyFailureText(int32_t result) {
  if (result == kLzErrorMemory) return " not copied for lack of memory";
  if (result == kLzErrorWrite) return " not copied as disk full";
  return " not copied";
}

}  // namespace quill::setup
