// The Controller keeps its own copy of the library's default markers by
// text format; both must say the same.
#include <gtest/gtest.h>

#include <string>

#include "lexpool/records/Records.h"
#include "qdeck/settings/NotebookValues.h"

namespace quill::qdeck {
namespace {

TEST(MarkerTable, ControllerCopyEqualsTheLibrarys) {
  static_assert(kMarkerRowCount == lexpool::kMarkerRows && kTextFormatCount == lexpool::kTextFormats);
  for (int row = 0; row < kMarkerRowCount; ++row)
    for (int format = 0; format < kTextFormatCount; ++format)
      EXPECT_EQ(std::string(DefaultMarkerTexts[row][format]), std::string(lexpool::DefaultMarkerText(row, format)))
          << "row " << row << " format " << format;
}

}  // namespace
}  // namespace quill::qdeck
