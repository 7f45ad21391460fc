/*
 * Turns a Linux, DOS or relative name into one Linux path. Absolute names are settled at once, the
 * DOS ones by dosfs; a relative name is joined to a base folder that the same function resolves
 * first. Without QUILL_SHELL_HAVE_DOSFS, a DOS-absolute name gives nullopt and a relative one is
 * joined as plain text.
 */
#include "platform/shell/ShellPath.h"

#include <unistd.h>

#include <climits>

#ifdef QUILL_SHELL_HAVE_DOSFS
#include "platform/dosfs/DosFs.h"
#endif

namespace quill::shell {

namespace {

bool IsDosAbsolute(std::string_view name) {
  if (!name.empty() && name[0] == '\\') return true;
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::optional<std::string> FromDos(std::string_view dos_path) {
#ifdef QUILL_SHELL_HAVE_DOSFS
  return dosfs::ToLinuxPath(dos_path);
#else
  (void)dos_path;
  return std::nullopt;
#endif
}

std::optional<std::string> CurrentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

}  // namespace

std::optional<std::string> ResolvePath(std::string_view name, std::string_view directory) {
  if (name.empty()) return std::nullopt;
  if (name[0] == '/') return std::string(name);
  if (IsDosAbsolute(name)) return FromDos(name);

  // The inner call passes no directory, so the recursion stops there: a relative `directory` is
  // taken within the current folder.
  std::optional<std::string> base = directory.empty() ? CurrentFolder() : ResolvePath(directory);
  if (!base) return std::nullopt;
#ifdef QUILL_SHELL_HAVE_DOSFS
  // Through the DOS view, so the name is matched without regard to case.
  if (std::optional<std::string> dos_base = dosfs::ToDosPath(*base)) {
    std::string dos = *dos_base;
    if (dos.empty() || dos.back() != '\\') dos += '\\';
    dos += name;
    if (std::optional<std::string> linux_path = dosfs::ToLinuxPath(dos)) return linux_path;
  }
#endif
  std::string path = *base;
  if (path.empty() || path.back() != '/') path += '/';
  // Base /home/a and name TEXTS\B.TXT give /home/a/TEXTS/B.TXT, with the case kept.
  for (char c : name) path += c == '\\' ? '/' : c;
  return path;
}

}  // namespace quill::shell
