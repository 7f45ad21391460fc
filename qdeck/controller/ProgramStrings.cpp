#include "qdeck/controller/ProgramStrings.h"

#include <map>
#include <string>
#include <vector>

#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/defaults/DefaultsStrings.h"
#include "qdeck/settings/NotebookStrings.h"
#include "qdeck/support/ControllerStrings.h"

namespace quill::qdeck {

namespace {
constexpr const char* kProgramModule = "qdeck-program";
}

resources::ModuleHandle UseProgramStrings() {
  resources::ModuleHandle module = resources::FindModule(kProgramModule);
  if (module == 0) {
    // The support units' table is read back entry by entry: it is kept as
    // data of its own unit. An id there wins over the same id below.
    std::map<uint16_t, std::string> texts;
    resources::ModuleHandle support = UseControllerStrings();
    std::vector<char> buffer(4097);
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
      if (resources::LoadString(support, static_cast<uint16_t>(id), buffer.data(), static_cast<int>(buffer.size())) > 0)
        texts.emplace(static_cast<uint16_t>(id), buffer.data());
    }
    for (const resources::StringEntry& e : DefaultsStringEntries()) texts.emplace(e.id, e.text);
    for (const resources::StringEntry& e : ToolNameEntries()) texts.emplace(e.id, e.text);
    for (const resources::StringEntry& e : NotebookStringEntries()) texts.emplace(e.id, e.text);
    std::vector<resources::StringEntry> entries;
    entries.reserve(texts.size());
    for (const auto& [id, text] : texts) entries.push_back({id, text.c_str()});
    module = resources::RegisterStringTable(kProgramModule, entries);
  }
  if (module != 0) resources::SetProgramModule(module);
  return module;
}

}  // namespace quill::qdeck
