// Makes help requests from a second program, for the help tests.
// Usage: help_probe FILE COMMAND DATA [COUNT]: DATA is a number, or for
// HELP_PARTIALKEY the key. Prints "1" when every request succeeded.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/help/Help.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  auto command = static_cast<uint16_t>(std::strtoul(argv[2], nullptr, 0));
  uintptr_t data = command == quill::help::HELP_PARTIALKEY ? reinterpret_cast<uintptr_t>(argv[3])
                                                           : std::strtoul(argv[3], nullptr, 0);
  int count = argc > 4 ? std::atoi(argv[4]) : 1;
  bool all = true;
  for (int i = 0; i < count; ++i) all = quill::help::WinHelp(0, argv[1], command, data) && all;
  std::printf("%d\n", all ? 1 : 0);
  return 0;
}
