// The replay program of a fuzz target, for builds without libFuzzer: runs
// each input file named on the command line (a folder stands for the files
// in it, in name order) once through the target. HOME and XDG_RUNTIME_DIR
// point at a fresh folder of its own, removed at the end.
//
//   <target> FILE|FOLDER...
//
// Exit status 0 when every input ran, 2 when an input cannot be read; a
// failed check aborts with its message.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::string g_home;
pid_t g_owner = 0;

void RemoveHome() {
  if (getpid() != g_owner) return;  // a forked child leaves it to the parent
  std::error_code ec;
  fs::remove_all(g_home, ec);
}

bool MakeHome() {
  std::string pattern = (fs::temp_directory_path() / "quill-fuzz-replay-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return false;
  g_home = pattern;
  g_owner = getpid();
  // Registered before anything the target registers, so it runs last.
  std::atexit(RemoveHome);
  return setenv("HOME", g_home.c_str(), 1) == 0 && setenv("XDG_RUNTIME_DIR", g_home.c_str(), 1) == 0;
}

bool Inputs(const char* arg, std::vector<std::string>& out) {
  std::error_code ec;
  if (!fs::is_directory(arg, ec)) {
    out.emplace_back(arg);
    return true;
  }
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(arg, ec))
    if (!e.is_directory(ec)) files.push_back(e.path().string());  // a dangling link fails to read
  if (ec) return false;
  std::sort(files.begin(), files.end());
  out.insert(out.end(), files.begin(), files.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", QUILL_FUZZ_TARGET);
    return 2;
  }
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (!Inputs(argv[i], files)) {
      std::fprintf(stderr, "%s: cannot list %s\n", QUILL_FUZZ_TARGET, argv[i]);
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "%s: no input files\n", QUILL_FUZZ_TARGET);
    return 2;
  }
  if (!MakeHome()) {
    std::perror(QUILL_FUZZ_TARGET ": cannot make a home folder");
    return 2;
  }
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "%s: cannot read %s\n", QUILL_FUZZ_TARGET, path.c_str());
      return 2;
    }
    std::printf("%s: %s (%zu bytes)\n", QUILL_FUZZ_TARGET, path.c_str(), bytes.size());
    std::fflush(stdout);
    // A buffer of the input's exact size, so that a sanitizer sees a read
    // past its end.
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    quill::fuzz::SetCurrentInput(path);
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
  }
  quill::fuzz::SetCurrentInput({});
  std::printf("%s: %zu inputs replayed\n", QUILL_FUZZ_TARGET, files.size());
  return 0;
}
