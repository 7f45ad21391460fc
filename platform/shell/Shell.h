// Starting programs, documents, folders and web addresses: the suite's
// ShellExecute. Programs are started from an argument vector, never through a
// shell; documents, folders and web addresses go to xdg-open (found on PATH)
// as its one argument. Results are the numbers the callers test: 32 or less is
// a failure that says why, above 32 the start went ahead.
//
// Names that stand for Windows' own programs:
// - NOTEPAD.EXE (or NOTEPAD) with a file: the user's editor, $VISUAL (split at
//   blanks into program and arguments, no shell, the program looked up on
//   PATH), with the file as its last argument; with $VISUAL unset, xdg-open of
//   the file. Without a file: $VISUAL alone, or kErrorNoAssociation when unset,
//   since xdg-open needs something to open.
// - WINFILE.EXE (or WINFILE): xdg-open of a folder: the parameter, else the
//   directory given, else the current folder of the DOS view.
// They are taken as such when given without a folder, or with a folder where
// no such file exists.
//
// A name without a folder is looked for in the directory given (or the
// current folder), then on PATH. A program from the suite's folder is waited
// for (see Options); other programs, xdg-open and editors are not.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::shell {

inline constexpr uint16_t kErrorFileNotFound = 2;
inline constexpr uint16_t kErrorPathNotFound = 3;
inline constexpr uint16_t kErrorAccessDenied = 5;
inline constexpr uint16_t kErrorOutOfMemory = 8;
inline constexpr uint16_t kErrorBadFormat = 11;  // not a program Linux can run
inline constexpr uint16_t kErrorNoAssociation = 31;
// What a successful start answers (a pseudo instance handle).
inline constexpr uint16_t kStarted = 33;

inline constexpr bool Succeeded(uint16_t code) { return code > 32; }

struct Options {
  // The suite's folder: a program started from it is waited for. Empty: the
  // folder of the running program's own file.
  std::string suite_folder;
  // Called while a suite program is waited for, so the caller keeps
  // dispatching its own messages.
  std::function<void()> pump;
  // Has the process registered a window? Without it, nothing is waited for.
  std::function<bool(pid_t)> window_appeared;
  // How long a suite program is waited for at most.
  std::chrono::milliseconds wait_limit{5000};
};

struct Request {
  std::string operation;          // "", "open" or "explore"; anything else has no association
  std::string file;               // program, document, folder (DOS or Linux path) or web address
  std::vector<std::string> args;  // arguments for a program, each passed as it is
  std::string directory;          // the program's working folder; relative names are taken in it
};

struct Outcome {
  uint16_t code = kErrorFileNotFound;
  pid_t pid = -1;            // the process started: the program, the editor or xdg-open
  bool waited = false;       // a suite program that was waited for
  bool window_seen = false;  // and its window appeared in time
};

// The options used by the calls that take none; the Controller sets its
// message pump and window test here once.
void SetDefaultOptions(Options options);
Options DefaultOptions();

Outcome Execute(const Request& request, const Options& options);
Outcome Execute(const Request& request);

// The Windows form. `parameters`, when not blank, is passed to a program as
// one argument (never split, so no text in it can add arguments); `owner` and
// `show` mean nothing here. Null pointers count as empty texts.
uint16_t ShellExecute(uint16_t owner, const char* operation, const char* file, const char* parameters,
                      const char* directory, int show);

// Opens a web address: with a browser setting longer than one character, that
// program with the address as its one argument; otherwise xdg-open. Only
// http:// and https:// addresses without blanks or control characters are
// opened; any other gets kErrorNoAssociation and starts nothing.
Outcome OpenWebAddress(std::string_view browser, std::string_view address, const Options& options);
Outcome OpenWebAddress(std::string_view browser, std::string_view address);

// Hands an existing Linux file or folder to xdg-open; with a section, as a
// file:// address ending in "#section" (a page opened at that place).
Outcome OpenWithDesktop(const std::string& linux_path, const std::string& section = {});

// xdg-open runs quietly: its output reaches our error stream only when it
// fails. A hand-off that fails after it started (no opener for the kind, no
// such file) is told to the handler, on another thread, so the program can
// report it from its event loop.
struct HandOffFailure {
  std::string target;        // what was handed over
  uint16_t code = 0;         // kErrorFileNotFound, or kErrorNoAssociation
  bool web_address = false;  // the target is a web address
};
void SetHandOffFailureHandler(std::function<void(const HandOffFailure&)> handler);

}  // namespace quill::shell
