#include "qdeck/support/RegistryBridge.h"

#include <dlfcn.h>

#include "lexpool.h"

namespace quill::qdeck {

namespace {

template <typename F>
F Lookup(const char* name) {
  // Any export of the library names it; GETLEXPOOLVERSION is always there.
  static void* library = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GETLEXPOOLVERSION), &info) && info.dli_fname)
      return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    return static_cast<void*>(nullptr);
  }();
  return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

std::string Text(const char* s, const char* fallback) { return s ? s : fallback; }

}  // namespace

std::string ToolDefaultDir(uint8_t tool) {
  static auto f = Lookup<char* (*)(uint8_t)>("GETDEFAULTDIR");
  return f ? Text(f(tool), " ") : " ";
}

std::string ToolExtension(uint8_t tool) {
  static auto f = Lookup<char* (*)(uint8_t)>("GETTOOLEXTENSION");
  return f ? Text(f(tool), "") : "";
}

std::string KwdbExtension() {
  static auto f = Lookup<char* (*)()>("GETKWDBEXTENSION");
  return f ? Text(f(), "") : "";
}

}  // namespace quill::qdeck
