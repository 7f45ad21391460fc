// The asking program's grid headings as the formula dialog lists them.
#pragma once

#include <string>
#include <vector>

namespace quill::qdeck {

// The lines of the column list for the headings list at `list` (what
// GETGRIDHEADINGSPTR returns): for each item with a heading whose value is
// 0.0 or more, or whose kind is 4, its column number, a blank and the
// heading (cut at 255 characters). The list is read defensively: nothing
// outside the store is read, a list claiming more than the most columns
// gives no lines, and a heading with no NUL within the store is left out.
std::vector<std::string> GridHeadingLines(const void* list);

}  // namespace quill::qdeck
