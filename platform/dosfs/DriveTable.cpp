// The drive table, the current drive and folders, the special folders.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/dosfs/DosFs.h"
#include "platform/dosfs/Internal.h"

namespace quill::dosfs {
namespace internal {

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Purely lexical: links are not followed, so ".." removes the name before it even where that name
// is a link. "/a//b/../c/" gives "/a/c". A relative path starts at the working folder, or at "/"
// when that cannot be read. The result has no trailing '/' unless it is "/" itself, which the
// prefix tests in LocateLinux rely on.
std::string NormaliseLinux(std::string_view path) {
  std::string base;
  if (path.empty() || path[0] != '/') {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) base = buf;
    else base = "/";
  }
  std::string joined = base + "/" + std::string(path);
  std::string_view s = joined;
  size_t i = 0;
  std::vector<std::string> comps;
  while (i < s.size()) {
    size_t j = s.find('/', i);
    if (j == std::string_view::npos) j = s.size();
    std::string_view c = s.substr(i, j - i);
    if (c.empty() || c == ".") {
    } else if (c == "..") {
      if (!comps.empty()) comps.pop_back();
    } else {
      comps.emplace_back(c);
    }
    i = j + 1;
  }
  if (comps.empty()) return "/";
  std::string out;
  for (auto& c : comps) out += "/" + c;
  return out;
}

}  // namespace internal

namespace {

using internal::EqualFolded;
using internal::FoldAscii;

// Two flags, because the drives are needed before the current state can be worked out. The folder
// values stay as written, since a DOS path among them can be resolved only once the drives are
// known.
struct Table {
  bool loaded = false;
  std::vector<Drive> drives;
  std::string windows_value;  // as written in the table (Linux or DOS), or empty
  std::string temp_value;
  // Process state.
  bool state_ready = false;
  char current = 0;
  // Indexed by letter - 'A'; an empty list means the drive's root.
  std::vector<std::string> folders[26];
};

// Guards g_table. FindDrive and CurrentComponents take it themselves, so calling either while
// holding it would deadlock.
std::mutex g_mu;
Table g_table;

// The table is read in binary mode, so '\r' is trimmed as well and files with CR LF line ends
// work.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

// A relative or missing HOME falls back to the password entry of the effective user, then to "/".
std::string HomeFolder() {
  const char* h = std::getenv("HOME");
  if (h && h[0] == '/') return internal::NormaliseLinux(h);
  if (struct passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return internal::NormaliseLinux(pw->pw_dir);
  return "/";
}

std::string ConfigFolder() {
  const char* x = std::getenv("XDG_CONFIG_HOME");
  std::string base = (x && x[0] == '/') ? internal::NormaliseLinux(x) : HomeFolder() + "/.config";
  // A home folder of "/" makes "//.config"; this drops the doubled slash.
  if (base.size() > 1 && base.substr(0, 2) == "//") base = base.substr(1);
  return base + "/quillaret";
}

// 0 stands for an unknown word. No valid type here has that number, so the caller can use the
// result as its test.
int ParseType(const std::string& v) {
  struct { const char* name; int type; } names[] = {
      {"fixed", kDriveFixed}, {"remote", kDriveRemote}, {"network", kDriveRemote},
      {"removable", kDriveRemovable}, {"cdrom", kDriveCdRom}, {"cd-rom", kDriveCdRom},
      {"ram", kDriveRam}, {"2", kDriveRemovable}, {"3", kDriveFixed}, {"4", kDriveRemote},
      {"5", kDriveCdRom}, {"6", kDriveRam}};
  for (auto& n : names)
    if (EqualFolded(v, n.name)) return n.type;
  return 0;
}

void LoadLocked(Table& t) {
  // Starting from a fresh Table also clears state_ready, so the next use works out the current
  // drive and folders again. ReloadDriveTable depends on this.
  t = Table{};
  t.loaded = true;
  std::string file;
  bool from_env = false;
  if (const char* e = std::getenv("QUILLARET_DRIVES"); e && *e) {
    file = e;
    from_env = true;
  } else {
    file = ConfigFolder() + "/drives.ini";
  }
  std::vector<Drive> drives;
  std::vector<std::pair<char, int>> types;
  std::ifstream in(file, std::ios::binary);
  // Noted before reading, because the stream also tests false once the end of the file is reached.
  const bool opened = static_cast<bool>(in);
  if (opened) {
    std::string line, section;
    while (std::getline(in, line)) {
      std::string l = Trim(line);
      if (l.empty() || l[0] == ';' || l[0] == '#') continue;
      if (l[0] == '[') {
        size_t close = l.find(']');
        // "[ Drives ]" gives "Drives". A header without its ']' gives an empty section name, so
        // the lines under it are ignored until the next header.
        section = close == std::string::npos ? std::string() : Trim(std::string_view(l).substr(1, close - 1));
        continue;
      }
      size_t eq = l.find('=');
      if (eq == std::string::npos) continue;
      std::string key = Trim(std::string_view(l).substr(0, eq));
      std::string value = Trim(std::string_view(l).substr(eq + 1));
      if (EqualFolded(section, "drives") || EqualFolded(section, "types")) {
        if (key.size() != 1 || FoldAscii(key[0]) < 'A' || FoldAscii(key[0]) > 'Z') continue;
        char letter = FoldAscii(key[0]);
        if (EqualFolded(section, "drives")) {
          if (value.empty() || value[0] != '/') continue;
          bool dup = false;
          // The first valid line for a letter wins; later ones are ignored.
          for (auto& d : drives) dup = dup || d.letter == letter;
          if (!dup) drives.push_back(Drive{letter, internal::NormaliseLinux(value), kDriveFixed});
        } else if (int type = ParseType(value)) {
          types.emplace_back(letter, type);
        }
      } else if (EqualFolded(section, "folders")) {
        // Here too the first value that is not empty wins.
        if (EqualFolded(key, "windows") && t.windows_value.empty()) t.windows_value = value;
        if (EqualFolded(key, "temp") && t.temp_value.empty()) t.temp_value = value;
      }
    }
  }
  if (drives.empty() && !(from_env && !opened)) {
    drives.push_back(Drive{'C', HomeFolder(), kDriveFixed});
    drives.push_back(Drive{'Z', "/", kDriveFixed});
  }
  // Applied after the whole file is read, because [types] may stand before [drives]. The last line
  // for a letter wins, and a type for a letter without a drive is dropped.
  for (auto& [letter, type] : types)
    for (auto& d : drives)
      if (d.letter == letter) d.type = type;
  // Letter order matters beyond the listing: front() serves as the fallback current drive, and
  // LocateLinux settles ties by it.
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  t.drives = std::move(drives);
}

// The caller must hold g_mu, for as long as it uses the reference.
Table& TableLocked() {
  if (!g_table.loaded) LoadLocked(g_table);
  return g_table;
}

bool IsDosNameImpl(std::string_view name) {
  if (name.empty()) return false;
  // Read as unsigned char so that bytes 0x80-0xFF are not negative, which would put them below
  // 0x20 and refuse them.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    switch (c) {
      case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': case '/':
        return false;
      default:
        break;
    }
  }
  return true;
}

// The drive and components of a Linux path, lexically; false when no drive holds it.
bool LocateLinux(const std::vector<Drive>& drives, const std::string& norm, char* letter,
                 std::vector<std::string>* comps) {
  // With C: at /home/ann and Z: at "/", both hold "/home/ann/x"; C: has the longer root and gives
  // the component "x". The '/' wanted after the root keeps "/home/anna" off C:.
  const Drive* best = nullptr;
  for (auto& d : drives) {
    bool holds = d.root == "/" || norm == d.root ||
                 (norm.size() > d.root.size() && norm.compare(0, d.root.size(), d.root) == 0 &&
                  norm[d.root.size()] == '/');
    // Strictly longer, so on equal roots the drive that comes first in the list stays.
    if (holds && (!best || d.root.size() > best->root.size())) best = &d;
  }
  if (!best) return false;
  *letter = best->letter;
  comps->clear();
  std::string_view rest = std::string_view(norm).substr(best->root == "/" ? 0 : best->root.size());
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    if (j > i) comps->emplace_back(rest.substr(i, j - i));
    i = j + 1;
  }
  return true;
}

void EnsureStateLocked(Table& t) {
  if (t.state_ready) return;
  // Set before the early returns below, each of which leaves the first drive current and the
  // folders at their roots.
  t.state_ready = true;
  for (auto& f : t.folders) f.clear();
  t.current = t.drives.empty() ? 0 : t.drives.front().letter;
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return;
  char letter = 0;
  std::vector<std::string> comps;
  if (!LocateLinux(t.drives, internal::NormaliseLinux(buf), &letter, &comps)) return;
  // A folder name that DOS cannot spell would give a current folder that no DOS path can name, so
  // the defaults stay.
  for (auto& c : comps)
    if (!IsDosNameImpl(c)) return;
  t.current = letter;
  t.folders[letter - 'A'] = comps;
}

// Only a root ends in a separator: no components give "C:\", while TEXTS gives "C:\TEXTS".
std::string JoinDos(char letter, const std::vector<std::string>& comps) {
  std::string out{letter, ':'};
  if (comps.empty()) return out + "\\";
  for (auto& c : comps) out += "\\" + c;
  return out;
}

}  // namespace

namespace internal {

// Copies the drive out under the lock, so the caller keeps no pointer into a table that a reload
// may replace.
bool FindDrive(char letter, Drive* out) {
  letter = FoldAscii(letter);
  std::lock_guard<std::mutex> lock(g_mu);
  for (auto& d : TableLocked().drives)
    if (d.letter == letter) {
      *out = d;
      return true;
    }
  return false;
}

// An empty answer means the root, or a letter outside A to Z; callers that must tell them apart
// ask FindDrive first.
std::vector<std::string> CurrentComponents(char letter) {
  letter = FoldAscii(letter);
  if (letter < 'A' || letter > 'Z') return {};
  std::lock_guard<std::mutex> lock(g_mu);
  Table& t = TableLocked();
  EnsureStateLocked(t);
  return t.folders[letter - 'A'];
}

}  // namespace internal

bool IsDosName(std::string_view name) { return IsDosNameImpl(name); }

// An executable "edit" becomes "EDIT.EXE", while "edit.sh" stays as it is. Only ASCII letters are
// folded.
std::string ListedName(std::string_view name, bool executable_file) {
  if (!executable_file || name.find('.') != std::string_view::npos) return std::string(name);
  std::string out;
  for (char c : name) out += FoldAscii(c);
  return out + ".EXE";
}

std::vector<Drive> Drives() {
  std::lock_guard<std::mutex> lock(g_mu);
  return TableLocked().drives;
}

void ReloadDriveTable() {
  std::lock_guard<std::mutex> lock(g_mu);
  LoadLocked(g_table);
}

int GetDriveType(char letter) {
  Drive d;
  return internal::FindDrive(letter, &d) ? d.type : kDriveUnknown;
}

uint32_t LogicalDrives() {
  uint32_t bits = 0;
  // C: and Z: together give 1 << 2 | 1 << 25, which is 0x02000004.
  for (auto& d : Drives()) bits |= 1u << (d.letter - 'A');
  return bits;
}

char CurrentDrive() {
  std::lock_guard<std::mutex> lock(g_mu);
  Table& t = TableLocked();
  EnsureStateLocked(t);
  return t.current;
}

bool SetCurrentDrive(char letter) {
  Drive d;
  // FindDrive takes the lock itself, so it has to run before the lock below.
  if (!internal::FindDrive(letter, &d)) return false;
  std::lock_guard<std::mutex> lock(g_mu);
  Table& t = TableLocked();
  EnsureStateLocked(t);
  t.current = d.letter;
  return true;
}

std::string CurrentFolder(char letter) {
  if (letter == 0) letter = CurrentDrive();
  Drive d;
  if (!internal::FindDrive(letter, &d)) return "";
  return JoinDos(d.letter, internal::CurrentComponents(d.letter));
}

bool SetCurrentFolder(std::string_view dos_path) {
  if (dos_path.empty()) return false;
  internal::DosParts parts;
  if (!internal::SplitDosPath(dos_path, false, &parts)) return false;
  std::string linux_path = internal::ResolveParts(parts);
  struct stat st;
  if (stat(linux_path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Keep the names as found on disk.
  std::vector<std::string> comps;
  // ResolveParts builds on parts.root, so cutting off that many characters leaves the names from
  // disk: "c:\texts" is kept as "Texts" when the folder is spelled so.
  std::string_view rest = std::string_view(linux_path).substr(parts.root == "/" ? 0 : parts.root.size());
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    if (j > i) comps.emplace_back(rest.substr(i, j - i));
    i = j + 1;
  }
  // Taken only now, since SplitDosPath above needs the same lock.
  std::lock_guard<std::mutex> lock(g_mu);
  Table& t = TableLocked();
  EnsureStateLocked(t);
  t.folders[parts.drive - 'A'] = std::move(comps);
  t.current = parts.drive;
  return true;
}

// The disk is not consulted, so the path need not exist and its letter case is kept.
std::optional<std::string> FullDosPath(std::string_view dos_path) {
  if (dos_path.empty()) return std::nullopt;
  internal::DosParts parts;
  if (!internal::SplitDosPath(dos_path, false, &parts)) return std::nullopt;
  return JoinDos(parts.drive, parts.components);
}

std::optional<std::string> ToDosPath(std::string_view linux_path) {
  if (linux_path.empty()) return std::nullopt;
  std::string norm = internal::NormaliseLinux(linux_path);
  std::vector<Drive> drives = Drives();
  char letter = 0;
  std::vector<std::string> comps;
  if (!LocateLinux(drives, norm, &letter, &comps)) {
    // No root holds the path as written, so links are resolved on both sides. If D: is /srv/texts,
    // a link to /data/texts, then "/data/texts/a.txt" becomes "D:\a.txt". realpath needs the path
    // to exist; otherwise the answer is nullopt.
    char* real = realpath(norm.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string r = real;
    free(real);
    for (auto& d : drives) {
      if (char* rr = realpath(d.root.c_str(), nullptr)) {
        // Changes the copy that Drives() returned, not the table itself.
        d.root = rr;
        free(rr);
      }
    }
    if (!LocateLinux(drives, r, &letter, &comps)) return std::nullopt;
    // The checks below stat and compare the path that was actually located.
    norm = r;
  }
  for (auto& c : comps)
    if (!IsDosNameImpl(c)) return std::nullopt;
  if (!comps.empty()) {
    struct stat st;
    const std::string& last = comps.back();
    if (last.find('.') == std::string::npos && stat(norm.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & 0111)) {
      std::string alias = ListedName(last, true);
      // Removes the last name and the slash before it; for "/prog" that leaves nothing, which
      // stands for "/".
      std::string folder = norm.substr(0, norm.size() - last.size() - 1);
      if (folder.empty()) folder = "/";
      // The alias must resolve back to this file: no other entry may answer to it.
      internal::DosParts probe;
      probe.drive = letter;
      probe.root = folder;
      probe.components = {alias};
      if (internal::ResolveParts(probe) == norm) comps.back() = alias;
    }
  }
  return JoinDos(letter, comps);
}

std::string WindowsFolderLinux() {
  std::string value;
  {
    // The block ends the lock before ToLinuxPath, which takes it again for a value written as a
    // DOS path.
    std::lock_guard<std::mutex> lock(g_mu);
    value = TableLocked().windows_value;
  }
  if (value.empty()) return ConfigFolder() + "/windows";
  if (value[0] == '/') return internal::NormaliseLinux(value);
  // A DOS value that cannot be resolved gives an empty path, which WindowsFolder passes on as an
  // empty answer.
  return ToLinuxPath(value).value_or("");
}

std::string WindowsFolder() {
  std::string l = WindowsFolderLinux();
  if (l.empty()) return "";
  return ToDosPath(l).value_or("");
}

static std::string TempFolderLinux() {
  std::string value;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    value = TableLocked().temp_value;
  }
  if (value.empty()) {
    const char* t = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored.
    return internal::NormaliseLinux((t && t[0] == '/') ? t : "/tmp");
  }
  if (value[0] == '/') return internal::NormaliseLinux(value);
  return ToLinuxPath(value).value_or("");
}

std::string TempFolder() {
  std::string l = TempFolderLinux();
  if (l.empty()) return "";
  return ToDosPath(l).value_or("");
}

char TempDrive() {
  std::string f = TempFolder();
  // The DOS form begins with its drive letter.
  return f.empty() ? 'C' : f[0];
}

std::string ProgramFileName() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  // readlink writes no terminating zero, so the length comes from its result.
  return ToDosPath(std::string(buf, static_cast<size_t>(n))).value_or("");
}

}  // namespace quill::dosfs
