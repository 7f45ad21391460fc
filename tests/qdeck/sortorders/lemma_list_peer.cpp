// A second program of the suite: prints the text settings' code page,
// language and family, then the lemma list whose address LEXPOOL holds, one
// headword a line: the keys in hex, " -> " and the forms, separated by ",".
#include <cstdio>

#include "base/LemmaStringList.h"
#include "lexpool.h"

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
  const TTextSettings* ts = GETTEXTSETTINGS();
  std::printf("%u %u %u\n", ts->CodePage, ts->Language, ts->CodePageFamily);
  auto* list = static_cast<const quill::TLemmaStringList*>(GETLEMMACOLLPTR());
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
