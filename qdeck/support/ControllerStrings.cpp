#include "qdeck/support/ControllerStrings.h"

#include <iterator>

namespace quill::qdeck {

namespace {

constexpr resources::StringEntry kStrings[] = {
    // Labels of the Current Settings view that are no key of the defaults file.
    {3, "last file"},
    {150, "Database"},
    {5555, "3.00.00"},
    {5556, "3.00.00"},
    // Concordance sort columns, by key.
    {6000, "5L"},
    {6001, "4L"},
    {6002, "3L"},
    {6003, "2L"},
    {6004, "1L"},
    {6005, "Centre"},
    {6006, "1R"},
    {6007, "2R"},
    {6008, "3R"},
    {6009, "4R"},
    {6010, "5R"},
    {6011, "Context"},
    {6012, "Set"},
    {6013, "File"},
    {6014, "Tag"},
    {6015, "Tag Distance"},
};

}  // namespace

resources::ModuleHandle UseControllerStrings() {
  resources::ModuleHandle module = resources::FindModule(kControllerModule);
  if (module == 0) module = resources::RegisterStringTable(kControllerModule, kStrings);
  resources::SetProgramModule(module);
  return module;
}

}  // namespace quill::qdeck
