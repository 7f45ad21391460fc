// Profile files (ini files) with Windows semantics.
//
// Reading: a line "[name]" (blanks allowed around it and the name; text after
// the first ']' is ignored) starts a section; "key=value" lines belong to the
// section above them; lines before the first section, lines whose first
// non-blank byte is ';' and lines without '=' are not keys. Section and key
// names are compared with ASCII letters folded (other bytes exact) after
// trimming blanks (space, tab). The first section of a name wins (later ones
// of the same name are not read), and within it the first line of a key
// wins. Values: blanks trimmed, cut at the first NUL, then cut at 255 bytes;
// no escapes, no inline comments, quotes kept. An empty value counts as
// missing, so the caller's default applies (the default is returned as
// given). Lines end with CR LF, LF or CR. Bytes in, bytes out: no code-page
// or encoding change.
//
// A file name without a drive or a folder ("QDECK.INI") means that file in
// the Windows folder, as on Windows; every other name is a DOS path through
// the DOS view of the files. A missing or unreadable file reads as empty.
//
// Writing keeps every other line byte for byte (its bytes and its line end),
// writes CR LF after new lines, and replaces the file atomically: a temporary
// file in the same folder, fsync, rename (a link is kept and its target
// replaced; the mode and, where allowed, the owner of the old file are kept).
// When anything fails the old file stays whole. Refused (false, file
// untouched): CR, LF or NUL in the section, key or value; an empty section or
// key; ']' in a section name; '=' in a key or a key starting with ';' or '['
// (it would not read back); a value of more than 255 bytes after trimming (it
// would read back cut); a file that exists but cannot be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::profile {

// GetPrivateProfileString: the value of key in section of the file at the
// DOS path file, or def when the file, section or key is missing or empty.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    std::string_view dos_file);
// GetPrivateProfileInt: def when missing or empty; else an optional '+' or
// '-' and the decimal digits that follow (stopping at the first other byte),
// 0 when there are no digits (as Windows answers for "abc"), saturated at the
// int32 limits.
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t def,
                             std::string_view dos_file);

// The sections of a file, and the keys of a section, in file order, each name
// once (the first spelling); empty when the file or section is missing.
std::vector<std::string> GetPrivateProfileSectionNames(std::string_view dos_file);
std::vector<std::string> GetPrivateProfileKeys(std::string_view section, std::string_view dos_file);

// WritePrivateProfileString: sets key in section (made when missing).
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view dos_file);
// Deletes every line of key in the sections of that name; true when the key is
// gone (also when it was never there).
bool DeletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view dos_file);
// Deletes every section of that name with its lines.
bool DeletePrivateProfileSection(std::string_view section, std::string_view dos_file);

// SYSTEM.INI and WIN.INI from the drive table's Windows folder.
std::string GetSystemIniString(std::string_view section, std::string_view key, std::string_view def);
int32_t GetSystemIniInt(std::string_view section, std::string_view key, int32_t def);
std::string GetWinIniString(std::string_view section, std::string_view key, std::string_view def);
int32_t GetWinIniInt(std::string_view section, std::string_view key, int32_t def);

// The Linux path that a profile file name stands for (see above); nullopt
// when it is not a DOS path.
std::optional<std::string> ProfileLinuxPath(std::string_view dos_file);

// One profile in memory: read once, changed many times, saved once.
class ProfileFile {
 public:
  // An empty profile with no file.
  ProfileFile() = default;
  // The profile from bytes (no file until SaveAs).
  static ProfileFile FromBytes(std::string_view bytes);
  // Reads the file at a DOS path (a missing file gives an empty profile);
  // nullopt with *error when it is not a DOS path or exists but cannot be read.
  static std::optional<ProfileFile> Open(std::string_view dos_file, std::string* error = nullptr);
  static std::optional<ProfileFile> OpenLinux(const std::string& linux_path, std::string* error = nullptr);

  // nullopt when the section or key is missing or the value empty.
  std::optional<std::string> Lookup(std::string_view section, std::string_view key) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t GetInt(std::string_view section, std::string_view key, int32_t def) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // The changes of the free functions above, in memory; false (nothing
  // changed) for refused input.
  bool SetString(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);

  // Whether anything changed since reading or saving.
  bool Changed() const { return changed_; }
  // The file's bytes as they would be saved.
  std::string Bytes() const;
  // Replaces the file atomically (see above); false with *error when it fails.
  bool Save(std::string* error = nullptr);
  bool SaveAsLinux(const std::string& linux_path, std::string* error = nullptr);
  const std::string& LinuxPath() const { return linux_path_; }

 private:
  struct Line {
    std::string text;
    std::string eol;  // "\r\n", "\n", "\r" or "" (last line without one)
  };
  // Index of the first header of a section and the end of its lines.
  bool FindSection(std::string_view section, size_t from, size_t* header, size_t* end) const;
  std::vector<Line> lines_;
  std::string linux_path_;
  bool changed_ = false;
};

// Stages of a save, for tests that make one fail.
enum class SaveStage { kTempCreated, kPartlyWritten, kBeforeRename };
// When set, the hook is asked at each stage; true makes the save fail there.
using SaveFailureHook = bool (*)(SaveStage);
void SetSaveFailureHookForTest(SaveFailureHook hook);

}  // namespace quill::profile
