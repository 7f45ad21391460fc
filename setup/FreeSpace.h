// The free space of the target's drive, for the check before a copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quill::setup {

// What an installation needs free (6 MiB).
inline constexpr uint64_t kRoomNeeded = 6ull * 1024 * 1024;

// The bytes free for the user on the file system of a folder (a DOS path),
// or of its nearest parent when it does not exist yet; 0 when the drive is
// not in the drive table or the file system cannot be asked.
uint64_t FreeSpaceOf(std::string_view dos_folder);
// Makes FreeSpaceOf answer this figure for any drive of the table (nullopt:
// the file system's figure again).
void SetFreeSpace(std::optional<uint64_t> bytes);

}  // namespace quill::setup
