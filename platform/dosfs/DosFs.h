// The DOS view of the files: DOS paths, drives and attributes over Linux.
//
// Drive table
// -----------
// By default C: is the user's home folder ($HOME, else the password entry) and
// Z: is "/". The table file is $QUILLARET_DRIVES when that variable is set
// (tests point it at their own table; a file that cannot be read then gives
// a table with no drives at all, never the defaults), else
// $XDG_CONFIG_HOME/quillaret/drives.ini (~/.config/quillaret/drives.ini when
// XDG_CONFIG_HOME is unset or not absolute), used when it exists.
//
//   ; comment lines start with ';' or '#'
//   [drives]
//   C = /home/ann
//   D = /srv/texts
//   Z = /
//   ; fixed (the default), remote, removable, cdrom or ram (or 2-6)
//   [types]
//   D = remote
//   [folders]
//   windows = /home/ann/.config/quillaret/windows
//   temp = /tmp
//
// A [drives] section with at least one valid line replaces the default
// drives; without one the defaults stay (so a table may only set types or
// folders). A drive's folder must be an absolute Linux path; lines that are
// not understood are skipped; a value runs to the end of its line (no
// comments after it). Section and key names are case-insensitive.
// `windows` (where SYSTEM.INI and WIN.INI live) and `temp` (the folder of
// temporary files) take a Linux path (starting with '/') or a DOS path on a
// drive of the table. Default Windows folder: $XDG_CONFIG_HOME/quillaret/windows
// (~/.config/quillaret/windows); default temp folder: $TMPDIR, else /tmp.
//
// Paths
// -----
// A DOS path is "X:\A\B", "X:A" (relative to X:'s current folder), "\A"
// (root of the current drive) or "A\B" (current drive and folder); '/' is a
// separator too. "." and ".." are resolved on the DOS path itself, so a path
// never climbs above its drive's root (".." at the root stays there).
// Symbolic links inside a drive are followed as the file system follows them.
// Each component is resolved case-insensitively: the exact name when it
// exists, else the first entry, in byte order of the names, that equals it
// with ASCII letters folded; else, for "NAME.EXE", an executable regular file
// "name" without a dot (exact case first). A component that matches nothing
// stays as given, as does everything after it (so a new file can be named).
// Long names pass through as they are. A name containing '\', ':', '*', '?',
// '"', '<', '>', '|' or a control character (0x00-0x1F, 0x7F) cannot be named
// in a DOS path and is never listed; bytes 0x80-0xFF pass unchanged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::dosfs {

// DOS file attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;
inline constexpr uint8_t kAttrAnyFile = 0x3F;

// Drive types, with the numbers GetDriveType answers.
inline constexpr int kDriveUnknown = 0;  // no such drive
inline constexpr int kDriveRemovable = 2;
inline constexpr int kDriveFixed = 3;
inline constexpr int kDriveRemote = 4;
inline constexpr int kDriveCdRom = 5;
inline constexpr int kDriveRam = 6;

// DOS error numbers (the directory search answers 2, 3, 5 and 18).
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrPathNotFound = 3;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrInvalidHandle = 6;
inline constexpr int kErrNotEnoughMemory = 8;
inline constexpr int kErrInvalidData = 13;
inline constexpr int kErrNotSameDevice = 17;
inline constexpr int kErrNoMoreFiles = 18;
inline constexpr int kErrWriteProtect = 19;
inline constexpr int kErrGeneralFailure = 31;
inline constexpr int kErrDiskFull = 39;

// The DOS error number for an errno of the functions below, as DOS would
// answer the same failure: EEXIST (making a folder that exists) gives 5 as in
// DOS; 0 for 0.
int DosErrorFromErrno(int err);

// --- drive table ---------------------------------------------------------

struct Drive {
  char letter = 0;   // 'A'..'Z'
  std::string root;  // Linux folder, normalised, no trailing '/' but for "/"
  int type = kDriveFixed;
};

// The drives of the table, in letter order. The table is read on first use.
std::vector<Drive> Drives();
// Reads the table again (after a test changed QUILLARET_DRIVES) and starts
// the current drive and folders afresh from the working folder.
void ReloadDriveTable();
// GetDriveType: the drive's type, kDriveUnknown when the table has no such
// drive (letter in either case).
int GetDriveType(char letter);
// Bit 0 = A:, bit 1 = B:, ... for every drive of the table.
uint32_t LogicalDrives();

// The Windows folder of the drive table (where SYSTEM.INI and WIN.INI live),
// DOS form; empty when no drive holds it.
std::string WindowsFolder();
// The same folder as a Linux path (whether or not a drive holds it).
std::string WindowsFolderLinux();
// The folder of temporary files, DOS form (empty when no drive holds it), and
// its drive letter ('C' when no drive holds it).
std::string TempFolder();
char TempDrive();

// --- current drive and folders (process state) ----------------------------
// They start from the process's working folder when a drive holds it (that
// drive is current, its folder the working folder); every other drive starts
// at its root; with no drive holding it, the first drive of the table is
// current. The Linux working folder itself is never changed.

// 'A'..'Z', or 0 when the table has no drives.
char CurrentDrive();
// False when the table has no such drive.
bool SetCurrentDrive(char letter);
// The current folder of a drive ("C:\TEXTS", "C:\" at the root); letter 0
// means the current drive; empty for an unknown drive.
std::string CurrentFolder(char letter = 0);
// ChDir: makes an existing folder the current folder of its drive and, like
// ChDir with a drive letter, that drive the current drive. False when the
// path is not a DOS path or names no folder.
bool SetCurrentFolder(std::string_view dos_path);
// The full DOS path of a DOS path ("a.txt" -> "C:\TEXTS\a.txt"), with "."
// and ".." resolved, components as given; nullopt when not a DOS path.
std::optional<std::string> FullDosPath(std::string_view dos_path);

// --- paths -------------------------------------------------------------

// The Linux path that a DOS path names (resolved case-insensitively, an exact
// match first); nullopt when the drive is unknown or the path is not a DOS path.
std::optional<std::string> ToLinuxPath(std::string_view dos_path);
// The Linux path of a DOS path with its parts as written, not resolved:
// where that exists it is what ToLinuxPath gives, so a caller about to open
// a file can try it first and resolve the name only when nothing is there.
std::optional<std::string> ToLinuxPathAsWritten(std::string_view dos_path);
// The DOS path of a Linux path, through the drive table; nullopt when no drive holds it.
// The drive with the longest root that holds the path is taken (the first
// letter on a tie); a relative path is taken from the working folder; "." and
// ".." are resolved lexically. An executable regular file without a dot in
// its name ends as "NAME.EXE". nullopt, too, when a component is a name that
// a DOS path cannot hold.
std::optional<std::string> ToDosPath(std::string_view linux_path);

// The Linux path that a relative DOS path ("SYSTEM.INI", "SUB\A.TXT") names
// below a Linux folder, resolved as above ("." and ".." never climb above
// the folder); nullopt when it is not a relative DOS path.
std::optional<std::string> ResolveBelow(const std::string& linux_folder, std::string_view relative_dos_path);

// True when a single name can stand in a DOS path and be listed (see above).
bool IsDosName(std::string_view name);
// The name under which a directory entry is listed: "NAME.EXE" for an
// executable regular file without a dot, else the name itself.
std::string ListedName(std::string_view name, bool executable_file);

// The DOS attributes of an existing file or folder; nullopt when it cannot be read.
// Directory for a folder; archive for a regular file; system for anything
// else (devices, pipes, sockets); hidden for a name starting with '.';
// read-only when the effective user may not write it. Links are followed.
std::optional<uint8_t> GetAttributes(std::string_view dos_path);
// Last-modification time of an existing file; nullopt when it cannot be read.
std::optional<std::time_t> GetModificationTime(std::string_view dos_path);
// Size in bytes of an existing file; nullopt when it cannot be read.
std::optional<int64_t> GetFileSize(std::string_view dos_path);

// Attributes of a Linux path with `name` as its listed name (what
// GetAttributes answers for the DOS path of it).
std::optional<uint8_t> AttributesOfLinuxPath(const std::string& linux_path, std::string_view name);

// --- opening files -------------------------------------------------------

enum class OpenMode {
  kRead,       // read-only; only a regular file opens
  kWrite,      // write-only, created (0666 less umask) when missing, emptied
  kReadWrite,  // read and write, created when missing, kept
  kAppend,     // write-only at the end, created when missing
};

// Resolves a DOS path and opens it (O_CLOEXEC). Answers the file descriptor,
// or -1 with errno set (ENOENT for a path that names nothing, EINVAL for a
// path that is not a DOS path, EISDIR / EINVAL for a non-regular file opened
// for reading, so a pipe or a device can never block the reader).
int Open(std::string_view dos_path, OpenMode mode);
// The same as a stdio stream (binary); nullptr with errno on failure.
std::FILE* OpenStream(std::string_view dos_path, OpenMode mode);

// File operations through the view; false with errno set on failure.
bool DeleteFile(std::string_view dos_path);  // a file or link, never a folder
// Fails when `to` exists (as DOS does), also for a name differing in case only.
bool RenameFile(std::string_view from, std::string_view to);
// Copies through a temporary file in the target's folder, so the target is
// either the old file or the whole copy; keeps the permission bits.
bool CopyFile(std::string_view from, std::string_view to, bool fail_if_exists);
bool MakeDirectory(std::string_view dos_path);
bool RemoveDirectory(std::string_view dos_path);

// The running program's own file, in DOS form (C:\...\QDECK.EXE style);
// empty when no drive holds it.
std::string ProgramFileName();

// --- packed DOS date and time -------------------------------------------
// Low 16 bits the time (bits 0-4 seconds / 2, 5-10 minutes, 11-15 hours),
// high 16 bits the date (bits 0-4 day, 5-8 month, 9-15 years since 1980), in
// local time. Times before 1980-01-01 00:00:00 pack as that moment, times
// after 2107-12-31 23:59:58 as that one.
uint32_t PackDosDateTime(std::time_t t);
// The local time that a packed value stands for; nullopt when a field is out
// of range (month 0 or 13, hour 24 ...).
std::optional<std::time_t> UnpackDosDateTime(uint32_t packed);

// --- wildcards -----------------------------------------------------------
// DOS wildcard matching of one name (ASCII letters folded, other bytes
// exact): '*' any run of characters; '?' any one character, but at a '.' or
// the end of the name it matches nothing (so "????????.???" matches "A.TXT");
// "*.*" matches every name, names without a dot included, and a pattern
// ending in ".*" lets the name end without a dot ("A*.*" matches "ABC"); a '*'
// right before a '.' does not run past the name's last dot; a '.' at the end
// of the pattern matches a name without an extension ("X." matches "X", "*."
// every name without a dot). An empty pattern matches nothing.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// --- directory search ----------------------------------------------------
// FindFirst takes a DOS path whose last component is the pattern
// ("C:\TEXTS\*.TXT"). The folder is read once, at FindFirst, and its entries
// are handed out in byte order of their names. Which entries a search
// answers (the DOS rules): entries with none of hidden, system and directory
// always; one with the hidden, system or directory bit only when each of
// those bits of the entry is in the mask; read-only and archive never
// restrict. Volume labels do not exist here. "." and ".." are listed (as
// directories) in every folder but a drive's root, as DOS does.

struct SearchEntry {
  std::string name;   // listed name (long names as they are)
  uint8_t attr = 0;
  uint32_t time = 0;  // packed DOS date and time
  int64_t size = 0;   // bytes (0 for folders)
};

class Search {
 public:
  Search();
  ~Search();
  Search(Search&&) noexcept;
  Search& operator=(Search&&) noexcept;
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // 0 when an entry was found (in *entry), else kErrFileNotFound (the folder
  // is there, nothing matched), kErrPathNotFound (no such folder, a wildcard
  // in the folder part, not a DOS path), kErrAccessDenied (the folder cannot
  // be read) or kErrNoMoreFiles.
  int FindFirst(std::string_view dos_pattern, uint8_t attr_mask, SearchEntry* entry);
  int FindNext(SearchEntry* entry);
  void FindClose();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quill::dosfs
