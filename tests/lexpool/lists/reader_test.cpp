// A list file whose reading fails part way hands on no entry at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "lexpool/lists/ListFile.h"

namespace {

using quill::lexpool::kLoadOk;
using quill::lexpool::kLoadUnreadable;
using quill::lexpool::ListFileKind;
using quill::lexpool::ParseListStream;

// A stream that gives Data, then fails with EIO (or ends, when !fail).
struct Source {
  std::string data;
  bool fail;
  // Bytes handed out so far; never passes data.size(), so the subtraction in ReadSource cannot
  // wrap.
  std::size_t at = 0;
};

ssize_t ReadSource(void* cookie, char* buf, size_t size) {
  auto* s = static_cast<Source*>(cookie);
  // Tested before copying, so the error comes on a call of its own, after all bytes were
  // delivered.
  if (s->at == s->data.size()) {
    if (!s->fail) return 0;
    errno = EIO;
    return -1;
  }
  std::size_t n = std::min(size, s->data.size() - s->at);
  std::memcpy(buf, s->data.data() + s->at, n);
  s->at += n;
  return static_cast<ssize_t>(n);
}

// The stream keeps the address of s as its cookie, so s must outlive the fclose.
std::FILE* Open(Source& s) {
  cookie_io_functions_t io{};
  io.read = &ReadSource;
  return fopencookie(&s, "r", io);
}

TEST(ListReader, ReadErrorAfterSomeLinesLeavesNoEntries) {
  for (ListFileKind kind : {ListFileKind::StopList, ListFileKind::TagList}) {
    for (bool fail : {false, true}) {
      // "gamma" has no line end: with fail set, the error strikes after two complete lines and
      // inside a third; without it, the end of data completes the entry.
      Source src{"alpha\r\nbeta\r\ngamma", fail};
      std::FILE* f = Open(src);
      ASSERT_NE(f, nullptr);
      auto parsed = ParseListStream(f, kind);
      std::fclose(f);
      if (fail) {
        EXPECT_EQ(parsed.Result, kLoadUnreadable);
        EXPECT_TRUE(parsed.Entries.empty());
      } else {
        EXPECT_EQ(parsed.Result, kLoadOk);
        EXPECT_EQ(parsed.Entries, (std::vector<std::string>{"alpha", "beta", "gamma"}));
      }
    }
  }
}

}  // namespace
