// The sort orders' LEXPOOL calls: the live text settings record
// (GETTEXTSETTINGS, written in place), the list addresses, and the store's
// heap for this program's lists.
#include "qdeck/sortorders/LexpoolAccess.h"

#include <cstddef>

#include "base/Arena.h"
#include "lexpool.h"

namespace quill::qdeck::lexpool_access {
namespace {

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

bool UseStoreForLists(std::string* error) {
  if (lexpool_attach() != LEXPOOL_STORE_OK) {
    if (error) *error = lexpool_attach_error();
    return false;
  }
  SetStoreArena(&kStoreListOps);
  return true;
}

}  // namespace quill::qdeck::lexpool_access
