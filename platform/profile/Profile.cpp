// The GetPrivateProfileString family over ProfileFile.
#include "platform/profile/Profile.h"

#include "platform/dosfs/DosFs.h"

namespace quill::profile {

// A bare name such as "QDECK.INI" has no colon or slash and resolves below the Windows folder;
// "C:\APP\QDECK.INI" goes through the drive view instead. An empty name gives nullopt.
std::optional<std::string> ProfileLinuxPath(std::string_view dos_file) {
  if (dos_file.empty()) return std::nullopt;
  if (dos_file.find_first_of(":\\/") == std::string_view::npos)
    return dosfs::ResolveBelow(dosfs::WindowsFolderLinux(), dos_file);
  return dosfs::ToLinuxPath(dos_file);
}

namespace {

// A bad path or an unreadable file becomes an empty profile here, so the getters built on this
// answer with their defaults and the lists come back empty.
ProfileFile Read(std::string_view dos_file) {
  auto p = ProfileFile::Open(dos_file);
  return p ? std::move(*p) : ProfileFile();
}

// Resolves the name below the Windows folder directly, without ProfileLinuxPath, and falls back to
// an empty profile in the same way as Read.
ProfileFile ReadWindowsIni(const char* name) {
  auto path = dosfs::ResolveBelow(dosfs::WindowsFolderLinux(), name);
  if (!path) return ProfileFile();
  auto p = ProfileFile::OpenLinux(*path);
  return p ? std::move(*p) : ProfileFile();
}

// Reads the whole file, applies one change in memory and saves. An open failure or refused input
// returns false before anything is written. A change that leaves the bytes alike, such as setting
// the present value again, succeeds without a save.
template <typename Change>
bool Modify(std::string_view dos_file, Change change) {
  auto p = ProfileFile::Open(dos_file);
  if (!p || !change(*p)) return false;
  return !p->Changed() || p->Save();
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    std::string_view dos_file) {
  return Read(dos_file).GetString(section, key, def);
}

int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t def,
                             std::string_view dos_file) {
  return Read(dos_file).GetInt(section, key, def);
}

std::vector<std::string> GetPrivateProfileSectionNames(std::string_view dos_file) {
  return Read(dos_file).Sections();
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, std::string_view dos_file) {
  return Read(dos_file).Keys(section);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view dos_file) {
  return Modify(dos_file, [&](ProfileFile& p) { return p.SetString(section, key, value); });
}

// Deleting a key that is not there leaves Changed() false, so the file is neither created nor
// rewritten.
bool DeletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view dos_file) {
  return Modify(dos_file, [&](ProfileFile& p) { return p.DeleteKey(section, key); });
}

bool DeletePrivateProfileSection(std::string_view section, std::string_view dos_file) {
  return Modify(dos_file, [&](ProfileFile& p) { return p.DeleteSection(section); });
}

std::string GetSystemIniString(std::string_view section, std::string_view key, std::string_view def) {
  return ReadWindowsIni("SYSTEM.INI").GetString(section, key, def);
}

int32_t GetSystemIniInt(std::string_view section, std::string_view key, int32_t def) {
  return ReadWindowsIni("SYSTEM.INI").GetInt(section, key, def);
}

std::string GetWinIniString(std::string_view section, std::string_view key, std::string_view def) {
  return ReadWindowsIni("WIN.INI").GetString(section, key, def);
}

int32_t GetWinIniInt(std::string_view section, std::string_view key, int32_t def) {
  return ReadWindowsIni("WIN.INI").GetInt(section, key, def);
}

}  // namespace quill::profile
