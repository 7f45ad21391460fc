// TResortList's quick sort against std::sort on the same 16368 texts, in
// random, sorted and reverse-sorted order and all equal. After the runs a
// table gives each pair's times and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/PCharHolder.h"
#include "base/ResortList.h"

namespace quill {
namespace {

// Sorts pointers to a fixed set of pseudo-random words by three routes and compares their times.
// Each benchmark takes a starting order from shared data, copies it over its working array in each
// iteration, sorts that array and checks the last result after the loop. The copy is timed in all
// three, so it weighs on them alike. The reporter pairs the times by run name, so the
// registrations and the table must agree on those names.
constexpr int kTexts = 16368;

// The values index kShapeNames and arrive as benchmark arguments. kShapes stays last because it is
// the count; a new shape goes before it and needs a name and a case in Order.
enum Shape { kRandom, kSorted, kReversed, kAllEqual, kShapes };
const char* const kShapeNames[kShapes] = {"random", "sorted", "reversed", "all equal"};

struct Data {
  std::vector<TPCharHolder*> random;
  std::vector<TPCharHolder*> sorted;
  std::vector<TPCharHolder*> reversed;
  std::vector<TPCharHolder*> equal;
  Data() {
    std::mt19937 rng(20261227);
    std::uniform_int_distribution<int> len(2, 12), letter('a', 'z');
    for (int i = 0; i < kTexts; ++i) {
      std::string w;
      for (int n = len(rng); n > 0; --n) w += static_cast<char>(letter(rng));
      random.push_back(TPCharHolder::CreateCopy(ArenaId::Process, w.c_str()));
    }
    sorted = random;
    std::sort(sorted.begin(), sorted.end(),
              [](const TPCharHolder* a, const TPCharHolder* b) { return std::strcmp(a->Text, b->Text) < 0; });
    reversed.assign(sorted.rbegin(), sorted.rend());
    for (int i = 0; i < kTexts; ++i) equal.push_back(TPCharHolder::CreateCopy(ArenaId::Process, "samesame"));
  }
  const std::vector<TPCharHolder*>& Order(int64_t shape) const {
    switch (shape) {
      case kSorted: return sorted;
      case kReversed: return reversed;
      case kAllEqual: return equal;
      default: return random;
    }
  }
};

// Built on the first call, which each benchmark makes before its timed loop, so the setup enters
// no measurement.
const Data& TheData() {
  static const Data d;
  return d;
}

TResortList* MakeList(const std::vector<TPCharHolder*>& order) {
  TResortList* list = TResortList::Create(ArenaId::Process);
  for (TPCharHolder* h : order) list->Add(h);
  return list;
}

// Equal neighbours pass, as the all-equal shape needs. Called after the loop, it sees the last
// iteration's result and adds nothing to the time.
void Check(const TResortList& list, benchmark::State& state) {
  for (int32_t i = 1; i < list.Count; ++i)
    if (CompareItemText(list.Items[i - 1], list.Items[i]) > 0) {
      state.SkipWithError("not sorted");
      return;
    }
}

// The list's own text order (no dispatch per comparison).
void BM_ResortList(benchmark::State& state) {
  const auto& order = TheData().Order(state.range(0));
  TResortList* list = MakeList(order);
  SortAscending[0] = true;
  for (auto _ : state) {
    // Restores the starting order; without it, later iterations would sort an already sorted
    // array. The copy fits because MakeList added one item for each element of this vector.
    std::memcpy(list->Items, order.data(), sizeof(void*) * order.size());
    list->Sort(0, list->Count - 1);
    // Makes the compiler assume the array is read here, so it keeps the sort's writes.
    benchmark::ClobberMemory();
  }
  Check(*list, state);
  list->Free();
  state.SetItemsProcessed(state.iterations() * kTexts);
}

// Through an order object, as descendants sort.
void BM_ResortListPolicy(benchmark::State& state) {
  const auto& order = TheData().Order(state.range(0));
  TResortList* list = MakeList(order);
  TResortPolicy policy;
  SortAscending[0] = true;
  for (auto _ : state) {
    std::memcpy(list->Items, order.data(), sizeof(void*) * order.size());
    list->Sort(0, list->Count - 1, policy);
    benchmark::ClobberMemory();
  }
  Check(*list, state);
  list->Free();
  state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_StdSort(benchmark::State& state) {
  const auto& order = TheData().Order(state.range(0));
  std::vector<TPCharHolder*> v(order.size());
  for (auto _ : state) {
    std::memcpy(v.data(), order.data(), sizeof(void*) * order.size());
    std::sort(v.begin(), v.end(),
              [](const TPCharHolder* a, const TPCharHolder* b) { return std::strcmp(a->Text, b->Text) < 0; });
    benchmark::ClobberMemory();
  }
  if (!std::is_sorted(v.begin(), v.end(), [](const TPCharHolder* a, const TPCharHolder* b) {
        return std::strcmp(a->Text, b->Text) < 0;
      }))
    state.SkipWithError("not sorted");
  state.SetItemsProcessed(state.iterations() * kTexts);
}

// DenseRange includes its upper end, so the names run from BM_ResortList/shape:0 to
// BM_ResortList/shape:3.
BENCHMARK(BM_ResortList)->ArgName("shape")->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortListPolicy)->ArgName("shape")->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->ArgName("shape")->DenseRange(0, kShapes - 1)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Failed runs and aggregates are not stored. With repetitions, the last one replaces the earlier
  // ones under the same name.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration)
        times_[r.benchmark_name()] = r.GetAdjustedRealTime();  // in the run's unit (ms)
  }
  void PrintTable() const {
    std::printf("\n%-12s %14s %18s %14s %10s %10s\n", "order", "TResortList", "TResortList+policy", "std::sort",
                "ratio", "ratio+pol");
    for (int shape = 0; shape < kShapes; ++shape) {
      auto get = [&](const char* name) {
        // Rebuilds the run's name, such as BM_StdSort/shape:2 for the reversed order. A run that
        // was filtered out or failed yields 0.
        auto it = times_.find(std::string(name) + "/shape:" + std::to_string(shape));
        return it == times_.end() ? 0.0 : it->second;
      };
      double ours = get("BM_ResortList"), pol = get("BM_ResortListPolicy"), base = get("BM_StdSort");
      // Without a std::sort time there is no divisor, so the row is dropped. With 3 ms for the
      // list and 2 ms for std::sort, the ratio prints as 1.50x.
      if (base <= 0) continue;
      std::printf("%-12s %11.3f ms %15.3f ms %11.3f ms %9.2fx %9.2fx\n", kShapeNames[shape], ours,
                  pol, base, ours / base, pol / base);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace quill

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quill::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
