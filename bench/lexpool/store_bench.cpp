// The store's lock and heap, uncontended, beside a bare lock and unlock of a
// process-shared robust mutex measured in the same run; prints the ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/common/BareMutex.h"
#include "bench/common/RatioReporter.h"
#include "lexpool/store/Store.h"
#include "platform/runtime/RuntimeDir.h"

using namespace quill::lexpool;

namespace {

void BM_BareRobustMutex(benchmark::State& state) { quill::bench::BareLockUnlock(state); }
BENCHMARK(BM_BareRobustMutex);

void BM_StoreGuard(benchmark::State& state) {
  for (auto _ : state) {
    StoreGuard guard;
    benchmark::DoNotOptimize(guard.Root());
  }
}
BENCHMARK(BM_StoreGuard);

// Freed blocks wait before reuse, so every allocation is a new block: a
// fixed number of iterations keeps the heap from filling up.
void BM_StoreAllocFree(benchmark::State& state) {
  StoreGuard guard;
  for (auto _ : state) {
    void* p = StoreAlloc(32);
    benchmark::DoNotOptimize(p);
    StoreFree(p);
  }
}
BENCHMARK(BM_StoreAllocFree)->Iterations(500000);

void BM_ProcessMallocFree(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(32);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_ProcessMallocFree);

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
  quill::bench::RatioReporter reporter(44);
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
