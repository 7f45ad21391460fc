// Runs the support probe (optionally as the unprivileged user) and answers
// its standard output.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testsupport/Program.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Unprivileged.h"

namespace quill::qdeck::test {

using ProbeResult = quill::testing::ProgramResult;

inline ProbeResult RunProbe(std::vector<std::string> args, bool as_nobody = false) {
  namespace t = quill::testing;
  if (!as_nobody) {
    args.insert(args.begin(), SUPPORT_PROBE);
    return t::RunProgram(args);
  }
  // A copy that the unprivileged user may run wherever the build lies.
  t::TempFolder copy_folder("support-probe");
  args.insert(args.begin(), t::MakeRunnableCopy(SUPPORT_PROBE, copy_folder.path(), "probe"));
  t::RunOptions options;
  options.env = t::UnprivilegedEnv(copy_folder.path());
  return t::RunProgram(t::AsUnprivileged(std::move(args)), options);
}

}  // namespace quill::qdeck::test
