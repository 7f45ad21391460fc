/*
 * Expands an SZDD file from one open descriptor to another, or copies the source unchanged when it
 * has no SZDD header. The decoding is libmspack's; the callbacks here let it work on descriptors
 * instead of file names and gather its small writes into blocks. Errors and byte counts collect in
 * an FdFile for each side, and ExpandFile turns them into one result after extraction. The caller
 * opens and closes both descriptors.
 */
#include "setup/SzddExpand.h"

#include <mspack.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace quill::setup {

namespace {

// A file that libmspack reads or writes: one of our descriptors. libmspack
// hands our "file names" back to open(); each is the address of one of these.
struct FdFile {
  int fd = -1;
  bool output = false;
  int64_t limit = 0;    // output: bytes the header allows
  // Counts bytes accepted from libmspack, including those still waiting in pending.
  int64_t written = 0;  // output
  int error = 0;        // errno of a failed read or write
  bool overrun = false; // output: more bytes than the header allows
  std::vector<char> pending;  // output not yet written
};

constexpr std::size_t kWriteBlock = 64 * 1024;

struct OpenFile {
  // Must stay the first member: libmspack holds a pointer to it, and Of casts that back to the
  // whole OpenFile.
  mspack_file base;
  FdFile* file;
};

FdFile* Of(mspack_file* f) { return reinterpret_cast<OpenFile*>(f)->file; }

// The name is really the address of an FdFile, so nothing is opened and the mode is ignored. The
// small wrapper allocated here is released by SysClose.
mspack_file* SysOpen(mspack_system*, const char* name, int) {
  auto* f = static_cast<OpenFile*>(std::malloc(sizeof(OpenFile)));
  if (!f) return nullptr;
  f->file = reinterpret_cast<FdFile*>(const_cast<char*>(name));
  return &f->base;
}

void SysClose(mspack_file* f) { std::free(f); }  // the descriptors stay the caller's

// Repeats short reads until the buffer is full, so a count below the request means the end of the
// file. The errno is kept because libmspack passes on only its own error codes.
int SysRead(mspack_file* f, void* buffer, int bytes) {
  FdFile* file = Of(f);
  auto* p = static_cast<char*>(buffer);
  int done = 0;
  while (done < bytes) {
    ssize_t n = read(file->fd, p + done, static_cast<std::size_t>(bytes - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      file->error = errno;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

// Writes the whole of a buffer; false with file->error set when it cannot.
bool WriteAll(FdFile* file, const char* p, std::size_t bytes) {
  std::size_t done = 0;
  while (done < bytes) {
    ssize_t n = write(file->fd, p + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      file->error = errno;
      return false;
    }
    // A write that takes nothing is treated as a full disk; retrying it could loop forever.
    if (n == 0) {
      file->error = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// After an earlier error nothing more is written, but the buffer is emptied either way.
bool Flush(FdFile* file) {
  bool ok = file->error == 0 && WriteAll(file, file->pending.data(), file->pending.size());
  file->pending.clear();
  return ok;
}

// libmspack writes a few bytes at a time: they are gathered into blocks.
int SysWrite(mspack_file* f, void* buffer, int bytes) {
  FdFile* file = Of(f);
  if (!file->output || bytes < 0) return -1;
  // Tested before buffering, so the target never receives more than the header's length. With a
  // limit of 100 and 96 written, a write of 8 is refused whole.
  if (file->written + bytes > file->limit) {
    file->overrun = true;
    return -1;
  }
  const auto* p = static_cast<const char*>(buffer);
  file->pending.insert(file->pending.end(), p, p + bytes);
  if (file->pending.size() >= kWriteBlock && !Flush(file)) return -1;
  file->written += bytes;
  return bytes;
}

int SysSeek(mspack_file* f, off_t offset, int mode) {
  int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
  return lseek(Of(f)->fd, offset, whence) < 0 ? -1 : 0;
}

off_t SysTell(mspack_file* f) { return lseek(Of(f)->fd, 0, SEEK_CUR); }

// Messages are dropped; failures are told from return codes and the FdFile fields.
void SysMessage(mspack_file*, const char*, ...) {}

void* SysAlloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void SysFree(void* p) { std::free(p); }
// libmspack passes the source first, memcpy takes the destination first.
void SysCopy(void* src, void* dest, size_t bytes) { std::memcpy(dest, src, bytes); }

mspack_system MakeSystem() {
  mspack_system s{};
  s.open = SysOpen;
  s.close = SysClose;
  s.read = SysRead;
  s.write = SysWrite;
  s.seek = SysSeek;
  s.tell = SysTell;
  s.message = SysMessage;
  s.alloc = SysAlloc;
  s.free = SysFree;
  s.copy = SysCopy;
  s.null_ptr = nullptr;
  return s;
}

// Keeps a large count from wrapping to a negative number: 3000000000 bytes are reported as
// 2147483647.
int32_t Capped(int64_t bytes) {
  return bytes > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(bytes);
}

ExpandResult PlainCopy(int source_fd, int target_fd) {
  ExpandResult r;
  if (lseek(source_fd, 0, SEEK_SET) < 0) return {kLzErrorRead, errno};
  std::vector<char> buffer;
  try {
    buffer.resize(64 * 1024);
  } catch (const std::bad_alloc&) {
    return {kLzErrorMemory, ENOMEM};
  }
  int64_t total = 0;
  for (;;) {
    ssize_t n = read(source_fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return {kLzErrorRead, errno};
    }
    if (n == 0) break;
    // One write may take only part of the block, so the rest is offered again.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(target_fd, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return {kLzErrorWrite, errno};
      }
      if (w == 0) return {kLzErrorWrite, ENOSPC};
      done += w;
    }
    total += n;
  }
  r.result = Capped(total);
  return r;
}

}  // namespace

std::optional<SzddHeader> ReadSzddHeader(int fd) {
  char start[kSzddHeaderSize];
  std::size_t got = 0;
  while (got < sizeof start) {
    // pread leaves the descriptor's position alone. A file shorter than the header gives a short
    // view, which the parser then judges.
    ssize_t n = pread(fd, start + got, sizeof start - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return ParseSzddHeader(std::string_view(start, got));
}

ExpandResult ExpandFile(int source_fd, int target_fd) {
  std::optional<SzddHeader> header = ReadSzddHeader(source_fd);
  if (!header) return PlainCopy(source_fd, target_fd);

  mspack_system sys = MakeSystem();
  int self_test = 0;
  // Checks that the library was built with the same off_t size as this code, on which the seek and
  // tell callbacks depend.
  MSPACK_SYS_SELFTEST(self_test);
  if (self_test != MSPACK_ERR_OK) return {kLzErrorBadData, 0};
  msszdd_decompressor* d = mspack_create_szdd_decompressor(&sys);
  if (!d) return {kLzErrorMemory, ENOMEM};
  FdFile in;
  in.fd = source_fd;
  FdFile out;
  out.fd = target_fd;
  out.output = true;
  out.limit = header->length;
  ExpandResult r;
  // The decompressor reads the header itself, so it has to begin at the first byte.
  if (lseek(source_fd, 0, SEEK_SET) < 0) {
    r = {kLzErrorRead, errno};
  } else if (msszddd_header* h = d->open(d, reinterpret_cast<const char*>(&in))) {
    int err = d->extract(d, h, reinterpret_cast<const char*>(&out));
    d->close(d, h);
    // Writes the last partial block, which SysWrite still holds. Without it, a file under 64 KiB
    // would leave the target empty.
    if (err == MSPACK_ERR_OK && !Flush(&out)) err = MSPACK_ERR_WRITE;
    // Tested first because a refused write also reaches libmspack as a write error, though the
    // cause is the data and not the disk.
    if (out.overrun) {
      r = {kLzErrorBadData, 0};
    } else if (err == MSPACK_ERR_NOMEMORY) {
      r = {kLzErrorMemory, ENOMEM};
    } else if (err == MSPACK_ERR_WRITE || out.error) {
      r = {kLzErrorWrite, out.error ? out.error : ENOSPC};
    } else if (err == MSPACK_ERR_READ || in.error) {
      r = {kLzErrorRead, in.error};
    } else if (err != MSPACK_ERR_OK || out.written != static_cast<int64_t>(header->length)) {
      r = {kLzErrorBadData, 0};
    } else {
      r.result = Capped(out.written);
    }
  } else {
    // Has to be read before the decompressor is destroyed below.
    int err = d->last_error(d);
    r = err == MSPACK_ERR_NOMEMORY ? ExpandResult{kLzErrorMemory, ENOMEM}
        : in.error               ? ExpandResult{kLzErrorRead, in.error}
                                 : ExpandResult{kLzErrorBadData, 0};
  }
  mspack_destroy_szdd_decompressor(d);
  return r;
}

}  // namespace quill::setup
