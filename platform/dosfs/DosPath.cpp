// DOS paths to Linux paths, attributes and opening files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dosfs/DosFs.h"
#include "platform/dosfs/Internal.h"

namespace quill::dosfs {
namespace internal {

// Turns DOS paths into Linux paths and asks the file system about the result. SplitDosPath does
// the lexical half: it picks the drive, starts from that drive's current folder when the path is
// relative, and resolves the dots into a DosParts. ResolveParts does the disk half, matching the
// components to names that exist. The public functions run the two in that order and then stat or
// open the path that comes out.
std::string JoinLinux(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

namespace {

std::string Join(const std::string& dir, const std::string& name) { return JoinLinux(dir, name); }

// Any of the three execute bits counts, whether or not this user may run the file. stat follows
// links, so a link to a program counts too.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
}

// readdir gives names in no fixed order; sorting them makes the case-insensitive choice
// repeatable. A folder that cannot be read gives an empty list, so its callers simply find no
// match.
std::vector<std::string> ReadNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == ".." || !IsDosName(n)) continue;
    names.push_back(std::move(n));
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// The entry of dir that a DOS name stands for; empty when none.
std::string ResolveComponent(const std::string& dir, const std::string& comp) {
  struct stat st;
  // lstat does not follow the link, so a dangling link still counts as an existing name.
  if (lstat(Join(dir, comp).c_str(), &st) == 0) return comp;
  std::vector<std::string> names = ReadNames(dir);
  // With "Readme" and "readme" both on disk, "README" gives "Readme", the first in byte order.
  for (auto& n : names)
    if (EqualFolded(n, comp)) return n;
  // "PROG.EXE" is tried as the program "PROG" and then as any name equal to it when folded, such
  // as "prog". The length test keeps a bare ".EXE" from giving an empty stem.
  if (comp.size() > 4 && EqualFolded(std::string_view(comp).substr(comp.size() - 4), ".EXE")) {
    std::string stem = comp.substr(0, comp.size() - 4);
    // ListedName adds .EXE only to names without a dot, so "A.B.EXE" cannot be an alias.
    if (stem.find('.') != std::string::npos) return "";
    if (IsExecutableFile(Join(dir, stem))) return stem;
    for (auto& n : names)
      if (EqualFolded(n, stem) && IsExecutableFile(Join(dir, n))) return n;
  }
  return "";
}

// Accepts what IsDosName accepts, plus '*' and '?'.
bool IsWildcardName(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (c == '*' || c == '?') continue;
    if (c < 0x20 || c == 0x7F) return false;
    if (c == '\\' || c == ':' || c == '"' || c == '<' || c == '>' || c == '|' || c == '/') return false;
  }
  return true;
}

}  // namespace

// Works on the text alone, apart from asking for the drive and its current folder, so the path
// need not exist. When it answers false, *out may already be partly filled. It takes the drive
// table's lock through the functions it calls, so a caller must not hold that lock.
bool SplitDosPath(std::string_view s, bool wildcard_in_last, DosParts* out) {
  char letter = 0;
  if (s.size() >= 2 && s[1] == ':') {
    letter = FoldAscii(s[0]);
    if (letter < 'A' || letter > 'Z') return false;
    s.remove_prefix(2);
  } else {
    if (s.size() >= 2 && (s[0] == '\\' || s[0] == '/') && (s[1] == '\\' || s[1] == '/')) return false;  // UNC
    letter = CurrentDrive();
  }
  Drive d;
  if (letter == 0 || !FindDrive(letter, &d)) return false;
  out->drive = d.letter;
  out->root = d.root;
  out->components.clear();
  // With \TEXTS current on C:, "C:A" starts from TEXTS and ends as TEXTS, A, while "C:\A" starts
  // from nothing. An empty rest, as in "C:", means the current folder itself.
  if (s.empty() || (s[0] != '\\' && s[0] != '/')) out->components = CurrentComponents(d.letter);
  size_t i = 0;
  // The bound includes s.size(), so an empty path or a trailing separator yields one last empty
  // piece, which is skipped.
  while (i <= s.size()) {
    size_t j = s.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = s.size();
    std::string_view c = s.substr(i, j - i);
    bool last = j == s.size();
    if (c.empty() || c == ".") {
    } else if (c == "..") {
      if (!out->components.empty()) out->components.pop_back();
    } else if (IsDosName(c) || (last && wildcard_in_last && IsWildcardName(c))) {
      out->components.emplace_back(c);
    } else {
      return false;
    }
    i = j + 1;
  }
  return true;
}

std::string ResolveParts(const DosParts& parts) {
  // Most names are written as they stand on disk: one look at the whole
  // path, and the walk (a look per part, a listing where the case differs)
  // only when that fails. Where every part exists as written the walk gives
  // this same path.
  std::string cur = parts.root;
  for (auto& c : parts.components) cur = Join(cur, c);
  struct stat st;
  if (lstat(cur.c_str(), &st) == 0) return cur;
  cur = parts.root;
  bool resolving = true;
  for (auto& c : parts.components) {
    if (resolving) {
      std::string found = ResolveComponent(cur, c);
      if (found.empty()) {
        // Nothing can exist below a missing part, so the parts after it are joined without reading
        // more folders.
        resolving = false;
        cur = Join(cur, c);
      } else {
        cur = Join(cur, found);
      }
    } else {
      cur = Join(cur, c);
    }
  }
  return cur;
}

}  // namespace internal

std::optional<std::string> ToLinuxPath(std::string_view dos_path) {
  if (dos_path.empty()) return std::nullopt;
  internal::DosParts parts;
  if (!internal::SplitDosPath(dos_path, false, &parts)) return std::nullopt;
  return internal::ResolveParts(parts);
}

std::optional<std::string> ToLinuxPathAsWritten(std::string_view dos_path) {
  if (dos_path.empty()) return std::nullopt;
  internal::DosParts parts;
  if (!internal::SplitDosPath(dos_path, false, &parts)) return std::nullopt;
  std::string path = parts.root;
  for (auto& c : parts.components) path = internal::JoinLinux(path, c);
  return path;
}

std::optional<std::string> ResolveBelow(const std::string& linux_folder, std::string_view rel) {
  if (rel.empty() || linux_folder.empty() || (rel.size() >= 2 && rel[1] == ':')) return std::nullopt;
  internal::DosParts parts;
  // ResolveParts reads only the root and the components, so no drive is set here. A relative
  // folder is taken from the working folder.
  parts.root = internal::NormaliseLinux(linux_folder);
  size_t i = 0;
  while (i <= rel.size()) {
    size_t j = rel.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = rel.size();
    std::string_view c = rel.substr(i, j - i);
    if (c.empty() || c == ".") {
    } else if (c == "..") {
      if (!parts.components.empty()) parts.components.pop_back();
    } else if (IsDosName(c)) {
      parts.components.emplace_back(c);
    } else {
      return std::nullopt;
    }
    i = j + 1;
  }
  return internal::ResolveParts(parts);
}

std::optional<uint8_t> AttributesOfLinuxPath(const std::string& linux_path, std::string_view name) {
  struct stat st;
  if (stat(linux_path.c_str(), &st) != 0) return std::nullopt;
  return internal::AttributesFromStat(linux_path, name, st);
}

uint8_t internal::AttributesFromStat(const std::string& linux_path, std::string_view name, const struct stat& st) {
  uint8_t attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= kAttrDirectory;
  else if (S_ISREG(st.st_mode)) attr |= kAttrArchive;
  else attr |= kAttrSystem;
  // "." and ".." begin with a dot too, but are not hidden names.
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= kAttrHidden;
  // Asks with the effective user and group, and for writing, so a file on a read-only file system
  // counts as read-only whatever its permission bits say.
  if (faccessat(AT_FDCWD, linux_path.c_str(), W_OK, AT_EACCESS) != 0) attr |= kAttrReadOnly;
  return attr;
}

std::optional<uint8_t> GetAttributes(std::string_view dos_path) {
  if (dos_path.empty()) return std::nullopt;
  internal::DosParts parts;
  if (!internal::SplitDosPath(dos_path, false, &parts)) return std::nullopt;
  std::string path = internal::ResolveParts(parts);
  // At a drive's root the name stays empty, so a drive whose folder is /home/ann/.texts does not
  // show its root as hidden.
  std::string name = parts.components.empty() ? std::string() : path.substr(path.rfind('/') + 1);
  return AttributesOfLinuxPath(path, name);
}

std::optional<std::time_t> GetModificationTime(std::string_view dos_path) {
  auto path = ToLinuxPath(dos_path);
  struct stat st;
  if (!path || stat(path->c_str(), &st) != 0) return std::nullopt;
  return st.st_mtime;
}

std::optional<int64_t> GetFileSize(std::string_view dos_path) {
  auto path = ToLinuxPath(dos_path);
  struct stat st;
  if (!path || stat(path->c_str(), &st) != 0) return std::nullopt;
  // Anything but a regular file has size 0, not nullopt; nullopt means that the path or the stat
  // failed.
  return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
}

int Open(std::string_view dos_path, OpenMode mode) {
  auto path = ToLinuxPath(dos_path);
  if (!path) {
    errno = EINVAL;
    return -1;
  }
  // O_NONBLOCK keeps the open from waiting for the other end of a pipe; O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (mode) {
    case OpenMode::kRead: flags |= O_RDONLY; break;
    case OpenMode::kWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::kReadWrite: flags |= O_RDWR | O_CREAT; break;
    case OpenMode::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
  }
  int fd = open(path->c_str(), flags, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file the caller gets, even
  // if the name changes meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    // Set after close, which may change errno itself.
    errno = err;
    return -1;
  }
  int fl = fcntl(fd, F_GETFL);
  // Non-blocking mode was wanted for the open alone; the caller gets an ordinary blocking
  // descriptor.
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

}  // namespace quill::dosfs
