// The random kill storm: eight writers of crash_peer ("storm") mixing heap
// texts, their own settings, collections and list loads, SIGKILLed at
// random and started again. Run by the crash test for a few hundred kills
// and, longer, by the storm benchmark.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Child.h"

namespace quill::lexpool::test {

struct StormCounts {
  int kills = 0;
  long ops = 0;        // operations of the writers that got to their end
  int crashes = 0;     // a writer that ended other than by our SIGKILL or cleanly
  long restarts = 0;   // the test's own settings found at their defaults
  long lost = 0;       // a writer's own setting not as it set it
  long torn = 0;       // a text read that is not whole
  int unfinished = 0;  // survivors whose counts could not be read
};

// peer: the crash_peer program; env: the writers' environment; a kill
// every min_us to max_us microseconds.
inline StormCounts RunStorm(const std::string& peer, const std::map<std::string, std::string>& env, int writers,
                            int kills, unsigned seed, unsigned min_us = 2000, unsigned max_us = 10000) {
  StormCounts c;
  std::mt19937 rng(seed);
  std::vector<std::unique_ptr<Child>> w(static_cast<std::size_t>(writers));
  auto start = [&](int i) {
    w[static_cast<std::size_t>(i)] = std::make_unique<Child>(
        std::vector<std::string>{peer, "storm", std::to_string(i + 1), std::to_string(rng())}, env);
  };
  for (int i = 0; i < writers; ++i) start(i);
  for (; c.kills < kills; ++c.kills) {
    std::this_thread::sleep_for(std::chrono::microseconds(min_us + rng() % (max_us - min_us)));
    int i = static_cast<int>(rng() % static_cast<unsigned>(writers));
    w[static_cast<std::size_t>(i)]->Kill();
    int status = w[static_cast<std::size_t>(i)]->Wait();
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) ++c.crashes;
    start(i);
  }
  for (auto& child : w) {
    std::string out;
    int status = child->Wait(&out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++c.crashes;
    long o = 0, t = 0, l = 0, r = 0;
    if (std::sscanf(out.c_str(), "ops %ld torn %ld lost %ld restarted %ld", &o, &t, &l, &r) != 4) {
      ++c.unfinished;
      continue;
    }
    c.ops += o;
    c.torn += t;
    c.lost += l;
    c.restarts += r;
  }
  return c;
}

inline void PrintStorm(const StormCounts& c, int writers) {
  std::printf("storm of %d writers: %d kills, %ld operations of the survivors, %d crashes, %ld store restarts seen, "
              "%ld lost settings, %ld torn texts\n",
              writers, c.kills, c.ops, c.crashes, c.restarts, c.lost, c.torn);
}

}  // namespace quill::lexpool::test
