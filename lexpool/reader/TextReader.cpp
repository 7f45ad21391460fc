// The text reader's exports. The whole reading state is this program's own:
// the buffer, TTextFileData, the file, the tags-found table, the settings of
// the open file and what one buffer-ful carries to the next. The store is
// locked only to copy the settings and to set the text-rejected flag, never
// across file I/O.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "lexpool/include/lexpool.h"
#include "lexpool/reader/Bufferful.h"
#include "lexpool/reader/ReaderSettings.h"
#include "lexpool/reader/ReaderState.h"
#include "lexpool/settings/FoundTextsFile.h"
#include "lexpool/settings/Settings.h"
#include "platform/dosfs/DosFs.h"

namespace quill::lexpool {
namespace {

struct Reader {
  std::mutex mutex;
  // On a cache line (the copy from the page cache runs faster so).
  alignas(64) unsigned char buffer[kReadBufferSize] = {};
  TTextFileData data = {};
  TagsFound tags = {};
  int fd = -1;
  // Bytes of the buffer from index 0 that may be other than zero.
  std::size_t dirty = 0;
  ReaderSettings settings;
  bool settings_taken = false;
  FoundTextsSettings found;
  ReaderCarry carry;
  bool text_rejected = false;

  // This program's flag, and the store's copy that GETTHISTEXTFILEWANTED
  // answers (the store is locked only to change it).
  void SetTextRejected(bool rejected) {
    text_rejected = rejected;
    const uint8_t value = rejected ? 1 : 0;
    {
      ReadGuard r;
      if (Acquire(r.S().TextRejected) == value) return;
    }
    SettingsGuard g;
    Publish(g.S().TextRejected, value);
  }

  Reader() {
    data.BufferStart = reinterpret_cast<char*>(buffer);
    data.BufferEnd = reinterpret_cast<char*>(buffer + kReadBufferSize - 1);
  }
  ~Reader() { CloseFile(); }

  void CloseFile() {
    if (fd >= 0) ::close(fd);  // the lock goes with the descriptor
    fd = -1;
  }

  void JumpBack(uint32_t n) {
    const int32_t next = data.NextPos;  // (packed: no references to its fields)
    n = std::min<uint32_t>(n, next > 0 ? static_cast<uint32_t>(next) : 0);
    data.TotalJumpedBack += static_cast<int32_t>(n);
    data.NextPos -= static_cast<int32_t>(n);
  }

  // Reads up to n bytes at NextPos.
  // The buffer is all zeros after the bytes read (only what the last
  // buffer-ful used needs clearing).
  bool ReadBufferful(std::size_t n) {
    tags.ClearUsed();
    data.AtEndOfFile = 1;
    bool ok = fd >= 0;
    std::size_t got = 0;
    if (ok) {
      const int64_t left = std::max<int64_t>(int64_t{data.FileSize} - data.NextPos, 0);
      n = std::min<std::size_t>({n, kMaxBufferful, static_cast<std::size_t>(left)});
      while (got < n) {
        ssize_t r = ::pread(fd, buffer + got, n - got, static_cast<off_t>(data.NextPos) + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
          ok = false;
          break;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
      }
    }
    if (!ok) {
      std::memset(buffer, 0, sizeof buffer);
      dirty = 0;
      data.BytesRead = data.UsableLength = 0;
      CloseFile();
      data.LastReadOK = 0;
      return false;
    }
    if (dirty > got) std::memset(buffer + got, 0, dirty - got);
    dirty = got;
    data.BytesRead = data.UsableLength = static_cast<uint16_t>(got);
    data.BufferfulPos = data.NextPos;
    data.NextPos += static_cast<int32_t>(got);
    // A file that ended early (it shrank) ends here too.
    data.AtEndOfFile = (data.NextPos >= data.FileSize || got < n) ? 1 : 0;
    if (data.AtEndOfFile) CloseFile();
    data.LastReadOK = 1;
    return true;
  }

  void Process() {
    BufferfulResult r = ProcessBufferful(buffer, data.BytesRead, data.AtEndOfFile != 0, settings, carry, tags);
    data.UsableLength = r.UsableLength;
    data.JumpBack = r.JumpBack;
    JumpBack(r.ExtraJumpBack);
    JumpBack(r.JumpBack);
  }

  // Opens the file read-only with a read lock: 0, 3012 or 3050.
  uint16_t Open(const char* file_name) {
    if (file_name == nullptr) return LEXPOOL_ERR_FILE_NOT_FOUND;
    // The name as written first; resolved case-insensitively only when
    // nothing is there (where it opens, resolving gives the same file).
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    std::optional<std::string> path = dosfs::ToLinuxPathAsWritten(file_name);
    if (!path) return LEXPOOL_ERR_FILE_NOT_FOUND;
    int f = ::open(path->c_str(), kFlags);
    if (f < 0 && (errno == ENOENT || errno == ENOTDIR)) {
      path = dosfs::ToLinuxPath(file_name);
      if (!path) return LEXPOOL_ERR_FILE_NOT_FOUND;
      f = ::open(path->c_str(), kFlags);
    }
    if (f < 0)
      return (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) ? LEXPOOL_ERR_FILE_NOT_FOUND
                                                                            : LEXPOOL_ERR_FILE_NOT_OPENED;
    struct stat st;
    bool usable = ::fstat(f, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= INT32_MAX;
    if (usable) {
      struct flock lk = {};
      lk.l_type = F_RDLCK;
      lk.l_whence = SEEK_SET;
      if (::fcntl(f, F_OFD_SETLK, &lk) != 0 && (errno == EAGAIN || errno == EACCES)) usable = false;
    }
    if (!usable) {
      ::close(f);
      return LEXPOOL_ERR_FILE_NOT_OPENED;
    }
    fd = f;
    data.FileSize = static_cast<int32_t>(st.st_size);
    return 0;
  }

  uint16_t FileReadOK(bool big, const char* file_name, int32_t start_pos) {
    CloseFile();
    std::memset(buffer, 0, dirty);  // the rest is all zeros
    dirty = 0;
    if (file_name != nullptr) {
      dirty = ::strnlen(file_name, kReadBufferSize - 1);
      std::memcpy(buffer, file_name, dirty);
    }
    data.NextPos = data.BufferfulPos = 0;
    data.BytesRead = data.UsableLength = 0;
    data.TotalJumpedBack = 0;
    data.JumpBack = 0;
    data.AtEndOfFile = 0;
    tags.ClearUsed();
    uint16_t rc = Open(file_name);
    if (rc != 0) {
      ++data.FailedOpens;
      data.LastReadOK = 0;
      data.FileSize = 0;
      return rc;
    }
    data.LastReadOK = 1;
    {
      SettingsGuard g;
      // Taken again (the tag table indexed again) only when they changed.
      if (!settings_taken || !ReaderSettingsUnchanged(g.S(), settings, found)) {
        TakeReaderSettings(g.S(), settings, found);
        settings_taken = true;
      }
      Publish(g.S().TextRejected, uint8_t{0});
      text_rejected = false;
    }
    carry = ReaderCarry();
    if (start_pos > 0 && start_pos < data.FileSize) {
      carry.AtStartOfFile = false;
      data.NextPos = start_pos;
    }
    if (!ReadBufferful(big ? kMaxBufferful : kSmallBufferful)) return 0;
    if (settings.SelectBetween) {
      for (std::size_t i = 0; i < data.BytesRead; ++i)
        if (buffer[i] == 0) buffer[i] = ' ';
      if (!PassesSelectBetween(settings, buffer, data.BytesRead)) {
        data.BytesRead = data.UsableLength = 0;
        CloseFile();
        data.AtEndOfFile = 1;
        SetTextRejected(true);
        return 0;
      }
    }
    if (found.Saving && FoundTextsFileOpen()) (void)WriteFoundTextName(file_name);
    if (data.UsableLength > 0) {
      Process();
    } else {
      data.AtEndOfFile = 1;
      CloseFile();
    }
    return 0;
  }

  bool GotABufferful(uint16_t size) {
    SetTextRejected(false);
    std::size_t n = size > kReadBufferSize ? kMaxBufferful : (size < 2 ? 0 : size - 2u);
    bool ok = ReadBufferful(n);
    if (data.BytesRead > 0 && data.LastReadOK) {
      Process();
    } else {
      data.AtEndOfFile = 1;
      CloseFile();
    }
    return ok;
  }
};

Reader& TheReader() {
  static Reader reader;
  return reader;
}

}  // namespace

bool ReaderTextRejected() {
  Reader& r = TheReader();
  std::lock_guard lock(r.mutex);
  return r.text_rejected;
}

}  // namespace quill::lexpool

using quill::lexpool::TheReader;

uint16_t FILEREADOK(uint8_t BigBuffer, const char* FileName, int32_t StartPos) {
  auto& r = TheReader();
  std::lock_guard lock(r.mutex);
  return r.FileReadOK(BigBuffer != 0, FileName, StartPos);
}

uint8_t GOTABUFFERFUL(uint16_t Size) {
  auto& r = TheReader();
  std::lock_guard lock(r.mutex);
  return r.GotABufferful(Size) ? 1 : 0;
}

void TEXTFILE_CLOSE(void) {
  auto& r = TheReader();
  std::lock_guard lock(r.mutex);
  r.CloseFile();
}

void TEXTFILE_JUMP_BACK(uint16_t N) {
  auto& r = TheReader();
  std::lock_guard lock(r.mutex);
  r.JumpBack(N);
}

void TEXTFILE_JUMP_TO(int32_t Pos) {
  auto& r = TheReader();
  std::lock_guard lock(r.mutex);
  const int32_t size = r.data.FileSize;
  r.data.NextPos = Pos < 0 ? 0 : (Pos > size ? (size > 0 ? size : 0) : Pos);
}

TTextFileData* TEXTFILEDATA(void) { return &TheReader().data; }

TTagBufferInfo* GETTAGBUFFERINFO(void) { return TheReader().tags.Entries; }

uint16_t N_TAGS_FOUND_IN_THIS_BUFFERFUL(void) {
  auto& r = TheReader();
  std::lock_guard lock(r.mutex);
  return r.tags.Count;
}
