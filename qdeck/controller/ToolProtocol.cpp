/*
 * Tools find one another through window handles kept by tool number in the shared store (GETWND,
 * SETWND) and talk in WM_TOOLCOMMAND messages whose lParam carries the sender's window and tool
 * id. LiveToolWindow checks a handle before the closing, counting and searching routines use it;
 * NotifyTool posts to the registered handle as it stands and relies on the post's result.
 */
#include "qdeck/controller/ToolProtocol.h"

#include "lexpool.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck {

uint8_t OwnToolId = 0;

int NotebookPageOfCommand(uint16_t code) {
  switch (code) {
    case cmdShowColoursPage: return 0;
    case cmdShowDirectoriesPage: return 1;
    case cmdShowTextPage: return 2;
    case cmdShowGeneralPage: return 3;
    case cmdShowTagsPage: return 4;
    case cmdShowStopListsPage: return 5;
    case cmdShowMatchingPage: return 6;
    case cmdShowLinescanPage: return 7;
    case cmdShowSalientaPage: return 8;
    case cmdShowTallyrexPage: return 9;
    case cmdShowIndexingPage: return 10;
    default: return -1;
  }
}

user::Hwnd LiveToolWindow(TToolNumber id) {
  if (id > kLastTool) return 0;
  user::Hwnd wnd = GETWND(id);
  if (wnd == 0) return 0;
  if (user::IsWindow(wnd)) return wnd;
  // Only clear what we read: another program may have registered meanwhile.
  if (GETWND(id) == wnd) SETWND(id, 0);
  return 0;
}

bool NotifyTool(TToolNumber id, uint16_t code) {
  if (id > kLastTool) return false;
  user::Hwnd wnd = GETWND(id);
  if (OwnMainWnd == 0 || wnd == 0 || wnd == OwnMainWnd) return false;
  return user::PostMessage(wnd, user::WM_TOOLCOMMAND, code, user::ToolCommandLParam(OwnMainWnd, OwnToolId),
                           OwnMainWnd);
}

bool SendCloseCommand(TToolNumber id, std::chrono::milliseconds timeout) {
  user::Hwnd wnd = LiveToolWindow(id);
  if (wnd == 0 || wnd == OwnMainWnd) return false;
  user::SendResult r =
      user::SendMessage(wnd, user::WM_TOOLCOMMAND, cmdCloseTool, user::ToolCommandLParam(OwnMainWnd, 0), timeout,
                        OwnMainWnd);
  return r.answered();
}

bool ReadToolMessage(const user::Message& msg, uint16_t* code) {
  uint8_t tool = user::LParamToolId(msg.lParam);
  // The whole upper part is compared, because the byte in tool cannot hold a value such as 0x0103.
  if ((msg.lParam >> 16) > kLastTool) return false;
  LastSenderToolId = tool;
  LastSenderWnd = user::LParamSenderWnd(msg.lParam);
  *code = msg.wParam;
  return true;
}

// Each lookup clears a dead registration it meets, so counting can also write to the store.
uint16_t CountRunningTools() {
  uint16_t n = 0;
  for (TToolNumber id = 0; id <= 9; ++id) {
    if (id == kControllerTool || id == kWhereAmITool) continue;
    if (LiveToolWindow(id) != 0) ++n;
  }
  return n;
}

// An answer of 0 means either tool 0 or no tool at all; CountRunningTools tells the two apart.
TToolNumber FirstRunningTool() {
  for (TToolNumber id = 0; id <= 9; ++id) {
    if (id == kControllerTool || id == kWhereAmITool) continue;
    if (LiveToolWindow(id) != 0) return id;
  }
  return 0;
}

}  // namespace quill::qdeck
