// A second program of the suite: prints the lemma list and the match list
// whose addresses LEXPOOL holds, as hex keys: "lemma N" then one headword a
// line with its form count, "match N" then one item a line.
#include <cstdio>

#include "base/LemmaStringList.h"
#include "lexpool.h"
#include "qdeck/sortorders/MatchStringList.h"

namespace {
void PrintHex(const char* s) {
  for (; *s; ++s) std::printf("%02x", static_cast<unsigned char>(*s));
}
}  // namespace

int main() {
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    std::fprintf(stderr, "attach: %s\n", lexpool_attach_error());
    return 3;
  }
  auto* lemmas = static_cast<const quill::TLemmaStringList*>(GETLEMMACOLLPTR());
  auto* matches = static_cast<const quill::qdeck::TMatchStringList*>(GETMATCHCOLLPTR());
  if (lemmas && !lexpool_in_store(lemmas)) return 4;
  if (matches && !lexpool_in_store(matches)) return 4;
  std::printf("lemma %d\n", lemmas ? lemmas->Count : -1);
  for (int i = 0; lemmas && i < lemmas->Count; ++i) {
    PrintHex(lemmas->Items[i].Text);
    std::printf(" %d\n", lemmas->Items[i].Forms->Count);
  }
  std::printf("match %d\n", matches ? matches->Count : -1);
  for (int i = 0; matches && i < matches->Count; ++i) {
    PrintHex(matches->Items[i]);
    std::printf("\n");
  }
  return 0;
}
