// Storing 16368 texts in 50 folders the way the Controller does (add the
// directory, take its number, then per file the already-there test and the
// add) through the library, beside the same steps over a plain list that
// searches linearly, as the collection once did, measured in the same run.
// Prints both times and the ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/common/OwnRuntimeFolder.h"
#include "lexpool.h"

namespace {

// Feeds one generated set of folders and files to two stores, the library's collection and a plain
// in-memory list, and times a complete refill of each. Both refills clear their store first, then
// register a folder, fetch its number and test each file before adding it, so the searches are the
// main difference between them. Before any timing, main fills both once and stops if their counts
// differ. The reporter then divides the linear time by the library's.
constexpr int kFolders = 50;
constexpr int kTexts = 16368;

struct Text {
  int32_t size;
  std::string name;
};
struct Folder {
  std::string dir;
  std::vector<Text> texts;
};

// 16368 files spread over 50 folders; sizes repeat now and then, and some
// names recur across folders, as real folders do.
const std::vector<Folder>& Data() {
  static const std::vector<Folder> data = [] {
    std::vector<Folder> folders(kFolders);
    std::mt19937 rng(2026);
    for (int f = 0; f < kFolders; ++f) folders[f].dir = "C:\\CORPUS\\PART" + std::to_string(f) + "\\";
    for (int i = 0; i < kTexts; ++i) {
      // Deals the files out in turn: 16368 is 50 times 327 plus 18, so the first 18 folders get
      // 328 files and the others 327.
      Folder& f = folders[static_cast<std::size_t>(i % kFolders)];
      char name[32];
      // The number is the file's position in its folder, plus i unless i divides by 7. So i = 0
      // and i = 7 both give text0000.txt, in folders 0 and 7, while i = 50 gives text0051.txt in
      // folder 0.
      std::snprintf(name, sizeof name, "text%04u.txt", static_cast<unsigned>(f.texts.size() + (i % 7 == 0 ? 0 : i)));
      f.texts.push_back({static_cast<int32_t>(1000 + rng() % 4000), name});
    }
    return folders;
  }();
  return data;
}

// ---- the library

int StoreThroughLibrary() {
  // Each call starts from an empty collection; otherwise every iteration after the first would
  // find its texts already there and measure look-ups only.
  CLEARTEXTCOLLECTIONS();
  INITTEXTCOLLECTIONS();
  for (const Folder& f : Data()) {
    ADDTOTEXTDIRCOLLECTION(f.dir.c_str());
    int16_t n = GETTEXTDIRNUM(f.dir.c_str());
    for (const Text& t : f.texts) {
      TFileDetails d{};
      d.FileSize = t.size;
      d.DirNum = static_cast<uint16_t>(n);
      d.ShortName = strdup(t.name.c_str());
      // The count test comes first, so a full collection skips the search as well as the add.
      // StoreLinearly tests in the same order.
      if (GETTEXTCOLLCOUNT() < kTexts && !ALREADYINTEXTNAMECOLLECTION(&d)) ADDTOTEXTNAMECOLLECTION(&d);
      std::free(d.ShortName);
    }
  }
  return GETTEXTCOLLCOUNT();
}

// ---- the baseline: the same steps over plain lists with linear searches

bool SameFolded(const char* a, const char* b) {
  // Folds only ASCII a to z, so other bytes must match exactly. A shorter string differs where its
  // terminating zero meets a character; a zero reached with both sides equal means both ended.
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// Owns its entries and strings: names and folders come from strdup and go through free, entries
// come from new and go through delete. There is no destructor, so users call Clear when done.
struct LinearCollection {
  std::vector<TFileDetails*> texts;
  std::vector<char*> dirs;

  void Clear() {
    for (TFileDetails* d : texts) {
      std::free(d->ShortName);
      delete d;
    }
    for (char* d : dirs) std::free(d);
    texts.clear();
    dirs.clear();
  }
  int DirNum(const char* dir) const {
    for (std::size_t i = 0; i < dirs.size(); ++i)
      if (SameFolded(dirs[i], dir)) return static_cast<int>(i + 1);
    return -1;
  }
  void AddDir(const char* dir) {
    if (DirNum(dir) < 0) dirs.push_back(strdup(dir));
  }
  // Compares the two numbers before the name, so most mismatches cost no string comparison. A new
  // text is checked against all stored ones, about 134 million entries over a whole fill. Numbers
  // start at 1, and -1 means absent.
  int TextNum(const TFileDetails& d) const {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const TFileDetails& e = *texts[i];
      if (e.FileSize == d.FileSize && e.DirNum == d.DirNum && SameFolded(e.ShortName, d.ShortName))
        return static_cast<int>(i + 1);
    }
    return -1;
  }
  void Add(const TFileDetails& d) {
    auto* e = new TFileDetails(d);
    // The copied struct still points at the caller's name, which StoreLinearly frees right after,
    // so the entry needs its own.
    e->ShortName = strdup(d.ShortName);
    texts.push_back(e);
  }
};

int StoreLinearly(LinearCollection& c) {
  c.Clear();
  for (const Folder& f : Data()) {
    c.AddDir(f.dir.c_str());
    int n = c.DirNum(f.dir.c_str());
    for (const Text& t : f.texts) {
      TFileDetails d{};
      d.FileSize = t.size;
      d.DirNum = static_cast<uint16_t>(n);
      d.ShortName = strdup(t.name.c_str());
      if (c.texts.size() < static_cast<std::size_t>(kTexts) && c.TextNum(d) < 0) c.Add(d);
      std::free(d.ShortName);
    }
  }
  return static_cast<int>(c.texts.size());
}

void BM_StoreThroughLibrary(benchmark::State& state) {
  int count = 0;
  for (auto _ : state) count = StoreThroughLibrary();
  state.counters["texts"] = count;
}
BENCHMARK(BM_StoreThroughLibrary)->Unit(benchmark::kMillisecond);

void BM_StoreLinearly(benchmark::State& state) {
  LinearCollection c;
  int count = 0;
  for (auto _ : state) count = StoreLinearly(c);
  state.counters["texts"] = count;
  c.Clear();
}
BENCHMARK(BM_StoreLinearly)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark.
    for (const Run& r : runs) {
      if (r.iterations <= 0) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      // The key leaves out the aggregate suffix, so the median, reported after the single
      // repetitions, replaces their value. Times are in each benchmark's unit, here milliseconds.
      ms_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio() {
    const char* lib = "BM_StoreThroughLibrary";
    const char* lin = "BM_StoreLinearly";
    if (ms_.count(lib) && ms_.count(lin) && ms_[lib] > 0)
      std::printf("16368 texts in 50 folders: library %.2f ms, linear scan %.2f ms, linear / library = %.1f\n",
                  ms_[lib], ms_[lin], ms_[lin] / ms_[lib]);
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  quill::bench::OwnRuntimeFolder runtime;
  if (!runtime.ok()) return 1;
  std::string suite = "bench-collection-" + std::to_string(getpid());
  setenv("QUILLARET_SUITE", suite.c_str(), 1);
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    std::fprintf(stderr, "cannot attach: %s\n", lexpool_attach_error());
    return 1;
  }
  // Both ways store the same texts.
  LinearCollection check;
  // This untimed pass also builds Data(), keeping its cost out of the first benchmark.
  int a = StoreThroughLibrary();
  int b = StoreLinearly(check);
  check.Clear();
  if (a != b) {
    std::fprintf(stderr, "the library stored %d texts, the linear list %d\n", a, b);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio();
  benchmark::Shutdown();
  CLEARTEXTCOLLECTIONS();
  lexpool_detach();  // the last program: discards the store
  return 0;
}
