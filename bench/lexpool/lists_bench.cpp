// A stop list of 16368 words loaded from a file through the library, then
// every word looked up with ISINSTOPWORDS (the store's hash index, under
// the store's lock), beside a plain linear scan of the same words in the
// same run (first match, strcmp, as a list without index would answer).
// Prints both times for a pass over all words and the ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/common/OwnRuntimeFolder.h"
#include "lexpool.h"

namespace {

// Generates distinct words, writes them to a stop file in a temporary folder and times loading
// them and finding each one. The indexed and the linear look-ups walk the same words in the same
// order, so their times can be divided directly. main prepares the folder, the drive table and the
// environment before attaching, then writes the file and names it to the library before the
// benchmarks run.
constexpr int kWords = 16368;

std::vector<std::string>& Words() {
  static std::vector<std::string> words = [] {
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> len(2, 12), letter('a', 'z');
    std::set<std::string> seen;
    std::vector<std::string> v;
    // Draws until there are enough distinct words. Repeats are certain: about one draw in eleven
    // has two letters, and only 676 such words exist. The vector keeps the order of drawing, which
    // the set would lose.
    while (static_cast<int>(v.size()) < kWords) {
      std::string w(static_cast<std::size_t>(len(rng)), 'a');
      for (char& c : w) c = static_cast<char>(letter(rng));
      if (seen.insert(w).second) v.push_back(w);
    }
    return v;
  }();
  return words;
}

std::string g_folder;

// The stop file: eight words to a line, blanks between, CR LF.
void WriteStopFile() {
  std::ofstream out(g_folder + "/stop.lst", std::ios::binary);
  const auto& w = Words();
  // Every eighth word ends its line, so 16368 words fill exactly 2046 lines and the extra line end
  // after the loop leaves an empty line.
  for (std::size_t i = 0; i < w.size(); ++i) out << w[i] << ((i + 1) % 8 == 0 ? "\r\n" : " ");
  out << "\r\n";
}

void BM_LoadStopList(benchmark::State& state) {
  for (auto _ : state) {
    // The count is held in 16 signed bits, so kWords must stay at or below 32767.
    int16_t n = N_STOPWORDS(0);
    if (n != kWords) state.SkipWithError("the stop list did not load");
  }
}
BENCHMARK(BM_LoadStopList)->Unit(benchmark::kMillisecond);

// One iteration looks up every word once.
void BM_LookUpEachIndexed(benchmark::State& state) {
  // Asks for the count before the loop, so the file is checked once and the loop times only
  // look-ups.
  if (N_STOPWORDS(0) != kWords) state.SkipWithError("the stop list did not load");
  const auto& words = Words();
  for (auto _ : state)
    for (const std::string& w : words)
      if (!ISINSTOPWORDS(0, w.c_str())) state.SkipWithError("a word was not found");
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_LookUpEachIndexed)->Unit(benchmark::kMillisecond);

bool LinearContains(const std::vector<const char*>& list, const char* s) {
  for (const char* e : list)
    if (std::strcmp(e, s) == 0) return true;
  return false;
}

void BM_LookUpEachLinear(benchmark::State& state) {
  // Holds pointers into the strings of Words(), which stay valid because that vector is not
  // changed after it is built.
  std::vector<const char*> list;
  for (const std::string& w : Words()) list.push_back(w.c_str());
  const auto& words = Words();
  // The word at position i is found after i + 1 comparisons, so one pass makes 16368 * 16369 / 2,
  // about 134 million, strcmp calls.
  for (auto _ : state)
    for (const std::string& w : words)
      if (!LinearContains(list, w.c_str())) state.SkipWithError("a word was not found");
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_LookUpEachLinear)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0) ms_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Divides a by b, so 200 ms over 2 ms prints 100.0. Prints nothing if either benchmark was
  // filtered out.
  void PrintRatio(const char* what, const char* a, const char* b) {
    if (ms_.count(a) && ms_.count(b) && ms_[b] > 0)
      std::printf("%-40s %10.3f ms / %10.3f ms = %.1f\n", what, ms_[a], ms_[b], ms_[a] / ms_[b]);
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lists-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  g_folder = pattern;
  {
    // Maps drive C to the temporary folder, so C:\stop.lst stands for the file WriteStopFile makes
    // there. The inner block closes the stream, so the table is on disk before its path is
    // published.
    std::ofstream table(g_folder + "/drives.ini");
    table << "[drives]\nC = " << g_folder << "\n[folders]\nwindows = " << g_folder << "\n";
  }
  setenv("QUILLARET_DRIVES", (g_folder + "/drives.ini").c_str(), 1);
  quill::bench::OwnRuntimeFolder runtime;
  if (!runtime.ok()) return 1;
  std::string suite = "bench-lists-" + std::to_string(getpid());
  setenv("QUILLARET_SUITE", suite.c_str(), 1);
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    std::fprintf(stderr, "cannot attach: %s\n", lexpool_attach_error());
    return 1;
  }
  WriteStopFile();
  SETSTOPFILENAME(0, "C:\\stop.lst");

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%d look-ups, one of each word:\n", kWords);
  reporter.PrintRatio("linear scan / ISINSTOPWORDS", "BM_LookUpEachLinear", "BM_LookUpEachIndexed");
  benchmark::Shutdown();
  lexpool_detach();
  std::string rm = "rm -rf '" + g_folder + "'";
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", g_folder.c_str());
  return 0;
}
