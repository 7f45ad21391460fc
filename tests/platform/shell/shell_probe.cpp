// Runs one ShellExecute(file, parameters, directory) and prints its result;
// the shell tests run it as an unprivileged user.
#include <cstdio>

#include "platform/shell/Shell.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* parameters = argc > 2 ? argv[2] : nullptr;
  const char* directory = argc > 3 ? argv[3] : nullptr;
  std::printf("%u\n", quill::shell::ShellExecute(0, nullptr, argv[1], parameters, directory, 1));
  return 0;
}
