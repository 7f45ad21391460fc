// Expands an installation file into another file, the copy of the original
// installer: an SZDD file is expanded (through libmspack), any other file is
// copied as it is.
#pragma once

#include <cstdint>
#include <optional>

#include "setup/SzddFormat.h"

namespace quill::setup {

// The results of a copy below 0, as the original's copy answered them.
inline constexpr int32_t kLzErrorRead = -3;     // the source could not be read
inline constexpr int32_t kLzErrorWrite = -4;    // the target could not be written (disk full)
inline constexpr int32_t kLzErrorMemory = -5;   // out of memory
inline constexpr int32_t kLzErrorBadData = -7;  // damaged compressed data

struct ExpandResult {
  int32_t result = 0;  // bytes written (capped at INT32_MAX), or a kLzError code
  int error = 0;       // the errno behind a read or write failure
};

// The SZDD header of a file open for reading, read from its start; the file
// offset is left anywhere.
std::optional<SzddHeader> ReadSzddHeader(int fd);

// Writes the expanded content of source_fd (read from its start) to
// target_fd at its current offset. A compressed stream that ends before or
// runs past the length its header gives is damaged data.
ExpandResult ExpandFile(int source_fd, int target_fd);

}  // namespace quill::setup
