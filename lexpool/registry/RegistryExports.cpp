// The tool registry's exports.
#include <cstring>
#include <string>

#include "lexpool/include/lexpool.h"
#include "lexpool/registry/Registry.h"
#include "lexpool/settings/Settings.h"

using quill::lexpool::SettingsGuard;
namespace lp = quill::lexpool;

namespace {

// A per-program copy renewed at every call: a caller that writes into it
// changes no later answer.
char* Blank() {
  // The answer is one space, not an empty text: two bytes hold it and its NUL. Each thread has its
  // own copy, so a call on one thread does not rewrite the text another is reading.
  thread_local char text[2];
  return std::strcpy(text, " ");
}

// tool is unsigned, so the upper bound is enough: 0..10 pass, 11..255 are refused.
bool ValidTool(uint8_t tool) { return tool < lp::kTools; }

char* Or(char* text) { return text != nullptr ? text : Blank(); }

// The extension of a refused tool: an empty text, made empty again at each
// call so that a caller who writes into it changes nothing later.
char* EmptyExtension() {
  static char empty[lp::kToolExtensionCapacity + 1];
  std::memset(empty, 0, sizeof empty);
  return empty;
}

// N comes from the table itself, so the bound follows its size. An index outside 0..N-1 gives 0.
template <std::size_t N>
uint16_t Slot(const uint16_t (&slots)[N], int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? slots[index] : 0;
}

}  // namespace

void SETWND(uint8_t Tool, uint16_t Wnd) {
  SettingsGuard g;
  // Publish, because GETWND may read the field without the lock.
  if (ValidTool(Tool)) lp::Publish(g.S().Registry.Wnd[Tool], Wnd);
}
uint16_t GETWND(uint8_t Tool) {
  // A refused tool is answered before the store is touched.
  if (!ValidTool(Tool)) return 0;
  lp::ReadGuard g;
  return lp::Acquire(g.S().Registry.Wnd[Tool]);
}

void SETFULLTOOLNAME(uint8_t Tool, const char* Path) {
  SettingsGuard g;
  if (ValidTool(Tool)) lp::SetHeapText(g.S().Registry.FullToolName[Tool], Path);
}
// The caller gets the store's own heap text, not a copy; the next SETFULLTOOLNAME that replaces it
// frees it.
char* GETFULLTOOLNAME(uint8_t Tool) {
  if (!ValidTool(Tool)) return Blank();
  lp::ReadGuard g;
  return Or(lp::Acquire(g.S().Registry.FullToolName[Tool]));
}

void SETDEFAULTDIR(uint8_t Tool, const char* Dir) {
  SettingsGuard g;
  if (!ValidTool(Tool)) return;
  // SetHeapText takes one rule per call and DropBackslash is needed there, so the upper-casing is
  // done here on a private copy: "c:\texts\" is stored as "C:\TEXTS". A null Dir stays null and
  // makes the directory absent.
  std::string upper;
  if (Dir != nullptr) {
    upper = Dir;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  lp::SetHeapText(g.S().Registry.DefaultDir[Tool], Dir != nullptr ? upper.c_str() : nullptr,
                  lp::TextRule::DropBackslash);
}
char* GETDEFAULTDIR(uint8_t Tool) {
  if (!ValidTool(Tool)) return Blank();
  lp::ReadGuard g;
  return Or(lp::Acquire(g.S().Registry.DefaultDir[Tool]));
}

void SETTOOLEXTENSION(uint8_t Tool, const char* Ext) {
  SettingsGuard g;
  if (ValidTool(Tool)) lp::SetExtension(g.S().Registry.ToolExtension[Tool], Ext);
}
char* GETTOOLEXTENSION(uint8_t Tool) {
  SettingsGuard g;
  // The extension is an array inside the root, so there is no null for Or to replace.
  return ValidTool(Tool) ? g.S().Registry.ToolExtension[Tool] : EmptyExtension();
}

void SETKWDBEXTENSION(const char* Ext) {
  SettingsGuard g;
  lp::SetExtension(g.S().KwdbExtension, Ext);
}
char* GETKWDBEXTENSION(void) {
  SettingsGuard g;
  return g.S().KwdbExtension;
}

void SETCALLINGTOOL(uint8_t Tool) {
  SettingsGuard g;
  if (ValidTool(Tool)) lp::Publish(g.S().CallingTool, Tool);
}
uint8_t GETCALLINGTOOL(void) {
  lp::ReadGuard g;
  return lp::Acquire(g.S().CallingTool);
}

void SETCURRENTLIST(uint8_t Kind) {
  SettingsGuard g;
  lp::Publish(g.S().CurrentList, Kind);
}
uint8_t GETCURRENTLIST(void) {
  lp::ReadGuard g;
  return lp::Acquire(g.S().CurrentList);
}

void SETCURRENTENTRIES(int32_t N) {
  SettingsGuard g;
  lp::Publish(g.S().CurrentEntries, N);
}
int32_t GETCURRENTENTRIES(void) {
  lp::ReadGuard g;
  return lp::Acquire(g.S().CurrentEntries);
}

void SETBUTTONOPTIONS(const TButtonOptions* Options) {
  if (Options == nullptr) return;
  TButtonOptions copy;
  // The caller's record is read before the lock is taken, which then covers only the assignment.
  std::memcpy(&copy, Options, sizeof copy);
  SettingsGuard g;
  g.S().ButtonOptions = copy;
}
void GETBUTTONOPTIONS(TButtonOptions* Result) {
  SettingsGuard g;
  if (Result != nullptr) std::memcpy(Result, &g.S().ButtonOptions, sizeof *Result);
}

uint16_t GETBUTTONBITMAP(uint8_t Index) {
  SettingsGuard g;
  return Slot(g.S().Registry.ButtonBitmaps, Index);
}
uint16_t GETTOOLBITMAP(uint8_t Tool) {
  SettingsGuard g;
  return Slot(g.S().Registry.ToolBitmaps, Tool);
}
uint16_t GETOUTLINEBITMAP(int16_t Index) {
  SettingsGuard g;
  // Callers count slots from 1: 1 reads [0] and 3 reads [2], while 0 becomes -1 and 4 becomes 3,
  // both outside the table, so Slot answers 0.
  return Slot(g.S().Registry.OutlineBitmaps, Index - 1);
}
uint16_t GETEXTRABUTTONBITMAP(int16_t Index) {
  SettingsGuard g;
  return Slot(g.S().Registry.ExtraButtonBitmaps, Index - 1);
}
