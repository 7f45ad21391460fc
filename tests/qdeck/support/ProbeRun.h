// Runs the support probe (optionally as the unprivileged user) and answers
// its standard output.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/RunProgram.h"
#include "common/RunnableCopy.h"

namespace quill::qdeck::test {

using ProbeResult = quill::testing::ProgramResult;

inline ProbeResult RunProbe(std::vector<std::string> args, bool as_nobody = false) {
  std::vector<std::string> env_texts;
  for (char** e = environ; *e != nullptr; ++e) env_texts.emplace_back(*e);
  std::string copy_folder;
  if (as_nobody) {
    // A copy that the unprivileged user may run wherever the build lies.
    char folder[] = "/tmp/support-probe-XXXXXX";
    if (mkdtemp(folder) != nullptr) {
      copy_folder = folder;
      args.insert(args.begin(), quill::testing::MakeRunnableCopy(SUPPORT_PROBE, copy_folder, "probe"));
      env_texts.push_back("LD_LIBRARY_PATH=" + copy_folder);
      env_texts.push_back("QUILL_TEST_SUITE_COPY=" + copy_folder);
    } else {
      args.insert(args.begin(), SUPPORT_PROBE);
    }
    args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  } else {
    args.insert(args.begin(), SUPPORT_PROBE);
  }
  std::vector<char*> envp;
  for (std::string& e : env_texts) envp.push_back(e.data());
  envp.push_back(nullptr);
  struct RemoveCopy {
    std::string folder;
    ~RemoveCopy() {
      if (!folder.empty()) std::filesystem::remove_all(folder);
    }
  } remove_copy{copy_folder};
  return quill::testing::RunProgram(std::move(args), envp.data());
}

}  // namespace quill::qdeck::test
