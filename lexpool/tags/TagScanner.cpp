#include "lexpool/tags/TagScanner.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quill::lexpool {

void TagTableView::Assign(const TagPatternView* entries, std::size_t count) {
  entries_ = entries;
  count_ = std::min<std::size_t>(count, 65535);
  // begin_[b] = first entry whose first byte is >= b (entries are sorted).
  std::size_t i = 0;
  for (int b = 0; b <= 256; ++b) {
    while (i < count_ && entries_[i].Length > 0 && entries_[i].Text[0] < b) ++i;
    // Empty entries (none in a real table) sort first and never match.
    if (b == 0)
      while (i < count_ && entries_[i].Length == 0) ++i;
    begin_[b] = static_cast<uint16_t>(b == 256 ? count_ : i);
  }
  // The second-byte index of each first byte whose entries are in order.
  std::fill(std::begin(slot_), std::end(slot_), kNoSlot);
  second_.clear();
  auto second = [this](std::size_t k) -> unsigned { return entries_[k].Length > 1 ? entries_[k].Text[1] : 0; };
  uint16_t slots = 0;
  for (int b = 0; b < 256; ++b) {
    const std::size_t from = begin_[b], to = begin_[b + 1];
    if (from >= to) continue;
    bool ordered = true;
    for (std::size_t k = from + 1; k < to && ordered; ++k) ordered = second(k - 1) <= second(k);
    if (!ordered) continue;
    slot_[b] = slots++;
    std::size_t k = from;
    for (unsigned c = 0; c <= 256; ++c) {
      while (k < to && second(k) < c) ++k;
      second_.push_back(static_cast<uint16_t>(k));
    }
  }
  BuildPairs();
}

void TagTableView::BuildPairs() {
  std::fill(std::begin(pair_slot_), std::end(pair_slot_), kNoPairSlot);
  pairs_.clear();
  direct_.clear();
  answers_.assign(1, Answer{0, 0, -1, 1});
  ranges_.clear();
  range_mask_ = 0;
  // An entry that starts with a wildcard can match after any opener.
  if (begin_[kWildOne] != begin_[kWildRun + 1]) return;
  auto wild = [](unsigned char c) { return c == kWildOne || c == kWildDigit || c == kWildRun; };
  auto pair_of = [this](std::size_t k) { return unsigned{entries_[k].Text[1]} << 8 | entries_[k].Text[2]; };
  struct Group {
    uint32_t key;
    std::size_t from, to;
  };
  std::vector<Group> groups;
  int slots = 0;
  for (int b = 0; b < 256 && slots < kMaxPairSlots; ++b) {
    const std::size_t from = begin_[b], to = begin_[b + 1];
    if (from >= to) continue;
    bool usable = true;
    for (std::size_t k = from; k < to && usable; ++k)
      usable = entries_[k].Length >= 3 && !wild(entries_[k].Text[1]) && !wild(entries_[k].Text[2]);
    if (!usable) continue;
    pairs_.resize((slots + 1) * 1024u, 0);
    uint64_t* bits = &pairs_[slots * 1024u];
    const std::size_t groups_before = groups.size();
    for (std::size_t k = from; k < to && usable; ++k) {
      const unsigned pair = pair_of(k);
      if (k > from && pair == pair_of(k - 1)) {
        groups.back().to = k + 1;
        continue;
      }
      // The entries of one pair stand together in a table in order.
      usable = ((bits[pair / 64] >> (pair % 64)) & 1) == 0;
      bits[pair / 64] |= uint64_t{1} << (pair % 64);
      groups.push_back({(static_cast<uint32_t>(slots) << 16 | pair) + 1, k, k + 1});
    }
    if (!usable) {
      groups.resize(groups_before);
      pairs_.resize(slots * 1024u);
      continue;
    }
    pair_slot_[b] = static_cast<uint8_t>(slots++);
  }
  // As large as it takes (within bounds) for every key to stand in its own
  // place: the scan then finds it at the first try.
  uint32_t size = 16;
  while (size < 2 * groups.size()) size *= 2;
  for (;; size *= 2) {
    std::vector<bool> taken(size);
    bool apart = true;
    for (const Group& g : groups) {
      const uint32_t h = PairHash(g.key, size - 1);
      apart = apart && !taken[h];
      taken[h] = true;
    }
    if (apart || size >= 16 * groups.size()) break;
  }
  ranges_.assign(size, PairEntries{0, 0, 0, 0, 0, false});
  range_mask_ = size - 1;
  for (const Group& g : groups) {
    uint32_t h = PairHash(g.key, range_mask_);
    while (ranges_[h].Key != 0) h = (h + 1) & range_mask_;
    PairEntries r{g.key, static_cast<uint16_t>(g.from), static_cast<uint16_t>(g.to), 0, 0, false};
    const TagPatternView& e = entries_[g.from];
    r.Simple = g.to == g.from + 1 && e.Length <= 8 &&
               std::none_of(e.Text, e.Text + e.Length, [&](unsigned char c) { return wild(c); });
    if (r.Simple) {
      unsigned char value[8] = {}, mask[8] = {};
      std::memcpy(value, e.Text, e.Length);
      std::memset(mask, 0xFF, e.Length);
      std::memcpy(&r.Value, value, 8);
      std::memcpy(&r.Mask, mask, 8);
    }
    ranges_[h] = r;
    const unsigned slot = g.key >> 16, pair = (g.key - 1) & 0xFFFF;
    if (direct_.size() < (slot + 1) << 16) direct_.resize((slot + 1) << 16, 0);
    direct_[(slot << 16) | (pair >> 8) | (pair & 0xFF) << 8] =
        static_cast<uint16_t>(answers_.size() * (sizeof(Answer) / 8));
    answers_.push_back(r.Simple ? Answer{r.Value, r.Mask, static_cast<int32_t>(g.from), 1} : Answer{0, 0, -1, 0});
  }
  direct_.resize(static_cast<std::size_t>(slots) << 16, 0);
  if (answers_.size() > kMaxAnswers) direct_.clear();
}

void TagsFound::Clear() {
  std::memset(Entries, 0, sizeof Entries);
  Count = 0;
}

void TagsFound::ClearUsed() {
  const std::size_t used = std::min<std::size_t>(Count, LEXPOOL_TAGS_RECORDED_MAX) + 2;
  std::memset(Entries, 0, std::min<std::size_t>(used, LEXPOOL_TAGS_FOUND_ENTRIES) * sizeof Entries[0]);
  Count = 0;
}

namespace {

enum class Cmp { Match, Fail, Stop };

// Compares one entry with the text at p. Stop: the entry differs at its
// second character with a greater byte, so no later entry can match.
Cmp CompareEntry(const unsigned char* text, std::size_t len, std::size_t p, const TagPatternView& e) {
  const std::size_t L = e.Length;
  // Every entry character takes at least one text character.
  if (L == 0 || L > len - p) return Cmp::Fail;
  const std::size_t R = len - p - 1;
  std::size_t ti = p;
  for (std::size_t ei = 0; ei < L; ++ei) {
    if (ti >= len) return Cmp::Fail;
    const unsigned char ec = e.Text[ei];
    const unsigned char tc = text[ti];
    if (ec == kWildRun) {
      if (ei + 1 == L) return Cmp::Match;  // a final star: one or more characters
      const unsigned char next = e.Text[ei + 1];
      const std::size_t from = ti + 1;
      const std::size_t window = std::min<std::size_t>(kTagLimit, R);
      const std::size_t to = std::min(len, from + window);
      if (from >= to) return Cmp::Fail;
      const void* q = std::memchr(text + from, next, to - from);
      if (q == nullptr) return Cmp::Fail;
      ti = static_cast<std::size_t>(static_cast<const unsigned char*>(q) - text);
      continue;  // the next entry character is compared with that occurrence
    }
    bool ok = ec == tc || ec == kWildOne || (ec == kWildDigit && tc >= '0' && tc <= '9');
    if (!ok) return (ei == 1 && ec > tc) ? Cmp::Stop : Cmp::Fail;
    ++ti;
  }
  return Cmp::Match;
}

// Tries entries [from, to) in order: the index of a match, -1 when none,
// -2 when the search stops.
int TryRange(const unsigned char* text, std::size_t len, std::size_t p, const TagTableView& t, std::size_t from,
             std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    Cmp c = CompareEntry(text, len, p, t[i]);
    if (c == Cmp::Match) return static_cast<int>(i);
    if (c == Cmp::Stop) return -2;
  }
  return -1;
}

unsigned char Second(const TagPatternView& e) { return e.Length > 1 ? e.Text[1] : 0; }

// The entries of the opener's own first byte, sorted by their second byte:
// those below 26 (wildcards, one-character entries) are tried one by one;
// of the rest only those whose second byte equals the text's can match, and
// the first greater one stops the search.
int TryOpenerRange(const unsigned char* text, std::size_t len, std::size_t p, const TagTableView& t,
                   std::size_t from, std::size_t to) {
  if (p + 1 >= len || text[p + 1] < 26) return TryRange(text, len, p, t, from, to);
  const unsigned char b = text[p], tc = text[p + 1];
  std::size_t i, lo, end;
  if (t.HasSecondIndex(b)) {
    i = t.SecondBegin(b, 26);
    lo = t.SecondBegin(b, tc);
    end = t.SecondBegin(b, tc + 1u);
    if (i == from && lo == end) {
      // No entry can match: the first that fits in the text stops the search.
      if (end < to && t[end].Length <= len - p) return -2;
      return TryRange(text, len, p, t, end, to);
    }
  } else {
    i = from;
    while (i < to && Second(t[i]) < 26) ++i;
    std::size_t hi = to;
    lo = i;
    while (lo < hi) {
      std::size_t mid = lo + (hi - lo) / 2;
      if (Second(t[mid]) < tc) lo = mid + 1; else hi = mid;
    }
    end = lo;
    while (end < to && Second(t[end]) == tc) ++end;
  }
  int r = TryRange(text, len, p, t, from, i);
  if (r != -1) return r;
  r = TryRange(text, len, p, t, lo, end);
  if (r != -1) return r;
  // The rest differ at their second character with a greater byte and stop
  // the search, but those too long for the text are passed over first.
  return TryRange(text, len, p, t, end, to);
}

// The 64 bytes p[0, 64) of one block, as loaded: Classify gives its
// openers and closers (bit j of open is set when p[j] equals a, of close
// when it is no opener and, when blank_b, is 32 or below, else equals b);
// Store writes the block to p with a blank at every p[j] whose bit of m is
// set.
#if defined(__x86_64__)
// SSE2, which every x86-64 has.
struct PlainMask {
  struct Block {
    __m128i v[4];
  };
  static inline __attribute__((always_inline)) Block Load(const unsigned char* p) {
    Block b;
    for (int k = 0; k < 4; ++k) b.v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    return b;
  }
  static inline __attribute__((always_inline)) void Classify(const Block& b, unsigned char a, unsigned char c,
                                                             bool blank_c, uint64_t& open, uint64_t& close) {
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
    const __m128i v32 = _mm_set1_epi8(32);
    open = close = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = b.v[k];
      const __m128i o = _mm_cmpeq_epi8(v, va);
      const __m128i e = blank_c ? _mm_cmpeq_epi8(_mm_min_epu8(v, v32), v) : _mm_cmpeq_epi8(v, vc);
      open |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(o))) << (16 * k);
      close |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(e))) << (16 * k);
    }
    close &= ~open;
  }
  template <bool kNuls = false>
  static inline __attribute__((always_inline)) void Store(unsigned char* p, const Block& b, uint64_t m) {
    const __m128i bits = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    const __m128i blanks = _mm_set1_epi8(' ');
    for (int k = 0; k < 4; ++k) {
      // Bytes 0-7 all the low byte of the 16 bits, 8-15 the high one.
      __m128i x = _mm_cvtsi32_si128(static_cast<int>((m >> (16 * k)) & 0xFFFF));
      x = _mm_unpacklo_epi8(x, x);
      x = _mm_unpacklo_epi16(x, x);
      x = _mm_unpacklo_epi32(x, x);
      __m128i e = _mm_cmpeq_epi8(_mm_and_si128(x, bits), bits);
      if constexpr (kNuls) e = _mm_or_si128(e, _mm_cmpeq_epi8(b.v[k], _mm_setzero_si128()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k),
                       _mm_or_si128(_mm_andnot_si128(e, b.v[k]), _mm_and_si128(e, blanks)));
    }
  }
};
#else
struct PlainMask {
  struct Block {
    unsigned char v[64];
  };
  static inline Block Load(const unsigned char* p) {
    Block b;
    std::memcpy(b.v, p, 64);
    return b;
  }
  static inline void Classify(const Block& b, unsigned char a, unsigned char c, bool blank_c, uint64_t& open,
                              uint64_t& close) {
    open = close = 0;
    for (int j = 0; j < 64; ++j) {
      if (b.v[j] == a) open |= uint64_t{1} << j;
      if (blank_c ? b.v[j] <= 32 : b.v[j] == c) close |= uint64_t{1} << j;
    }
    close &= ~open;
  }
  template <bool kNuls = false>
  static inline void Store(unsigned char* p, const Block& b, uint64_t m) {
    for (int j = 0; j < 64; ++j) p[j] = (((m >> j) & 1) || (kNuls && b.v[j] == 0)) ? ' ' : b.v[j];
  }
};
#endif

#if defined(__x86_64__)
struct Avx2Mask {
  struct Block {
    __m256i v0, v1;
  };
  static inline __attribute__((target("avx2"))) Block Load(const unsigned char* p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
  }
  static inline __attribute__((target("avx2"))) void Classify(const Block& b, unsigned char a,
                                                                             unsigned char c, bool blank_c,
                                                                             uint64_t& open, uint64_t& close) {
    const __m256i va = _mm256_set1_epi8(static_cast<char>(a));
    const __m256i vc = _mm256_set1_epi8(static_cast<char>(c));
    const __m256i v32 = _mm256_set1_epi8(32);
    const __m256i o0 = _mm256_cmpeq_epi8(b.v0, va), o1 = _mm256_cmpeq_epi8(b.v1, va);
    const __m256i c0 = blank_c ? _mm256_cmpeq_epi8(_mm256_min_epu8(b.v0, v32), b.v0) : _mm256_cmpeq_epi8(b.v0, vc);
    const __m256i c1 = blank_c ? _mm256_cmpeq_epi8(_mm256_min_epu8(b.v1, v32), b.v1) : _mm256_cmpeq_epi8(b.v1, vc);
    open = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(o0))) |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(o1))) << 32;
    close = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(c0))) |
            static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(c1))) << 32;
    close &= ~open;
  }
  template <bool kNuls = false>
  static inline __attribute__((target("avx2"))) void Store(unsigned char* p, const Block& b,
                                                                          uint64_t m) {
    // Byte k of the spread mask is all ones when bit k of m is set.
    const __m256i all = _mm256_set1_epi64x(static_cast<long long>(m));
    const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    const __m256i lo = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3,
                                        3, 3, 3, 3, 3, 3);
    const __m256i hi = _mm256_setr_epi8(4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7,
                                        7, 7, 7, 7, 7, 7);
    const __m256i blanks = _mm256_set1_epi8(' ');
    __m256i e0 = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(all, lo), bits), bits);
    __m256i e1 = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(all, hi), bits), bits);
    if constexpr (kNuls) {
      e0 = _mm256_or_si256(e0, _mm256_cmpeq_epi8(b.v0, _mm256_setzero_si256()));
      e1 = _mm256_or_si256(e1, _mm256_cmpeq_epi8(b.v1, _mm256_setzero_si256()));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(b.v0, blanks, e0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), _mm256_blendv_epi8(b.v1, blanks, e1));
  }
};

// 64 bytes in one register, the masks straight from the compares.
struct Avx512Mask {
  struct Block {
    __m512i v;
  };
  static inline __attribute__((target("avx512f,avx512bw"))) Block Load(const unsigned char* p) {
    return {_mm512_loadu_si512(p)};
  }
  static inline __attribute__((target("avx512f,avx512bw"))) void Classify(
      const Block& b, unsigned char a, unsigned char c, bool blank_c, uint64_t& open, uint64_t& close) {
    open = _mm512_cmpeq_epi8_mask(b.v, _mm512_set1_epi8(static_cast<char>(a)));
    close = blank_c ? _mm512_cmple_epu8_mask(b.v, _mm512_set1_epi8(32))
                    : _mm512_cmpeq_epi8_mask(b.v, _mm512_set1_epi8(static_cast<char>(c)));
    close &= ~open;
  }
  template <bool kNuls = false>
  static inline __attribute__((target("avx512f,avx512bw"))) void Store(unsigned char* p,
                                                                                      const Block& b, uint64_t m) {
    if constexpr (kNuls) m |= _mm512_cmpeq_epi8_mask(b.v, _mm512_setzero_si512());
    _mm512_storeu_si512(p, _mm512_mask_blend_epi8(m, b.v, _mm512_set1_epi8(' ')));
  }
};
#endif

}  // namespace

namespace {

// MatchTagTable where text[p] has a pair slot and p + 2 < len: only entries
// that go on with text[p + 1] and text[p + 2] can match (no entry of the
// slot has a wildcard there, and none starts with one), and before the
// first of them the search never stops (it stops only at an entry whose
// second byte is greater than the text's).
inline __attribute__((always_inline)) int MatchByPair(const unsigned char* text, std::size_t len, std::size_t p,
                                                      const TagTableView& table, int slot) {
  const unsigned pair = unsigned{text[p + 1]} << 8 | text[p + 2];
  if (!table.HasPair(slot, pair)) return -1;
  std::size_t from, to;
  table.PairRange(slot, pair, from, to);
  for (std::size_t i = from; i < to; ++i)
    if (CompareEntry(text, len, p, table[i]) == Cmp::Match) return static_cast<int>(i);
  return -1;
}

}  // namespace

namespace {

// The quick answers for the openers (bits of open) of the block at b, each
// with 8 bytes of text from it on: each opener's entry is written at slot,
// which moves on past the wanted ones; their bits go to wanted. False when
// an opener's pair needs the full comparison (the block's results are then
// to be redone: slot has moved on by popcount(wanted)).
inline __attribute__((always_inline)) bool QuickLookUps(const unsigned char* text, std::size_t b, uint64_t open,
                                                        const TagTableView::Quick& q, TTagBufferInfo*& slot,
                                                        uint64_t& wanted) {
  const unsigned char* const block = text + b;
  const uint16_t* const direct = q.Direct;
  const std::size_t position = b + 1;
  TTagBufferInfo* at = slot;
  uint32_t sure = 1;
  uint64_t w = 0;
  for (uint64_t m = open; m != 0; m &= m - 1) {
    const unsigned j = static_cast<unsigned>(__builtin_ctzll(m));
    uint16_t pair;
    std::memcpy(&pair, block + j + 1, 2);
    const TagTableView::Answer& e = q.At(direct[pair]);
    uint64_t t;
    std::memcpy(&t, block + j, 8);
    // From when the 8 bytes match, else -1 (without a branch).
    const int32_t miss = -static_cast<int32_t>(((t ^ e.Value) & e.Mask) != 0);
    const int32_t r = e.From | miss;
    sure &= e.Sure;
    at->TagIndex = static_cast<uint16_t>(r);
    at->TagPosition = static_cast<uint16_t>(position + j);
    const uint64_t hit = static_cast<uint32_t>(~r) >> 31;
    at += hit;
    w |= hit << j;
  }
  slot = at;
  wanted = w;
  return sure != 0;
}

}  // namespace

int MatchTagTable(const unsigned char* text, std::size_t len, std::size_t p, const TagTableView& table) {
  if (table.Count() == 0 || p >= len) return -1;
  const int slot = table.PairSlot(text[p]);
  if (slot >= 0 && p + 2 < len) return MatchByPair(text, len, p, table, slot);
  // Entries whose first byte is a wildcard can match any opener; visit their
  // ranges and the opener's in table order.
  const unsigned char b = text[p];
  if (table.RangeBegin(kWildOne) == table.RangeEnd(kWildRun)) {  // no entry starts with a wildcard
    const std::size_t from = table.RangeBegin(b), to = table.RangeEnd(b);
    if (from >= to) return -1;
    int r = TryOpenerRange(text, len, p, table, from, to);
    return r >= 0 ? r : -1;
  }
  unsigned char firsts[4] = {kWildOne, kWildDigit, kWildRun, b};
  std::sort(firsts, firsts + 4);
  for (int k = 0; k < 4; ++k) {
    if (k > 0 && firsts[k] == firsts[k - 1]) continue;
    const unsigned char f = firsts[k];
    std::size_t from = table.RangeBegin(f), to = table.RangeEnd(f);
    if (from >= to) continue;
    // After a leading star the second entry character meets a later text
    // character: only single-character first bytes allow the shortcut.
    int r = (f == b && f != kWildRun) ? TryOpenerRange(text, len, p, table, from, to)
                                      : TryRange(text, len, p, table, from, to);
    if (r >= 0) return r;
    if (r == -2) return -1;
  }
  return -1;
}

// One forward pass over the places of the text where an opener or a closer
// stands (64 bytes at a time), as the search character by character would
// find them: outside a tag, the next opener starts one; inside, the next
// opener ends it without a closer, the next closer within reach closes it.
namespace {

// Blanks text[from, to] (tags are short: no call for most).
inline __attribute__((always_inline)) void BlankTag(unsigned char* text, std::size_t from, std::size_t to) {
  const std::size_t n = to - from + 1;
  if (n > 16) {
    std::memset(text + from, ' ', n);
    return;
  }
  for (std::size_t j = from; j <= to; ++j) text[j] = ' ';
}

// The state of the scan between events.
struct ScanState {
  uint32_t counter;
  bool inside;
  std::size_t p, start, allowed;  // the open tag's opener, first examined, reach
};

// sum := a + b + carry_in; true when the sum carries out.
inline __attribute__((always_inline)) bool AddCarrying(uint64_t a, uint64_t b, bool carry_in, uint64_t& sum) {
#if defined(__x86_64__)
  unsigned long long out;
  const bool carry = _addcarry_u64(carry_in, a, b, &out);
  sum = out;
  return carry;
#else
  bool carry = __builtin_add_overflow(a, b, &sum);
  carry |= __builtin_add_overflow(sum, uint64_t{carry_in}, &sum);
  return carry;
#endif
}

// The last block a run of plain blocks stored, as read, with its openers
// and blanks. When the run ends with a tag still open (opened at the last
// opener of that block), the block is put back as it was read but for its
// closed tags, and the scan goes on from that opener; else the run ends
// with no tag open and the counter at 0.
template <class Mask>
struct LastStored {
  typename Mask::Block Block{};
  uint64_t Open = 0, Blank = 0;

  template <bool kNuls = false>
  inline __attribute__((always_inline)) void EndRun(unsigned char* text, std::size_t len, std::size_t base,
                                                    bool inside, ScanState& st) const {
    if (!inside) {
      st.counter = 0;
      st.inside = false;
      return;
    }
    const std::size_t last = static_cast<std::size_t>(63 - __builtin_clzll(Open));
    const std::size_t p = base - 64 + last;
    Mask::template Store<kNuls>(text + base - 64, Block, Blank & ((uint64_t{1} << last) - 1));
    const std::size_t start = p + 1;
    st = {1, true, p, start, std::min<std::size_t>(len - start, kTagLimit - 1)};
  }
};

// Blocks of 64 bytes, done at once while each is plain: a tag opened with
// the counter at 0, no opener inside a tag, the tag from before closed here
// in reach. The bits of the tags come from one addition (a carry runs from
// each opener to the next closer). A tag still open at a block's end is
// blanked at once too, and the block is put back as it was read, but for
// its closed tags, when the loop ends with the tag open (the next block is
// not plain, or the blocks end). With kNuls every NUL of the blocks done
// becomes a blank too. Returns the first block not done (its events go one
// by one), or end.
template <class Mask, bool kBlankCloser, bool kNuls>
inline std::size_t PlainBlocks(unsigned char* text, std::size_t len, std::size_t base, std::size_t end,
                               unsigned char opener, unsigned char closer, ScanState& st) {
  // A tag open here was opened with the counter at 0 (its reach is the
  // same for all), or the counter is 0.
  if (st.counter != static_cast<uint32_t>(st.inside)) return base;
  bool inside = st.inside;
  LastStored<Mask> last;
  if (inside) {
    // The tag from before must close at this block's first closer, in reach.
    if (base + 64 > end) return base;
    const typename Mask::Block v = Mask::Load(text + base);
    uint64_t open, close;
    Mask::Classify(v, opener, closer, kBlankCloser, open, close);
    const uint64_t others = ~close;
    uint64_t sum;
    const bool carry = AddCarrying(others, open, true, sum);
    const uint64_t blank = sum ^ others;
    if ((open & sum) != 0 || close == 0 ||
        base + static_cast<std::size_t>(__builtin_ctzll(close)) - st.p >= kTagLimit)
      return base;
    std::memset(text + st.p, ' ', base - st.p);
    Mask::template Store<kNuls>(text + base, v, blank);
    last = {v, open, blank};
    inside = carry;
    base += 64;
  }
  // Two blocks a turn while both are plain.
  for (; base + 128 <= end; base += 128) {
    const typename Mask::Block v0 = Mask::Load(text + base);
    const typename Mask::Block v1 = Mask::Load(text + base + 64);
    uint64_t open0, close0, open1, close1;
    Mask::Classify(v0, opener, closer, kBlankCloser, open0, close0);
    Mask::Classify(v1, opener, closer, kBlankCloser, open1, close1);
    const uint64_t others0 = ~close0, others1 = ~close1;
    uint64_t sum0, sum1;
    const bool carry0 = AddCarrying(others0, open0, inside, sum0);
    const bool carry1 = AddCarrying(others1, open1, carry0, sum1);
    const uint64_t blank0 = sum0 ^ others0, blank1 = sum1 ^ others1;
    if (((open0 & sum0) != 0) | (inside & (close0 == 0)) | ((open1 & sum1) != 0) | (carry0 & (close1 == 0)))
        [[unlikely]]
      break;
    Mask::template Store<kNuls>(text + base, v0, blank0);
    Mask::template Store<kNuls>(text + base + 64, v1, blank1);
    last = {v1, open1, blank1};
    inside = carry1;
  }
  for (; base + 64 <= end; base += 64) {
    const typename Mask::Block v = Mask::Load(text + base);
    uint64_t open, close;
    Mask::Classify(v, opener, closer, kBlankCloser, open, close);
    const uint64_t others = ~close;
    uint64_t sum;
    const bool carry = AddCarrying(others, open, inside, sum);
    const uint64_t blank = sum ^ others;
    // An opener inside a tag, or the tag from the block before running through.
    if (((open & sum) != 0) | (inside & (close == 0))) [[unlikely]]
      break;
    Mask::template Store<kNuls>(text + base, v, blank);
    last = {v, open, blank};
    inside = carry;
  }
  last.template EndRun<kNuls>(text, len, base, inside, st);
  return base;
}

// A run of blocks with a tag table: PlainBlocks with each block's openers
// looked up through the quick answers as the block is read (a wanted
// opener opens no tag, and one inside a tag makes the block not plain).
// Blocks before End have 8 bytes of text from each opener on. The run stops
// at a block that is not plain (its openers looked up and recorded: Looked
// is set and BlockWanted holds its wanted openers), at one with an opener
// whose answer is not sure, at End, or once Count reaches CountLimit (Looked
// clear: the block is still to be looked up). Base is then the first block
// not done.
struct TableRun {
  unsigned char* Text;
  std::size_t Len, Base, End;
  unsigned char Opener, Closer;
  ScanState St;
  TagTableView::Quick Q;
  TTagBufferInfo* Out;
  uint32_t Count, CountLimit;
  uint64_t BlockWanted;
  bool Looked;
};

// Kept out of line, so that the loop has the registers to itself; its
// state is held in locals and written back once.
template <class Mask, bool kBlankCloser>
inline __attribute__((always_inline)) void TableBlocks(TableRun& run) {
  unsigned char* const text = run.Text;
  const std::size_t end = run.End;
  const unsigned char opener = run.Opener, closer = run.Closer;
  const TagTableView::Quick q = run.Q;
  TTagBufferInfo* const out = run.Out;
  TTagBufferInfo* const slot_limit = out + run.CountLimit + 1;
  std::size_t base = run.Base;
  TTagBufferInfo* slot = out + run.Count + 1;
  uint64_t block_wanted = 0;
  bool looked = false;
  ScanState st = run.St;
  auto done = [&] {
    run.Base = base;
    run.Count = static_cast<uint32_t>(slot - out - 1);
    run.BlockWanted = block_wanted;
    run.Looked = looked;
    run.St = st;
  };
  if (st.counter != static_cast<uint32_t>(st.inside)) return done();
  bool inside = st.inside;
  LastStored<Mask> last;
  // Reads the block at base and looks up its openers: false (nothing kept)
  // when an answer is not sure.
  typename Mask::Block v;
  uint64_t open, close, w;
  auto read_block = [&]() __attribute__((always_inline)) {
    v = Mask::Load(text + base);
    Mask::Classify(v, opener, closer, kBlankCloser, open, close);
    w = 0;
    if (open != 0 && !QuickLookUps(text, base, open, q, slot, w)) [[unlikely]] {
      slot -= __builtin_popcountll(w);
      return false;
    }
    open &= ~w;
    return true;
  };
  if (inside) {
    // The tag from before must close at this block's first closer, in reach.
    if (base >= end || slot >= slot_limit || !read_block()) return done();
    const uint64_t others = ~close;
    uint64_t sum;
    const bool carry = AddCarrying(others, open, true, sum);
    const uint64_t blank = sum ^ others;
    if ((open & sum) != 0 || (w & blank) != 0 || close == 0 ||
        base + static_cast<std::size_t>(__builtin_ctzll(close)) - st.p >= kTagLimit) {
      looked = true;
      block_wanted = w;
      return done();
    }
    std::memset(text + st.p, ' ', base - st.p);
    Mask::Store(text + base, v, blank);
    last = {v, open, blank};
    inside = carry;
    base += 64;
  }
  for (; base < end && slot < slot_limit; base += 64) {
    if (!read_block()) [[unlikely]]
      break;
    const uint64_t others = ~close;
    uint64_t sum;
    const bool carry = AddCarrying(others, open, inside, sum);
    const uint64_t blank = sum ^ others;
    if (((open & sum) | (w & blank)) != 0 || (inside & (close == 0))) [[unlikely]] {
      looked = true;
      block_wanted = w;
      break;
    }
    Mask::Store(text + base, v, blank);
    last = {v, open, blank};
    inside = carry;
  }
  last.EndRun(text, run.Len, base, inside, st);
  done();
}

template <bool kBlankCloser>
__attribute__((noinline)) void RunTableBlocks(PlainMask*, TableRun& run) {
  TableBlocks<PlainMask, kBlankCloser>(run);
}
#if defined(__x86_64__)
template <bool kBlankCloser>
__attribute__((noinline, target("avx2,bmi,bmi2"))) void RunTableBlocks(Avx2Mask*, TableRun& run) {
  TableBlocks<Avx2Mask, kBlankCloser>(run);
}
template <bool kBlankCloser>
__attribute__((noinline, target("avx512f,avx512bw,bmi,bmi2"))) void RunTableBlocks(Avx512Mask*, TableRun& run) {
  TableBlocks<Avx512Mask, kBlankCloser>(run);
}
#endif

// kBlocks: a block of 64 bytes whose tags are all closed as expected (no
// opener inside a tag, a tag opened with the counter at 0, its closer within
// reach) is done at once: the bits of its tags are found with one addition
// (a carry runs from each opener to the next closer) and blanked together.
// Any other block goes event by event; both give the same result.
//
// With a tag table, each block's openers are looked up in the table before
// the block is scanned (the text from an opener on is the same then as when
// its event comes, since only tags before it have been blanked by then) and
// the wanted ones recorded (every wanted opener is, in text order, whatever
// the tags around it); the block is then scanned with its wanted openers
// known, at once while it is plain (TableBlocks), else event by event.
//
// kNuls (only without a table, with kBlocks and an opener other than a
// blank): every NUL becomes a blank as well. The scan reads a NUL as it
// reads a blank, so each block's NULs are blanked as it is done.
template <class Mask, bool kWithTable, bool kBlankCloser, bool kBlocks, bool kNuls>
inline void ScanBody(unsigned char* text, std::size_t len, unsigned char opener, unsigned char closer,
                     const TagTableView& table, TagsFound& found, uint32_t& extra_jump_back) {
  ScanState st{extra_jump_back, false, 0, 0, 0};
  uint32_t& counter = st.counter;
  bool& inside = st.inside;
  std::size_t &p = st.p, &start = st.start, &allowed = st.allowed;

  auto record = [&](int idx, std::size_t i) __attribute__((always_inline)) {
    if (found.Count < 65535) ++found.Count;
    if (found.Count < LEXPOOL_TAGS_RECORDED_MAX + 1) {
      found.Entries[found.Count] = {static_cast<uint16_t>(idx), static_cast<uint16_t>(i + 1)};
      found.Entries[found.Count + 1].TagPosition = LEXPOOL_TAG_END_MARK;
    }
  };
  auto open_at = [&](std::size_t i) __attribute__((always_inline)) {
    ++counter;
    // At most 1000 characters are examined, never past the text, and only
    // while the counter is below 1000.
    p = i;
    start = i + 1;
    const std::size_t room = counter < kTagLimit ? kTagLimit - counter : 0;
    allowed = std::min({len - start, std::size_t{kTagLimit}, room});
    inside = true;
  };
  // The wanted openers of the block in hand when they are known (and
  // recorded already).
  bool known = false;
  uint64_t known_wanted = 0;
  std::size_t known_base = 0;
  auto at = [&](std::size_t i) __attribute__((always_inline)) {
    const unsigned char c = text[i];
    if (inside) {
      inside = false;
      if (i - start >= allowed) {
        counter += static_cast<uint32_t>(allowed);  // no closer within reach
      } else if (c == opener) {
        counter += static_cast<uint32_t>(i - start);  // the tag has no closer
      } else {
        counter = 0;
        BlankTag(text, p, i);
        return;
      }
    }
    if (c != opener) return;  // a closer outside a tag
    if constexpr (kWithTable) {
      // The inside of a wanted tag is scanned too.
      if (known) {
        if ((known_wanted >> (i - known_base)) & 1) return;
      } else {
        const int idx = MatchTagTable(text, len, i, table);
        if (idx >= 0) {
          record(idx, i);
          return;
        }
      }
    }
    open_at(i);
  };
  // The block at b, event by event.
  auto events = [&](std::size_t b) __attribute__((always_inline)) {
    const typename Mask::Block v = Mask::Load(text + b);
    if constexpr (kNuls) Mask::template Store<true>(text + b, v, 0);
    uint64_t open, close;
    Mask::Classify(v, opener, closer, kBlankCloser, open, close);
    for (uint64_t m = open | close; m != 0; m &= m - 1) at(b + static_cast<std::size_t>(__builtin_ctzll(m)));
  };

  std::size_t base = 0;
  const std::size_t blocks_end = len & ~std::size_t{63};
  if constexpr (!kBlocks) {
    for (; base < blocks_end; base += 64) events(base);
  } else if constexpr (!kWithTable) {
    for (; base < blocks_end; base += 64) {
      base = PlainBlocks<Mask, kBlankCloser, kNuls>(text, len, base, blocks_end, opener, closer, st);
      if (base >= blocks_end) break;
      events(base);
    }
  } else {
    const int pair_slot = table.PairSlot(opener);
    const TagTableView::Quick q = pair_slot >= 0 ? table.QuickFor(pair_slot) : TagTableView::Quick{nullptr, nullptr};
    // Blocks before quick_end have 8 bytes of text from each opener on.
    const std::size_t quick_end = q.Direct != nullptr && len >= 72 ? std::min(blocks_end, len - 71) : 0;
    constexpr uint32_t kQuickLimit = LEXPOOL_TAGS_RECORDED_MAX - 64;
    TTagBufferInfo* const out = found.Entries;
    // The quick look-ups write each opener's entry at count + 1 (kept when
    // it is wanted); once they are settled that place gets the end mark, or
    // what it held before when no opener was wanted.
    uint32_t count = found.Count;
    TTagBufferInfo after{};
    bool pending = false;
    auto begin_quick = [&] {
      if (pending) return;
      after = out[count + 1];
      pending = true;
    };
    auto settle = [&] {
      if (!pending) return;
      if (count != found.Count) {
        out[count + 1] = {0, LEXPOOL_TAG_END_MARK};
        found.Count = static_cast<uint16_t>(count);
      } else {
        out[count + 1] = after;
      }
      pending = false;
    };
    // The wanted openers of the block at b, recorded (every opener is looked
    // up on the text as it stands before the block is scanned).
    auto look_up = [&](std::size_t b) -> uint64_t {
      uint64_t open, close, w = 0;
      Mask::Classify(Mask::Load(text + b), opener, closer, kBlankCloser, open, close);
      if (b < quick_end && count < kQuickLimit) {
        begin_quick();
        const uint32_t count_before = count;
        TTagBufferInfo* slot = out + count + 1;
        const bool sure = open == 0 || QuickLookUps(text, b, open, q, slot, w);
        count = static_cast<uint32_t>(slot - out - 1);
        if (!sure) {
          // An opener whose pair needs the full comparison.
          count = count_before;
          w = 0;
          for (uint64_t m = open; m != 0; m &= m - 1) {
            const unsigned j = static_cast<unsigned>(__builtin_ctzll(m));
            const int r = MatchTagTable(text, len, b + j, table);
            out[count + 1] = {static_cast<uint16_t>(r), static_cast<uint16_t>(b + j + 1)};
            count += r >= 0;
            w |= uint64_t{r >= 0} << j;
          }
        }
        return w;
      }
      // One by one as the scan records them.
      settle();
      for (uint64_t m = open; m != 0; m &= m - 1) {
        const unsigned j = static_cast<unsigned>(__builtin_ctzll(m));
        const int idx = MatchTagTable(text, len, b + j, table);
        if (idx >= 0) {
          record(idx, b + j);
          w |= uint64_t{1} << j;
        }
      }
      count = found.Count;
      return w;
    };
    while (base < blocks_end) {
      uint64_t w = 0;
      bool looked = false;
      if (base < quick_end && count < kQuickLimit) {
        begin_quick();
        TableRun run{text, len, base, quick_end, opener, closer, st, q, out, count, kQuickLimit, 0, false};
        RunTableBlocks<kBlankCloser>(static_cast<Mask*>(nullptr), run);
        base = run.Base;
        st = run.St;
        count = run.Count;
        w = run.BlockWanted;
        looked = run.Looked;
        if (base >= blocks_end) break;
      }
      if (!looked) w = look_up(base);
      known = true;
      known_wanted = w;
      known_base = base;
      events(base);
      known = false;
      base += 64;
    }
    settle();
  }
  if constexpr (kNuls)
    for (std::size_t i = base; i < len; ++i)
      if (text[i] == 0) text[i] = ' ';
  for (std::size_t i = base; i < len; ++i) {
    const unsigned char c = text[i];
    if (c == opener || (kBlankCloser ? c <= 32 : c == closer)) at(i);
  }
  if (inside) counter += static_cast<uint32_t>(allowed);
  extra_jump_back = std::max(counter, extra_jump_back);
}

inline void BlankNuls(unsigned char* text, std::size_t len) {
  for (unsigned char* p = text; (p = static_cast<unsigned char*>(std::memchr(p, 0, text + len - p))) != nullptr;) *p++ = ' ';
}

template <class Mask, bool kBlocks>
inline void ScanAny(unsigned char* text, std::size_t len, unsigned char opener, unsigned char closer,
                    const TagTableView& table, TagsFound& found, uint32_t& extra_jump_back, bool blank_nuls) {
  const bool blank = closer == ' ';
  if (blank_nuls && (!kBlocks || table.Count() > 0 || opener == ' ')) {
    BlankNuls(text, len);
    blank_nuls = false;
  }
  if (table.Count() > 0) {
    if (blank) ScanBody<Mask, true, true, kBlocks, false>(text, len, opener, closer, table, found, extra_jump_back);
    else ScanBody<Mask, true, false, kBlocks, false>(text, len, opener, closer, table, found, extra_jump_back);
  } else if (blank_nuls) {
    if constexpr (kBlocks) {
      if (blank) ScanBody<Mask, false, true, true, true>(text, len, opener, closer, table, found, extra_jump_back);
      else ScanBody<Mask, false, false, true, true>(text, len, opener, closer, table, found, extra_jump_back);
    }
  } else {
    if (blank) ScanBody<Mask, false, true, kBlocks, false>(text, len, opener, closer, table, found, extra_jump_back);
    else ScanBody<Mask, false, false, kBlocks, false>(text, len, opener, closer, table, found, extra_jump_back);
  }
}

#if defined(__x86_64__)
// flatten: the body and its mask are compiled for AVX2 here.
__attribute__((target("avx2,bmi,bmi2"), flatten)) void ScanAvx2(unsigned char* text, std::size_t len, unsigned char opener,
                                                       unsigned char closer, const TagTableView& table,
                                                       TagsFound& found, uint32_t& extra_jump_back, bool blank_nuls) {
  ScanAny<Avx2Mask, true>(text, len, opener, closer, table, found, extra_jump_back, blank_nuls);
}

__attribute__((target("avx512f,avx512bw,bmi,bmi2"), flatten)) void ScanAvx512(unsigned char* text, std::size_t len,
                                                                     unsigned char opener, unsigned char closer,
                                                                     const TagTableView& table, TagsFound& found,
                                                                     uint32_t& extra_jump_back, bool blank_nuls) {
  ScanAny<Avx512Mask, true>(text, len, opener, closer, table, found, extra_jump_back, blank_nuls);
}

// The vector scans use BMI1 and BMI2 too.
bool HasBmi() { return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2"); }
bool HasAvx2() { return __builtin_cpu_supports("avx2") && HasBmi(); }
bool HasAvx512() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && HasBmi(); }
#endif

}  // namespace

void ScanTags(unsigned char* text, std::size_t len, unsigned char opener, unsigned char closer,
              const TagTableView& table, TagsFound& found, uint32_t& extra_jump_back, bool blank_nuls) {
  if (len == 0) return;
#if defined(__x86_64__)
  static const bool avx512 = HasAvx512();
  static const bool avx2 = HasAvx2();
  if (avx512) return ScanAvx512(text, len, opener, closer, table, found, extra_jump_back, blank_nuls);
  if (avx2) return ScanAvx2(text, len, opener, closer, table, found, extra_jump_back, blank_nuls);
#endif
  ScanAny<PlainMask, true>(text, len, opener, closer, table, found, extra_jump_back, blank_nuls);
}

void ScanTagsWith(ScanKind kind, unsigned char* text, std::size_t len, unsigned char opener, unsigned char closer,
                  const TagTableView& table, TagsFound& found, uint32_t& extra_jump_back, bool blank_nuls) {
  if (len == 0) return;
  switch (kind) {
    case ScanKind::Best: return ScanTags(text, len, opener, closer, table, found, extra_jump_back, blank_nuls);
    case ScanKind::Avx2:
#if defined(__x86_64__)
      if (HasAvx2())
        return ScanAvx2(text, len, opener, closer, table, found, extra_jump_back, blank_nuls);
#endif
      [[fallthrough]];
    case ScanKind::Portable:
      return ScanAny<PlainMask, true>(text, len, opener, closer, table, found, extra_jump_back, blank_nuls);
    case ScanKind::EventByEvent:
      return ScanAny<PlainMask, false>(text, len, opener, closer, table, found, extra_jump_back, blank_nuls);
  }
}

}  // namespace quill::lexpool
