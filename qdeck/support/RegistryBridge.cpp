/*
 * Turns LEXPOOL's C-string answers into std::string, replacing null first because a std::string
 * cannot be built from a null pointer.
 */
#include "qdeck/support/RegistryBridge.h"

#include "lexpool.h"

namespace quill::qdeck {

namespace {
std::string Text(const char* s, const char* fallback) { return s ? s : fallback; }
}  // namespace

std::string ToolDefaultDir(uint8_t tool) { return Text(GETDEFAULTDIR(tool), " "); }

std::string ToolExtension(uint8_t tool) { return Text(GETTOOLEXTENSION(tool), ""); }

std::string KwdbExtension() { return Text(GETKWDBEXTENSION(), ""); }

}  // namespace quill::qdeck
