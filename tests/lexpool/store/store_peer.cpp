// A second program for the store's tests: attaches to the suite named by
// QUILLARET_SUITE and runs the commands of its arguments in order, printing
// one line per answer.
//   set N         root value := N              get      prints value=N text=T gen=G
//   hold          prints "ready", then waits until its stdin ends
//   lock-hang     takes the lock, prints "locked", sleeps until killed
//   churn N       N times under the lock: a new text "c<i>" replaces the
//                 root's text, a block of 200 bytes is made and freed
//   count S ID    for S seconds adds 1 to counter ID and to the total under
//                 the lock, replacing the text each time; prints count=N,
//                 exits 3 when it ever finds the root inconsistent
//   attach        prints attach=<code> <error>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TestRoot.h"
#include "lexpool/store/StoreTesting.h"

using namespace quill::lexpool;
using quill::lexpool::test::TestRoot;

namespace {

TestRoot* Root(StoreGuard& g) {
  auto* r = static_cast<TestRoot*>(g.Root());
  if (!r || r->tag != test::kTestRootTag) {
    std::printf("no-root\n");
    std::exit(4);
  }
  return r;
}

bool Consistent(const TestRoot* r) {
  std::int64_t sum = 0;
  for (std::int64_t c : r->counters) sum += c;
  if (sum != r->total || !r->text) return false;
  // The text is always "n=<total>" once counting has begun.
  if (r->total > 0) return std::strcmp(r->text, ("n=" + std::to_string(r->total)).c_str()) == 0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  SetStoreInitialiser(&test::TestInitialiser);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  for (int i = 1; i < argc; ++i) {
    std::string cmd = argv[i];
    if (cmd == "set" && i + 1 < argc) {
      StoreGuard g;
      Root(g)->value = std::strtoll(argv[++i], nullptr, 10);
    } else if (cmd == "get") {
      StoreGuard g;
      TestRoot* r = Root(g);
      std::printf("value=%" PRId64 " text=%s gen=%" PRIu64 "\n", r->value, r->text ? r->text : "(null)",
                  StoreGeneration());
    } else if (cmd == "hold") {
      std::string error;
      if (!EnsureAttached(&error)) {
        std::printf("attach-failed %s\n", error.c_str());
        return 2;
      }
      std::printf("ready\n");
      char buf[64];
      while (read(0, buf, sizeof buf) > 0) {
      }
    } else if (cmd == "lock-hang") {
      StoreGuard g;
      Root(g)->value = -1;  // a change cut short by the kill
      std::printf("locked\n");
      for (;;) pause();
    } else if (cmd == "churn" && i + 1 < argc) {
      long n = std::strtol(argv[++i], nullptr, 10);
      for (long k = 0; k < n; ++k) {
        StoreGuard g;
        TestRoot* r = Root(g);
        char* text = StoreStrDup(("c" + std::to_string(k)).c_str());
        if (!text) return 3;
        char* old = r->text;
        Publish(r->text, text);
        StoreStep();
        StoreFree(old);
        StoreFree(StoreAlloc(200));
      }
    } else if (cmd == "count" && i + 2 < argc) {
      double seconds = std::strtod(argv[++i], nullptr);
      int id = std::atoi(argv[++i]);
      if (id < 0 || id >= test::kMaxPeers) return 2;
      auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      std::int64_t n = 0;
      while (std::chrono::steady_clock::now() < end) {
        StoreGuard g;
        TestRoot* r = Root(g);
        if (!Consistent(r)) {
          std::printf("inconsistent\n");
          return 3;
        }
        // Read, pause, write: lost updates show unless the lock holds.
        std::int64_t total = r->total;
        for (int spin = 0; spin < 50; ++spin) asm volatile("" ::: "memory");
        r->total = total + 1;
        ++r->counters[id];
        char* text = StoreStrDup(("n=" + std::to_string(total + 1)).c_str());
        if (!text) {
          std::printf("heap-full\n");
          return 3;
        }
        StoreFree(r->text);
        r->text = text;
        ++n;
      }
      std::printf("count=%" PRId64 "\n", n);
    } else if (cmd == "attach") {
      std::string error;
      int code = AttachStore(&error);
      std::printf("attach=%d %s\n", code, error.c_str());
    } else {
      std::fprintf(stderr, "store_peer: unknown command %s\n", cmd.c_str());
      return 2;
    }
  }
  return 0;
}
