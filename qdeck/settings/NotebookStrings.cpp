/*
 * Hands out a view of a constant table that lasts as long as the program, so callers may keep the
 * span; nothing is copied.
 */
#include "qdeck/settings/NotebookStrings.h"

namespace quill::qdeck {

namespace {
const resources::StringEntry kEntries[] = {
    {200, "Colours"},  {201, "Directories"}, {202, "Text"},     {203, "General"},  {204, "Tags"},     {205, "Stop Lists"},
    {206, "Matching"}, {207, "Linescan"},    {208, "Salienta"}, {209, "Tallyrex"}, {210, "Indexing"},
};
}  // namespace

std::span<const resources::StringEntry> NotebookStringEntries() { return kEntries; }

}  // namespace quill::qdeck
