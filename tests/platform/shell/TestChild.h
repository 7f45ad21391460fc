// Helpers of the shell tests: waiting for a condition and a recording
// stand-in for xdg-open; the test-support library for the rest.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/Env.h"
#include "testsupport/Files.h"
#include "testsupport/Program.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Unprivileged.h"

namespace quill::testing {

namespace fs = std::filesystem;

// Waits until `ready()` holds, at most `limit`.
template <typename F>
bool WaitUntil(F ready, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A recording stand-in for xdg-open in `folder`: each run appends its
// argument count and arguments, NUL-separated, to `log`.
inline void WriteRecordingOpener(const fs::path& folder, const fs::path& log) {
  WriteText(folder / "xdg-open", "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >> '" + log.string() + "'\n",
            fs::perms(0755));
}

// The runs recorded by the stand-in: each one's arguments.
inline std::vector<std::vector<std::string>> RecordedRuns(const fs::path& log) {
  std::vector<std::string> items = SplitNul(ReadText(log));
  std::vector<std::vector<std::string>> runs;
  for (size_t i = 0; i < items.size();) {
    size_t count = std::stoul(items[i++]);
    std::vector<std::string> args;
    for (size_t k = 0; k < count && i < items.size(); ++k) args.push_back(items[i++]);
    runs.push_back(args);
  }
  return runs;
}

}  // namespace quill::testing
