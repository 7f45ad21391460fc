// The tag scanner: blanks the tags of one pattern (opener, closer) in a
// processed buffer-ful and records the wanted ones, those that match an
// entry of the tag table, in the tags-found table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <vector>

#include "lexpool/include/lexpool.h"

namespace quill::lexpool {

inline constexpr unsigned char kWildOne = 23;    // "?": any one character
inline constexpr unsigned char kWildDigit = 24;  // "#": one digit 0..9
inline constexpr unsigned char kWildRun = 25;    // "*": one or more characters
inline constexpr uint32_t kTagLimit = 1000;      // closer search and wildcard runs

// One entry of the tag table: its text (stored form, not necessarily
// NUL-terminated) and length. Same shape as the store's tag table entries.
struct TagPatternView {
  const unsigned char* Text;
  uint16_t Length;
};

// The tag table in ascending unsigned byte order of the texts, with an index
// by first byte built once (the scan then tries only entries that can match,
// in table order, with the same result as trying them all).
class TagTableView {
 public:
  TagTableView() {
    std::fill(std::begin(slot_), std::end(slot_), kNoSlot);
    std::fill(std::begin(pair_slot_), std::end(pair_slot_), kNoPairSlot);
  }
  // entries must stay valid while the view is used; at most 65535 of them.
  void Assign(const TagPatternView* entries, std::size_t count);
  std::size_t Count() const { return count_; }
  const TagPatternView& operator[](std::size_t i) const { return entries_[i]; }

  // First and last + 1 entry whose first byte is b.
  uint16_t RangeBegin(unsigned char b) const { return begin_[b]; }
  uint16_t RangeEnd(unsigned char b) const { return begin_[b + 1]; }

  // Of the entries whose first byte is b (in ascending order of their
  // second byte, 0 for one-character entries), the first whose second byte
  // is c or more (c 0..256). Only when HasSecondIndex(b).
  bool HasSecondIndex(unsigned char b) const { return slot_[b] != kNoSlot; }
  uint16_t SecondBegin(unsigned char b, unsigned c) const { return second_[slot_[b] * 257u + c]; }

  // Pair slots: known for a few first bytes, those whose entries all have
  // three or more characters and no wildcard among their first three (and
  // only when no entry starts with a wildcard). For such a first byte only
  // the entries that go on with the text's second and third bytes (a pair)
  // can match, and they stand together in the table.

  // The pair slot of first byte b, or -1 when it has none.
  int PairSlot(unsigned char b) const { return pair_slot_[b] == kNoPairSlot ? -1 : pair_slot_[b]; }
  // Whether an entry of the slot goes on with the bytes of pair (second
  // byte high, third byte low).
  bool HasPair(int slot, unsigned pair) const {
    return ((pairs_[static_cast<unsigned>(slot) * 1024u + pair / 64] >> (pair % 64)) & 1) != 0;
  }
  // The entries [from, to) of the slot that go on with pair (when HasPair).
  void PairRange(int slot, unsigned pair, std::size_t& from, std::size_t& to) const {
    const uint32_t key = (static_cast<uint32_t>(slot) << 16 | pair) + 1;
    for (uint32_t h = PairHash(key, range_mask_);; h = (h + 1) & range_mask_) {
      const PairEntries& r = ranges_[h];
      if (r.Key == key || r.Key == 0) {
        from = r.From;
        to = r.To;
        return;
      }
    }
  }

  // The entries of one (slot, pair), by open addressing over the key
  // (slot << 16 | pair) + 1; Key 0 is a free place. Simple when they are
  // one entry of at most 8 characters without a wildcard: it matches the
  // text at p (with p + 8 <= len) when the 8 bytes there, masked, equal
  // Value.
  struct PairEntries {
    uint32_t Key;
    uint16_t From, To;
    uint64_t Value, Mask;
    bool Simple;
  };
  static uint32_t PairHash(uint32_t key, uint32_t mask) { return (key * 0x9E3779B1u >> 12) & mask; }
  // A slot's pairs indexed directly (by the two bytes after the opener as
  // they stand in memory, text[p + 1] low): 0 for a pair no entry goes on
  // with, else the offset of its answer in Answers in 8-byte units (4
  // times its place). An answer matches the 8 bytes at p when they, masked,
  // equal Value, and gives From then, -1 otherwise; Sure is false where the
  // pair's entries need the full comparison. Answers[0] matches every text
  // and gives -1.
  struct alignas(32) Answer {
    uint64_t Value, Mask;
    int32_t From;
    uint32_t Sure;
  };
  struct Quick {
    const uint16_t* Direct;  // the slot's 65536 pairs
    const Answer* Answers;
    const Answer& At(uint16_t offset) const {
      return *reinterpret_cast<const Answer*>(reinterpret_cast<const uint64_t*>(Answers) + offset);
    }
  };
  static constexpr std::size_t kMaxAnswers = 65536 / (sizeof(Answer) / 8);
  // Direct is null where the slots have no direct index.
  Quick QuickFor(int slot) const {
    if (direct_.empty()) return {nullptr, nullptr};
    return {&direct_[static_cast<std::size_t>(slot) << 16], answers_.data()};
  }

 private:
  static constexpr uint16_t kNoSlot = 0xFFFF;
  static constexpr uint8_t kNoPairSlot = 0xFF;
  static constexpr int kMaxPairSlots = 4;
  uint8_t pair_slot_[256];
  std::vector<uint64_t> pairs_;  // 65536 bits per slot
  std::vector<uint16_t> direct_;  // 65536 per slot
  std::vector<Answer> answers_;
  std::vector<PairEntries> ranges_;
  uint32_t range_mask_ = 0;
  void BuildPairs();
  const TagPatternView* entries_ = nullptr;
  std::size_t count_ = 0;
  uint16_t begin_[257] = {};
  uint16_t slot_[256];
  std::vector<uint16_t> second_;
};

// The tags-found table of one buffer-ful.
struct TagsFound {
  TTagBufferInfo Entries[LEXPOOL_TAGS_FOUND_ENTRIES];
  uint16_t Count;

  void Clear();
  // The same for a table that only ScanTags wrote since it was clear.
  void ClearUsed();
};

// One scan over text[0, len) (text[len] need not be readable). closer ' '
// stands for any character of code 32 or below. extra_jump_back is read and
// updated as the scan's counter. blank_nuls: every NUL of the text is read
// as a blank and becomes one (as if it had been turned into a blank first).
void ScanTags(unsigned char* text, std::size_t len, unsigned char opener, unsigned char closer,
              const TagTableView& table, TagsFound& found, uint32_t& extra_jump_back, bool blank_nuls = false);

// The same scan done one way: Best is ScanTags (the widest vectors the CPU
// has), Avx2 with 256-bit vectors (Portable where the CPU has none),
// Portable without CPU-specific code, EventByEvent without the blocks done
// at once. All give the same result (tests compare them).
enum class ScanKind { Best, Avx2, Portable, EventByEvent };
void ScanTagsWith(ScanKind kind, unsigned char* text, std::size_t len, unsigned char opener, unsigned char closer,
                  const TagTableView& table, TagsFound& found, uint32_t& extra_jump_back, bool blank_nuls = false);

// The index of the first table entry that matches the text at index p
// (text[p] is the opener), or -1.
int MatchTagTable(const unsigned char* text, std::size_t len, std::size_t p, const TagTableView& table);

}  // namespace quill::lexpool
