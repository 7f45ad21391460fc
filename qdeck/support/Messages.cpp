/*
 * Words the Controller's reports, from fixed texts or from a code, name or path, and hands them to
 * MessageDlg with a type, buttons and help context. The checks for a start result, a version
 * mismatch and an exhausted heap decide whether a report is due and which one. For the heap,
 * InstallHeapErrorHandler must run first: it sets a reserve aside and registers NewHandler, which
 * reports through HeapErrorHandler and then throws. Those routines share the reserve pointer, an
 * in-report flag and two counters.
 */
#include "qdeck/support/Messages.h"

#include <atomic>
#include <functional>
#include <cctype>
#include <cstring>
#include <new>

#include "base/Genutils.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/bridge/Call32Functions.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/SortOrders.h"

namespace quill::qdeck {

using msg::mbCancel;
using msg::mbHelp;
using msg::mbNo;
using msg::mbOK;
using msg::mbYes;
using msg::MessageDlg;
using msg::TMsgDlgType;

namespace {

constexpr char CR = '\r';

// Changes A to Z alone and asks no locale, so bytes above 127 keep their value in whatever code
// page they belong to.
std::string LowerAZ(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

bool ShowInternetAccessError(uint16_t code) {
  std::string text = code == 2 ? std::string("Failed to access Internet") + CR +
                                     "Use File Manager to \"associate\" .htm files with your browser"
                               : "Failed to access Internet (error = " + std::to_string(code) + ")";
  MessageDlg(text, TMsgDlgType::Information, mbOK | mbHelp, 462);
  return false;
}

void ShowCantFindFile() { MessageDlg("Can't find the file", TMsgDlgType::Information, mbOK, 0); }

void ShowCantMake(std::string_view path) {
  MessageDlg("Can't make " + std::string(path), TMsgDlgType::Warning, mbOK | mbHelp, 380);
}

// Code page 0 is shown as 1252, the value it also counts as for widgets.
void ShowCodepageReset(uint8_t language, uint16_t code_page) {
  uint16_t shown = code_page == 0 ? 1252 : code_page;
  MessageDlg("Codepage reset to " + std::to_string(shown) + " to suit " + std::string(LanguageName(language)),
             TMsgDlgType::Information, mbOK | mbHelp, 471);
}

void ShowDriveInvalid(char letter) {
  MessageDlg(std::string("Drive ") + letter + ":\\ isn't valid!", TMsgDlgType::Warning, mbOK | mbHelp, 3066);
}

// Hands the pressed button back because the box offers Cancel beside OK, so the caller can tell
// going on from giving up.
msg::TModalResult ShowCouldntFind(std::string_view name) {
  return MessageDlg(std::string("Couldn't find") + CR + std::string(name), TMsgDlgType::Error,
                    mbOK | mbCancel | mbHelp, 465);
}

void ShowFailedToRead(std::string_view name) {
  MessageDlg(std::string("Failed to read") + CR + std::string(name), TMsgDlgType::Error, mbOK | mbHelp, 401);
}

void ShowNotANumber(std::string_view text) {
  MessageDlg(std::string(text) + " isn't a valid number", TMsgDlgType::Warning, mbOK | mbHelp, 381);
}

void ShowLanguageInfoNotFound(uint8_t language) {
  MessageDlg(std::string(LanguageName(language)) + " info. not found in" + CR + LangInfoPath, TMsgDlgType::Error,
             mbOK | mbHelp, 491);
}

void ShowHeadingChosen() {
  MessageDlg("That's a heading: choose language format (codepage)", TMsgDlgType::Error, mbOK | mbHelp, 491);
}

void ShowNotEnoughMemory() { MessageDlg("Not enough memory", TMsgDlgType::Information, mbOK | mbHelp, 385); }

void ShowNotEnoughResources() {
  MessageDlg("Not enough \"system resources\"", TMsgDlgType::Information, mbOK | mbHelp, 385);
}

void ShowAccessDeniedRunning() { MessageDlg("Access denied", TMsgDlgType::Information, mbOK | mbHelp, 9002); }

void ShowAccessDenied() { MessageDlg("Access denied", TMsgDlgType::Information, mbOK | mbHelp, 392); }

void ShowWrongFormat() {
  MessageDlg(std::string("Wrong format in") + CR + LangInfoPath, TMsgDlgType::Error, mbOK | mbHelp, 422);
}

// Codes up to 32 without a case of their own, such as 11, get the general text; 33 reaches the
// default branch too but shows nothing.
uint16_t ReportStartError(uint16_t code) {
  switch (code) {
    case 0:
    case 8: ShowNotEnoughMemory(); break;
    case 2:
    case 3: ShowCantFindFile(); break;
    case 5: ShowAccessDenied(); break;
    case 16: ShowAccessDeniedRunning(); break;
    default:
      // 32 is a failure too: only results above 32 mean the program started.
      if (code <= 32)
        MessageDlg(std::string("Failed to start that Tool") + CR + "Close the Controller (qdeck.exe) and try again",
                   TMsgDlgType::Error, mbOK | mbHelp, 382);
  }
  return code;
}

// A null version counts as an empty one. The comparison stops at the first zero byte, so anything
// after it in the resource has no effect.
void CheckLexpoolVersion() {
  std::string own = LoadResourceText(5555);
  const char* theirs = GETLEXPOOLVERSION();
  std::string lexpool = theirs ? theirs : "";
  if (std::strcmp(own.c_str(), lexpool.c_str()) == 0) return;
  std::string text = "lexpool.dll v. " + lexpool + " but" + CR + LowerAZ(dosfs::ProgramFileName()) + " v. " + own +
                     CR + "New download needed.";
  MessageDlg(text, TMsgDlgType::Error, mbOK | mbHelp, 3096);
}

bool IsOnNetworkDrive(std::string_view path) {
  if (path.empty()) return false;
  // The path must begin with its drive letter: "f:\x" asks for F. The cast to unsigned char is
  // needed because toupper is undefined for negative values.
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  return dosfs::GetDriveType(letter) == dosfs::kDriveRemote;
}

bool IsOnNetworkDrive() { return IsOnNetworkDrive(dosfs::ProgramFileName()); }

// --- the heap's error function ------------------------------------------------

namespace {

constexpr std::size_t kReserveSize = 256 * 1024;
std::atomic<bool> g_in_report{false};
std::atomic<int> g_heap_errors{0};
std::atomic<int> g_heap_reports{0};
char* g_reserve = nullptr;

void MakeReserve() {
  // Uses malloc because a failing operator new would enter the handler again. On failure the
  // pointer stays null, which free accepts.
  if (!g_reserve) g_reserve = static_cast<char*>(std::malloc(kReserveSize));
}

void NewHandler() {
  // operator new calls its handler again and again until memory is found or the handler throws, so
  // the throw is what ends the loop.
  HeapErrorHandler(0);
  throw std::bad_alloc();
}

}  // namespace

int16_t HeapErrorHandler(uint16_t /*size*/) {
  ++g_heap_errors;
  // exchange sets the flag and reads its old value in one step, so two threads failing together
  // give one report. The nested call has already been counted as an error, so HeapErrorCount can
  // exceed HeapErrorReports.
  if (g_in_report.exchange(true)) return 1;  // failed inside our own report
  std::free(g_reserve);
  g_reserve = nullptr;
  ++g_heap_reports;
  try {
    ShowNotEnoughMemory();
  } catch (const std::bad_alloc&) {
    // no room even for the report: the failing allocation still fails
  }
  // The reserve is renewed while the flag still keeps other runs of this handler away from the
  // pointer.
  MakeReserve();
  g_in_report = false;
  return 1;
}

void InstallHeapErrorHandler() {
  // The reserve comes first so that the very first failure has something to release; a repeated
  // call keeps the block it has.
  MakeReserve();
  std::set_new_handler(NewHandler);
}

int HeapErrorCount() { return g_heap_errors; }
int HeapErrorReports() { return g_heap_reports; }

uint32_t GetFreeMemory() {
  if (Call32Available) {
    TMemoryStatus status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus32(status);
    return status.dwAvailPhys;
  }
  return sysinfo::FreeMemoryBytes32();
}

}  // namespace quill::qdeck
