/*
 * Answers how many bytes the user may still write at a DOS folder, or the figure set by
 * SetFreeSpace if there is one.
 */
#include "setup/FreeSpace.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "platform/dosfs/DosFs.h"

namespace quill::setup {

namespace {
std::optional<uint64_t> g_free_space;
}

void SetFreeSpace(std::optional<uint64_t> bytes) { g_free_space = bytes; }

uint64_t FreeSpaceOf(std::string_view dos_folder) {
  if (dos_folder.empty() || dosfs::GetDriveType(dos_folder[0]) == dosfs::kDriveUnknown) return 0;
  // Tested after the drive, so an unknown drive gives 0 even with a figure set.
  if (g_free_space) return *g_free_space;
  std::optional<std::string> folder = dosfs::ToLinuxPath(dos_folder);
  if (!folder) return 0;
  // A folder not made yet: the space where it would be made.
  struct statvfs st;
  while (statvfs(folder->c_str(), &st) != 0) {
    std::size_t slash = folder->rfind('/');
    if (errno != ENOENT || slash == std::string::npos || *folder == "/") return 0;
    // Climbs one level: "/m/c/new" is asked as "/m/c" next, and "/new" as "/".
    folder->resize(slash == 0 ? 1 : slash);
  }
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

}  // namespace quill::setup
