/*
 * Holds string tables in a process-wide registry, where names are kept in upper case and a handle
 * is a table's position plus one. RegisterStringTable builds and checks the whole table before it
 * takes the exclusive lock; look-ups share the lock. Tables are only appended, so a handle stays
 * valid once given out.
 */
#include "platform/resources/StringTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace quill::resources {
namespace {

std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

struct Registry {
  std::shared_mutex lock;
  std::vector<std::map<uint16_t, std::string>> tables;  // handle h is tables[h - 1]
  std::map<std::string, ModuleHandle> names;
  ModuleHandle program = 0;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

ModuleHandle RegisterStringTable(std::string_view module_name, std::span<const StringEntry> entries) {
  if (module_name.empty()) return 0;
  std::map<uint16_t, std::string> table;
  for (const auto& e : entries) {
    // emplace answers false for an id already present, so a repeated id rejects the table before
    // the registry is touched.
    if (e.text == nullptr || !table.emplace(e.id, e.text).second) return 0;
  }
  Registry& r = TheRegistry();
  std::unique_lock guard(r.lock);
  const std::string key = FoldCase(module_name);
  // Handles have 16 bits and 0 means none, so 65535 tables fit; the next handle would wrap to 0.
  if (r.names.count(key) != 0 || r.tables.size() >= 0xFFFF) return 0;
  r.tables.push_back(std::move(table));
  const auto handle = static_cast<ModuleHandle>(r.tables.size());
  r.names.emplace(key, handle);
  return handle;
}

ModuleHandle FindModule(std::string_view module_name) {
  Registry& r = TheRegistry();
  std::shared_lock guard(r.lock);
  const auto at = r.names.find(FoldCase(module_name));
  return at == r.names.end() ? 0 : at->second;
}

void SetProgramModule(ModuleHandle module) {
  Registry& r = TheRegistry();
  std::unique_lock guard(r.lock);
  r.program = module;
}

ModuleHandle ProgramModule() {
  Registry& r = TheRegistry();
  std::shared_lock guard(r.lock);
  return r.program;
}

int LoadString(ModuleHandle module, uint16_t id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  Registry& r = TheRegistry();
  std::shared_lock guard(r.lock);
  if (module == 0 || module > r.tables.size()) return 0;
  const auto& table = r.tables[module - 1u];
  const auto at = table.find(id);
  if (at == table.end()) return 0;
  // With size 5 and the 8-byte text "Settings", n is min(8, 4) = 4, and "Sett" plus the NUL fills
  // the buffer.
  const std::size_t n = std::min(at->second.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, at->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace quill::resources
