// The compressed format: our compressor's output expanded through libmspack
// gives the data back; damaged data is refused; other files copy as they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>

#include "setup/SzddCompress.h"
#include "setup/SzddExpand.h"
#include "setup/SzddFormat.h"

namespace quill::setup {
namespace {

// Returns an anonymous memory file the caller closes. Writing leaves its offset at the end of the
// data, so ExpandFile gets an input that is not positioned at its start.
int MemFile(const std::string& bytes) {
  int fd = memfd_create("szdd", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  return fd;
}

// pread takes its position from what is already collected, so the offset the writer left does not
// matter.
std::string Contents(int fd) {
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = pread(fd, buf, sizeof buf, static_cast<off_t>(out.size()))) > 0;) out.append(buf, n);
  return out;
}

struct Expanded {
  ExpandResult r;
  std::string bytes;
};

// Braced initialisers run left to right, so Contents reads the output only after ExpandFile has
// filled it.
Expanded Expand(const std::string& file) {
  int in = MemFile(file);
  int out = memfd_create("out", MFD_CLOEXEC);
  Expanded e{ExpandFile(in, out), Contents(out)};
  close(in);
  close(out);
  return e;
}

// The standard fixes mt19937's sequence, so a seed gives the same bytes in each run; an alphabet
// of 3 gives bytes 0 to 2.
std::string Random(std::size_t n, uint32_t seed, int alphabet) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() % alphabet);
  return s;
}

TEST(SetupSzdd, CompressedDataExpandsToItself) {
  std::string text;
  // The lines are 59 to 61 bytes long, 24,290 in all, so the size check at the end demands fewer
  // than 6,072 packed bytes.
  for (int i = 0; i < 400; ++i) text += "Pravik came down to the river before it was light, line " + std::to_string(i) + "\r\n";
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"shorter than a match", "ab"},
      {"a run longer than a match", std::string(1000, 'a')},
      {"blanks, the window's initial content", std::string(5000, ' ')},
      {"text repeating across the window's wrap", text},
      {"random bytes, nothing to match", Random(20000, 1, 256)},
      {"few symbols, matches at every distance", Random(50000, 2, 3)},
      {"a repeat exactly a window back", [] {
         // A random block has next to no matches within itself; from byte 4096 on, each byte
         // equals the one 4096 before it.
         std::string block = Random(4096, 3, 256);
         return block + block + block;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string packed = SzddCompress(c.data, 'T');
    auto header = ParseSzddHeader(packed);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->missing_char, 'T');
    EXPECT_EQ(header->length, c.data.size());
    Expanded e = Expand(packed);
    EXPECT_EQ(e.r.result, static_cast<int32_t>(c.data.size()));
    // Comparing inside EXPECT_TRUE keeps up to 50,000 raw bytes out of a failure message.
    EXPECT_TRUE(e.bytes == c.data);
  }
  // The matches do their work: text shrinks.
  EXPECT_LT(SzddCompress(text, 0).size(), text.size() / 4);
}

TEST(SetupSzdd, DamagedDataIsRefused) {
  std::string data = Random(30000, 4, 4);
  std::string packed = SzddCompress(data, 0);
  // Cut short: fewer bytes than the header promises.
  Expanded cut = Expand(packed.substr(0, packed.size() / 2));
  EXPECT_EQ(cut.r.result, kLzErrorBadData);
  // A header promising less than the stream holds.
  std::string lying = packed;
  // Bytes 10 to 13 hold the length, low byte first, so 10, 0, 0, 0 promises 10 bytes.
  lying[10] = 10;
  lying[11] = lying[12] = lying[13] = 0;
  EXPECT_EQ(Expand(lying).r.result, kLzErrorBadData);
  // Bytes written before the error may stay in the output, but no more than the header promised.
  EXPECT_LE(Expand(lying).bytes.size(), 10u);
  // A bare header with a length.
  EXPECT_EQ(Expand(packed.substr(0, kSzddHeaderSize)).r.result, kLzErrorBadData);
}

TEST(SetupSzdd, FilesThatAreNotSzddAreCopiedAsTheyAre) {
  std::string other_method = SzddCompress("hello", 0);
  // Byte 8 names the method. The signature still matches, yet the header is not accepted and the
  // packed bytes are copied unchanged.
  other_method[8] = 'B';
  for (const std::string& plain : {std::string("plain text\r\n"), std::string(""), std::string("SZDD"),
                                   std::string(kSzddSignature) + "A", other_method, Random(70000, 5, 256)}) {
    EXPECT_FALSE(ParseSzddHeader(plain));
    Expanded e = Expand(plain);
    EXPECT_EQ(e.r.result, static_cast<int32_t>(plain.size()));
    EXPECT_TRUE(e.bytes == plain);
  }
}

// /dev/full opens normally and fails each write with ENOSPC. The packed file tries this while
// expanding, the random one while copying.
TEST(SetupSzdd, AWriteFailureIsDiskFull) {
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  for (const std::string& file : {SzddCompress(Random(100000, 6, 8), 0), Random(100000, 7, 256)}) {
    int in = MemFile(file);
    ExpandResult r = ExpandFile(in, full);
    EXPECT_EQ(r.result, kLzErrorWrite);
    EXPECT_EQ(r.error, ENOSPC);
    close(in);
  }
  close(full);
}

// The stored character replaces the final '_' and takes the case of the nearest letter before it:
// in "FILE.1_" the digit has no case, so the 'E' turns 't' into 'T'. With no letter at all, as in
// "_", it stays as stored.
TEST(SetupSzdd, ExpandedNames) {
  SzddHeader t{'t', 1};
  SzddHeader upper_t{'T', 1};
  SzddHeader none{0, 1};
  const struct {
    const char* source;
    std::optional<SzddHeader> header;
    const char* expanded;
  } cases[] = {
      {"SAYINGS.TX_", upper_t, "SAYINGS.TXT"},
      {"SAYINGS.TX_", t, "SAYINGS.TXT"},       // upper-case name
      {"sayings.tx_", upper_t, "sayings.txt"},  // lower-case name
      {"Notes.tX_", upper_t, "Notes.tXT"},      // the letter before decides
      {"FILE.1_", t, "FILE.1T"},
      {"file.1_", upper_t, "file.1t"},
      {"_", t, "t"},
      {"SAYINGS.TX_", none, "SAYINGS.TX_"},       // no character stored
      {"SAYINGS.TX_", std::nullopt, "SAYINGS.TX_"},  // not compressed
      {"qdeck", SzddHeader{'k', 1}, "qdeck"},     // not ending in '_'
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandedName(c.source, c.header), c.expanded) << c.source;
}

}  // namespace
}  // namespace quill::setup
