#include "TextReading.h"

#include <cstdio>
#include <cstdlib>

#include "StandinLog.h"
#include "lexpool.h"

namespace standin {

unsigned long long Fnv1a(const unsigned char* data, size_t size, unsigned long long hash) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

namespace {

#ifdef LEXPOOL_READER_H
long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Reads one text as an analysis program does and describes it:
//   result <r> [state rejected|unread|stopped|failed] bytes <b> buffers <k> sum <fnv>
// The bytes of a buffer-ful are those before NextPos, since the rest is
// read again with the next one.
std::string ReadOne(const char* full_name) {
  const bool small = EnvNumber("QUILL_STANDIN_SMALL_BUFFERS", 0) != 0;
  const long limit = EnvNumber("QUILL_STANDIN_READ_BUFFERS", 0);
  char out[256];
  uint16_t result = FILEREADOK(small ? 0 : 1, full_name, 0);
  if (result != 0) {
    std::snprintf(out, sizeof out, "result %u", result);
    return out;
  }
  const TTextFileData* d = TEXTFILEDATA();
  std::string state;
  if (!GETTHISTEXTFILEWANTED()) state = " state rejected";
  else if (!d->LastReadOK) state = " state unread";
  unsigned long long sum = kFnvStart;
  long long bytes = 0;
  long buffers = 0;
  if (state.empty()) {
    // A reader that moves on by at least one byte per buffer-ful ends within FileSize + 1 of them.
    const long long most = static_cast<long long>(d->FileSize) + 2;
    for (;;) {
      long long taken = static_cast<long long>(d->NextPos) - d->BufferfulPos;
      if (taken < 0) taken = 0;
      if (taken > d->BytesRead) taken = d->BytesRead;
      sum = Fnv1a(reinterpret_cast<const unsigned char*>(d->BufferStart), static_cast<size_t>(taken), sum);
      bytes += taken;
      ++buffers;
      if (d->AtEndOfFile) break;
      if ((limit > 0 && buffers >= limit) || buffers >= most) {
        TEXTFILE_CLOSE();
        state = " state stopped";
        break;
      }
      if (!GOTABUFFERFUL(small ? 10000 : 31745)) {
        state = " state failed";
        break;
      }
    }
  }
  std::snprintf(out, sizeof out, "result 0%s bytes %lld buffers %ld sum %016llx", state.c_str(), bytes, buffers,
                sum);
  return out;
}
#endif

}  // namespace

void ReadChosenTexts(const std::string& tool) {
  const int16_t count = GETTEXTCOLLCOUNT();
  for (int16_t n = 1; n <= count; ++n) {
    // The library's buffer is reused by its next call: copy the name first.
    const char* got = GETTEXTCOLLFULLFILENAME(n);
    std::string name = got ? got : "";
    std::string line = tool + " " + std::to_string(n) + " size " + std::to_string(GETTEXTCOLLFILESIZE(n));
#ifdef LEXPOOL_READER_H
    if (got) line += " " + ReadOne(name.c_str());
    else line += " result none";
#endif
    LogLine("text " + line + " name " + (got ? name : "(none)"));
  }
  LogLine("texts " + tool + " count " + std::to_string(count) + " time " + Now());
}

}  // namespace standin
