// The tool registry exports that these units read (GETDEFAULTDIR,
// GETTOOLEXTENSION, GETKWDBEXTENSION), looked up in liblexpool.so when the
// program starts using them. A library without them answers the registry's
// fallbacks: " " for a directory, an empty extension.
#pragma once

#include <cstdint>
#include <string>

namespace quill::qdeck {

std::string ToolDefaultDir(uint8_t tool);
std::string ToolExtension(uint8_t tool);
std::string KwdbExtension();

}  // namespace quill::qdeck
