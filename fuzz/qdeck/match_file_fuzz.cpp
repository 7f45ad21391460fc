// The match list reader over any bytes: the list comes out sorted and
// without duplicates.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "qdeck/sortorders/LexpoolAccess.h"
#include "qdeck/sortorders/ListFiles.h"

using namespace quill;
using namespace quill::qdeck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::StartTables(fuzz::CodePageOf(data[0]));
  if (data[1] & 1) fuzz::LoadSampleUnits();
  fuzz::Chunked in{TMemorySource{reinterpret_cast<const char*>(data + 2), size - 2}, std::size_t{1} + (data[1] >> 1)};
  TTextLineReader reader(&fuzz::Chunked::Read, &in, 300);
  TMatchStringList* list = TMatchStringList::Create(ArenaId::Process);
  int32_t n = ReadMatchLines(reader, "fuzz", *list, lexpool_access::TextCodePageFamily());
  if (n != list->Count) __builtin_trap();
  for (int32_t i = 0; i < list->Count; ++i) {
    std::size_t len = std::strlen(list->Items[i]);
    if (len == 0 || len > 50) __builtin_trap();
    if (i > 0 && std::strcmp(list->Items[i - 1], list->Items[i]) >= 0) __builtin_trap();
  }
  list->Free();
  return 0;
}
