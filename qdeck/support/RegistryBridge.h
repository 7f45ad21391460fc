// The tool registry texts that these units read (GETDEFAULTDIR,
// GETTOOLEXTENSION, GETKWDBEXTENSION) as strings. A null text answers the
// registry's fallbacks: " " for a directory, an empty extension.
#pragma once

#include <cstdint>
#include <string>

namespace quill::qdeck {

std::string ToolDefaultDir(uint8_t tool);
std::string ToolExtension(uint8_t tool);
std::string KwdbExtension();

}  // namespace quill::qdeck
