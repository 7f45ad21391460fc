// The DOS view of the files: DOS paths, drives and attributes over Linux.
// (Contract header: the dosfs module completes it.)
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace quill::dosfs {

// DOS file attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

// The Linux path that a DOS path names (resolved case-insensitively, an exact
// match first); nullopt when the drive is unknown or the path is not a DOS path.
std::optional<std::string> ToLinuxPath(std::string_view dos_path);
// The DOS path of a Linux path, through the drive table; nullopt when no drive holds it.
std::optional<std::string> ToDosPath(std::string_view linux_path);

// The DOS attributes of an existing file or folder; nullopt when it cannot be read.
std::optional<uint8_t> GetAttributes(std::string_view dos_path);
// Last-modification time of an existing file; nullopt when it cannot be read.
std::optional<std::time_t> GetModificationTime(std::string_view dos_path);

// The running program's own file, in DOS form (C:\...\QDECK.EXE style).
std::string ProgramFileName();

// The Windows folder of the drive table (where SYSTEM.INI and WIN.INI live), DOS form.
std::string WindowsFolder();

}  // namespace quill::dosfs
