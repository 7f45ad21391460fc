// File operations through the DOS view.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dosfs/DosFs.h"

namespace quill::dosfs {

namespace {

// Sets errno to EINVAL for a path with no Linux form, so callers can simply return false and
// DosErrorFromErrno gives kErrInvalidData.
bool Resolve(std::string_view dos_path, std::string* out) {
  auto p = ToLinuxPath(dos_path);
  if (!p) {
    errno = EINVAL;
    return false;
  }
  *out = *p;
  return true;
}

// rename() that never replaces an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Other errors, such as EEXIST for a taken name, are final and reach the caller in errno; only
  // these two lead to the fallback.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link fails on an existing name.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

}  // namespace

// Several errno values share one DOS code, so the mapping cannot be reversed: a rename onto a
// taken name (EEXIST) reads as access denied.
int DosErrorFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kErrPathNotFound;
    case EMFILE: case ENFILE: return kErrTooManyOpenFiles;
    case EACCES: case EPERM: case EEXIST: case EISDIR: case ENOTEMPTY: case EBUSY: case ETXTBSY:
      return kErrAccessDenied;
    case EBADF: return kErrInvalidHandle;
    case ENOMEM: return kErrNotEnoughMemory;
    case EINVAL: return kErrInvalidData;
    case EXDEV: return kErrNotSameDevice;
    case EROFS: return kErrWriteProtect;
    case ENOSPC: case EDQUOT: case EFBIG: return kErrDiskFull;
    default: return kErrGeneralFailure;
  }
}

std::FILE* OpenStream(std::string_view dos_path, OpenMode mode) {
  int fd = Open(dos_path, mode);
  if (fd < 0) return nullptr;
  // fdopen() neither creates nor truncates, even with "wb", so that rests with Open; this string
  // must only agree with the descriptor's access.
  const char* m = mode == OpenMode::kRead ? "rb" : mode == OpenMode::kWrite ? "wb" : mode == OpenMode::kAppend ? "ab" : "r+b";
  std::FILE* f = fdopen(fd, m);
  if (!f) {
    int err = errno;
    close(fd);
    errno = err;
  }
  return f;
}

bool DeleteFile(std::string_view dos_path) {
  std::string p;
  if (!Resolve(dos_path, &p)) return false;
  struct stat st;
  // lstat, not stat: a symbolic link is judged and removed as itself, even when it points to a
  // folder.
  if (lstat(p.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return unlink(p.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string a, b;
  if (!Resolve(from, &a) || !Resolve(to, &b)) return false;
  struct stat st;
  if (lstat(a.c_str(), &st) != 0) return false;
  // Tested after lstat, so a missing file still fails; without it, RENAME_NOREPLACE would reject
  // the file's own name as taken.
  if (a == b) return true;
  return RenameNoReplace(a, b);
}

// Fills a temporary file and renames it into place last, so a failed copy leaves an existing
// target as it was.
bool CopyFile(std::string_view from, std::string_view to, bool fail_if_exists) {
  std::string b;
  if (!Resolve(to, &b)) return false;
  int in = Open(from, OpenMode::kRead);
  if (in < 0) return false;
  struct stat st;
  fstat(in, &st);
  // Beside the target, because rename() cannot cross file systems: /d/a.txt gives /d/.copy.XXXXXX.
  std::string tmpl = b.substr(0, b.rfind('/') + 1);
  tmpl.append(".copy.XXXXXX");
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int out = mkostemp(name.data(), O_CLOEXEC);
  if (out < 0) {
    int err = errno;
    close(in);
    errno = err;
    return false;
  }
  bool ok = fchmod(out, st.st_mode & 0777) == 0;
  char buf[65536];
  while (ok) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // write() may take less than asked: with 100 bytes read and 60 written, the next pass sends
    // the 40 from buf + 60.
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
  }
  int err = errno;
  close(in);
  ok = ok && fsync(out) == 0;
  // close() stands first so that the descriptor is released even after a failure; its own error
  // still fails the copy.
  ok = (close(out) == 0) && ok;
  if (ok) ok = fail_if_exists ? RenameNoReplace(name.data(), b) : rename(name.data(), b.c_str()) == 0;
  if (!ok) {
    err = errno ? errno : err;
    unlink(name.data());
    errno = err;
  }
  return ok;
}

bool MakeDirectory(std::string_view dos_path) {
  std::string p;
  if (!Resolve(dos_path, &p)) return false;
  return mkdir(p.c_str(), 0777) == 0;
}

// rmdir() takes only an empty folder; ENOTEMPTY becomes access denied in DosErrorFromErrno.
bool RemoveDirectory(std::string_view dos_path) {
  std::string p;
  if (!Resolve(dos_path, &p)) return false;
  return rmdir(p.c_str()) == 0;
}

}  // namespace quill::dosfs
