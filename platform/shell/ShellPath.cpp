#include "platform/shell/ShellPath.h"

#include <unistd.h>

#include <climits>

#include "platform/dosfs/DosFs.h"

namespace quill::shell {

namespace {

bool IsDosAbsolute(std::string_view name) {
  if (!name.empty() && (name[0] == '\\')) return true;
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// A name that the DOS view cannot take (a '"' in it, say) is joined to the
// Linux folder as it is, its backslashes read as separators.
std::string JoinLinux(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  for (char c : name) path += c == '\\' ? '/' : c;
  return path;
}

std::optional<std::string> LinuxCurrentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

}  // namespace

std::optional<std::string> ResolvePath(std::string_view name, std::string_view directory) {
  if (name.empty()) return std::nullopt;
  if (name[0] == '/') return std::string(name);
  if (IsDosAbsolute(name)) return dosfs::ToLinuxPath(name);
  if (directory.empty()) {
    // The DOS view's current drive and folder.
    if (std::optional<std::string> path = dosfs::ToLinuxPath(name)) return path;
    std::optional<std::string> cwd = LinuxCurrentFolder();
    if (!cwd) return std::nullopt;
    return JoinLinux(*cwd, name);
  }
  std::optional<std::string> base = ResolvePath(directory);
  if (!base) return std::nullopt;
  if (std::optional<std::string> path = dosfs::ResolveBelow(*base, name)) return path;
  return JoinLinux(*base, name);
}

}  // namespace quill::shell
