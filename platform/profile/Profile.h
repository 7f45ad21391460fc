// Profile files (ini files) with Windows semantics.
// (Contract header: the profile module completes it.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quill::profile {

// GetPrivateProfileString: the value of key in section of the file at the
// DOS path file, or def when the file, section or key is missing or empty.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    std::string_view dos_file);
// GetPrivateProfileInt: leading optional sign and decimal digits; def when missing.
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t def,
                             std::string_view dos_file);

// SYSTEM.INI and WIN.INI from the drive table's Windows folder.
std::string GetSystemIniString(std::string_view section, std::string_view key, std::string_view def);
int32_t GetSystemIniInt(std::string_view section, std::string_view key, int32_t def);
std::string GetWinIniString(std::string_view section, std::string_view key, std::string_view def);

}  // namespace quill::profile
