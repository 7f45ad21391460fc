// Start-up state for the sort-order fuzz targets.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "qdeck/sortorders/LineReader.h"

namespace quill::qdeck::fuzz {

// Bytes in memory handed out at most Chunk at a time, so a line reader
// meets every split of its input.
struct Chunked {
  TMemorySource src;
  std::size_t chunk;
  static ssize_t Read(void* ctx, char* buf, std::size_t n) {
    auto* c = static_cast<Chunked*>(ctx);
    return TMemorySource::Read(&c->src, buf, n < c->chunk ? n : c->chunk);
  }
};

// Tables as at program start for CodePage, messages silenced.
void StartTables(uint16_t code_page);
// Loads a line with the units CH, DZ, DZS, a bracketed pair and an expansion.
void LoadSampleUnits();
// A code page of the suite chosen by a byte.
uint16_t CodePageOf(uint8_t b);
// Fails when Keys isn't as long as Text (a key 0 inside the string).
void CheckKeysLength(const char* text, std::size_t len);

}  // namespace quill::qdeck::fuzz
