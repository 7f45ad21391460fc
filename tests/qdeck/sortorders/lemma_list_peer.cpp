// Reads a lemma list in the store at the address given as its argument and
// prints it, one headword a line: the keys in hex, then " -> " and the
// forms, separated by ",".
#include <cstdio>
#include <cstdlib>

#include "base/LemmaStringList.h"
#include "lexpool_store.h"

namespace {
void PrintHex(const char* s) {
  for (; *s; ++s) std::printf("%02x", static_cast<unsigned char>(*s));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    std::fprintf(stderr, "attach: %s\n", lexpool_attach_error());
    return 3;
  }
  auto* list = reinterpret_cast<const quill::TLemmaStringList*>(std::strtoull(argv[1], nullptr, 16));
  if (!lexpool_in_store(list)) return 4;
  for (int i = 0; i < list->Count; ++i) {
    PrintHex(list->Items[i].Text);
    std::printf(" ->");
    const quill::TPcharList* forms = list->Items[i].Forms;
    for (int f = 0; f < forms->Count; ++f) {
      std::printf(f ? "," : " ");
      PrintHex(forms->Items[f]->Text);
    }
    std::printf("\n");
  }
  return 0;
}
