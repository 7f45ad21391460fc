// Every language of the suite's langinfo.txt but Turkish keys and upper-cases
// exactly as it did before the Turkish letters were added: the tables are
// compared with a record taken from the earlier build. The only intended
// difference is code page 1257's o with stroke, which now folds onto its
// capital.
//
// QUILL_WRITE_KEY_TABLES=<file> writes the record instead of comparing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "SortTestSupport.h"
#include "qdeck/sortorders/Languages.h"

namespace quill::qdeck::test {
namespace {

constexpr uint8_t kTurkish = 39;
constexpr uint16_t kCodePages[] = {0, 8, 437, 737, 771, 850, 852, 860, 863, 865, 866, 1250, 1251, 1252, 1253, 1257};

std::string Hex(const uint8_t* p, std::size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

uint64_t Fnv(uint64_t h, const void* p, std::size_t n) {
  auto* b = static_cast<const uint8_t*>(p);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

struct State {
  uint8_t family = 0;
  uint8_t keys[256] = {};    // the family's table
  uint8_t upcase[256] = {};  // UpCaseText of every byte
  uint64_t rest = 0;         // the other tables, units, pairs and expansions
};

State Capture(uint8_t family) {
  State s;
  s.family = family;
  std::memcpy(s.keys, KeyTables[family], 256);
  for (int c = 1; c < 256; ++c) {
    char t[2] = {static_cast<char>(c), 0};
    UpCaseText(t);
    s.upcase[c] = static_cast<uint8_t>(t[0]);
  }
  uint64_t h = 14695981039346656037ull;
  for (int j = 0; j < 6; ++j)
    if (j != family) h = Fnv(h, KeyTables[j], 256);
  h = Fnv(h, SortUnits, sizeof SortUnits);
  h = Fnv(h, &SortUnitCount, sizeof SortUnitCount);
  h = Fnv(h, PairBases, sizeof PairBases);
  h = Fnv(h, PairVariants, sizeof PairVariants);
  h = Fnv(h, ExpansionKeys, sizeof ExpansionKeys);
  s.rest = h;
  return s;
}

std::string Line(int language, uint16_t cp, const State& s) {
  std::ostringstream o;
  o << language << ' ' << cp << ' ' << int{s.family} << ' ' << Hex(s.keys, 256) << ' ' << Hex(s.upcase, 256) << ' '
    << std::hex << s.rest;
  return o.str();
}

TEST(KeyTablesUnchanged, EveryLanguageButTurkishKeysAsBefore) {
  TempDir dir;
  dir.AddDrive('S', std::filesystem::path(SUITE_LANGINFO).parent_path().string());
  RecordingSink sink;

  std::map<std::string, std::string> before;  // "language cp" -> line
  const char* write = std::getenv("QUILL_WRITE_KEY_TABLES");
  if (!write) {
    std::ifstream in(KEY_TABLES_BEFORE);
    ASSERT_TRUE(in) << KEY_TABLES_BEFORE;
    for (std::string l; std::getline(in, l);) {
      std::istringstream f(l);
      std::string lang, cp;
      f >> lang >> cp;
      before[lang + " " + cp] = l;
    }
  }
  std::ofstream out;
  if (write) out.open(write);

  int compared = 0;
  for (uint8_t language = 1; language < kFirstOtherLanguage; ++language) {
    if (language == kTurkish) continue;
    for (uint16_t cp : kCodePages) {
      if (!CodePageSuitsLanguage(cp, language)) continue;
      StartTables(cp, language);
      LangInfoPath = "S:\\LANGINFO.TXT";
      uint8_t family = 0;
      ASSERT_TRUE(LoadSpecialSort(family)) << LanguageNames[language];
      State now = Capture(lexpool_access::TextCodePageFamily());
      if (write) {
        out << Line(language, cp, now) << '\n';
        continue;
      }
      auto it = before.find(std::to_string(language) + " " + std::to_string(cp));
      ASSERT_NE(it, before.end()) << LanguageNames[language] << " " << cp;
      std::string expected = it->second;
      if (cp == 1257) {
        // o with stroke (B8) now upper-cases to its capital (A8) and, where
        // the capital has a place in the order, takes its key.
        std::istringstream f(expected);
        std::string l, c, fam, keys, up, rest;
        f >> l >> c >> fam >> keys >> up >> rest;
        EXPECT_EQ(now.upcase[0xB8], 0xA8);
        EXPECT_EQ(now.keys[0xB8], now.keys[0xA8]) << LanguageNames[language];
        keys.replace(2 * 0xB8, 2, Hex(&now.keys[0xB8], 1));
        up.replace(2 * 0xB8, 2, "a8");
        expected = l + " " + c + " " + fam + " " + keys + " " + up + " " + rest;
      }
      EXPECT_EQ(Line(language, cp, now), expected) << LanguageNames[language] << " code page " << cp;
      ++compared;
    }
  }
  EXPECT_TRUE(sink.messages.empty());
  if (!write) {
    EXPECT_EQ(compared, static_cast<int>(before.size()));
  }
}

}  // namespace
}  // namespace quill::qdeck::test
