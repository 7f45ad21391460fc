// Build tool: compresses one file of the installation set.
//   szdd_pack INPUT OUTPUT
// The header stores the last character of INPUT's name; OUTPUT gets INPUT's
// permission bits and is replaced only when it has been written whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "setup/SzddCompress.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: szdd_pack INPUT OUTPUT\n");
    return 2;
  }
  const std::string input = argv[1], output = argv[2];
  struct stat st;
  if (stat(input.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "szdd_pack: %s: not a readable file\n", input.c_str());
    return 1;
  }
  // The header holds the length in 32 bits, so 4294967295 bytes is the largest input accepted.
  if (static_cast<uint64_t>(st.st_size) > std::numeric_limits<uint32_t>::max()) {
    std::fprintf(stderr, "szdd_pack: %s: too large for the format\n", input.c_str());
    return 1;
  }
  std::ifstream in(input, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open sets failbit and ends here; reading to the end through stream buffer iterators
  // leaves the stream good.
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "szdd_pack: %s: read failed\n", input.c_str());
    return 1;
  }
  std::size_t slash = input.rfind('/');
  std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
  std::string packed = quill::setup::SzddCompress(data, name.empty() ? '\0' : name.back());

  // The temporary file sits beside OUTPUT, so the rename stays within one file system and replaces
  // the target in one step.
  std::string temp = output + ".tmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777);
  bool ok = fd >= 0;
  for (std::size_t done = 0; ok && done < packed.size();) {
    // write may take only part of the data, so done advances by what it took; an interrupted call
    // is repeated, and a result of 0 counts as failure.
    ssize_t n = write(fd, packed.data() + done, packed.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The mode given to open is reduced by the umask and ignored for an existing temporary file, so
  // the bits are set again.
  ok = ok && fchmod(fd, st.st_mode & 0777) == 0;
  // close can still report a failed write, so its result counts before the rename.
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (!ok || rename(temp.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "szdd_pack: %s: %s\n", output.c_str(), std::strerror(errno));
    unlink(temp.c_str());
    return 1;
  }
  return 0;
}
