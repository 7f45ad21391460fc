// The installer's expander on any input (SZDD or plain), and our compressor's
// output expanded back to the input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "setup/SzddCompress.h"
#include "setup/SzddExpand.h"

namespace {

int MemFile(std::string_view bytes) {
  int fd = memfd_create("fuzz", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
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
  if (out < 0) std::abort();
  quill::setup::ExpandResult r = quill::setup::ExpandFile(in, out);
  std::string expanded = Contents(out);
  close(in);
  close(out);
  if (r.result >= 0 && static_cast<std::size_t>(r.result) != expanded.size()) std::abort();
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
  if (result >= 0 && header && expanded.size() != header->length) std::abort();
  if (!header && (result < 0 || expanded != input)) std::abort();

  std::string packed = quill::setup::SzddCompress(input, size ? input.back() : '\0');
  if (Expand(packed, &result) != input || result != static_cast<int32_t>(size)) std::abort();
  return 0;
}
