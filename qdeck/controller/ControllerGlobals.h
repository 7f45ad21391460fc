// The Controller's program-wide values and their unit start-up: the tools'
// display names, the outline pictures, the program's own path and the
// hint handler of the main window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include <QString>

#include "platform/resources/StringTable.h"

namespace quill::qdeck {

inline constexpr int kToolCount = 11;
// Display name of each tool id (string resources 100 + id), at most 20
// characters and a NUL; an empty row where there is no resource.
extern std::array<std::array<char, 21>, kToolCount> ToolNames;

// The bitmap handles of the outline rows (1 right, 2 top-right,
// 3 vertical); LEXPOOL owns them.
extern std::array<uint16_t, 3> OutlineBitmaps;

// The main window's hint handler, for windows that hand the hint panel back.
extern std::function<void(const QString&)> MainHintHandler;

// The tool names of the string table (ids 100-110).
std::span<const resources::StringEntry> ToolNameEntries();

// The program's full DOS path (QDECK.EXE style): the running program's file,
// unless set (tests place a program in a folder of their own).
std::string ProgramPath();
void SetProgramPath(std::string dos_path);
// The folder of ProgramPath, ending in "\".
std::string ProgramFolder();
// ProgramPath with its extension replaced by ext (".HLP").
std::string ProgramPathWith(const std::string& ext);

// The unit start-up. False when a Controller is registered already and
// alive: the application is asked to end and nothing else is done.
bool InitControllerGlobals();

}  // namespace quill::qdeck
