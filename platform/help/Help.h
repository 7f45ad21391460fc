// The suite's WinHelp: takes the help requests of the suite's programs for a
// help file named by the caller, records each one, and opens the matching
// page of the suite's help pages when it exists.
//
// Help pages are HTML files in a folder beside the help file, named after it:
// qdeck.hlp -> qdeck-help/<context>.html for HELP_CONTEXT, contents.html for
// HELP_CONTENTS, index.html for HELP_PARTIALKEY and helponhelp.html for
// HELP_HELPONHELP; they are opened with xdg-open. A request whose page does
// not exist succeeds and opens nothing, as WinHelp does with a missing topic.
// A help file named without a folder whose pages are not in the current
// folder is looked for beside the running program.
//
// A folder with a table of contexts, contexts.txt, maps each context to its
// page: lines "<context> <page>[#section]" ('#' at the start of a line is a
// comment). A context that the table does not list opens contents.html at
// the section named after the page of the listed context nearest to it
// (the lower one of two as near).
//
// Record: when the environment variable QUILLARET_HELP_LOG names a file, each
// request is appended to it as one line (one write to a file opened for
// appending, so lines of several programs never mix):
//   <pid> TAB <help file> TAB <command number> TAB <data> LF
// data is the context number for HELP_CONTEXT, the key for HELP_PARTIALKEY,
// "size,x,y,dx,dy,show,member" for HELP_SETWINPOS and the number given
// otherwise. Bytes below 32, 127 and '\' in texts are written as \xHH.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quill::help {

inline constexpr uint16_t HELP_CONTEXT = 0x0001;
inline constexpr uint16_t HELP_QUIT = 0x0002;
inline constexpr uint16_t HELP_CONTENTS = 0x0003;
inline constexpr uint16_t HELP_HELPONHELP = 0x0004;
inline constexpr uint16_t HELP_PARTIALKEY = 0x0105;
inline constexpr uint16_t HELP_SETWINPOS = 0x0203;

inline constexpr const char* kHelpLogVariable = "QUILLARET_HELP_LOG";

// The placement of the help window (HELPWININFO): sizes in 1/1024 of the screen.
#pragma pack(push, 1)
struct HelpWinInfo {
  int16_t wStructSize;
  int16_t x;
  int16_t y;
  int16_t dx;
  int16_t dy;
  int16_t wMax;  // show state
  char rgchMember[2];
};
#pragma pack(pop)
static_assert(sizeof(HelpWinInfo) == 14);

// `data` by command: HELP_CONTEXT the context number; HELP_PARTIALKEY the
// address of a NUL-terminated key (0: no key, the index); HELP_SETWINPOS the
// address of a HelpWinInfo; otherwise unused. False when the request is
// refused (no help file, an unknown command, a missing or short HelpWinInfo)
// or its page exists but cannot be opened. `window` means nothing here.
bool WinHelp(uint16_t window, const char* help_file, uint16_t command, uintptr_t data);

// The page file that a request opens (HELP_CONTEXT 480 of qdeck.hlp:
// qdeck-help/480.html), before it is resolved; empty for requests that open
// no page.
std::string PageName(const std::string& help_file, uint16_t command, uintptr_t data);

// The table of contexts of a help folder, read from `contexts_file` (a Linux
// path); empty when it cannot be read. Lines that are not a number and a
// page are skipped.
struct ContextPage {
  uint32_t context = 0;
  std::string page;     // "settings.html"
  std::string section;  // "text", or empty
};
std::vector<ContextPage> ReadContextTable(const std::string& contexts_file);

// The page and section that `context` opens by the table (see above);
// nullopt for an empty table.
std::optional<ContextPage> PageForContext(const std::vector<ContextPage>& table, uint32_t context);

}  // namespace quill::help
