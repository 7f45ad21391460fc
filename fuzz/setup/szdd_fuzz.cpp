// The installer's expander on any input (SZDD or plain), and our compressor's
// output expanded back to the input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz/support/FuzzCheck.h"
#include "setup/SzddCompress.h"
#include "setup/SzddExpand.h"

namespace {

int MemFile(std::string_view bytes) {
  int fd = memfd_create("fuzz", MFD_CLOEXEC);
  QUILL_FUZZ_CHECK(fd >= 0);
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    QUILL_FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  return fd;
}

std::string Contents(int fd) {
  std::string out;
  char buf[8192];
  for (ssize_t n; (n = pread(fd, buf, sizeof buf, static_cast<off_t>(out.size()))) > 0;) out.append(buf, n);
  return out;
}

// Expands bytes; the result's byte count must be what was written.
std::string Expand(std::string_view bytes, int32_t* result) {
  int in = MemFile(bytes);
  int out = memfd_create("fuzz-out", MFD_CLOEXEC);
  QUILL_FUZZ_CHECK(out >= 0);
  quill::setup::ExpandResult r = quill::setup::ExpandFile(in, out);
  std::string expanded = Contents(out);
  close(in);
  close(out);
  QUILL_FUZZ_CHECK_THAT(r.result < 0 || static_cast<std::size_t>(r.result) == expanded.size(),
                        "a copy answers the bytes it wrote");
  *result = r.result;
  return expanded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  int32_t result = 0;
  std::string expanded = Expand(input, &result);
  auto header = quill::setup::ParseSzddHeader(input);
  // A compressed file expands to exactly the length its header gives; any
  // other file copies as it is.
  QUILL_FUZZ_CHECK_THAT(result < 0 || !header || expanded.size() == header->length,
                        "a compressed file expands to the length of its header");
  QUILL_FUZZ_CHECK_THAT(header || (result >= 0 && expanded == input), "a plain file is copied as it is");

  std::string packed = quill::setup::SzddCompress(input, size ? input.back() : '\0');
  QUILL_FUZZ_CHECK_THAT(Expand(packed, &result) == input && result == static_cast<int32_t>(size),
                        "our compressor's output expands to its input");
  return 0;
}
