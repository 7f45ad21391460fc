#include "setup/FreeSpace.h"

#include <sys/statvfs.h>

#include "platform/dosfs/DosFs.h"

namespace quill::setup {

namespace {
std::optional<uint64_t> g_free_space;
}

void SetFreeSpace(std::optional<uint64_t> bytes) { g_free_space = bytes; }

uint64_t FreeSpaceOf(std::string_view dos_folder) {
  if (dos_folder.empty() || dosfs::GetDriveType(dos_folder[0]) == dosfs::kDriveUnknown) return 0;
  if (g_free_space) return *g_free_space;
  std::optional<std::string> folder = dosfs::ToLinuxPath(dos_folder);
  struct statvfs st;
  if (!folder || statvfs(folder->c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

}  // namespace quill::setup
