// Sorting 200,000 Czech words (code page 1250, accented letters, CH) by
// their sort keys: upper-casing, keying and sorting with our tables, beside
// ICU's Czech collator sorting the same words as UTF-16 by its sort keys.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage/CodePage.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/LexpoolAccess.h"
#include "qdeck/sortorders/SortMessages.h"
#include "qdeck/sortorders/SortOrders.h"

#ifdef QUILL_WITH_ICU
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#endif

using namespace quill::qdeck;

namespace {

constexpr int kWords = 200000;

// Words of 2 to 12 letters drawn from the Czech alphabet in code page 1250,
// one in five holding "ch", some capitalised.
const std::vector<std::string>& Words() {
  // Built once, on the first call, with a fixed seed, so both benchmarks sort the same words. Each
  // calls this before its timed loop, which keeps the building out of the figures.
  static const std::vector<std::string> words = [] {
    const char* letters[] = {"a", "\xE1", "b", "c", "\xE8", "d", "\xEF", "e", "\xE9", "\xEC", "f", "g", "h",
                             "ch", "i", "\xED", "j", "k", "l", "m", "n", "\xF2", "o", "\xF3", "p", "r",
                             "\xF8", "s", "\x9A", "t", "\x9D", "u", "\xFA", "\xF9", "v", "y", "\xFD", "z", "\x9E"};
    std::mt19937 rng(1250);
    // Both bounds are inclusive, hence the - 1 for the last letter. The length counts draws, not
    // bytes: "ch" is one draw of two bytes, so a word of 12 draws can reach 24 bytes.
    std::uniform_int_distribution<int> len(2, 12), pick(0, sizeof letters / sizeof letters[0] - 1), cap(0, 9);
    std::vector<std::string> out;
    out.reserve(kWords);
    for (int i = 0; i < kWords; ++i) {
      std::string w;
      for (int n = len(rng); n > 0; --n) w += letters[pick(rng)];
      if (cap(rng) == 0) UpCaseText(w.data());
      out.push_back(w);
    }
    return out;
  }();
  return words;
}

void StartCzech() {
  // Messages go to stderr and are answered with OK at once, so loading never waits for a user.
  msg::SetMessageSink([](const msg::Message& m) {
    std::fprintf(stderr, "%s\n", m.Text.c_str());
    return msg::TModalResult::OK;
  });
  lexpool_access::SetTextCodePage(1250);
  lexpool_access::SetTextLanguage(9);
  InitCharTables();
  InitSpecialSort();
  // Falls back to the path as it stands when it has no DOS form.
  LangInfoPath = quill::dosfs::ToDosPath(SUITE_LANGINFO).value_or(SUITE_LANGINFO);
  uint8_t family = 0;
  // Anything but a successful load with exactly one sort unit is reported, yet the benchmark still
  // runs; with that line on stderr the figures are not for the Czech order.
  if (!LoadSpecialSort(family) || SortUnitCount != 1) std::fprintf(stderr, "Czech line not loaded\n");
}

void BM_OurSortKeys(benchmark::State& state) {
  StartCzech();
  const auto& words = Words();
  // The family follows from the text code page, so the table can be picked only after StartCzech
  // has set it.
  const uint8_t* table = KeyTables[lexpool_access::TextCodePageFamily()];
  std::vector<std::string> keys(words.size());
  std::vector<int> order(words.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      // A fresh copy is needed in each round, because the next two calls overwrite the text in
      // place; otherwise the second round would make keys out of keys.
      keys[i] = words[i];
      UpCaseText(keys[i].data());
      TextToSortKeys(keys[i].data(), table, SortUnits);
      // Back to the unsorted order, or every later round would sort a list that is already sorted.
      order[i] = static_cast<int>(i);
    }
    // Only the indexes move, not the strings. std::string compares its bytes as unsigned, so a key
    // byte of 0x80 or more sorts after the ASCII ones.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words.size()));
}
// The minimum time becomes part of the benchmark's name, and RatioReporter looks the result up by
// that full name; a new time here needs the new name there.
BENCHMARK(BM_OurSortKeys)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#ifdef QUILL_WITH_ICU
void BM_IcuCzechCollator(benchmark::State& state) {
  const auto& words = Words();
  std::vector<std::u16string> utf16;
  utf16.reserve(words.size());
  for (const auto& w : words) {
    std::u16string u;
    // The unsigned type keeps bytes from 0x80 up positive: 0xE8 is passed as 232. This conversion
    // is outside the timed loop, so ICU is timed on ready UTF-16.
    for (unsigned char c : w) u += static_cast<char16_t>(quill::codepage::ToUnicode(1250, c));
    utf16.push_back(u);
  }
  UErrorCode err = U_ZERO_ERROR;
  UCollator* coll = ucol_open("cs", &err);
  if (U_FAILURE(err)) {
    state.SkipWithError("ucol_open failed");
    return;
  }
  std::vector<std::string> keys(words.size());
  std::vector<int> order(words.size());
  uint8_t buf[512];
  for (auto _ : state) {
    for (std::size_t i = 0; i < utf16.size(); ++i) {
      int32_t n = ucol_getSortKey(coll, reinterpret_cast<const UChar*>(utf16[i].data()),
                                  static_cast<int32_t>(utf16[i].size()), buf, sizeof buf);
      // The length ICU returns includes the key's closing zero byte, which is left out here: 9
      // gives a key of 8 bytes. A return of 0 gives an empty key.
      keys[i].assign(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n > 0 ? n - 1 : 0));
      order[i] = static_cast<int>(i);
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words.size()));
  ucol_close(coll);
}
BENCHMARK(BM_IcuCzechCollator)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// Prints each run as usual and, at the end, our time beside ICU's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The time comes in the run's own unit. Both benchmarks ask for milliseconds, which the texts
    // in Finalize rely on.
    for (const auto& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ours = times_.find("BM_OurSortKeys/min_time:2.000");
    auto icu = times_.find("BM_IcuCzechCollator/min_time:2.000");
    // A filter can leave our benchmark out, and then there is nothing to compare.
    if (ours == times_.end()) return;
    std::printf("ours: %.1f ms for %d words\n", ours->second, kWords);
    if (icu == times_.end()) {
#ifdef QUILL_WITH_ICU
      std::printf("ICU: not run\n");
#else
      std::printf("ICU: not built (libicu-dev missing)\n");
#endif
      return;
    }
    // A ratio above 1 means that our sorting took less time: 300 ms for ICU and 100 ms for ours
    // print 3.00.
    std::printf("ICU:  %.1f ms for %d words\nICU / ours: %.2f\n", icu->second, kWords, icu->second / ours->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QUILLARET_SUITE", ("qdeck-bench-" + std::to_string(getpid())).c_str(), 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
