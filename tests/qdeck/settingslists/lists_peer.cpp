// A second program of the suite: prints the lemma list and the match list
// whose addresses LEXPOOL holds, as hex keys: "lemma N" then one headword a
// line with its form count, "match N" then one item a line.
//
// With "watch" it reads both lists again and again until its stdin ends:
// it prints "ready" once it reads, then each state that differs from the
// one before as one line "lemma N key:forms ... | match M key ...", and at
// the end "reads R".
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ListsLine.h"
#include "lexpool.h"

namespace {

using quill::qdeck::test::Hex;

// Both lists as one line; false when an address is outside the store.
bool State(std::string& out) {
  auto* lemmas = static_cast<const quill::TLemmaStringList*>(GETLEMMACOLLPTR());
  auto* matches = static_cast<const quill::qdeck::TMatchStringList*>(GETMATCHCOLLPTR());
  if ((lemmas && !lexpool_in_store(lemmas)) || (matches && !lexpool_in_store(matches))) return false;
  out = quill::qdeck::test::ListsLine(lemmas, matches);
  return true;
}

bool InputEnded() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  char c;
  return ::read(STDIN_FILENO, &c, 1) <= 0;
}

int Watch() {
  std::string last, now;
  long reads = 0;
  std::printf("ready\n");
  std::fflush(stdout);
  // The read after the end of the input sees what was there when it ended.
  for (bool ended = false; !ended;) {
    ended = InputEnded();
    if (!State(now)) return 4;
    ++reads;
    if (now != last) {
      std::printf("%s\n", now.c_str());
      last = now;
    }
  }
  std::printf("reads %ld\n", reads);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    std::fprintf(stderr, "attach: %s\n", lexpool_attach_error());
    return 3;
  }
  if (argc > 1 && std::strcmp(argv[1], "watch") == 0) return Watch();
  auto* lemmas = static_cast<const quill::TLemmaStringList*>(GETLEMMACOLLPTR());
  auto* matches = static_cast<const quill::qdeck::TMatchStringList*>(GETMATCHCOLLPTR());
  if (lemmas && !lexpool_in_store(lemmas)) return 4;
  if (matches && !lexpool_in_store(matches)) return 4;
  std::printf("lemma %d\n", lemmas ? lemmas->Count : -1);
  for (int i = 0; lemmas && i < lemmas->Count; ++i)
    std::printf("%s %d\n", Hex(lemmas->Items[i].Text).c_str(), lemmas->Items[i].Forms->Count);
  std::printf("match %d\n", matches ? matches->Count : -1);
  for (int i = 0; matches && i < matches->Count; ++i) std::printf("%s\n", Hex(matches->Items[i]).c_str());
  return 0;
}
