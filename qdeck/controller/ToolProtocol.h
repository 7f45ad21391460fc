// The tool command protocol: command codes, posting commands to the tools,
// reading the sender of an incoming command, and the registry's windows
// checked for life.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/user/Messages.h"

namespace quill::qdeck {

using TToolNumber = uint8_t;
inline constexpr TToolNumber kControllerTool = 3;
inline constexpr TToolNumber kWhereAmITool = 6;
inline constexpr TToolNumber kGlancerTool = 9;
inline constexpr TToolNumber kFileManagerTool = 10;
inline constexpr TToolNumber kLastTool = 10;

// Command codes (wParam of WM_TOOLCOMMAND).
enum : uint16_t {
  cmdShowTextPage = 232,
  cmdShowLinescanPage = 234,
  cmdShowSalientaPage = 235,
  cmdShowIndexingPage = 237,
  cmdShowWhereAmI = 240,
  cmdShowCurrentSettings = 248,
  cmdShowTallyrexPage = 249,
  cmdShowColoursPage = 251,
  cmdShowDirectoriesPage = 252,
  cmdShowStopListsPage = 253,
  cmdChooseTexts = 258,
  cmdEnterFormula = 259,
  cmdFocusController = 260,
  cmdShowGeneralPage = 262,
  cmdShowTagsPage = 263,
  cmdAutoProcessTexts = 277,
  cmdSettingsApplied = 300,
  cmdViewListedFiles = 377,
  cmdShowMatchingPage = 461,
  cmdReopenLastFile = 475,
  cmdTallyrexStarted = 500,
  cmdLinescanStarted = 501,
  cmdSalientaStarted = 502,
  cmdCleavonStarted = 504,
  cmdRecasterStarted = 505,
  cmdGlancerStarted = 508,
  cmdFileManagerStarted = 509,
  cmdTallyrexClosed = 520,
  cmdLinescanClosed = 521,
  cmdSalientaClosed = 522,
  cmdCleavonClosed = 524,
  cmdRecasterClosed = 525,
  cmdGlancerClosed = 528,
  cmdFileManagerClosed = 529,
  cmdCloseTool = 950,
  cmdShowAbout = 951,
  cmdSettingsApplyDone = 1238,
};

// The settings notebook's page for a page command; -1 for any other code.
int NotebookPageOfCommand(uint16_t code);

// Protocol state (OwnMainWnd, LastSenderWnd and LastSenderToolId live with
// the shared utility routines).
extern uint8_t OwnToolId;

// The tool's registered window when its owner still lives and holds it.
// A registration left by a program that died is cleared (SETWND(id, 0)) and
// answers 0. Ids above 10 answer 0.
user::Hwnd LiveToolWindow(TToolNumber id);

// Posts WM_TOOLCOMMAND with code to the tool's registered window; true when
// the post was delivered. Nothing is posted while OwnMainWnd is 0, to an
// unregistered tool or to the Controller's own main window.
bool NotifyTool(TToolNumber id, uint16_t code);

// Sends the close command (950, lParam high word 0) and waits for the tool
// to handle it, at most `timeout`; true when it answered.
bool SendCloseCommand(TToolNumber id, std::chrono::milliseconds timeout);

// Notes the sender of an incoming command and answers its code.
// False (nothing noted) when the sender's tool id is outside 0..10.
bool ReadToolMessage(const user::Message& msg, uint16_t* code);

// The ids 0..9 but 3 and 6 with a live registered window.
uint16_t CountRunningTools();
TToolNumber FirstRunningTool();

}  // namespace quill::qdeck
