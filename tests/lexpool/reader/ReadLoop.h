// Reads an in-memory "file" through the buffer-ful function the way the
// reader does, and checks what every buffer-ful must keep to: it moves on,
// its jump-backs never exceed what it read, and every byte it delivers
// (buffer index below NextPos - BufferfulPos) is in its text.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lexpool/reader/Bufferful.h"

namespace quill::lexpool::test {

struct ReadResult {
  std::string delivered;          // the delivered bytes of every buffer-ful, in order
  std::vector<std::string> texts; // each buffer-ful's processed text
  std::vector<std::string> buffers;  // each buffer-ful's bytes as read and processed, with the NUL after them
  std::vector<BufferfulResult> results;
  std::vector<std::vector<TTagBufferInfo>> tags;  // each buffer-ful's tags-found table up to its end mark
  std::string error;              // empty when every check held
};

inline ReadResult ReadThrough(const std::string& file, const ReaderSettings& s, std::size_t first, std::size_t next,
                              std::size_t start = 0, std::size_t max_bufferfuls = 1000000) {
  ReadResult out;
  static unsigned char buf[kReadBufferSize + 16];
  ReaderCarry carry;
  TagsFound tags;
  std::size_t pos = 0;
  if (start > 0 && start < file.size()) {
    pos = start;
    carry.AtStartOfFile = false;
  }
  std::size_t want = std::min(first, kMaxBufferful);
  for (std::size_t k = 0; k < max_bufferfuls; ++k) {
    std::size_t n = std::min(want, file.size() - pos);
    std::memset(buf, 0, sizeof buf);
    std::memcpy(buf, file.data() + pos, n);
    const bool at_end = pos + n >= file.size();
    tags.Clear();
    if (n == 0) return out;
    BufferfulResult r = ProcessBufferful(buf, n, at_end, s, carry, tags);
    out.results.push_back(r);
    out.texts.emplace_back(reinterpret_cast<char*>(buf), r.UsableLength);
    out.buffers.emplace_back(reinterpret_cast<char*>(buf), std::min(n, kMaxBufferful) + 1);
    if (std::strlen(reinterpret_cast<char*>(buf)) != r.UsableLength) out.error = "UsableLength is not the text's length";
    if (buf[kReadBufferSize - 1] != 0 || buf[kMaxBufferful] != 0) out.error = "wrote past the text";
    const std::size_t back = std::size_t{r.JumpBack} + r.ExtraJumpBack;
    if (at_end && back != 0) out.error = "jumped back at the end";
    if (!at_end && back >= n) out.error = "no progress";
    if (!out.error.empty()) return out;
    const std::size_t d = at_end ? n : n - back;
    if (d > r.UsableLength) {
      out.error = "a delivered byte is not in the text";
      return out;
    }
    for (unsigned i = 1; i <= std::min<unsigned>(tags.Count, LEXPOOL_TAGS_RECORDED_MAX); ++i)
      if (tags.Entries[i].TagPosition == 0 || tags.Entries[i].TagPosition > n) out.error = "bad tag position";
    if (tags.Entries[0].TagIndex != 0 || tags.Entries[0].TagPosition != 0) out.error = "entry 0 written";
    const unsigned mark = std::min<unsigned>(tags.Count, LEXPOOL_TAGS_RECORDED_MAX) + 1;
    out.tags.emplace_back(tags.Entries, tags.Entries + mark + 1);
    out.tags.back()[0].TagIndex = tags.Count;  // (entry 0 is never written: it holds the count here)
    if (tags.Count > 0 && tags.Entries[mark].TagPosition != LEXPOOL_TAG_END_MARK) out.error = "no end mark";
    if (!out.error.empty()) return out;
    out.delivered.append(reinterpret_cast<char*>(buf), d);
    pos += d;
    if (at_end) return out;
    want = std::min(next, kMaxBufferful);
  }
  out.error = "did not end";
  return out;
}

}  // namespace quill::lexpool::test
