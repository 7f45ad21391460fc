// Process-local settings holder: stands in for LEXPOOL's text settings and
// list addresses until the library's exports are linked in. Starts with the
// library's defaults (code page 437, English, family 0).
#include "qdeck/sortorders/LexpoolAccess.h"

#include "base/Arena.h"
#include "lexpool_store.h"

namespace quill::qdeck::lexpool_access {
namespace {

struct ProcessLocalSettings {
  uint16_t CodePage = 437;
  uint8_t Language = 12;
  uint8_t CodePageFamily = 0;
  void* LemmaColl = nullptr;
  void* MatchColl = nullptr;
};

ProcessLocalSettings& Holder() {
  static ProcessLocalSettings s;
  return s;
}

}  // namespace

uint16_t TextCodePage() { return Holder().CodePage; }
uint8_t TextLanguage() { return Holder().Language; }
uint8_t TextCodePageFamily() { return Holder().CodePageFamily; }
void SetTextCodePage(uint16_t code_page) { Holder().CodePage = code_page; }
void SetTextLanguage(uint8_t language) { Holder().Language = language; }
void SetTextCodePageFamily(uint8_t family) { Holder().CodePageFamily = family; }

void* GetLemmaCollPtr() { return Holder().LemmaColl; }
void SetLemmaCollPtr(void* list) { Holder().LemmaColl = list; }
void* GetMatchCollPtr() { return Holder().MatchColl; }
void SetMatchCollPtr(void* list) { Holder().MatchColl = list; }

bool IsProcessLocalHolder() { return true; }

namespace {
void* StoreListAlloc(std::size_t size) { return lexpool_store_alloc(size); }
void StoreListFree(void* p) { lexpool_store_free(p); }
constexpr ArenaOps kStoreListOps{&StoreListAlloc, &StoreListFree};
}  // namespace

bool UseStoreForLists(std::string* error) {
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    if (error) *error = lexpool_attach_error();
    return false;
  }
  SetStoreArena(&kStoreListOps);
  return true;
}

}  // namespace quill::qdeck::lexpool_access
