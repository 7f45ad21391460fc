#include "platform/shell/Shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/dosfs/DosFs.h"
#include "platform/shell/ShellPath.h"
#include "platform/shell/Spawn.h"

namespace quill::shell {

namespace {

std::mutex g_defaults_mutex;
Options& Defaults() {
  // Allocated and never freed, so it stays usable while static objects are destroyed at exit.
  static Options* options = new Options;
  return *options;
}

// Changes ASCII letters only, whatever the locale; other bytes pass as they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// "scheme:" with a scheme of two or more characters (one is a drive letter).
bool HasUrlScheme(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(text[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsWebAddress(std::string_view text) {
  std::string lower = Lower(text.substr(0, 8));
  size_t rest;
  if (lower.rfind("http://", 0) == 0) {
    rest = 7;
  } else if (lower.rfind("https://", 0) == 0) {
    rest = 8;
  } else {
    return false;
  }
  if (text.size() <= rest) return false;
  // Must be unsigned: as negative values, bytes from 0x80 up would count as control characters and
  // be refused.
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// Cuts at both slashes and at a colon, so "C:\WINDOWS\NOTEPAD.EXE" and "C:NOTEPAD.EXE" both give
// "NOTEPAD.EXE".
std::string BaseName(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// A name without a slash lies in the current folder, and for "/file" the root must be kept, where
// the plain cut would give an empty path.
std::string ParentFolder(const std::string& path) {
  size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

// The Windows number for a failed look-up or start of `path`.
uint16_t CodeForErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      // ENOENT does not say which part is missing, so the parent is looked at: for /a/b/c.txt the
      // answer is 2 when /a/b is a folder, else 3.
      return IsFolder(ParentFolder(path)) ? kErrorFileNotFound : kErrorPathNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR:
      return kErrorAccessDenied;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
    case EMFILE:
    case ENFILE:
      return kErrorOutOfMemory;
    case ENOEXEC:
      return kErrorBadFormat;
    default:
      return kErrorNoAssociation;
  }
}

bool MayAccess(const std::string& path, int mode) {
  // AT_EACCESS tests with the effective ids, which opening or running the file would use; the
  // default is the real ids.
  return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// A file is run when it has an execute bit or a Windows program's extension;
// without permission to run it the start is refused as access denied.
bool LooksLikeProgram(const std::string& path, const struct stat& st) {
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
  std::string name = Lower(BaseName(path));
  size_t dot = name.rfind('.');
  // Only the last extension counts: "setup.exe.txt" gives ".txt" and is treated as a document.
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot);
  return ext == ".exe" || ext == ".com" || ext == ".bat" || ext == ".pif";
}

std::string SuiteFolder(const Options& options) {
  if (!options.suite_folder.empty()) return options.suite_folder;
  if (std::optional<std::string> self = RealPath("/proc/self/exe")) return ParentFolder(*self);
  return {};
}

bool InSuiteFolder(const std::string& program, const Options& options) {
  std::string suite = SuiteFolder(options);
  if (suite.empty()) return false;
  // Links are resolved on both sides, so two spellings of one folder compare equal. The program's
  // parent is resolved and not the program itself, so a link placed in the suite folder counts as
  // being in it.
  std::optional<std::string> a = RealPath(ParentFolder(program));
  std::optional<std::string> b = RealPath(suite);
  return a && b && *a == *b;
}

std::mutex hand_off_mutex;
std::function<void(const HandOffFailure&)>& HandOffHandler() {
  static auto* handler = new std::function<void(const HandOffFailure&)>;  // used by reaper threads to the end
  return *handler;
}

// An error from Spawn becomes a Windows number and leaves the pid at -1. A success speaks only for
// the start; how the process ends is left to on_exit.
Outcome Start(const std::string& program, std::vector<std::string> args, const std::string& directory,
              bool quiet = false, std::function<void(int)> on_exit = nullptr) {
  Outcome outcome;
  SpawnRequest spawn;
  spawn.program = program;
  spawn.args = std::move(args);
  spawn.directory = directory;
  spawn.quiet_unless_failed = quiet;
  spawn.on_exit = std::move(on_exit);
  SpawnResult spawned = Spawn(spawn);
  if (spawned.error != 0) {
    outcome.code = CodeForErrno(spawned.error, program);
    return outcome;
  }
  outcome.code = kStarted;
  outcome.pid = spawned.pid;
  return outcome;
}

Outcome StartDesktop(const std::string& target, const std::string& directory) {
  std::optional<std::string> opener = FindOnPath("xdg-open");
  if (!opener) return Outcome{kErrorNoAssociation};
  // Worked out now and captured by value with target, since the callback can run after this
  // function has returned.
  const bool web = IsWebAddress(target);
  return Start(*opener, {target}, directory, true, [target, web](int status) {
    // Only a normal exit with status 0 is a success; an end by a signal goes on and is reported as
    // kErrorNoAssociation.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    // xdg-open's own numbers: 2 no such file, 3 no opener, 1 and 4 other failures.
    HandOffFailure failure{target, WIFEXITED(status) && WEXITSTATUS(status) == 2 ? kErrorFileNotFound : kErrorNoAssociation,
                           web};
    // Held while the handler runs, so once SetHandOffFailureHandler returns, the old handler is no
    // longer running. For the same reason a handler must not call that function itself.
    std::lock_guard lock(hand_off_mutex);
    if (HandOffHandler()) HandOffHandler()(failure);
  });
}

// Waits for a program of the suite until its window appears, it ends or the
// limit passes, pumping the caller's messages meanwhile.
void WaitForWindow(Outcome& outcome, const Options& options) {
  if (!options.window_appeared) return;
  outcome.waited = true;
  // The steady clock keeps the limit right when the system time is changed.
  auto deadline = std::chrono::steady_clock::now() + options.wait_limit;
  for (;;) {
    // The caller's messages are served at least once, however fast the
    // program is.
    if (options.pump) options.pump();
    if (options.window_appeared(outcome.pid)) {
      outcome.window_seen = true;
      return;
    }
    // Tested after the window, so a window that appears in the last round still counts. Running
    // out of time is no failure: the code stays kStarted and only window_seen stays false.
    if (HasExited(outcome.pid) || std::chrono::steady_clock::now() >= deadline) return;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Waits in steps of at most 10 ms so that messages keep being served; the lower bound covers a
    // deadline that passed between the two clock readings.
    WaitForExit(outcome.pid, std::clamp(left, std::chrono::milliseconds(0), std::chrono::milliseconds(10)));
  }
}

// The checked target of a request: stat errors become Windows numbers.
struct Target {
  uint16_t error = 0;
  std::string path;
  struct stat st {};
};

// When stat fails the path is still filled in, because StartEditor passes the name of a file yet
// to be made to the editor. Only a name that cannot be resolved leaves it empty.
Target Inspect(std::string_view name, const std::string& directory) {
  Target target;
  std::optional<std::string> path = ResolvePath(name, directory);
  if (!path) {
    target.error = kErrorPathNotFound;
    return target;
  }
  target.path = *path;
  if (stat(target.path.c_str(), &target.st) != 0) target.error = CodeForErrno(errno, target.path);
  return target;
}

Outcome OpenFolder(const Target& folder, const std::string& directory) {
  if (folder.error) return Outcome{folder.error};
  if (!S_ISDIR(folder.st.st_mode)) return Outcome{kErrorPathNotFound};
  // Listing a folder takes read permission, and reaching what is in it takes execute permission.
  if (!MayAccess(folder.path, R_OK | X_OK)) return Outcome{kErrorAccessDenied};
  return StartDesktop(folder.path, directory);
}

// $VISUAL split at blanks into a program and its first arguments.
std::vector<std::string> VisualWords() {
  std::vector<std::string> words;
  const char* visual = std::getenv("VISUAL");
  std::string_view rest = visual ? visual : "";
  for (;;) {
    rest = Trim(rest);
    if (rest.empty()) break;
    size_t end = rest.find_first_of(" \t");
    words.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end);
  }
  return words;
}

Outcome StartEditor(const Request& request, const std::string& directory) {
  std::vector<std::string> words = VisualWords();
  std::optional<std::string> file;
  if (!request.args.empty()) {
    Target target = Inspect(request.args[0], directory);
    // A missing folder ends the request, while a file merely missing from an existing folder goes
    // on, so that an editor can create it.
    if (target.error == kErrorPathNotFound) return Outcome{target.error};
    if (target.error == 0 && !S_ISREG(target.st.st_mode)) return Outcome{kErrorAccessDenied};
    if (words.empty()) {
      // xdg-open needs an existing, readable document; an editor may make a new one.
      if (target.error) return Outcome{target.error};
      if (!MayAccess(target.path, R_OK)) return Outcome{kErrorAccessDenied};
      return StartDesktop(target.path, directory);
    }
    file = target.path;
  }
  if (words.empty()) return Outcome{kErrorNoAssociation};
  std::optional<std::string> editor = FindOnPath(words[0]);
  if (!editor) return Outcome{kErrorFileNotFound};
  // With $VISUAL "vim -R" and the file /tmp/a.txt, the arguments become "-R" and "/tmp/a.txt".
  std::vector<std::string> args(words.begin() + 1, words.end());
  if (file) args.push_back(*file);
  return Start(*editor, std::move(args), directory);
}

Outcome StartFileManager(const Request& request, const std::string& directory) {
  std::string folder;
  if (!request.args.empty()) {
    folder = request.args[0];
  } else if (!directory.empty()) {
    folder = directory;
  } else {
    // The DOS view's current folder, as the File Manager opens at.
    folder = dosfs::CurrentFolder();
    // Without a DOS folder the process's own current folder is used.
    if (folder.empty()) {
      char buffer[PATH_MAX];
      if (getcwd(buffer, sizeof buffer) == nullptr) return Outcome{kErrorPathNotFound};
      folder = buffer;
    }
  }
  return OpenFolder(Inspect(folder, directory), directory);
}

enum class Stand { kNone, kNotepad, kFileManager };

Stand StandInFor(std::string_view file) {
  std::string name = Lower(BaseName(file));
  if (name == "notepad.exe" || name == "notepad") return Stand::kNotepad;
  if (name == "winfile.exe" || name == "winfile") return Stand::kFileManager;
  return Stand::kNone;
}

}  // namespace

void SetDefaultOptions(Options options) {
  std::lock_guard lock(g_defaults_mutex);
  Defaults() = std::move(options);
}

Options DefaultOptions() {
  std::lock_guard lock(g_defaults_mutex);
  // The copy is made under the lock, so a caller can go on using its options while another thread
  // replaces the defaults.
  return Defaults();
}

Outcome Execute(const Request& request) { return Execute(request, DefaultOptions()); }

Outcome Execute(const Request& request, const Options& options) {
  std::string operation = Lower(request.operation);
  if (!operation.empty() && operation != "open" && operation != "explore") return Outcome{kErrorNoAssociation};
  if (request.file.empty()) return Outcome{kErrorFileNotFound};
  // Any scheme comes here, so "mailto:x" is refused by OpenWebAddress and not looked up as a file.
  // The blank browser trims to nothing, which selects xdg-open.
  if (HasUrlScheme(request.file)) return OpenWebAddress(" ", request.file, options);

  // The working folder, resolved once; it must be a folder.
  std::string directory;
  if (!request.directory.empty()) {
    Target dir = Inspect(request.directory, {});
    // A missing working folder is reported as a path error, so that "file not found" is kept for
    // the file requested.
    if (dir.error) return Outcome{dir.error == kErrorFileNotFound ? kErrorPathNotFound : dir.error};
    if (!S_ISDIR(dir.st.st_mode)) return Outcome{kErrorPathNotFound};
    directory = dir.path;
  }

  Target target = Inspect(request.file, directory);
  Stand stand = StandInFor(request.file);
  bool bare = request.file.find_first_of("\\/:") == std::string::npos;
  if (stand != Stand::kNone && (bare || target.error)) {
    return stand == Stand::kNotepad ? StartEditor(request, directory) : StartFileManager(request, directory);
  }
  if (target.error == kErrorFileNotFound && bare) {
    // As Windows does, a bare program name not found in the folder is looked up on the search path.
    if (std::optional<std::string> found = FindOnPath(request.file)) {
      target.path = *found;
      target.error = stat(found->c_str(), &target.st) == 0 ? 0 : CodeForErrno(errno, *found);
    }
  }
  if (target.error) return Outcome{target.error};
  if (S_ISDIR(target.st.st_mode)) return OpenFolder(target, directory);
  if (!S_ISREG(target.st.st_mode)) return Outcome{kErrorAccessDenied};

  // Comes before the read test below, since a program may be executable without being readable.
  if (LooksLikeProgram(target.path, target.st)) {
    Outcome outcome = Start(target.path, request.args, directory);
    if (Succeeded(outcome.code) && InSuiteFolder(target.path, options)) WaitForWindow(outcome, options);
    return outcome;
  }
  if (!MayAccess(target.path, R_OK)) return Outcome{kErrorAccessDenied};
  return StartDesktop(target.path, directory);
}

uint16_t ShellExecute(uint16_t owner, const char* operation, const char* file, const char* parameters,
                      const char* directory, int show) {
  (void)owner;
  (void)show;
  Request request;
  request.operation = operation ? operation : "";
  request.file = file ? file : "";
  std::string_view params = Trim(parameters ? parameters : "");
  if (!params.empty()) request.args.emplace_back(params);
  request.directory = directory ? directory : "";
  return Execute(request).code;
}

Outcome OpenWebAddress(std::string_view browser, std::string_view address) {
  return OpenWebAddress(browser, address, DefaultOptions());
}

Outcome OpenWebAddress(std::string_view browser, std::string_view address, const Options& options) {
  if (!IsWebAddress(address)) return Outcome{kErrorNoAssociation};
  // Measured after trimming, so " x " counts as one character and the address goes to xdg-open.
  if (Trim(browser).size() > 1) {
    Request request;
    request.file = std::string(Trim(browser));
    request.args.emplace_back(address);
    // A browser setting that is itself an address would loop; it has no program.
    if (HasUrlScheme(request.file)) return Outcome{kErrorNoAssociation};
    return Execute(request, options);
  }
  return StartDesktop(std::string(address), {});
}

void SetHandOffFailureHandler(std::function<void(const HandOffFailure&)> handler) {
  std::lock_guard lock(hand_off_mutex);
  HandOffHandler() = std::move(handler);
}

Outcome OpenWithDesktop(const std::string& linux_path, const std::string& section) {
  struct stat st;
  if (stat(linux_path.c_str(), &st) != 0) return Outcome{CodeForErrno(errno, linux_path)};
  // A folder needs execute permission as well, as in OpenFolder.
  if (!MayAccess(linux_path, S_ISDIR(st.st_mode) ? (R_OK | X_OK) : R_OK)) return Outcome{kErrorAccessDenied};
  if (section.empty()) return StartDesktop(linux_path, {});
  // Every byte but the unreserved ones and '/' is escaped, so the address
  // names this file whatever its name holds.
  std::string address = "file://";
  static const char hex[] = "0123456789ABCDEF";
  auto append = [&address](std::string_view text, bool slash) {
    for (unsigned char c : text) {
      const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                         c == '.' || c == '_' || c == '~' || (slash && c == '/');
      if (plain) {
        address += static_cast<char>(c);
      } else {
        address += '%';
        // The two halves of the byte pick the digits: '#' is 0x23 and becomes "%23", so a '#' in a
        // file name is not taken for the start of the section.
        address += hex[c >> 4];
        address += hex[c & 15];
      }
    }
  };
  append(linux_path, true);
  address += '#';
  // Here '/' is escaped too: the section "a/b" becomes "a%2Fb".
  append(section, false);
  return StartDesktop(address, {});
}

}  // namespace quill::shell
