/*
 * Splits a byte stream into lines through a 4096-byte buffer, with a DOS-path file or a block of
 * memory as the source. Next takes characters from the buffer and calls Fill when it is used up;
 * the end, error and pending-LF flags live in the reader and carry over between calls.
 */
#include "qdeck/sortorders/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/dosfs/DosFs.h"

namespace quill::qdeck {

EInOutError::EInOutError(int error_code, const std::string& what)
    : std::runtime_error(what + ": " + std::strerror(error_code)), error_code_(error_code) {}

TTextLineReader::TTextLineReader(ReadFn read, void* ctx, std::size_t line_cap)
    : read_(read), ctx_(ctx), cap_(line_cap) {}

// Call it only when the buffer is used up, since new bytes overwrite it from the start.
bool TTextLineReader::Fill() {
  if (eof_) return false;
  ssize_t n;
  do n = read_(ctx_, buf_, sizeof buf_);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    last_error_ = errno;
    error_ = true;
    if (++failures_in_a_row_ >= 3) eof_ = true;
    return false;
  }
  failures_in_a_row_ = 0;
  if (n == 0) {
    eof_ = true;
    return false;
  }
  pos_ = 0;
  len_ = static_cast<std::size_t>(n);
  return true;
}

TTextLineReader::Result TTextLineReader::Next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (pos_ == len_ && !Fill()) {
      if (error_) {
        // Cleared so that the next call tries to read again, unless the third failure has set
        // eof_.
        error_ = false;
        return eof_ ? Result::End : Result::Error;
      }
      // A last line without a line end still counts as a line.
      return any ? Result::Line : Result::End;
    }
    if (skip_lf_) {
      // The LF of a CR LF pair may arrive in the next block, so the flag outlasts both buffer and
      // call: "a", CR, LF, "b" gives two lines, not three.
      skip_lf_ = false;
      if (buf_[pos_] == '\n') {
        ++pos_;
        continue;
      }
    }
    const char* start = buf_ + pos_;
    std::size_t avail = len_ - pos_;
    std::size_t i = 0;
    while (i < avail && start[i] != '\n' && start[i] != '\r') ++i;
    if (line.size() < cap_) line.append(start, std::min(i, cap_ - line.size()));
    any = true;
    pos_ += i;
    if (i < avail) {
      skip_lf_ = start[i] == '\r';
      ++pos_;
      return Result::Line;
    }
  }
}

TTextFile::TTextFile(const std::string& path) {
  fd_ = dosfs::Open(path, dosfs::OpenMode::kRead);
  if (fd_ < 0) throw EInOutError(errno, "Cannot open " + path);
}

TTextFile::~TTextFile() { ::close(fd_); }

ssize_t TTextFile::Read(void* ctx, char* buf, std::size_t n) {
  return ::read(static_cast<TTextFile*>(ctx)->fd_, buf, n);
}

ssize_t TMemorySource::Read(void* ctx, char* buf, std::size_t n) {
  auto* s = static_cast<TMemorySource*>(ctx);
  std::size_t k = std::min(n, s->Size - s->Pos);
  if (k) std::memcpy(buf, s->Data + s->Pos, k);
  s->Pos += k;
  return static_cast<ssize_t>(k);
}

bool FileExists(const std::string& path) {
  auto attr = dosfs::GetAttributes(path);
  return attr && (*attr & (dosfs::kAttrDirectory | dosfs::kAttrSystem)) == 0;
}

}  // namespace quill::qdeck
