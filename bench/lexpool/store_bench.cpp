// The store's lock, heap and exports, uncontended, beside a bare lock and
// unlock of a process-shared robust mutex measured in the same run; then
// eight processes reading while one sets. Prints the ratios.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/OwnRuntimeFolder.h"
#include "bench/common/BareMutex.h"
#include "bench/common/RatioReporter.h"
#include "lexpool.h"
#include "lexpool_store.h"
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

// Freed blocks wait LEXPOOL_STORE_FREE_DELAY_MS before reuse. The steady
// state of a program that has run for a while: as many blocks freed and
// waited for as the benchmark will take, then a fixed number of
// iterations, each of which reuses one and frees one.
constexpr int kSteadyIterations = 300000;
void Ripen() { std::this_thread::sleep_for(std::chrono::milliseconds(LEXPOOL_STORE_FREE_DELAY_MS + 100)); }

void BM_StoreAllocFree(benchmark::State& state) {
  {
    StoreGuard guard;
    for (int i = 0; i < kSteadyIterations; ++i) StoreFree(StoreAlloc(32));
  }
  Ripen();
  StoreGuard guard;
  for (auto _ : state) {
    void* p = StoreAlloc(32);
    benchmark::DoNotOptimize(p);
    StoreFree(p);
  }
}
BENCHMARK(BM_StoreAllocFree)->Iterations(kSteadyIterations);

void BM_ProcessMallocFree(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(32);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_ProcessMallocFree);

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
  SETLASTFILENAME("C:\\TEXTS\\A.TXT");
  for (auto _ : state) benchmark::DoNotOptimize(GETLASTFILENAME());
}
BENCHMARK(BM_GetHeapText);

// Every SET frees the text before it: the steady state as above.
void BM_SetHeapText(benchmark::State& state) {
  for (int i = 0; i < kSteadyIterations; ++i) SETLASTFILENAME("C:\\TEXTS\\A.TXT");
  Ripen();
  for (auto _ : state) SETLASTFILENAME("C:\\TEXTS\\A.TXT");
}
BENCHMARK(BM_SetHeapText)->Iterations(kSteadyIterations);

// Readers (forked: they share this program's attachment) read a Word and a
// heap text for the given time while, with a setter, one more process sets
// them. The GETs per second of all readers together.
double ReadersWithSetter(int readers, bool setter, double seconds) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  std::vector<pid_t> pids;
  for (int r = 0; r < readers; ++r) {
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      long long n = 0;
      while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 1000; ++i) {
          benchmark::DoNotOptimize(GETTOKENLIMIT());
          benchmark::DoNotOptimize(GETLASTFILENAME());
        }
        n += 2000;
      }
      if (write(fds[1], &n, sizeof n) != sizeof n) _exit(1);
      _exit(0);
    }
    pids.push_back(pid);
  }
  pid_t set_pid = -1;
  if (setter) {
    set_pid = fork();
    if (set_pid == 0) {
      close(fds[1]);
      char text[32];
      for (long i = 0;; ++i) {
        SETTOKENLIMIT(static_cast<uint16_t>(i));
        std::snprintf(text, sizeof text, "C:\\T%ld.TXT", i % 1000);
        SETLASTFILENAME(text);
        usleep(10);  // a busy setter, not a flood of frees
      }
    }
  }
  close(fds[1]);
  long long total = 0, n = 0;
  while (read(fds[0], &n, sizeof n) == sizeof n) total += n;
  close(fds[0]);
  for (pid_t p : pids) waitpid(p, nullptr, 0);
  if (set_pid > 0) {
    kill(set_pid, SIGKILL);
    waitpid(set_pid, nullptr, 0);
  }
  return static_cast<double>(total) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  quill::bench::OwnRuntimeFolder runtime;
  if (!runtime.ok()) return 1;
  std::string suite = "bench-store-" + std::to_string(getpid());
  setenv("QUILLARET_SUITE", suite.c_str(), 1);
  std::string error;
  if (!EnsureAttached(&error)) {
    std::fprintf(stderr, "cannot attach: %s\n", error.c_str());
    return 1;
  }
  GETTOKENLIMIT();  // the first export: its checks done, GETs need no lock
  benchmark::Initialize(&argc, argv);
  quill::bench::RatioReporter reporter(44);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios (ours / baseline, same run):\n");
  reporter.PrintRatio("StoreGuard / bare robust mutex", "BM_StoreGuard", "BM_BareRobustMutex");
  reporter.PrintRatio("StoreAlloc+StoreFree / malloc+free", "BM_StoreAllocFree/iterations:300000", "BM_ProcessMallocFree");
  reporter.PrintRatio("StoreAlloc+StoreFree / bare robust mutex", "BM_StoreAllocFree/iterations:300000", "BM_BareRobustMutex");
  reporter.PrintRatio("GET of a Word / bare robust mutex", "BM_GetWord", "BM_BareRobustMutex");
  reporter.PrintRatio("SET of a Word / bare robust mutex", "BM_SetWord", "BM_BareRobustMutex");
  reporter.PrintRatio("GET of a heap text / bare robust mutex", "BM_GetHeapText", "BM_BareRobustMutex");
  reporter.PrintRatio("SET of a heap text / bare robust mutex", "BM_SetHeapText/iterations:300000", "BM_BareRobustMutex");
  benchmark::Shutdown();

  constexpr double kSeconds = 1.0;
  double one = ReadersWithSetter(1, true, kSeconds);
  double eight = ReadersWithSetter(8, true, kSeconds);
  std::printf("\nGETs while one process sets: 1 reader %.3g/s, 8 readers %.3g/s together (%.2f times one)\n", one,
              eight, one > 0 ? eight / one : 0.0);

  DetachStore();  // the last program: discards the store
  for (const char* what : {"store-create.lock", "store-users.lock"}) {
    std::string f = quill::runtime::SuiteFile(what, &error);
    if (!f.empty()) unlink(f.c_str());
  }
  return 0;
}
