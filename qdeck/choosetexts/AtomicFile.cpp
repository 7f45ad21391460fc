/*
 * Replaces a file in one step: the content goes to a temporary file beside the target, is flushed,
 * and is then renamed over it. Every failure before the rename removes the temporary file.
 */
#include "qdeck/choosetexts/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dosfs/DosFs.h"

namespace quill::qdeck {

bool WriteFileWhole(const std::string& dos_path, const std::string& content, int* error) {
  std::optional<std::string> target = dosfs::ToLinuxPath(dos_path);
  if (!target) {
    *error = EINVAL;
    return false;
  }
  const std::size_t slash = target->rfind('/');
  // rename works within one file system, hence the target's own folder.
  const std::string folder = slash == std::string::npos ? std::string(".") : target->substr(0, slash + 1);
  struct stat old {};
  const bool existed = stat(target->c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) {
    *error = EISDIR;
    return false;
  }
  // The rename needs write access to the file's folder; so does a new file.
  if (existed && access(target->c_str(), W_OK) != 0) {
    *error = errno;
    return false;
  }
  std::string tmp = folder + ".quill-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    // A missing folder is a path that is not found.
    *error = errno == ENOENT ? ENOTDIR : errno;
    return false;
  }
  // The error number is passed by value, so close and unlink cannot overwrite it.
  auto fail = [&](int e) {
    close(fd);
    unlink(tmp.c_str());
    *error = e;
    return false;
  };
  // mkstemp creates the file for its owner alone, so the old file's mode is copied.
  mode_t mode = 0666;
  if (existed) {
    mode = old.st_mode & 07777;
  } else {
    // umask can be read just by setting it; 0666 under 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  if (fchmod(fd, mode) != 0) return fail(errno);
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so the name never points at unwritten content.
  if (fsync(fd) != 0) return fail(errno);
  if (close(fd) != 0) {
    int e = errno;
    unlink(tmp.c_str());
    *error = e;
    return false;
  }
  if (rename(tmp.c_str(), target->c_str()) != 0) {
    int e = errno;
    unlink(tmp.c_str());
    *error = e;
    return false;
  }
  return true;
}

}  // namespace quill::qdeck
