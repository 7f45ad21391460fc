// Which tool the stand-in plays: from QUILL_STANDIN_TOOL or its file name.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

struct ToolIdentity {
  int id = -1;       // 0..10; -1 when none was found
  std::string name;  // lower case, without ".exe"
};

// A tool's file name (any case, ".exe" optional, a leading folder ignored):
// tallyrex, linescan, salienta, cleavon, recaster (and its short name
// recastr), relabeller, glancer. Id -1 for any other name.
ToolIdentity ToolFromFileName(const std::string& file);

// QUILL_STANDIN_TOOL: a number 0..10 or a tool's file name. Id -1 when the
// text is neither.
ToolIdentity ToolFromSetting(const std::string& text);

// The file names that stand for tool programs, in tool order.
extern const char* const kToolFileNames[8];

}  // namespace standin
