// For tests that start the stand-in analysis program as a real process:
// where its copies are, starting one with settings of its own, and reading
// its log. Include as "tools/standin/StandinProcess.h"; the test target
// depends on quill_standin_suite.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/Program.h"

namespace quill::test {

// The build's folder of stand-in copies: tallyrex, linescan, salienta,
// cleavon, recaster, recastr, relabeller, glancer.
inline std::string StandinSuiteDir() {
#ifdef QUILL_STANDIN_SUITE_DIR
  return QUILL_STANDIN_SUITE_DIR;
#else
  const char* bin = std::getenv("QUILL_TEST_BIN_DIR");
  return std::string(bin ? bin : ".") + "/tests/tools/standin/suite";
#endif
}

// One line of a stand-in's log: "<event> <tool> <numbers...> <key> <value>...",
// where "name", "why" and "formula" take the rest of the line.
struct StandinLine {
  std::string raw;
  std::string event;
  std::string tool;
  std::vector<std::string> numbers;
  std::map<std::string, std::string> fields;

  std::string Field(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
  }
  long long Number(const std::string& key) const { return std::atoll(Field(key).c_str()); }
  // A WM_TOOLCOMMAND line's command code; -1 for other lines.
  int Code() const { return event == "msg" && !numbers.empty() && numbers[0] == "1025" ? std::atoi(Field("code").c_str()) : -1; }
};

inline StandinLine ParseStandinLine(const std::string& raw) {
  StandinLine l;
  l.raw = raw;
  std::istringstream in(raw);
  in >> l.event >> l.tool;
  std::string word;
  bool numbers = true;
  while (in >> word) {
    if (numbers && !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-')) {
      l.numbers.push_back(word);
      continue;
    }
    numbers = false;
    if (word == "name" || word == "why" || word == "formula") {
      std::string rest;
      std::getline(in, rest);
      l.fields[word] = rest.empty() ? rest : rest.substr(1);
      break;
    }
    std::string value;
    in >> value;
    l.fields[word] = value;
  }
  return l;
}

inline std::vector<StandinLine> ReadStandinLog(const std::string& path) {
  std::vector<StandinLine> lines;
  std::ifstream in(path);
  std::string raw;
  while (std::getline(in, raw))
    if (!raw.empty()) lines.push_back(ParseStandinLine(raw));
  return lines;
}

// A stand-in started with the test's environment plus its
// own settings; killed and reaped when the object goes.
class StandinProcess {
 public:
  StandinProcess() = default;
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;
  ~StandinProcess() { Kill(); }

  // Starts `program` with no parameters; `env` holds "KEY=value" entries
  // that are added or replace the test's own; QUILL_STANDIN_LOG := log.
  bool Start(const std::string& program, const std::string& log, std::vector<std::string> env = {}) {
    log_ = log;
    env.push_back("QUILL_STANDIN_LOG=" + log);
    quill::testing::StartOptions options;
    for (const std::string& entry : env) {
      std::size_t eq = entry.find('=');
      options.env[entry.substr(0, eq)] = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
    }
    pid_ = quill::testing::StartProgram({program}, options);
    return pid_ > 0;
  }

  pid_t pid() const { return pid_; }
  const std::string& log() const { return log_; }
  std::vector<StandinLine> Lines() const { return ReadStandinLog(log_); }

  // True once the process ended (it is reaped then; WaitExit has its status).
  bool Ended() const {
    if (pid_ <= 0 || status_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = status;
    return true;
  }

  // The first log line that `match` accepts, waiting up to `timeout`; given
  // up early once the process ended without writing one.
  std::optional<StandinLine> WaitFor(const std::function<bool(const StandinLine&)>& match,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const bool ended = Ended();
      for (const StandinLine& l : Lines())
        if (match(l)) return l;
      if (ended || std::chrono::steady_clock::now() >= end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::optional<StandinLine> WaitForEvent(const std::string& event,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    return WaitFor([&](const StandinLine& l) { return l.event == event; }, timeout);
  }
  // The handle of its window, once it logged its start; 0 when it did not.
  uint16_t WaitStarted(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    auto l = WaitForEvent("started", timeout);
    return l && !l->numbers.empty() ? static_cast<uint16_t>(std::atoi(l->numbers[0].c_str())) : 0;
  }

  // Its wait status once it ended within `timeout`.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!Ended()) {
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
  }

  void Kill() {
    if (Ended()) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = status;
  }

 private:
  pid_t pid_ = -1;
  mutable std::optional<int> status_;  // set once reaped
  std::string log_;
};

}  // namespace quill::test
