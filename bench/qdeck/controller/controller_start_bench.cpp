// The Controller's start, from the program's start to its first shown main
// window, beside a bare Qt window program measured the same way in the same
// run (offscreen). Each start gets a suite of its own, so the Controller
// also creates its store each time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// CLOCK_MONOTONIC counts from one origin for all processes of the machine, so the time a probe
// prints can be subtracted from a time read here.
long long MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

std::string g_work;
int g_round = 0;

// Runs a probe; the nanoseconds from its spawn to its shown window, -1 on failure.
double TimeToShown(const std::vector<std::string>& args) {
  // The process id keeps two benchmark runs apart and the round keeps the starts apart: process
  // 4711 gives bench-start-4711-0, then bench-start-4711-1.
  std::string suite = "bench-start-" + std::to_string(getpid()) + "-" + std::to_string(g_round++);
  setenv("QUILLARET_SUITE", suite.c_str(), 1);
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The probe's standard output becomes the pipe, where its time stamp arrives; its error output
  // is dropped.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // argv needs writable, NUL-terminated strings, and its pointers lead into this copy, so the copy
  // must live until the spawn has returned.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  long long start = MonotonicNs();
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Without closing our own write end, the read below would wait forever for a probe that ended
  // without printing.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  char buf[64] = {};
  ssize_t n = read(out[0], buf, sizeof buf - 1);
  close(out[0]);
  int status = 0;
  // Reaps the probe before the next start. Its closing down is not in the result, since the end
  // time is the one it printed.
  waitpid(pid, &status, 0);
  if (n <= 0) return -1;
  return static_cast<double>(std::atoll(buf) - start);
}

double g_qdeck_ns = 0, g_bare_ns = 0;

void Run(benchmark::State& state, const std::vector<std::string>& args, double* best) {
  for (auto _ : state) {
    double ns = TimeToShown(args);
    if (ns < 0) {
      state.SkipWithError("the probe did not show its window");
      return;
    }
    // Manual time is given in seconds: 250,000,000 ns becomes 0.25 and is shown as 250 ms.
    state.SetIterationTime(ns / 1e9);
    // Zero means no result yet, so the first good start always sets the best time.
    if (*best == 0 || ns < *best) *best = ns;
  }
}

void BM_ControllerStart(benchmark::State& state) { Run(state, {QDECK_START_PROBE, QUILL_SUITE_DIR}, &g_qdeck_ns); }
void BM_BareQtWindowStart(benchmark::State& state) { Run(state, {BARE_WINDOW_PROBE}, &g_bare_ns); }

// The count of 20 is repeated in the text that main prints; change them together.
BENCHMARK(BM_ControllerStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareQtWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/qdeck-start-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  g_work = tmpl;
  std::filesystem::create_directories(g_work + "/run");
  chmod((g_work + "/run").c_str(), 0700);
  // The probes inherit the environment at their spawn, so all these variables are set before the
  // benchmarks run.
  setenv("XDG_RUNTIME_DIR", (g_work + "/run").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::ofstream(g_work + "/script.txt").close();
  setenv("QUILLARET_DIALOG_SCRIPT", (g_work + "/script.txt").c_str(), 1);
  setenv("QUILLARET_HELP_LOG", (g_work + "/help.log").c_str(), 1);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A benchmark that was filtered out or failed at once leaves its best time at 0, and then there
  // is no ratio to print.
  if (g_qdeck_ns > 0 && g_bare_ns > 0)
    std::printf("best of 20: Controller start to shown window %.1f ms; bare Qt window %.1f ms; ratio %.2f\n",
                g_qdeck_ns / 1e6, g_bare_ns / 1e6, g_qdeck_ns / g_bare_ns);
  std::error_code ec;
  std::filesystem::remove_all(g_work, ec);
  return 0;
}
