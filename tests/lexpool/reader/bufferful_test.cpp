// The buffer-ful function and the tag scanner without files: the cases of
// one buffer-ful, and whole in-memory files read buffer-ful by buffer-ful.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>
#include <string>

#include "lexpool/reader/FindText.h"
#include "lexpool/reader/ReadLoop.h"

namespace quill::lexpool {
namespace {

using test::ReadThrough;

// A tag table view over entries of its own.
struct TestTable {
  explicit TestTable(std::vector<std::string> tags) : entries(std::move(tags)) {
    for (const std::string& t : entries)
      views.push_back({reinterpret_cast<const unsigned char*>(t.data()), static_cast<uint16_t>(t.size())});
    view.Assign(views.data(), views.size());
  }
  TestTable(const TestTable&) = delete;
  TestTable& operator=(const TestTable&) = delete;

  std::vector<std::string> entries;
  std::vector<TagPatternView> views;
  TagTableView view;
};

// Every scan by blocks blanks, carries and records what the scan event by
// event does, scanning the text `scans` times from the carried count extra.
void ExpectBlockScansAgree(const std::string& text, char closer, const TagTableView& view, uint32_t extra, int scans,
                           int round) {
  std::string want = text;
  uint32_t want_extra = extra;
  TagsFound want_found;
  want_found.Clear();
  for (int s = 0; s < scans; ++s)
    ScanTagsWith(ScanKind::EventByEvent, reinterpret_cast<unsigned char*>(want.data()), want.size(), '<', closer, view,
                 want_found, want_extra);
  for (ScanKind kind : {ScanKind::Best, ScanKind::Avx2, ScanKind::Portable}) {
    std::string got = text;
    uint32_t got_extra = extra;
    TagsFound found;
    found.Clear();
    for (int s = 0; s < scans; ++s)
      ScanTagsWith(kind, reinterpret_cast<unsigned char*>(got.data()), got.size(), '<', closer, view, found, got_extra);
    ASSERT_EQ(got, want) << round;
    ASSERT_EQ(got_extra, want_extra) << round;
    ASSERT_EQ(found.Count, want_found.Count) << round;
    ASSERT_EQ(std::memcmp(found.Entries, want_found.Entries, sizeof found.Entries), 0) << round;
  }
}

// One buffer-ful (the whole text, at the end of the file unless not_end).
struct One {
  std::string text;
  BufferfulResult r;
  TagsFound tags;
};
One Process(const std::string& in, const ReaderSettings& s, bool at_end = true, bool at_start = true) {
  static unsigned char buf[kReadBufferSize];
  std::memset(buf, 0, sizeof buf);
  std::memcpy(buf, in.data(), in.size());
  ReaderCarry carry;
  carry.AtStartOfFile = at_start;
  One o;
  o.tags.Clear();
  o.r = ProcessBufferful(buf, in.size(), at_end, s, carry, o.tags);
  o.text.assign(reinterpret_cast<char*>(buf), o.r.UsableLength);
  return o;
}

ReaderSettings Plain() {
  ReaderSettings s;
  s.Prepare();
  return s;
}
ReaderSettings Tags(const std::string& patterns, std::vector<std::string> table = {}) {
  ReaderSettings s;
  s.IgnoreTags = true;
  s.TagsToIgnore = patterns;
  s.TagTexts = std::move(table);
  s.Prepare();
  return s;
}
ReaderSettings Cut(const std::string& start, const std::string& end) {
  ReaderSettings s;
  s.Cutting = true;
  s.CutStart[0] = start;
  s.CutEnd[0] = end;
  s.Prepare();
  return s;
}
ReaderSettings Within(const std::string& s1, const std::string& e1, const std::string& s2 = "",
                      const std::string& e2 = "") {
  ReaderSettings s;
  s.SelectWithin = true;
  s.WithinStart[0] = s1;
  s.WithinEnd[0] = e1;
  s.WithinStart[1] = s2;
  s.WithinEnd[1] = e2;
  s.Prepare();
  return s;
}
std::string B(std::size_t n) { return std::string(n, ' '); }

TEST(Bufferful, OneBufferfulCases) {
  struct Case {
    const char* name;
    ReaderSettings s;
    std::string in, out;
  } cases[] = {
      {"tags <*> with an empty table", Tags("<*>"), "a <b>x</b> d", "a" + B(4) + "x" + B(5) + "d"},
      {"two patterns", Tags("<*>,[*]"), "x<p>y[note]z", "x" + B(3) + "y" + B(6) + "z"},
      {"closer a blank", Tags("<*"), "a <b c", "a" + B(4) + "c"},
      {"entity to the blank after it", Tags("&*"), "AT&amp;T Inc.", "AT" + B(7) + "Inc."},
      {"same opener and closer", Tags("|*|"), "a |b| c", "a |b| c"},
      {"a one-character rest is no pattern", Tags("x"), "x y x", "x y x"},
      {"select within one pair", Within("<body>", "</body>"), "<html><body>hi</body>tail",
       B(6) + "<body>hi</body>" + B(4)},
      {"select within two pairs", Within("<body>", "</body>", "<t>", "</t>"),
       "x<t>a</t>y<body>b</body>z<t>c</t>w", " <t>a</t> <body>b</body> <t>c</t> "},
      {"a start that reads as its end closes itself", Within("##", "##"), "a##b##c", " ## ## "},
      {"cut from the start of the file", Cut(kStartOfFile, "</header>"), "<header>h</header>text", B(18) + "text"},
      {"cut sections", Cut("[", "]"), "a[b]c[d]e", "a   c   e"},
  };
  for (Case& c : cases) EXPECT_EQ(Process(c.in, c.s).text, c.out) << c.name;
}

TEST(Bufferful, StartOfFileCutOnlyAtTheStartAndOnlyWhenItEnds) {
  ReaderSettings s = Cut(kStartOfFile, "</header>");
  EXPECT_EQ(Process("<header>h</header>text", s, true, false).text, "<header>h</header>text");
  EXPECT_EQ(Process("<header>no end", s).text, "<header>no end");
}

TEST(Bufferful, LineStarts) {
  ReaderSettings s;
  s.LineStartBlanks = 2;
  s.Prepare();
  EXPECT_EQ(Process("abx\r\nd\r\nef", s).text, "  x\r\nd\r\n  ");
  EXPECT_EQ(Process("ab\ncd\rxy", s).text, "  \ncd\r  ");  // an LF alone ends no line
}

TEST(Bufferful, TagTranslation) {
  ReaderSettings s;
  s.Translate = true;
  s.Translations = {{"&lt;", "<"}, {"&amp;", "&"}, {"&x", "LONGER"}};
  s.Prepare();
  EXPECT_EQ(Process("a &amp; b", s).text, "a &     b");
  EXPECT_EQ(Process("&lt;&amp;", s).text, "<   &    ");
  EXPECT_EQ(Process("a&xy", s).text, "aLON");  // never written past the text
  EXPECT_EQ(Process("&& &", s).text, "&& &");
}

TEST(Bufferful, SelectBetween) {
  auto passes = [](std::initializer_list<std::pair<int, const char*>> strings, const std::string& text) {
    ReaderSettings s;
    s.SelectBetween = true;
    for (auto [i, t] : strings) s.Between[i - 1] = t;
    s.Prepare();
    return PassesSelectBetween(s, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  };
  EXPECT_TRUE(passes({{1, "cat"}, {4, "dog"}}, "a cat and a dog"));
  EXPECT_FALSE(passes({{1, "cat"}, {4, "dog"}}, "a cat"));
  EXPECT_FALSE(passes({{1, "cat"}, {4, "dog"}}, "a dog"));
  EXPECT_FALSE(passes({{1, "cat"}, {4, "dog"}, {10, "mouse"}}, "a cat, a dog, a mouse"));
  EXPECT_FALSE(passes({{7, "cat"}}, "a cat"));
  EXPECT_FALSE(passes({{1, "cat"}, {7, "dog"}}, "a cat and a dog"));
  EXPECT_TRUE(passes({{2, "cow"}, {3, "cat"}}, "a cat"));
  EXPECT_TRUE(passes({}, "anything"));
}

TEST(TagScanner, TableMatching) {
  ReaderSettings s = Tags("<*>", {"<p>"});
  One o = Process("<p>x<q>y", s);
  EXPECT_EQ(o.text, "<p>x   y");
  ASSERT_EQ(o.tags.Count, 1);
  EXPECT_EQ(o.tags.Entries[1].TagIndex, 0);
  EXPECT_EQ(o.tags.Entries[1].TagPosition, 1);
  EXPECT_EQ(o.tags.Entries[2].TagPosition, LEXPOOL_TAG_END_MARK);

  const std::string digit = std::string("<h") + char(kWildDigit) + ">";
  const std::string run = std::string("<h") + char(kWildRun) + ">";
  struct Case {
    std::string entry, text;
    bool wanted;
  } cases[] = {
      {digit, "<h1>", true},   {digit, "<hx>", false}, {run, "<h1>", true},
      {run, "<h12>", true},    {run, "<h>x>", true},   {run, "<h>", false},
      {std::string("<") + char(kWildOne) + ">", "<b>", true},
      {std::string("<h") + char(kWildRun), "<h1 x", true},  // a final star: one or more characters
  };
  for (const Case& c : cases) {
    ReaderSettings t = Tags("<*>", {c.entry});
    EXPECT_EQ(Process(c.text, t).tags.Count, c.wanted ? 1 : 0) << c.text;
  }
}

TEST(TagScanner, FirstMatchingEntryInTableOrder) {
  // A long entry earlier in the table does not hide a short one that fits.
  ReaderSettings s = Tags("<*>", {"<a-very-long-tag>", "<b>", "<b" + std::string(1, char(kWildRun))});
  One o = Process("xx<b>", s);
  ASSERT_EQ(o.tags.Count, 1);
  EXPECT_EQ(o.tags.Entries[1].TagIndex, 1);
  EXPECT_EQ(o.text, "xx<b>");
  // Wildcard entries sort first and still match any opener.
  ReaderSettings w = Tags("[*]", {std::string(1, char(kWildOne)) + "x]", "[y]"});
  One p = Process("[x] [y]", w);
  ASSERT_EQ(p.tags.Count, 2);
  EXPECT_EQ(p.tags.Entries[1].TagIndex, 0);
  EXPECT_EQ(p.tags.Entries[2].TagIndex, 1);
}

TEST(TagScanner, OpenTagAtTheEndIsReadAgain) {
  ReaderSettings s = Tags("<*>");
  One o = Process("text <b> more <tabl", s, false);
  EXPECT_EQ(o.text, "text     more <tabl");
  EXPECT_EQ(o.r.ExtraJumpBack, 5);
}

TEST(TagScanner, StrayOpenerStopsBlanking) {
  ReaderSettings s = Tags("<*>,[*]");
  std::string in = "<" + std::string(1000, 'a') + "<b> [c]";
  EXPECT_EQ(Process(in, s).text, in);
  std::string shorter = "<" + std::string(990, 'a') + "<b> [c]";
  EXPECT_EQ(Process(shorter, s).text, "<" + std::string(990, 'a') + B(7));
}

TEST(TagScanner, ManyWantedTags) {
  std::string in;
  for (int i = 0; i < 2100; ++i) in += "<p>";
  One o = Process(in, Tags("<*>", {"<p>"}));
  EXPECT_EQ(o.tags.Count, 2100);
  EXPECT_EQ(o.tags.Entries[2011].TagPosition, 2010 * 3 + 1);
  EXPECT_EQ(o.tags.Entries[2012].TagPosition, LEXPOOL_TAG_END_MARK);
  EXPECT_EQ(o.tags.Entries[0].TagPosition, 0);
}

// The scan character by character, as the design gives it (no tag table).
void ReferenceScan(unsigned char* text, std::size_t len, unsigned char opener, unsigned char closer, uint32_t& extra) {
  uint32_t counter = extra;
  std::size_t cursor = 0;
  while (cursor < len) {
    std::size_t p = cursor;
    while (p < len && text[p] != opener) ++p;
    if (p == len) break;
    cursor = p + 1;
    ++counter;
    std::size_t closed = len;
    for (std::size_t i = cursor, n = 0; i < len && n < 1000 && counter < 1000; ++i, ++n) {
      if (text[i] == opener) break;
      if (closer == ' ' ? text[i] <= 32 : text[i] == closer) {
        closed = i;
        break;
      }
      ++counter;
    }
    if (closed == len) continue;
    counter = 0;
    for (std::size_t i = p; i <= closed; ++i) text[i] = ' ';
    cursor = closed + 1;
  }
  extra = std::max(counter, extra);
}

TEST(TagScanner, SameAsTheScanCharacterByCharacter) {
  std::mt19937 rng(7);
  const char alphabet[] = "<<>>ab \r|";
  TagTableView no_table;
  for (int round = 0; round < 3000; ++round) {
    std::size_t len = rng() % (round % 10 == 0 ? 5000 : 300);
    std::string text;
    for (std::size_t i = 0; i < len; ++i) text.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
    if (round % 7 == 0 && len > 0) text.replace(0, std::min<std::size_t>(len, 1200), std::min<std::size_t>(len, 1200), 'a');
    for (auto [o, c] : {std::pair{'<', '>'}, std::pair{'<', ' '}, std::pair{'|', '|'}}) {
      std::string a = text, b = text;
      uint32_t ea = rng() % 3 == 0 ? rng() % 1200 : 0, eb = ea;
      TagsFound found;
      found.Clear();
      ScanTags(reinterpret_cast<unsigned char*>(a.data()), a.size(), o, c, no_table, found, ea);
      ReferenceScan(reinterpret_cast<unsigned char*>(b.data()), b.size(), o, c, eb);
      ASSERT_EQ(a, b) << round;
      ASSERT_EQ(ea, eb) << round;
    }
  }
}

// HTML-like text: mostly closed tags of every length (some across 64-byte
// blocks, some past the reach), now and then a stray opener or closer.
std::string TaggedText(std::mt19937& rng, std::size_t len, char opener, char closer) {
  std::string t;
  while (t.size() < len) {
    switch (rng() % 12) {
      case 0: t.push_back(opener); break;
      case 1: t.push_back(closer); break;
      case 2: t += std::string(1 + rng() % 1100, 'w'); break;
      case 3: t.push_back(opener); t += std::string(rng() % 1200, 'a'); t.push_back(closer); break;
      default: {
        t.push_back(opener);
        for (std::size_t n = rng() % 90; n > 0; --n) t.push_back("ab1 x\r"[rng() % 6]);
        t.push_back(closer);
        for (std::size_t n = rng() % 40; n > 0; --n) t.push_back("tex "[rng() % 4]);
      }
    }
  }
  t.resize(len);
  return t;
}

// The blocks done at once, with and without CPU-specific code, against the
// scan event by event and the scan character by character.
TEST(TagScanner, BlocksAtOnceSameAsEventByEvent) {
  std::mt19937 rng(23);
  TagTableView no_table;
  for (int round = 0; round < 1500; ++round) {
    const std::size_t len = rng() % (round % 5 == 0 ? 31743 : 2000);
    for (auto [o, c] : {std::pair{'<', '>'}, std::pair{'<', ' '}, std::pair{'[', ']'}}) {
      std::string text = TaggedText(rng, len, o, c);
      // Now and then NULs, which the scan reads and leaves as blanks.
      const bool nuls = round % 3 == 0;
      if (nuls)
        for (std::size_t n = rng() % 40; n > 0 && len > 0; --n) text[rng() % len] = '\0';
      const uint32_t extra = rng() % 4 == 0 ? rng() % 1200 : 0;
      std::string want = text;
      if (nuls) std::replace(want.begin(), want.end(), '\0', ' ');
      uint32_t want_extra = extra;
      ReferenceScan(reinterpret_cast<unsigned char*>(want.data()), want.size(), o, c, want_extra);
      for (ScanKind kind : {ScanKind::Best, ScanKind::Avx2, ScanKind::Portable, ScanKind::EventByEvent}) {
        std::string got = text;
        uint32_t got_extra = extra;
        TagsFound found;
        found.Clear();
        ScanTagsWith(kind, reinterpret_cast<unsigned char*>(got.data()), got.size(), o, c, no_table, found, got_extra,
                     nuls);
        ASSERT_EQ(got, want) << round << " kind " << static_cast<int>(kind);
        ASSERT_EQ(got_extra, want_extra) << round << " kind " << static_cast<int>(kind);
        ASSERT_EQ(found.Count, 0);
      }
    }
  }
}

TEST(TagScanner, BlocksAtOnceWithATagTableSameAsEventByEvent) {
  std::mt19937 rng(29);
  for (int round = 0; round < 600; ++round) {
    std::set<std::string> entries;
    const char pieces[] = {'a', 'b', '1', 'x', ' ', 23, 24, 25};
    for (int n = 1 + rng() % 40; n > 0; --n) {
      std::string e = rng() % 8 ? "<" : "";
      for (std::size_t k = 1 + rng() % 4; k > 0; --k) e.push_back(pieces[rng() % sizeof pieces]);
      if (rng() % 2) e.push_back('>');
      entries.insert(e);
    }
    const TestTable tags({entries.begin(), entries.end()});
    const TagTableView& view = tags.view;
    const char closer = rng() % 3 ? '>' : ' ';
    const std::string text = TaggedText(rng, rng() % (round % 5 == 0 ? 31743 : 3000), '<', closer);
    ASSERT_NO_FATAL_FAILURE(ExpectBlockScansAgree(text, closer, view, 0, 1, round));
  }
}

// The search for select strings and markers, against trying every place.
// Tables whose openers are all refused or told apart by the first three
// bytes of a tag (the quick look-up), now and then with longer entries,
// wildcards further on and pairs shared by several entries: the blocks at
// once record and blank what the scan event by event does.
TEST(TagScanner, QuickTableLookUpSameAsEventByEvent) {
  std::mt19937 rng(37);
  const char tail[] = {'a', 'b', '1', '>', ' ', 'p', 23, 24, 25};
  for (int round = 0; round < 800; ++round) {
    std::set<std::string> entries;
    for (int n = 1 + rng() % (round % 4 == 0 ? 300 : 12); n > 0; --n) {
      std::string e = "<";
      e.push_back("abp/h1"[rng() % 6]);
      e.push_back("ab1>2"[rng() % 5]);
      for (std::size_t k = rng() % (rng() % 3 ? 4 : 12); k > 0; --k)
        e.push_back(tail[rng() % (rng() % 4 ? 6 : sizeof tail)]);
      entries.insert(e);
    }
    const TestTable tags({entries.begin(), entries.end()});
    const std::vector<std::string>& table = tags.entries;
    const TagTableView& view = tags.view;
    const char closer = rng() % 3 ? '>' : ' ';
    std::string text;
    const std::size_t len = rng() % (round % 5 == 0 ? 31743 : 3000);
    while (text.size() < len) {
      switch (rng() % 4) {
        case 0: text += table[rng() % table.size()]; break;
        case 1: text += TaggedText(rng, rng() % 200, '<', closer); break;
        default: text += std::string(1 + rng() % 30, "tex "[rng() % 4]);
      }
    }
    text.resize(len);
    for (char& c : text)
      if (c >= 23 && c <= 25) c = 'a';
    const uint32_t extra = rng() % 4 == 0 ? rng() % 1200 : 0;
    // Odd rounds scan twice, the second time with tags found already.
    ASSERT_NO_FATAL_FAILURE(ExpectBlockScansAgree(text, closer, view, extra, 1 + round % 2, round));
  }
}

TEST(TagScanner, TableScanWithoutWantedTagsKeepsTheTagsFoundBefore) {
  const TestTable tags({"<b>", "<h2>", "<p>"});
  const TagTableView& view = tags.view;
  std::string text;
  while (text.size() < 5000) text += "<i>word</i> text <br> ";
  std::string want;
  for (std::size_t at = 0; at < text.size(); at += 22) want += "   word     text      ";
  want.resize(text.size());
  for (ScanKind kind : {ScanKind::EventByEvent, ScanKind::Best, ScanKind::Avx2, ScanKind::Portable}) {
    std::string got = text;
    TagsFound found;
    found.Clear();
    found.Count = 3;
    for (uint16_t k = 1; k <= 3; ++k) found.Entries[k] = {static_cast<uint16_t>(k - 1), static_cast<uint16_t>(10 * k)};
    found.Entries[4].TagPosition = LEXPOOL_TAG_END_MARK;
    TagsFound before = found;
    uint32_t extra = 0;
    ScanTagsWith(kind, reinterpret_cast<unsigned char*>(got.data()), got.size(), '<', '>', view, found, extra);
    EXPECT_EQ(found.Count, 3);
    EXPECT_EQ(std::memcmp(found.Entries, before.Entries, sizeof found.Entries), 0);
    EXPECT_EQ(got, want);
  }
}

TEST(FindText, SameAsTryingEveryPlace) {
  std::mt19937 rng(31);
  const char alphabet[] = "<</>bodyab";
  for (int round = 0; round < 20000; ++round) {
    std::string hay, needle;
    for (std::size_t n = rng() % (round % 50 == 0 ? 3000 : 200); n > 0; --n) hay.push_back(alphabet[rng() % 10]);
    for (std::size_t n = rng() % 9; n > 0; --n) needle.push_back(alphabet[rng() % 10]);
    if (round % 3 == 0 && hay.size() > 10) needle = hay.substr(rng() % (hay.size() - 5), 1 + rng() % 12);
    if (round % 100 == 1) {
      // A buffer-ful of markup with the needle planted near a block's end.
      hay.clear();
      while (hay.size() < 31743) hay += "<p>a <b>body</b> of text</p>\r\n";
      hay.resize(31743);
      needle = round % 200 == 1 ? "</body>" : "<title>";
      hay.replace(rng() % (hay.size() - needle.size()), needle.size(), needle);
    }
    std::size_t want = needle.empty() ? std::string::npos : hay.find(needle);
    // hay is given without anything after it, so a read past its end shows.
    std::vector<unsigned char> h(hay.begin(), hay.end());
    const auto* u = reinterpret_cast<const unsigned char*>(needle.data());
    for (auto* find : {&FindBytes, &FindBytesPortable}) {
      const unsigned char* got = find(h.data(), h.size(), u, needle.size());
      ASSERT_EQ(got == nullptr ? std::string::npos : static_cast<std::size_t>(got - h.data()), want)
          << round << " " << hay << " / " << needle;
    }
  }
}

// Every entry in table order, as the design gives it (an entry longer than
// the rest of the text is passed over rather than ending the search).
int ReferenceMatch(const std::string& text, std::size_t p, const std::vector<std::string>& table) {
  const std::size_t len = text.size(), R = len - p - 1;
  for (std::size_t idx = 0; idx < table.size(); ++idx) {
    const std::string& e = table[idx];
    if (e.size() > len - p) continue;
    std::size_t ti = p, ei = 0;
    bool ok = true, stop = false;
    for (; ei < e.size() && ok; ++ei) {
      if (ti >= len) { ok = false; break; }
      unsigned char ec = e[ei], tc = text[ti];
      if (ec == kWildRun) {
        if (ei + 1 == e.size()) break;
        std::size_t q = ti + 1, end = std::min(len, ti + 1 + std::min<std::size_t>(1000, R));
        while (q < end && static_cast<unsigned char>(text[q]) != static_cast<unsigned char>(e[ei + 1])) ++q;
        if (q >= end) { ok = false; break; }
        ti = q;
        continue;
      }
      if (ec == tc || ec == kWildOne || (ec == kWildDigit && tc >= '0' && tc <= '9')) { ++ti; continue; }
      ok = false;
      stop = ei == 1 && ec > tc;
    }
    if (ok) return static_cast<int>(idx);
    if (stop) return -1;
  }
  return -1;
}

TEST(TagScanner, TableSearchSameAsTryingEveryEntry) {
  std::mt19937 rng(11);
  const char alphabet[] = {'<', '>', 'a', 'b', '1', '2', 23, 24, 25, '[', '\n'};
  auto word = [&](std::size_t max) {
    std::string w;
    for (std::size_t n = 1 + rng() % max; n > 0; --n) w.push_back(alphabet[rng() % sizeof alphabet]);
    return w;
  };
  for (int round = 0; round < 2000; ++round) {
    std::set<std::string> entries;
    for (int n = rng() % 30; n > 0; --n) entries.insert((rng() % 3 ? "<" : "") + word(5));
    const TestTable tags({entries.begin(), entries.end()});
    const std::vector<std::string>& table = tags.entries;
    const TagTableView& view = tags.view;
    std::string text = word(40);
    for (std::size_t p = 0; p < text.size(); ++p)
      ASSERT_EQ(MatchTagTable(reinterpret_cast<const unsigned char*>(text.data()), text.size(), p, view),
                ReferenceMatch(text, p, table))
          << round << " " << p << " " << testing::PrintToString(text) << " " << testing::PrintToString(table);
  }
  // Tables whose entries all start with the opener, half of them with every
  // entry three or more characters long and no wildcard among its first
  // three (where the table refuses a text by its first three bytes): the
  // same entry, or none, is found.
  const char tail[] = {'a', 'b', '1', '>', 23, 24, 25, 'a', 'b', '>'};
  for (int round = 0; round < 3000; ++round) {
    const bool refusable = round % 2 == 0;
    std::set<std::string> entries;
    const std::string stem = rng() % 2 ? "<" : "<abab1ab";
    for (int n = 1 + rng() % 40; n > 0; --n) {
      std::string e = rng() % 4 ? stem : "<b";
      while (refusable && e.size() < 3) e.push_back(tail[rng() % 4]);
      for (std::size_t k = rng() % 8; k > 0; --k) e.push_back(tail[rng() % (rng() % 3 ? 4 : sizeof tail)]);
      entries.insert(e);
    }
    const TestTable tags({entries.begin(), entries.end()});
    const std::vector<std::string>& table = tags.entries;
    const TagTableView& view = tags.view;
    std::string text;
    while (text.size() < 60) text += rng() % 2 ? table[rng() % table.size()] : word(4);
    for (char& c : text)
      if (c >= 23 && c <= 25) c = 'a';  // texts hold no wildcard codes of their own
    for (std::size_t p = 0; p < text.size(); ++p)
      ASSERT_EQ(MatchTagTable(reinterpret_cast<const unsigned char*>(text.data()), text.size(), p, view),
                ReferenceMatch(text, p, table))
          << round << " " << p << " " << testing::PrintToString(text) << " " << testing::PrintToString(table);
  }
}

// --- whole files -----------------------------------------------------------

TEST(ReadingFiles, CutSectionEndingInTheNextBufferfulIsReadFromItsStart) {
  ReaderSettings s = Cut("<c>", "</c>");
  std::string file = std::string(5000, 'a') + "<c>" + std::string(6000, 'x') + "</c>" + std::string(100, 'b');
  auto r = ReadThrough(file, s, kSmallBufferful, kSmallBufferful + 2 - 2);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.results[0].UsableLength, 5000);
  EXPECT_EQ(r.results[0].JumpBack, 4998);
  EXPECT_EQ(r.texts[1].substr(0, 0), "");
  EXPECT_EQ(r.delivered, std::string(5000, 'a') + B(6007) + std::string(100, 'b'));
}

TEST(ReadingFiles, SectionsLongerThanABufferfulAreCarried) {
  // A cut section and a wanted section, each longer than a buffer-ful, with
  // small and big buffer-fuls: every byte delivered once, as the settings say.
  std::string body(40000, 'y');
  std::string cut_file = "aaa<c>" + body + "</c>bbb";
  std::string cut_want = "aaa" + B(body.size() + 7) + "bbb";
  std::string within_file = "head<body>" + body + "</body>tail";
  std::string within_want = B(4) + "<body>" + body + "</body>" + B(4);
  for (std::size_t size : {kSmallBufferful, kMaxBufferful, std::size_t{300}}) {
    auto c = ReadThrough(cut_file, Cut("<c>", "</c>"), size, size);
    ASSERT_EQ(c.error, "") << size;
    EXPECT_EQ(c.delivered, cut_want) << size;
    auto w = ReadThrough(within_file, Within("<body>", "</body>"), size, size);
    ASSERT_EQ(w.error, "") << size;
    EXPECT_EQ(w.delivered, within_want) << size;
  }
}

TEST(ReadingFiles, MarkerAcrossTheEndOfASmallBufferful) {
  for (std::size_t at = kSmallBufferful - 6; at <= kSmallBufferful; ++at) {
    std::string file = std::string(at, 'a') + "<c>zz</c>" + std::string(50, 'b');
    auto r = ReadThrough(file, Cut("<c>", "</c>"), kSmallBufferful, kSmallBufferful);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.delivered, std::string(at, 'a') + B(9) + std::string(50, 'b')) << at;
  }
}

TEST(ReadingFiles, FortyThousandOpenersMoveOn) {
  // The scan's count reaches the whole buffer-ful: every buffer-ful still
  // moves on, and the reading ends with every byte delivered once.
  std::string file(40000, '<');
  auto r = ReadThrough(file, Tags("<*>"), kMaxBufferful, kMaxBufferful);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.delivered, file);
  auto small = ReadThrough(file, Tags("<*>,<*"), 50, 50);
  ASSERT_EQ(small.error, "");
  EXPECT_EQ(small.delivered, file);
}

// Declarations after a comment longer than the scan's reach, up to the end
// of a buffer-ful: the count passes 1000 there (1000 for the comment, one
// for each declaration after it), so none of those declarations is blanked
// in this buffer-ful; the jump-back by the whole count reads all of them
// again, and the next buffer-ful blanks them.
TEST(ReadingFiles, DeclarationsPastTheScanLimitAreReadAgainWhole) {
  std::string decls;
  for (int i = 0; i < 58; ++i) decls += "<!ENTITY % e" + std::to_string(10 + i) + " \"\">";  // 18 bytes each
  ASSERT_EQ(decls.size(), 58u * 18);
  const std::string comment = "<!-- " + std::string(1091, 'c') + " -->";
  ASSERT_EQ(comment.size(), 1100u);
  std::string head;
  while (head.size() + 17 <= kSmallBufferful - decls.size() - comment.size()) head += "<!ELEMENT a (b)>\n";
  head += std::string(kSmallBufferful - decls.size() - comment.size() - head.size(), 'h');
  std::string tail;
  for (int i = 0; i < 30; ++i) tail += "<!ATTLIST x y CDATA #IMPLIED>\n";
  const std::string file = head + comment + decls + tail;
  ASSERT_EQ((head + comment + decls).size(), kSmallBufferful);

  auto r = ReadThrough(file, Tags("<*>"), kSmallBufferful, kSmallBufferful);
  ASSERT_EQ(r.error, "");
  ASSERT_GE(r.results.size(), 2u);
  EXPECT_EQ(r.results[0].ExtraJumpBack, 1000u + 58);
  std::string blanked_head = head;
  for (char& c : blanked_head)
    if (c != 'h' && c != '\n') c = ' ';
  std::string blanked_tail = tail;
  for (char& c : blanked_tail)
    if (c != '\n') c = ' ';
  // The comment has no closer within reach and stays; every declaration goes.
  EXPECT_EQ(r.delivered, blanked_head + comment + B(decls.size()) + blanked_tail);
}

TEST(ReadingFiles, LineStartsOnlyWhereLinesStart) {
  ReaderSettings s;
  s.LineStartBlanks = 2;
  s.Prepare();
  std::string file = std::string(15000, 'a') + "\r\n" + std::string(15000, 'b');
  auto r = ReadThrough(file, s, kSmallBufferful, kSmallBufferful);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.delivered, "  " + std::string(14998, 'a') + "\r\n  " + std::string(14998, 'b'));
}

TEST(ReadingFiles, NulBytesAreBlanks) {
  std::string file("ab\0cd", 5);
  auto r = ReadThrough(file, Plain(), kMaxBufferful, kMaxBufferful);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.delivered, "ab cd");
}

TEST(ReadingFiles, TagCutOffInsideAWantedSectionIsNotLost) {
  // The open tag lies in a wanted section that ends before the buffer-ful
  // does: reading again from the tag would start outside the section.
  ReaderSettings s = Within("<body>", "</body>");
  s.IgnoreTags = true;
  s.TagsToIgnore = "{*}";
  s.Prepare();
  std::string file = "<body>x{y</body>" + std::string(200, 'z') + "<body>ok</body>" + std::string(20000, 'q');
  auto r = ReadThrough(file, s, 100, 100);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.delivered, "<body>x{y</body>" + B(200) + "<body>ok</body>" + B(20000));
}

// Whole files of markup read buffer-ful by buffer-ful, the tags scanned at
// once and event by event (with the NULs blanked first): the same texts,
// jump-backs (the scan's count carried from buffer-ful to buffer-ful),
// delivered bytes and tags found.
TEST(ReadingFiles, ScanAtOnceSameAsEventByEventAcrossBufferfuls) {
  std::mt19937 rng(41);
  const std::vector<std::string> tables[] = {
      {},
      {"</p>", "<b>", "<h2>", "<p>"},
      {"<a\x18>", "<b>", "<p\x19>", "<t1>", "<t10>", "<tab"},
  };
  for (int round = 0; round < 120; ++round) {
    const std::vector<std::string>& table = tables[round % 3];
    ReaderSettings s = Tags(round % 2 ? "<*>" : "<*>,&*;", table);
    // The other steps now and then (their markers hold no blank, so the
    // scan blanks the NULs), once with a blank in a marker.
    if (round % 5 == 0) {
      s.SelectWithin = true;
      s.WithinStart[0] = "<body>";
      s.WithinEnd[0] = round % 4 == 0 ? "</body>" : "</bo dy>";
      s.WithinStart[1] = rng() % 2 ? "<b>" : "";
      s.WithinEnd[1] = "</b>";
    }
    if (round % 7 == 0) {
      s.Cutting = true;
      s.CutStart[0] = rng() % 2 ? kStartOfFile : "<x>";
      s.CutEnd[0] = "</p>";
    }
    if (round % 3 == 0) s.LineStartBlanks = 1 + rng() % 4;
    if (round % 4 == 1) {
      s.Translate = true;
      s.Translations = {{"&amp;", "&"}, {"&lt;", "<<<<<<"}};
    }
    s.Prepare();
    std::string file;
    const std::size_t size = 20000 + rng() % 90000;
    while (file.size() < size) {
      switch (rng() % 8) {
        case 0: file += "<body>"; break;
        case 1: file += "</body>"; break;
        case 2: file += table.empty() ? "<x>" : table[rng() % table.size()]; break;
        case 3: file += "&amp; "; break;
        case 4: file.push_back('\0'); break;
        default: file += TaggedText(rng, rng() % 400, '<', '>');
      }
    }
    const std::size_t first = rng() % 2 ? kMaxBufferful : kSmallBufferful;
    const std::size_t next = rng() % 2 ? kMaxBufferful : 1 + rng() % kMaxBufferful;
    auto fast = ReadThrough(file, s, first, next);
    ReaderSettings ref = s;
    ref.Scan = ScanKind::EventByEvent;
    ref.ScanBlanksNuls = false;  // NULs blanked before every step
    auto slow = ReadThrough(file, ref, first, next);
    ASSERT_EQ(fast.error, "") << round;
    ASSERT_EQ(slow.error, "") << round;
    ASSERT_EQ(fast.texts, slow.texts) << round;
    ASSERT_EQ(fast.buffers, slow.buffers) << round;
    ASSERT_EQ(fast.delivered, slow.delivered) << round;
    ASSERT_EQ(fast.results.size(), slow.results.size()) << round;
    for (std::size_t k = 0; k < fast.results.size(); ++k) {
      ASSERT_EQ(fast.results[k].JumpBack, slow.results[k].JumpBack) << round << " " << k;
      ASSERT_EQ(fast.results[k].ExtraJumpBack, slow.results[k].ExtraJumpBack) << round << " " << k;
      ASSERT_EQ(fast.tags[k].size(), slow.tags[k].size()) << round << " " << k;
      ASSERT_EQ(std::memcmp(fast.tags[k].data(), slow.tags[k].data(), fast.tags[k].size() * sizeof(TTagBufferInfo)), 0)
          << round << " " << k;
    }
  }
}

}  // namespace
}  // namespace quill::lexpool
