/*
 * Reports a failed check on stderr and aborts; the replayed file's path, kept here between calls,
 * is added to the report only when it is not empty, and the flush comes before the abort.
 */
#include "fuzz/support/FuzzCheck.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#ifndef QUILL_FUZZ_TARGET
#error "QUILL_FUZZ_TARGET names the fuzz target this file is built into"
#endif

namespace quill::fuzz {

namespace {
std::string g_input;
}

void SetCurrentInput(std::string path) { g_input = std::move(path); }
const std::string& CurrentInput() { return g_input; }

void CheckFailed(const std::string& what, const char* file, int line) {
  std::fprintf(stderr, "%s: check failed: %s (%s:%d)\n", QUILL_FUZZ_TARGET, what.c_str(), file, line);
  if (!g_input.empty()) std::fprintf(stderr, "%s: input file: %s\n", QUILL_FUZZ_TARGET, g_input.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace quill::fuzz
