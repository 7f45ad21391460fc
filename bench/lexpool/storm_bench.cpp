// The random kill storm at length: eight writers mixing heap texts, their
// own settings, collections and list loads, SIGKILLed at random (300 kills
// by default, one every 20 to 200 ms) and started again; prints the counts
// of crashes, store restarts, lost settings and torn texts. Then eight
// programs setting and reading the font text (a fixed text, whose GET
// answers the live field) for five seconds: how many reads were torn.
//   lexpool_storm_bench [KILLS]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lexpool.h"
#include "lexpool_lists.h"
#include "tests/lexpool/crash/Child.h"
#include "tests/lexpool/crash/CrashTexts.h"
#include "tests/lexpool/crash/Storm.h"

namespace fs = std::filesystem;
using namespace quill::lexpool::test;

int main(int argc, char** argv) {
  int kills = argc > 1 ? std::atoi(argv[1]) : 300;
  fs::path base = fs::temp_directory_path() / ("lexpool-storm-bench-" + std::to_string(getpid()));
  fs::create_directories(base / "run");
  fs::create_directories(base / "home");
  fs::create_directories(base / "c" / "windows");
  fs::permissions(base / "run", fs::perms::owner_all, fs::perm_options::replace);
  std::ofstream(base / "drives.ini") << "[drives]\nC = " << (base / "c").string()
                                    << "\n[folders]\nwindows = " << (base / "c" / "windows").string() << "\n";
  std::map<std::string, std::string> env = {{"QUILLARET_SUITE", "storm-bench-" + std::to_string(getpid())},
                                            {"XDG_RUNTIME_DIR", (base / "run").string()},
                                            {"HOME", (base / "home").string()},
                                            {"QUILLARET_DRIVES", (base / "drives.ini").string()}};
  for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
  std::string words;
  for (int i = 0; i < kStopWords; ++i) words += "word" + std::to_string(i) + " ";
  std::ofstream(base / "c" / "STOP.LST") << words;
  std::ofstream(base / "c" / "TAGS.TAG") << "<a>,<b>,</a>,<c d>,<e>\r\n";
  // This program holds the store and the settings every writer checks.
  SETTOKENLIMIT(kSentinelWord);
  SETFONTFAMILY(kSentinelFont);
  SETSTOPFILENAME(0, "C:\\STOP.LST");
  SETTAGFILENAME("C:\\TAGS.TAG");

  StormCounts c = RunStorm(STORM_PEER, env, 8, kills, 20261227, 20000, 200000);
  PrintStorm(c, 8);

  std::vector<std::unique_ptr<Child>> fonts;
  for (int id = 1; id <= 8; ++id)
    fonts.push_back(std::make_unique<Child>(
        std::vector<std::string>{STORM_PEER, "fixedtext", std::to_string(id), "5000"}, env));
  long reads = 0, torn = 0, empty = 0;
  for (auto& f : fonts) {
    std::string out;
    f->Wait(&out);
    long r = 0, t = 0, e = 0;
    if (std::sscanf(out.c_str(), "reads %ld torn %ld empty %ld", &r, &t, &e) == 3) {
      reads += r;
      torn += t;
      empty += e;
    }
  }
  std::printf("font text, 8 programs setting and reading for 5 s: %ld reads, %ld torn (%.3f %%), %ld empty\n", reads,
              torn, reads ? 100.0 * static_cast<double>(torn) / static_cast<double>(reads) : 0.0, empty);

  lexpool_detach();
  std::error_code ec;
  fs::remove_all(base, ec);
  return c.crashes == 0 && c.restarts == 0 && c.lost == 0 && c.torn == 0 && c.unfinished == 0 ? 0 : 1;
}
