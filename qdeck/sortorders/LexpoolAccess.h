// The sort orders' access to LEXPOOL: the code page, language and sort
// family of the text settings (GETTEXTSETTINGS) and the addresses of the
// lemma and match lists (GETLEMMACOLLPTR / SETLEMMACOLLPTR,
// GETMATCHCOLLPTR / SETMATCHCOLLPTR). Every LEXPOOL call of this library
// goes through here. The library attaches to the store of QUILLARET_SUITE on
// the first call.
#pragma once

#include <cstdint>
#include <string>

namespace quill::qdeck::lexpool_access {

// The three fields of the live TTextSettings (offsets 0, 2 and 3).
uint16_t TextCodePage();
uint8_t TextLanguage();
uint8_t TextCodePageFamily();
void SetTextCodePage(uint16_t code_page);
void SetTextLanguage(uint8_t language);
void SetTextCodePageFamily(uint8_t family);

void* GetLemmaCollPtr();
void SetLemmaCollPtr(void* list);
void* GetMatchCollPtr();
void SetMatchCollPtr(void* list);

// Attaches to the suite's store and lets this program's lists be built in
// it (ArenaId::Store), through the library's store heap. False with *Error
// when the program cannot attach.
bool UseStoreForLists(std::string* error);

}  // namespace quill::qdeck::lexpool_access
