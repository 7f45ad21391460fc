/*
 * Claims a per-program lock file without waiting and reports the outcome through claim_, which
 * starts as kFailed so that early returns need only set error_. An open fd_ means the lock is
 * held, and the destructor gives it up. ClaimForProgramLife keeps one OneCopy per name, so
 * repeated calls share the first outcome.
 */
#include "platform/onecopy/OneCopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/runtime/RuntimeDir.h"

namespace quill::onecopy {

namespace {

// Only [A-Za-z0-9._-] are kept in the lock file's name.
std::string SafeName(std::string_view program) {
  std::string name(program.empty() ? "program" : program);
  for (char& c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) c = '_';
  }
  if (name.size() > 100) name.resize(100);
  return name;
}

}  // namespace

OneCopy::OneCopy(std::string_view program) {
  std::string error;
  std::string path = runtime::SuiteFile(SafeName(program) + ".once", &error);
  if (path.empty()) {
    error_ = error;
    return;
  }
  // The file may remain from an earlier run; the lock counts, not the file's existence. O_NOFOLLOW
  // makes a symbolic link here fail to open.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    error_ = "cannot open " + path + ": " + std::strerror(errno);
    return;
  }
  int rc;
  do {
    rc = flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    claim_ = Claim::kFirst;
    return;
  }
  if (errno == EWOULDBLOCK) {
    claim_ = Claim::kAlreadyRunning;
  } else {
    error_ = "cannot lock " + path + ": " + std::strerror(errno);
  }
  close(fd_);
  fd_ = -1;
}

OneCopy::~OneCopy() {
  if (fd_ >= 0) close(fd_);  // closing the only descriptor drops the lock
}

Claim ClaimForProgramLife(std::string_view program, std::string* error) {
  static std::mutex mutex;
  static auto* claims = new std::map<std::string, std::unique_ptr<OneCopy>>;  // kept until exit
  std::lock_guard lock(mutex);
  // A second flock through another open of the same file would conflict even within this process,
  // so the first object is reused, failures included.
  std::unique_ptr<OneCopy>& claim = (*claims)[std::string(program)];
  if (!claim) claim = std::make_unique<OneCopy>(program);
  if (error) *error = claim->error();
  return claim->claim();
}

}  // namespace quill::onecopy
