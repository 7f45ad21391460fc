// Time from PostMessage in one process to its arrival in another (half a
// ping-pong round trip), beside a raw datagram ping over a socket pair.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/common/OwnRuntimeFolder.h"
#include "platform/user/Messages.h"

using namespace quill::user;
using Clock = std::chrono::steady_clock;

namespace {

// The best of the repetitions: the machine's other load only ever adds time.
double raw_one_way_ns = 0;
double post_one_way_ns = 0;

void Keep(double* best, double ns, benchmark::IterationCount iterations) {
  if (iterations < 1000) return;  // the library's trial runs
  if (*best == 0 || ns < *best) *best = ns;
}

void RawPing(benchmark::State& state) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_DGRAM, 0, sv) != 0) {
    state.SkipWithError("socketpair");
    return;
  }
  pid_t child = fork();
  if (child == 0) {
    close(sv[0]);
    char buf[64];
    for (;;) {
      ssize_t n = recv(sv[1], buf, sizeof buf, 0);
      if (n <= 0) _exit(0);
      if (send(sv[1], buf, n, 0) != n) _exit(1);
    }
  }
  close(sv[1]);
  char msg[36] = {1};
  auto t0 = Clock::now();
  for (auto _ : state) {
    (void)!send(sv[0], msg, sizeof msg, 0);
    (void)!recv(sv[0], msg, sizeof msg, 0);
  }
  double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  double one_way = ns / static_cast<double>(state.iterations()) / 2;
  Keep(&raw_one_way_ns, one_way, state.iterations());
  state.counters["one_way_us"] = one_way / 1000;
  close(sv[0]);
  kill(child, SIGKILL);  // a datagram socket sees no end of file
  waitpid(child, nullptr, 0);
}

void PostPing(benchmark::State& state) {
  int pipefd[2];
  if (pipe(pipefd) != 0) {
    state.SkipWithError("pipe");
    return;
  }
  pid_t child = fork();
  if (child == 0) {
    // The echo program: every message goes back to its sender.
    close(pipefd[0]);
    bool quit = false;
    Hwnd h = RegisterWindow([&](const Message& m) {
      if (m.msg == 1) quit = true;
      else PostMessage(m.sender, m.msg, m.wParam, m.lParam);
      return 0;
    });
    (void)!write(pipefd[1], &h, sizeof h);
    while (!quit) {
      pollfd p{EventFd(), POLLIN, 0};
      poll(&p, 1, -1);
      Dispatch();
    }
    _exit(0);
  }
  close(pipefd[1]);
  Hwnd peer = 0;
  (void)!read(pipefd[0], &peer, sizeof peer);
  close(pipefd[0]);
  bool back = false;
  Hwnd me = RegisterWindow([&](const Message&) {
    back = true;
    return 0;
  });
  if (peer == 0 || me == 0) {
    state.SkipWithError("cannot register");
    return;
  }
  pollfd p{EventFd(), POLLIN, 0};
  auto t0 = Clock::now();
  for (auto _ : state) {
    back = false;
    PostMessage(peer, 1025, 262, me);
    while (!back) {
      poll(&p, 1, -1);
      Dispatch();
    }
  }
  double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  double one_way = ns / static_cast<double>(state.iterations()) / 2;
  Keep(&post_one_way_ns, one_way, state.iterations());
  state.counters["one_way_us"] = one_way / 1000;
  PostMessage(peer, 1, 0, 0);
  waitpid(child, nullptr, 0);
  UnregisterWindow(me);
}

// Alternating runs, so both meet the same load.
void Both(benchmark::State& state) {
  if (state.range(0) == 0) RawPing(state);
  else PostPing(state);
}
BENCHMARK(Both)->ArgName("post")->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->MinTime(0.3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A private runtime folder and suite, so the benchmark disturbs nothing.
  quill::bench::OwnRuntimeFolder runtime;
  if (!runtime.ok()) return 1;
  setenv("QUILLARET_SUITE", "bench", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (raw_one_way_ns > 0 && post_one_way_ns > 0)
    std::printf("best of 3: raw datagram one way %.2f us; PostMessage one way %.2f us; ratio %.2f (target <= 3)\n",
                raw_one_way_ns / 1000, post_one_way_ns / 1000, post_one_way_ns / raw_one_way_ns);
  return 0;
}
