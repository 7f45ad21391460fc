#include "qdeck/formula/GridHeadings.h"

#include <algorithm>
#include <cstdint>

#include "lexpool_gridheadings.h"
#include "lexpool_store.h"

namespace quill::qdeck {

namespace {

constexpr std::size_t kMaxLine = 255;

// True when the whole block [p, p + size) lies in the store.
bool BlockInStore(const void* p, std::size_t size) {
  if (!p || size == 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(p);
  return lexpool_in_store(bytes) && lexpool_in_store(bytes + size - 1);
}

// The heading up to its NUL, when the NUL lies within the store; only the
// first `keep` characters are kept.
bool ReadHeading(const char* heading, std::size_t keep, std::string* out) {
  out->clear();
  for (const char* p = heading;; ++p) {
    if (!lexpool_in_store(p)) return false;
    if (*p == '\0') return true;
    if (out->size() < keep) out->push_back(*p);
  }
}

}  // namespace

std::vector<std::string> GridHeadingLines(const void* list) {
  std::vector<std::string> lines;
  if (!BlockInStore(list, sizeof(TGridHeadings))) return lines;
  const auto* headings = static_cast<const TGridHeadings*>(list);
  const uint32_t count = headings->Count;
  const TGridColumnInfo* items = headings->Items;
  if (count == 0 || count > LEXPOOL_GRID_MAX_COLUMNS) return lines;
  if (!BlockInStore(items, sizeof(TGridColumnInfo) * count)) return lines;
  for (uint32_t n = 0; n < count; ++n) {
    const TGridColumnInfo item = items[n];
    if (!item.Heading) continue;
    if (!(item.Value >= 0.0f) && item.Kind != LEXPOOL_GRID_KIND_ALWAYS) continue;
    std::string line = std::to_string(item.Column) + " ";
    std::string heading;
    if (!ReadHeading(item.Heading, kMaxLine - std::min(line.size(), kMaxLine), &heading)) continue;
    lines.push_back(line + heading);
  }
  return lines;
}

}  // namespace quill::qdeck
