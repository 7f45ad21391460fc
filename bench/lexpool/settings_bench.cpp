// Uncontended GET and SET of a Word and of a heap text through the library,
// beside a bare lock and unlock of an uncontended process-shared robust
// mutex measured in the same run; prints the ratios (target: a GET within
// 5 times the bare lock and unlock).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "lexpool.h"

namespace {

pthread_mutex_t* SharedMutex() {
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

void BM_BareMutex(benchmark::State& state) {
  pthread_mutex_t* m = SharedMutex();
  for (auto _ : state) {
    pthread_mutex_lock(m);
    benchmark::ClobberMemory();
    pthread_mutex_unlock(m);
  }
}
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

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const char* what, const char* a, const char* b) {
    if (ns_.count(a) && ns_.count(b) && ns_[b] > 0)
      std::printf("%-36s %8.2f ns / %8.2f ns = %.2f\n", what, ns_[a], ns_[b], ns_[a] / ns_[b]);
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string suite = "bench-settings-" + std::to_string(getpid());
  setenv("QUILLARET_SUITE", suite.c_str(), 1);
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    std::fprintf(stderr, "cannot attach: %s\n", lexpool_attach_error());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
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
