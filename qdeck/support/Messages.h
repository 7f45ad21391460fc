// The Controller's message routines with fixed texts, types, buttons and
// help contexts, and the small checks that report through them. The
// language messages name the language from the sort orders' table and
// langinfo.txt by LangInfoPath.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck {

bool ShowInternetAccessError(uint16_t code);  // always false
void ShowCantFindFile();
void ShowCantMake(std::string_view path);
void ShowCodepageReset(uint8_t language, uint16_t code_page);
void ShowDriveInvalid(char letter);
msg::TModalResult ShowCouldntFind(std::string_view name);
void ShowFailedToRead(std::string_view name);
void ShowNotANumber(std::string_view text);
void ShowLanguageInfoNotFound(uint8_t language);
void ShowHeadingChosen();
void ShowNotEnoughMemory();
void ShowNotEnoughResources();
void ShowAccessDeniedRunning();
void ShowAccessDenied();
void ShowWrongFormat();

// Reports the result of a program start (ShellExecute: above 32 is success)
// and answers code unchanged.
uint16_t ReportStartError(uint16_t code);

// Compares string resource 5555 (the Controller's version) with
// GETLEXPOOLVERSION byte for byte and reports a difference.
void CheckLexpoolVersion();

// True when the drive of the program's path (of `path`) is a remote drive
// in the drive table.
bool IsOnNetworkDrive();
bool IsOnNetworkDrive(std::string_view path);

// Reports an exhausted heap with a text made in advance and answers 1 (the
// allocation that failed then fails for its caller). An exhaustion during
// the report itself is not reported again. The heap's emergency reserve is
// given back before the report, so the dialog has room to show.
int16_t HeapErrorHandler(uint16_t size);
// Installs HeapErrorHandler as operator new's handler (operator new then
// throws std::bad_alloc) and sets the emergency reserve aside.
void InstallHeapErrorHandler();
// How many times the handler has run and how many reports it showed.
int HeapErrorCount();
int HeapErrorReports();

// The free memory in bytes: the available physical memory of
// GlobalMemoryStatus through the 32-bit bridge when it is available, else the
// platform's figure (both saturated at 32 bits).
uint32_t GetFreeMemory();

}  // namespace quill::qdeck
