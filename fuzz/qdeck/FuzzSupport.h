// Start-up state for the sort-order fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill::qdeck::fuzz {

// Tables as at program start for CodePage, messages silenced.
void StartTables(uint16_t code_page);
// Loads a line with the units CH, DZ, DZS, a bracketed pair and an expansion.
void LoadSampleUnits();
// A code page of the suite chosen by a byte.
uint16_t CodePageOf(uint8_t b);
// Traps when Keys isn't as long as Text (a key 0 inside the string).
void CheckKeysLength(const char* text, std::size_t len);

}  // namespace quill::qdeck::fuzz
