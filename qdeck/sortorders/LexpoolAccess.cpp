// The sort orders' LEXPOOL calls. Until the library's exports are linked
// in, the four exports used here are process-local stand-ins below with the
// exports' names and calling forms, holding the library's defaults (code
// page 437, English, family 0); the functions of this file call only them.
#include "qdeck/sortorders/LexpoolAccess.h"

#include <cstddef>

#include "base/Arena.h"
#include "lexpool_store.h"

namespace quill::qdeck::lexpool_access {
namespace {

// ---- Process-local stand-ins for the library's exports ----

#pragma pack(push, 1)
struct TTextSettings {  // the leading fields of the 176-byte record
  uint16_t CodePage;
  uint8_t Language;
  uint8_t CodePageFamily;
  uint8_t Rest[172];
};
#pragma pack(pop)
static_assert(sizeof(TTextSettings) == 176);
static_assert(offsetof(TTextSettings, Language) == 2);
static_assert(offsetof(TTextSettings, CodePageFamily) == 3);

TTextSettings g_text_settings{437, 12, 0, {}};
void* g_lemma_coll = nullptr;
void* g_match_coll = nullptr;

TTextSettings* GETTEXTSETTINGS() { return &g_text_settings; }
void* GETLEMMACOLLPTR() { return g_lemma_coll; }
void SETLEMMACOLLPTR(void* p) { g_lemma_coll = p; }
void* GETMATCHCOLLPTR() { return g_match_coll; }
void SETMATCHCOLLPTR(void* p) { g_match_coll = p; }

// ---- The store's heap for this program's lists ----

void* StoreListAlloc(std::size_t size) { return lexpool_store_alloc(size); }
void StoreListFree(void* p) { lexpool_store_free(p); }
constexpr ArenaOps kStoreListOps{&StoreListAlloc, &StoreListFree};

}  // namespace

uint16_t TextCodePage() { return GETTEXTSETTINGS()->CodePage; }
uint8_t TextLanguage() { return GETTEXTSETTINGS()->Language; }
uint8_t TextCodePageFamily() { return GETTEXTSETTINGS()->CodePageFamily; }
void SetTextCodePage(uint16_t code_page) { GETTEXTSETTINGS()->CodePage = code_page; }
void SetTextLanguage(uint8_t language) { GETTEXTSETTINGS()->Language = language; }
void SetTextCodePageFamily(uint8_t family) { GETTEXTSETTINGS()->CodePageFamily = family; }

void* GetLemmaCollPtr() { return GETLEMMACOLLPTR(); }
void SetLemmaCollPtr(void* list) { SETLEMMACOLLPTR(list); }
void* GetMatchCollPtr() { return GETMATCHCOLLPTR(); }
void SetMatchCollPtr(void* list) { SETMATCHCOLLPTR(list); }

bool IsProcessLocalHolder() { return true; }

bool UseStoreForLists(std::string* error) {
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    if (error) *error = lexpool_attach_error();
    return false;
  }
  SetStoreArena(&kStoreListOps);
  return true;
}

}  // namespace quill::qdeck::lexpool_access
