/*
 * Copies directory search entries into records of their own and derives the clamped size and the
 * extension from them.
 */
#include "qdeck/filelist/SearchRecHolder.h"

namespace quill::qdeck {

int32_t RecordedSize(int64_t size) {
  if (size > kMaxRecordedSize) return kMaxRecordedSize;
  if (size < 0) return 0;
  return static_cast<int32_t>(size);
}

TSearchRecHolder::TSearchRecHolder(const dosfs::SearchEntry& entry) {
  rec_.Attr = entry.attr;
  rec_.Time = entry.time;
  rec_.Size = entry.size;
  rec_.Name = entry.name;
}

std::string_view TSearchRecHolder::Extension() const {
  std::string_view name = rec_.Name;
  // The first dot counts, so "a.tar.gz" gives "tar". The result points into the record's name and
  // lasts no longer than the holder.
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1, 3);
}

}  // namespace quill::qdeck
