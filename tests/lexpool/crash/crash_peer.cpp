// The program the crash tests kill. It attaches to the suite named by
// QUILLARET_SUITE (the test's) and runs one command:
//   clear          CLEARTEXTCOLLECTIONS
//   add N          adds the directory C:\TEXTS\ and N texts "T<i>.TXT"
//   settext        sets three heap texts and replaces a fourth
//   load           loads stop list 0 and the tag list from their files
//   shmfull        on a small /dev/shm of its own: holds the store, fills
//                  the rest of /dev/shm, then adds 16000 texts; prints what
//                  the store answered
//   fixedtext ID MS  for MS milliseconds sets the font text (a fixed text)
//                  to texts of its own and reads it back; prints
//                  "reads N torn T empty E"
//   storm ID SEED  until its standard input ends: a random mix of the
//                  above and of GETs, as writer ID (1..8); then prints
//                  "ops N torn T lost L restarted R"
// A kill at step k of the store's changes comes from the store's own hook
// (QUILLARET_STORE_KILL_AT).
#include <fcntl.h>
#include <poll.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "lexpool.h"
#include "lexpool_collection.h"
#include "lexpool_lists.h"
#include "CrashTexts.h"

namespace {

using namespace quill::lexpool::test;

void AddTexts(int n, int tag) {
  ADDTOTEXTDIRCOLLECTION("C:\\TEXTS\\");
  int16_t dir = GETTEXTDIRNUM("C:\\TEXTS\\");
  for (int i = 0; i < n; ++i) {
    std::string name = CheckedText("T", tag, i);
    TFileDetails d{};
    d.FileSize = 100 + i;
    d.DirNum = static_cast<uint16_t>(dir);
    d.ShortName = name.data();
    ADDTOTEXTNAMECOLLECTION(&d);
  }
}

bool InputEnded() {
  struct pollfd p = {0, POLLIN, 0};
  return poll(&p, 1, 0) > 0;  // readable means closed: the test writes nothing
}

int Storm(int id, unsigned seed) {
  std::mt19937 rng(seed);
  long ops = 0, torn = 0, lost = 0, restarted = 0;
  // This writer's own setting: select string ID, which only it sets. What
  // an earlier writer of this ID left is whole, or absent.
  const char* mine = GETTEXTSELECTATALLSTRING(static_cast<int16_t>(id));
  if (mine && !WholeText(mine)) ++lost;
  std::string last_mine;
  while (!InputEnded()) {
    ++ops;
    switch (rng() % 8) {
      case 0: {
        std::string t = CheckedText("L", id, static_cast<long>(ops));
        SETLASTFILENAME(t.c_str());
        break;
      }
      case 1: {
        last_mine = CheckedText("W", id, static_cast<long>(ops));
        SETTEXTSELECTATALLSTRING(static_cast<int16_t>(id), last_mine.c_str());
        break;
      }
      case 2:
        if (rng() % 4 == 0) {
          CLEARTEXTCOLLECTIONS();
          INITTEXTCOLLECTIONS();
        } else {
          AddTexts(static_cast<int>(rng() % 5), id * 100000 + static_cast<int>(ops % 100000));
        }
        break;
      case 3: {
        int16_t n = N_STOPWORDS(static_cast<uint8_t>(rng() % 3));
        if (n != kStopWords && n != 3006) ++torn;
        if (rng() % 3 == 0) N_TAGWORDS();
        break;
      }
      default: {
        const char* last = GETLASTFILENAME();
        if (std::strcmp(last, " ") != 0 && !WholeText(last)) ++torn;
        int16_t count = GETTEXTCOLLCOUNT();
        for (int16_t i = 1; i <= count && i <= 3; ++i) {
          const char* name = GETTEXTCOLLSHORTFILENAME(i);
          if (name && !WholeText(name)) ++torn;
        }
        mine = GETTEXTSELECTATALLSTRING(static_cast<int16_t>(id));
        if (!last_mine.empty() && (!mine || last_mine != mine)) ++lost;
        if (GETTOKENLIMIT() != kSentinelWord || std::strcmp(GETFONTFAMILY(), kSentinelFont) != 0) ++restarted;
        break;
      }
    }
  }
  std::printf("ops %ld torn %ld lost %ld restarted %ld\n", ops, torn, lost, restarted);
  return 0;
}

// The store answers a full /dev/shm as a full heap: adds answer False, a SET
// keeps the old value, a list load answers its failure number.
int ShmFull() {
  SETLASTFILENAME("BEFORE");
  SETSTOPFILENAME(0, "C:\\BIG.LST");  // 16000 words: more than a full heap can take
  INITTEXTCOLLECTIONS();
  ADDTOTEXTDIRCOLLECTION("C:\\TEXTS\\");
  struct statvfs vfs;
  if (statvfs("/dev/shm", &vfs) != 0) return 4;
  long long left = static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
  int fd = open("/dev/shm/filler", O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || posix_fallocate(fd, 0, left - (512 << 10)) != 0) return 5;
  int added = 0, refused = 0;
  for (int i = 0; i < 16000; ++i) {
    std::string name = CheckedText("T", 5, i);
    TFileDetails d{};
    d.FileSize = i;
    d.DirNum = 1;
    d.ShortName = name.data();
    if (ADDTOTEXTNAMECOLLECTION(&d))
      ++added;
    else
      ++refused;
  }
  // Bigger than any block freed on the way, so only new pages could hold it.
  SETLASTFILENAME(std::string(4u << 20, 'A').c_str());
  int16_t stop = N_STOPWORDS(0);
  int16_t count = GETTEXTCOLLCOUNT();
  std::printf("added %s refused %s count %s set %s stop %d\n", added > 0 ? "some" : "none",
              refused > 0 ? "some" : "none", count == added ? "right" : "wrong", GETLASTFILENAME(), stop);
  close(fd);
  unlink("/dev/shm/filler");
  return 0;
}

int FixedText(int id, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  long reads = 0, torn = 0, empty = 0;
  for (long n = 1; std::chrono::steady_clock::now() < end; ++n) {
    SETFONTFAMILY(CheckedText("F", id, n).c_str());
    for (int i = 0; i < 4; ++i) {
      const char* f = GETFONTFAMILY();
      ++reads;
      if (f[0] == 0)
        ++empty;
      else if (!WholeText(f))
        ++torn;
    }
  }
  std::printf("reads %ld torn %ld empty %ld\n", reads, torn, empty);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "clear") {
    CLEARTEXTCOLLECTIONS();
  } else if (cmd == "add" && argc > 2) {
    AddTexts(std::atoi(argv[2]), 7);
  } else if (cmd == "settext") {
    SETLASTFILENAME("c:\\killed\\last.txt");
    SETTAGFILENAME("C:\\KILLED.TAG");
    SETTEXTSELECTATALLSTRING(2, "killed");
    SETTEXTSELECTATALLSTRING(2, "replaced");
  } else if (cmd == "load") {
    N_STOPWORDS(0);
    N_TAGWORDS();
  } else if (cmd == "fixedtext" && argc > 3) {
    return FixedText(std::atoi(argv[2]), std::atoi(argv[3]));
  } else if (cmd == "shmfull") {
    return ShmFull();
  } else if (cmd == "storm" && argc > 3) {
    return Storm(std::atoi(argv[2]), static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
  } else {
    std::fprintf(stderr, "crash_peer: unknown command\n");
    return 2;
  }
  return 0;
}
