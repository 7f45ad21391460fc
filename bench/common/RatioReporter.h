// A console reporter that keeps each benchmark's time per iteration (in ns)
// and prints the ratio of two of them after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace quill::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // name_width: the column the ratio's name is padded to.
  explicit RatioReporter(int name_width) : name_width_(name_width) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.iterations > 0) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const char* what, const char* a, const char* b) {
    if (ns_.count(a) && ns_.count(b) && ns_[b] > 0)
      std::printf("%-*s %8.2f ns / %8.2f ns = %.2f\n", name_width_, what, ns_[a], ns_[b], ns_[a] / ns_[b]);
  }

 private:
  int name_width_;
  std::map<std::string, double> ns_;
};

}  // namespace quill::bench
