// The match list reader over any bytes: the list comes out sorted and
// without duplicates.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "fuzz/support/FuzzCheck.h"
#include "qdeck/sortorders/LexpoolAccess.h"
#include "qdeck/sortorders/ListFiles.h"

using namespace quill;
using namespace quill::qdeck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Two control bytes come first: one for the code page, one for the units and the chunk size. The
  // list text starts at the third.
  if (size < 2) return 0;
  qdeck::fuzz::StartTables(qdeck::fuzz::CodePageOf(data[0]));
  if (data[1] & 1) qdeck::fuzz::LoadSampleUnits();
  // The upper seven bits give a chunk of 1 to 128, never 0, since a read of no bytes would look
  // like the end of input. A control byte of 7 loads the sample units and reads 4 bytes at a time.
  qdeck::fuzz::Chunked in{TMemorySource{reinterpret_cast<const char*>(data + 2), size - 2}, std::size_t{1} + (data[1] >> 1)};
  TTextLineReader reader(&qdeck::fuzz::Chunked::Read, &in, 300);
  TMatchStringList* list = TMatchStringList::Create(ArenaId::Process);
  int32_t n = ReadMatchLines(reader, "fuzz", *list, lexpool_access::TextCodePageFamily());
  QUILL_FUZZ_CHECK(n == list->Count);
  for (int32_t i = 0; i < list->Count; ++i) {
    std::size_t len = std::strlen(list->Items[i]);
    QUILL_FUZZ_CHECK(len > 0 && len <= 50);
    // Strictly less rejects an equal neighbour as well as a wrong order, so one pass proves both.
    QUILL_FUZZ_CHECK_THAT(i == 0 || std::strcmp(list->Items[i - 1], list->Items[i]) < 0, "sorted, no duplicates");
  }
  list->Free();
  return 0;
}
