// Uncontended GET and SET of a Word and of a heap text through the library,
// beside a bare lock and unlock of an uncontended process-shared robust
// mutex measured in the same run; prints the ratios (target: a GET within
// 5 times the bare lock and unlock).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/common/BareMutex.h"
#include "bench/common/RatioReporter.h"
#include "lexpool.h"

namespace {

void BM_BareMutex(benchmark::State& state) { quill::bench::BareLockUnlock(state); }
BENCHMARK(BM_BareMutex);

void BM_GetWord(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GETTOKENLIMIT());
}
BENCHMARK(BM_GetWord);

void BM_SetWord(benchmark::State& state) {
  uint16_t v = 0;
  for (auto _ : state) SETTOKENLIMIT(++v);
}
BENCHMARK(BM_SetWord);

void BM_GetHeapText(benchmark::State& state) {
  SETTAGFILENAME("C:\\QUILL\\TAGS\\SGML.TAG");
  for (auto _ : state) benchmark::DoNotOptimize(GETTAGFILENAME());
}
BENCHMARK(BM_GetHeapText);

// Each SET makes a new heap copy and hands the old one to the deferred free.
void BM_SetHeapText(benchmark::State& state) {
  for (auto _ : state) SETTAGFILENAME("C:\\QUILL\\TAGS\\SGML.TAG");
}
BENCHMARK(BM_SetHeapText);

}  // namespace

int main(int argc, char** argv) {
  std::string suite = "bench-settings-" + std::to_string(getpid());
  setenv("QUILLARET_SUITE", suite.c_str(), 1);
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    std::fprintf(stderr, "cannot attach: %s\n", lexpool_attach_error());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  quill::bench::RatioReporter reporter(36);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios to the bare lock and unlock:\n");
  reporter.PrintRatio("GET Word", "BM_GetWord", "BM_BareMutex");
  reporter.PrintRatio("SET Word", "BM_SetWord", "BM_BareMutex");
  reporter.PrintRatio("GET heap text", "BM_GetHeapText", "BM_BareMutex");
  reporter.PrintRatio("SET heap text", "BM_SetHeapText", "BM_BareMutex");
  benchmark::Shutdown();
  lexpool_detach();  // the last program: discards the store
  return 0;
}
