// TSearchRecHolder: one file of a folder listing, a copy of what the
// directory search found (name, attributes, packed date and time, size).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dosfs/DosFs.h"

namespace quill::qdeck {

// Largest size the text collection records; bigger files are recorded
// with this size.
inline constexpr int32_t kMaxRecordedSize = 2147483647;

// A size as the text collection records it (clamped to 32 bits).
int32_t RecordedSize(int64_t size);

struct TSearchRec {
  uint8_t Attr = 0;
  uint32_t Time = 0;  // packed DOS date and time (date in the high half)
  int64_t Size = 0;
  std::string Name;   // as listed; long names are kept whole
};

class TSearchRecHolder {
 public:
  explicit TSearchRecHolder(TSearchRec rec) : rec_(std::move(rec)) {}
  explicit TSearchRecHolder(const dosfs::SearchEntry& entry);

  const TSearchRec& Rec() const { return rec_; }
  const std::string& Name() const { return rec_.Name; }
  // The up to three characters after the first "." of the name; empty
  // without a ".".
  std::string_view Extension() const;
  uint32_t Date() const { return rec_.Time; }
  int64_t Size() const { return rec_.Size; }

 private:
  TSearchRec rec_;
};

}  // namespace quill::qdeck
