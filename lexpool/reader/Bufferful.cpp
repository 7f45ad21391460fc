#include "lexpool/reader/Bufferful.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "lexpool/reader/FindText.h"

namespace quill::lexpool {

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

void CutAtNul(std::string& s) { s.resize(std::strlen(s.c_str())); }

void BlankNuls(unsigned char* buf, std::size_t n) {
  for (unsigned char* p = buf; (p = static_cast<unsigned char*>(std::memchr(p, 0, buf + n - p))) != nullptr;) *p++ = ' ';
}

// The first occurrence of needle lying wholly inside buf[from, to).
std::size_t Find(const unsigned char* buf, std::size_t from, std::size_t to, const std::string& needle) {
  if (needle.empty() || from >= to || to - from < needle.size()) return npos;
  const unsigned char* p = FindBytes(buf + from, to - from, reinterpret_cast<const unsigned char*>(needle.data()),
                                     needle.size());
  return p == nullptr ? npos : static_cast<std::size_t>(p - buf);
}

void Blank(unsigned char* buf, std::size_t from, std::size_t to) {
  if (to > from) std::memset(buf + from, ' ', to - from);
}

// One buffer-ful in hand.
struct Work {
  unsigned char* buf;
  std::size_t bytes_read;
  std::size_t len;  // the text ends here (its first NUL)
  bool at_end;
  std::size_t jump_back = 0;
  // The last place where the state carried to the next buffer-ful changes:
  // the next buffer-ful never starts before it.
  std::size_t floor = 0;

  void Boundary(std::size_t p) { floor = std::max(floor, p); }
  // A section starts at p > 0 and doesn't end here: the text ends at p and
  // the next buffer-ful starts with it.
  void EndTextAt(std::size_t p) {
    buf[p] = 0;
    len = p;
    jump_back = std::max(jump_back, bytes_read - p);
  }
};

void CutSection(Work& w, const ReaderSettings& s, ReaderCarry& carry, int k) {
  const std::string& start = s.CutStart[k];
  const std::string& end = s.CutEnd[k];
  if (start.empty() || end.empty()) return;
  const bool sof = start == kStartOfFile;
  bool from_start = false;
  std::size_t p;
  if (carry.InCut[k]) {
    std::size_t e = Find(w.buf, 0, w.len, end);
    if (e == npos) {
      Blank(w.buf, 0, w.len);
      return;
    }
    Blank(w.buf, 0, e + end.size());
    carry.InCut[k] = false;
    w.Boundary(e + end.size());
    p = sof ? npos : Find(w.buf, e + end.size(), w.len, start);
  } else {
    if (sof && !carry.AtStartOfFile) return;
    from_start = sof;
    p = from_start ? 0 : Find(w.buf, 0, w.len, start);
  }
  while (p != npos) {
    std::size_t e = Find(w.buf, p, w.len, end);
    if (e == npos) break;
    Blank(w.buf, p, e + end.size());
    w.Boundary(e + end.size());
    if (from_start) return;
    p = Find(w.buf, e + end.size(), w.len, start);
  }
  // A "start of file" section is cut only when it ends in the first buffer-ful.
  if (from_start || p == npos) return;
  if (w.at_end || p == 0) {
    // Longer than a buffer-ful, or running to the end of the file.
    Blank(w.buf, p, w.len);
    w.Boundary(p);
    if (!w.at_end) carry.InCut[k] = true;
  } else {
    w.EndTextAt(p);
  }
}

struct Within {
  const ReaderSettings& s;
  ReaderCarry& carry;
  Work& w;
  bool two;
  const std::string& start2;
  const std::string& end2;

  // Blanks the gap [from, to) between sections of the leading pair; with
  // both pairs in use the sections of pair 2 inside it remain. The final
  // gap runs to the end of the text.
  void BlankGap(std::size_t from, std::size_t to, bool final) {
    if (to <= from) return;
    if (!two) {
      Blank(w.buf, from, to);
      return;
    }
    if (carry.InPair2) {
      std::size_t e2 = Find(w.buf, from, to, end2);
      if (e2 == npos) {
        if (!final) {
          carry.InPair2 = false;  // a section of the leading pair ends it
          w.Boundary(to);
        }
        return;
      }
      from = e2 + end2.size();
      carry.InPair2 = false;
      w.Boundary(from);
    }
    std::size_t s2;
    for (;;) {
      s2 = Find(w.buf, from, to, start2);
      if (s2 == npos) {
        Blank(w.buf, from, to);
        return;
      }
      std::size_t e2 = Find(w.buf, s2 + 1, to, end2);
      if (e2 == npos) break;
      Blank(w.buf, from, s2);
      from = e2 + end2.size();
      w.Boundary(from);
    }
    Blank(w.buf, from, s2);
    w.Boundary(s2);
    if (!final) return;  // the next section of the leading pair ends it
    if (w.at_end || s2 == 0) {
      if (!w.at_end) carry.InPair2 = true;
    } else {
      w.EndTextAt(s2);
    }
  }

  void Run(const std::string& start, const std::string& end) {
    std::size_t pos = 0, f;
    if (carry.InLead) {
      std::size_t e = Find(w.buf, 0, w.len, end);
      if (e == npos) return;  // the whole buffer-ful lies in the section
      pos = e + end.size();
      carry.InLead = false;
      w.Boundary(pos);
      f = Find(w.buf, pos, w.len, start);
    } else {
      f = Find(w.buf, 0, w.len, start);
    }
    std::size_t e = npos;
    for (;;) {
      if (f == npos) {
        BlankGap(pos, w.len, true);
        return;
      }
      BlankGap(pos, f, false);
      w.Boundary(f);
      e = Find(w.buf, f, w.len, end);  // from the start string's own place
      if (e == npos) break;
      pos = e + end.size();
      w.Boundary(pos);
      f = Find(w.buf, pos, w.len, start);
    }
    if (w.at_end || f == 0) {
      if (!w.at_end) carry.InLead = true;
    } else {
      w.EndTextAt(f);
    }
  }
};

void SelectWithin(Work& w, const ReaderSettings& s, ReaderCarry& carry) {
  const bool use1 = !s.WithinStart[0].empty() && !s.WithinEnd[0].empty();
  const bool use2 = !s.WithinStart[1].empty() && !s.WithinEnd[1].empty();
  if (!use1 && !use2) return;
  const int lead = use1 ? 0 : 1;
  const bool two = use1 && use2;
  if (!two) carry.InPair2 = false;
  Within within{s, carry, w, two, s.WithinStart[1], s.WithinEnd[1]};
  within.Run(s.WithinStart[lead], s.WithinEnd[lead]);
}

// Lines end at a CR (after the LF of a CR LF). Records where lines start.
void BlankLineStarts(Work& w, std::size_t n, bool at_line_start, std::bitset<kReadBufferSize + 1>& starts) {
  std::size_t line = at_line_start ? 0 : npos;
  if (at_line_start) starts.set(0);
  std::size_t i = 0;
  for (;;) {
    const void* cr = i < w.len ? std::memchr(w.buf + i, '\r', w.len - i) : nullptr;
    std::size_t end = cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - w.buf) : w.len;
    if (line != npos && end - line >= n) Blank(w.buf, line, line + n);
    if (cr == nullptr) return;
    std::size_t next = end + 1;
    if (next < w.len && w.buf[next] == '\n') ++next;
    starts.set(next);
    line = i = next;
  }
}

void TranslateTags(Work& w, const ReaderSettings& s) {
  std::size_t cursor = 0;
  while (cursor < w.len) {
    const void* hit = std::memchr(w.buf + cursor, s.TranslateLead, w.len - cursor);
    if (hit == nullptr) return;
    const std::size_t at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - w.buf);
    std::size_t step = 1;
    for (const TranslateEntry& e : s.Translations) {
      const std::string& src = e.Source;
      if (src.empty() || src.size() > w.len - at || std::memcmp(w.buf + at, src.data(), src.size()) != 0) continue;
      const std::string& rep = e.Replacement;
      std::memcpy(w.buf + at, rep.data(), std::min(rep.size(), w.len - at));
      if (src.size() > rep.size()) Blank(w.buf, at + rep.size(), at + src.size());
      step = std::max<std::size_t>(rep.size(), 1);
      break;
    }
    cursor = at + step;
  }
}

}  // namespace

void ReaderSettings::Prepare() {
  for (auto& t : Between) CutAtNul(t);
  for (int k = 0; k < 2; ++k) {
    CutAtNul(WithinStart[k]);
    CutAtNul(WithinEnd[k]);
    CutAtNul(CutStart[k]);
    CutAtNul(CutEnd[k]);
  }
  for (auto& e : Translations) {
    CutAtNul(e.Source);
    CutAtNul(e.Replacement);
  }
  CutAtNul(TagsToIgnore);
  for (auto& t : TagTexts) CutAtNul(t);

  TagViews.clear();
  for (const std::string& t : TagTexts)
    TagViews.push_back({reinterpret_cast<const unsigned char*>(t.data()),
                        static_cast<uint16_t>(std::min<std::size_t>(t.size(), 65535))});
  TagTable.Assign(TagViews.data(), TagViews.size());

  // Patterns: split at commas; one is taken while the rest of the text
  // from it on holds at least two characters; empty ones are skipped.
  Patterns.clear();
  const std::string& t = TagsToIgnore;
  for (std::size_t i = 0; i < t.size() && t.size() - i >= 2;) {
    std::size_t j = t.find(',', i);
    if (j == std::string::npos) j = t.size();
    if (j > i) {
      unsigned char last = static_cast<unsigned char>(t[j - 1]);
      Patterns.push_back({static_cast<unsigned char>(t[i]),
                          static_cast<unsigned char>((last == '*' || last == kWildRun) ? ' ' : last)});
    }
    i = j + 1;
  }

  auto blank_free = [](const std::string& t) { return t.find(' ') == std::string::npos; };
  ScanBlanksNuls = IgnoreTags && !Patterns.empty();
  if (Translate && !Translations.empty()) {
    if (TranslateLead == ' ') ScanBlanksNuls = false;
    for (const TranslateEntry& e : Translations)
      if (!blank_free(e.Source)) ScanBlanksNuls = false;
  }
  for (int k = 0; k < 2; ++k) {
    if (SelectWithin && !(blank_free(WithinStart[k]) && blank_free(WithinEnd[k]))) ScanBlanksNuls = false;
    if (Cutting && !((CutStart[k] == kStartOfFile || blank_free(CutStart[k])) && blank_free(CutEnd[k])))
      ScanBlanksNuls = false;
  }

  MarkerSet.clear();
  std::memset(InMarkerSet, 0, sizeof InMarkerSet);
  auto add = [this](const std::string& m) {
    for (char ch : m) {
      unsigned char c = static_cast<unsigned char>(ch);
      if (InMarkerSet[c] || MarkerSet.size() >= kMarkerSetCapacity) continue;
      InMarkerSet[c] = true;
      MarkerSet.push_back(ch);
    }
  };
  if (SelectWithin) {
    add(WithinStart[0]);
    add(WithinEnd[0]);
    add(WithinStart[1]);
    add(WithinEnd[1]);
  }
  if (Cutting) {
    for (int k = 0; k < 2; ++k) {
      if (CutStart[k] != kStartOfFile) add(CutStart[k]);
      add(CutEnd[k]);
    }
  }
}

bool PassesSelectBetween(const ReaderSettings& s, const unsigned char* text, std::size_t len) {
  int groups = 0;
  for (int i = 0; i < 9; ++i)
    if (!s.Between[i].empty()) groups = i / 3 + 1;
  bool hit[4] = {false, false, false, false};
  for (int i = 0; i < 12; ++i) {
    if (Find(text, 0, len, s.Between[i]) == npos) continue;
    const int g = i / 3;
    if (g == 3) return false;
    if (g == 0 || hit[g - 1]) hit[g] = true;
  }
  for (int g = 0; g < groups; ++g)
    if (!hit[g]) return false;
  return true;
}

BufferfulResult ProcessBufferful(unsigned char* buf, std::size_t bytes_read, bool at_end, const ReaderSettings& s,
                                 ReaderCarry& carry, TagsFound& tags) {
  BufferfulResult r;
  bytes_read = std::min(bytes_read, kMaxBufferful);
  buf[bytes_read] = 0;
  if (bytes_read == 0) return r;
  // A NUL of the file would end the text early: it is read as a blank
  // (blanked here, or by the first tag scan and after it).
  if (!s.ScanBlanksNuls) BlankNuls(buf, bytes_read);

  Work w{buf, bytes_read, bytes_read, at_end};
  // Markers at the end: trailing characters of the marker set are held back
  // for the next buffer-ful (never its first character).
  std::size_t keep = bytes_read;
  if (!s.MarkerSet.empty() && !at_end) {
    const std::size_t limit = bytes_read > kMarkerHoldBack ? bytes_read - kMarkerHoldBack : 1;
    while (keep > limit && s.InMarkerSet[buf[keep - 1]]) buf[--keep] = ' ';
  }
  w.jump_back = bytes_read - keep;

  if (s.Cutting) {
    CutSection(w, s, carry, 0);
    CutSection(w, s, carry, 1);
  }
  carry.AtStartOfFile = false;
  if (s.SelectWithin) SelectWithin(w, s, carry);

  static thread_local std::bitset<kReadBufferSize + 1> line_starts;
  if (s.LineStartBlanks > 0) {
    line_starts.reset();
    BlankLineStarts(w, s.LineStartBlanks, carry.AtLineStart, line_starts);
  }
  if (s.Translate && !s.Translations.empty()) TranslateTags(w, s);
  r.UsableLength = static_cast<uint16_t>(w.len);

  uint32_t extra = 0;
  const std::size_t scan_len = std::min(w.len, keep);
  if (s.IgnoreTags) {
    bool nuls = s.ScanBlanksNuls;
    for (const auto& pat : s.Patterns) {
      ScanTagsWith(s.Scan, buf, scan_len, pat.Opener, pat.Closer, s.TagTable, tags, extra, nuls);
      nuls = false;
    }
  }
  if (s.ScanBlanksNuls) {
    // What the scan did not cover; the text still ends where it ended.
    BlankNuls(buf + scan_len, bytes_read - scan_len);
    if (w.len < bytes_read) buf[w.len] = 0;
  }

  if (at_end) return r;  // everything to the end is delivered
  // The text ended early leaves at least its first byte (a section is cut
  // there only after index 0). The tag scanner's count is jumped back as it
  // stands (tags given up once the count passed 1000 are read again), but
  // never to before a change of the carried state, and the buffer-ful
  // always moves on.
  const std::size_t left = bytes_read - w.jump_back;
  std::size_t e = extra;
  const std::size_t lowest = std::max<std::size_t>(w.floor, 1);
  e = left > lowest ? std::min(e, left - lowest) : 0;
  r.JumpBack = static_cast<uint16_t>(w.jump_back);
  r.ExtraJumpBack = static_cast<uint16_t>(e);
  if (s.LineStartBlanks > 0) carry.AtLineStart = line_starts.test(left - e);
  return r;
}

}  // namespace quill::lexpool
