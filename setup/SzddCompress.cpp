#include "setup/SzddCompress.h"

#include <cstdint>
#include <vector>

#include "setup/SzddFormat.h"

namespace quill::setup {

namespace {

constexpr std::size_t kWindow = 4096;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 18;
// The expander starts writing at this window position; a match names the
// absolute window position of its first byte.
constexpr std::size_t kStartPos = kWindow - 16;
constexpr std::size_t kHashSize = 1 << 14;
constexpr int kMaxChain = 128;

std::size_t Hash(const unsigned char* p) {
  return ((static_cast<std::size_t>(p[0]) << 10) ^ (static_cast<std::size_t>(p[1]) << 5) ^ p[2]) & (kHashSize - 1);
}

}  // namespace

std::string SzddCompress(std::string_view data, char missing_char) {
  std::string out(kSzddSignature);
  out += 'A';
  out += missing_char;
  const auto length = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((length >> (8 * i)) & 0xFF);

  const auto* d = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t n = data.size();
  // Hash chains over the positions seen so far.
  std::vector<int64_t> head(kHashSize, -1);
  std::vector<int64_t> prev(n, -1);
  auto insert = [&](std::size_t i) {
    if (i + kMinMatch > n) return;
    std::size_t h = Hash(d + i);
    prev[i] = head[h];
    head[h] = static_cast<int64_t>(i);
  };

  std::size_t control_at = 0;
  int items = 8;  // items under the current control byte
  std::size_t i = 0;
  while (i < n) {
    if (items == 8) {
      control_at = out.size();
      out += '\0';
      items = 0;
    }
    std::size_t best_len = 0, best_pos = 0;
    if (i + kMinMatch <= n) {
      int chain = 0;
      // A distance of at most kWindow - 1 keeps the source bytes in the window
      // for the whole copy.
      for (int64_t j = head[Hash(d + i)]; j >= 0 && chain < kMaxChain; j = prev[static_cast<std::size_t>(j)], ++chain) {
        const auto pos = static_cast<std::size_t>(j);
        if (i - pos >= kWindow) break;
        std::size_t len = 0;
        while (len < kMaxMatch && i + len < n && d[pos + len] == d[i + len]) ++len;
        if (len > best_len) {
          best_len = len;
          best_pos = pos;
          if (len == kMaxMatch) break;
        }
      }
    }
    if (best_len >= kMinMatch) {
      const std::size_t wpos = (kStartPos + best_pos) % kWindow;
      out += static_cast<char>(wpos & 0xFF);
      out += static_cast<char>(((wpos >> 4) & 0xF0) | (best_len - kMinMatch));
      for (std::size_t k = 0; k < best_len; ++k) insert(i + k);
      i += best_len;
    } else {
      out[control_at] = static_cast<char>(static_cast<unsigned char>(out[control_at]) | (1u << items));
      out += static_cast<char>(d[i]);
      insert(i);
      ++i;
    }
    ++items;
  }
  return out;
}

}  // namespace quill::setup
