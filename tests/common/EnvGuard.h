// Sets (or, with a null value, unsets) an environment variable for the
// guard's life; the old value comes back at the end.
#pragma once

#include <cstdlib>
#include <string>

namespace quill::testing {

struct EnvGuard {
  std::string name, old;
  bool had;
  EnvGuard(const char* n, const char* value) : name(n) {
    const char* o = std::getenv(n);
    had = o != nullptr;
    if (had) old = o;
    if (value) setenv(n, value, 1);
    else unsetenv(n);
  }
  ~EnvGuard() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

}  // namespace quill::testing
