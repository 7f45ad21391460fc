// The store's lock and heap, uncontended, beside a bare lock and unlock of a
// process-shared robust mutex measured in the same run; prints the ratios.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "lexpool/store/Store.h"
#include "platform/runtime/RuntimeDir.h"

using namespace quill::lexpool;

namespace {

pthread_mutex_t* SharedRobustMutex() {
  static pthread_mutex_t* m = [] {
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) std::abort();
    auto* mutex = static_cast<pthread_mutex_t*>(page);
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return mutex;
  }();
  return m;
}

void BM_BareRobustMutex(benchmark::State& state) {
  pthread_mutex_t* m = SharedRobustMutex();
  for (auto _ : state) {
    pthread_mutex_lock(m);
    benchmark::ClobberMemory();
    pthread_mutex_unlock(m);
  }
}
BENCHMARK(BM_BareRobustMutex);

void BM_StoreGuard(benchmark::State& state) {
  for (auto _ : state) {
    StoreGuard guard;
    benchmark::DoNotOptimize(guard.Root());
  }
}
BENCHMARK(BM_StoreGuard);

// Steady state: every free goes to the ring and really frees the oldest.
void BM_StoreAllocFree(benchmark::State& state) {
  StoreGuard guard;
  for (int i = 0; i < static_cast<int>(kFreeRingSize); ++i) StoreFree(StoreAlloc(32));
  for (auto _ : state) {
    void* p = StoreAlloc(32);
    benchmark::DoNotOptimize(p);
    StoreFree(p);
  }
}
BENCHMARK(BM_StoreAllocFree);

void BM_ProcessMallocFree(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(32);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_ProcessMallocFree);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.iterations > 0) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const char* what, const char* a, const char* b) {
    if (ns_.count(a) && ns_.count(b) && ns_[b] > 0)
      std::printf("%-44s %8.2f ns / %8.2f ns = %.2f\n", what, ns_[a], ns_[b], ns_[a] / ns_[b]);
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string suite = "bench-store-" + std::to_string(getpid());
  setenv("QUILLARET_SUITE", suite.c_str(), 1);
  std::string error;
  if (!EnsureAttached(&error)) {
    std::fprintf(stderr, "cannot attach: %s\n", error.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios:\n");
  reporter.PrintRatio("StoreGuard / bare robust mutex", "BM_StoreGuard", "BM_BareRobustMutex");
  reporter.PrintRatio("StoreAlloc+StoreFree / malloc+free", "BM_StoreAllocFree", "BM_ProcessMallocFree");
  reporter.PrintRatio("StoreAlloc+StoreFree / bare robust mutex", "BM_StoreAllocFree", "BM_BareRobustMutex");
  benchmark::Shutdown();
  DetachStore();  // the last program: discards the store
  for (const char* what : {"store-create.lock", "store-users.lock"}) {
    std::string f = quill::runtime::SuiteFile(what, &error);
    if (!f.empty()) unlink(f.c_str());
  }
  return 0;
}
