// Reads a text file line by line the way the Controller's readers do: a
// line ends at LF, CR LF or CR; each line is cut to the reader's buffer
// size and the rest of a longer line is skipped.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <sys/types.h>

namespace quill::qdeck {

// An input/output error that the readers hand to their caller.
class EInOutError : public std::runtime_error {
 public:
  EInOutError(int error_code, const std::string& what);
  int ErrorCode() const { return error_code_; }

 private:
  int error_code_;
};

class TTextLineReader {
 public:
  // Bytes come from Read (like read(2): count, 0 at the end, -1 with errno).
  using ReadFn = ssize_t (*)(void* ctx, char* buf, std::size_t n);
  TTextLineReader(ReadFn read, void* ctx, std::size_t line_cap);

  enum class Result { Line, End, Error };
  // The next line, without its line end, cut to the line cap. Error: a
  // read failed (errno in LastError()); the line in hand is dropped and the
  // next call reads on. After three failed reads in a row the reader
  // answers End, so a lasting error cannot keep a caller reading.
  Result Next(std::string& line);
  int LastError() const { return last_error_; }

 private:
  bool Fill();  // false at the end or on error (error_ set)

  ReadFn read_;
  void* ctx_;
  std::size_t cap_;
  char buf_[4096];
  std::size_t pos_ = 0, len_ = 0;
  bool eof_ = false;
  bool error_ = false;
  bool skip_lf_ = false;
  int failures_in_a_row_ = 0;
  int last_error_ = 0;
};

// A file opened for reading as text through the DOS view of the files;
// closed when the object goes.
class TTextFile {
 public:
  // Opens the DOS path; EInOutError when it cannot be opened (a folder, a
  // pipe or a device is no text file).
  explicit TTextFile(const std::string& path);
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;
  static ssize_t Read(void* ctx, char* buf, std::size_t n);

 private:
  int fd_;
};

// Bytes in memory as a reader's source.
struct TMemorySource {
  const char* Data;
  std::size_t Size;
  std::size_t Pos = 0;
  static ssize_t Read(void* ctx, char* buf, std::size_t n);
};

// True when the DOS path names an existing regular file (a folder is no file).
bool FileExists(const std::string& path);

}  // namespace quill::qdeck
