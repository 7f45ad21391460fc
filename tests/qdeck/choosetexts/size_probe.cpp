// Prints the size the favourites reader takes for a DOS path (run as the
// unprivileged user by the storing tests).   choosetexts_size_probe PATH
#include <cstdio>

#include "qdeck/choosetexts/ChooseTextsDialog.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::printf("%d\n", quill::qdeck::FileSizeOf(argv[1]));
  return 0;
}
