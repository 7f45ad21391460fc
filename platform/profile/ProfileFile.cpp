// One profile file in memory: parsing, lookups, changes and the atomic save.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dosfs/DosFs.h"
#include "platform/profile/Profile.h"

namespace quill::profile {

namespace {

// Lookup cuts longer values to this many bytes, while SetString refuses them, so that a written
// value never reads back shortened.
constexpr size_t kMaxValue = 255;
std::atomic<SaveFailureHook> g_hook{nullptr};

// Folds by explicit range rather than through the locale, so bytes above 127 compare exactly in
// whatever code page the file uses.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Returns a view into the caller's bytes, so the result is valid only while that text is
// unchanged. Input of nothing but blanks gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A section header's name, or nullopt for any other line.
std::optional<std::string_view> HeaderName(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // For " [ Fonts ] x" the trimmed text has its ']' at index 8, so the 7 bytes between the
  // brackets are taken and trimmed to "Fonts". "[]" is a header with an empty name.
  return Trim(t.substr(1, close - 1));
}

// A key line's key and value (both trimmed), or false.
bool KeyLine(std::string_view line, std::string_view* key, std::string_view* value) {
  std::string_view t = Trim(line);
  // A line starting with '[' is never a key, even when it lacks ']' and so is no header either:
  // "[a=b" is neither.
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  *key = Trim(t.substr(0, eq));
  // Callers that need just the key pass a null value. The split is at the first '=', so "a=b=c"
  // gives "a" and "b=c"; "=x" gives an empty key.
  if (value) *value = Trim(t.substr(eq + 1));
  return true;
}

// The length 3 is given explicitly because a plain literal would end at its NUL and leave that
// byte out of the set.
bool HasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

// Appends until read returns 0. An interrupted read is retried; after another error, out may hold
// part of the file and errno tells the caller why.
bool ReadWhole(int fd, std::string* out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out->append(buf, static_cast<size_t>(n));
  }
}

// write may accept fewer bytes than asked, so the pointer and count advance by what was taken
// until nothing is left.
bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool HookFails(SaveStage stage) {
  SaveFailureHook h = g_hook.load();
  return h && h(stage);
}

}  // namespace

void SetSaveFailureHookForTest(SaveFailureHook hook) { g_hook.store(hook); }

// Splits the bytes into text and line end so that joining the lines again gives the same bytes,
// which lets untouched lines survive a save. "a\r\nb" becomes "a" with CR LF and "b" with an empty
// end. A line end at the very end of the input adds no extra empty line.
ProfileFile ProfileFile::FromBytes(std::string_view bytes) {
  ProfileFile p;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t j = bytes.find_first_of("\r\n", i);
    Line l;
    if (j == std::string_view::npos) {
      l.text = std::string(bytes.substr(i));
      i = bytes.size();
    } else {
      l.text = std::string(bytes.substr(i, j - i));
      // CR followed by LF is taken as one line end of 2 bytes; otherwise a blank line would appear
      // between the two.
      size_t len = (bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n') ? 2 : 1;
      l.eol = std::string(bytes.substr(j, len));
      i = j + len;
    }
    p.lines_.push_back(std::move(l));
  }
  return p;
}

std::optional<ProfileFile> ProfileFile::OpenLinux(const std::string& linux_path, std::string* error) {
  // O_NONBLOCK keeps the open from waiting when the path is a FIFO without a writer, and O_NOCTTY
  // keeps a terminal from becoming the controlling one.
  int fd = open(linux_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  std::string bytes;
  if (fd < 0) {
    // Only ENOENT counts as an empty profile. Any other error must be reported, or a later save
    // would replace a file whose contents were never read.
    if (errno != ENOENT) {
      if (error) *error = "cannot read " + linux_path + ": " + std::strerror(errno);
      return std::nullopt;
    }
  } else {
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int err = ok ? 0 : EINVAL;
    if (ok) {
      int fl = fcntl(fd, F_GETFL);
      // Once the descriptor is known to be a regular file, the non-blocking flag needed for the
      // open is taken off before reading.
      if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
      ok = ReadWhole(fd, &bytes);
      if (!ok) err = errno;
    }
    close(fd);
    if (!ok) {
      if (error) *error = "cannot read " + linux_path + ": " + (err == EINVAL ? "not a file" : std::strerror(err));
      return std::nullopt;
    }
  }
  ProfileFile p = FromBytes(bytes);
  // The path is stored even when the file was missing, so a later Save can create it.
  p.linux_path_ = linux_path;
  return p;
}

std::optional<ProfileFile> ProfileFile::Open(std::string_view dos_file, std::string* error) {
  auto path = ProfileLinuxPath(dos_file);
  if (!path) {
    if (error) *error = "not a DOS path: " + std::string(dos_file);
    return std::nullopt;
  }
  return OpenLinux(*path, error);
}

// Searches from line index from and sets header to the matching header and end to one past the
// section's last line, which is the next header or the end of the file. Neither is written when
// the result is false. Indexes go stale once lines are inserted or erased.
bool ProfileFile::FindSection(std::string_view section, size_t from, size_t* header, size_t* end) const {
  section = Trim(section);
  for (size_t i = from; i < lines_.size(); ++i) {
    auto name = HeaderName(lines_[i].text);
    if (!name || !EqualFolded(*name, section)) continue;
    size_t e = i + 1;
    while (e < lines_.size() && !HeaderName(lines_[e].text)) ++e;
    *header = i;
    *end = e;
    return true;
  }
  return false;
}

std::optional<std::string> ProfileFile::Lookup(std::string_view section, std::string_view key) const {
  size_t h, e;
  key = Trim(key);
  if (key.empty() || !FindSection(section, 0, &h, &e)) return std::nullopt;
  for (size_t i = h + 1; i < e; ++i) {
    std::string_view k, v;
    if (!KeyLine(lines_[i].text, &k, &v) || !EqualFolded(k, key)) continue;
    size_t nul = v.find('\0');
    // Blanks in front of a NUL were inside the value until the cut, so it is trimmed again.
    if (nul != v.npos) v = Trim(v.substr(0, nul));
    if (v.size() > kMaxValue) v = v.substr(0, kMaxValue);
    // The first matching line decides: when its value is empty the key counts as missing, and
    // later lines of the same key are not tried.
    if (v.empty()) return std::nullopt;
    return std::string(v);
  }
  return std::nullopt;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  auto v = Lookup(section, key);
  return v ? *v : std::string(def);
}

int32_t ProfileFile::GetInt(std::string_view section, std::string_view key, int32_t def) const {
  auto v = Lookup(section, key);
  if (!v) return def;
  size_t i = 0;
  bool neg = false;
  if (i < v->size() && ((*v)[i] == '+' || (*v)[i] == '-')) neg = (*v)[i++] == '-';
  int64_t n = 0;
  for (; i < v->size() && (*v)[i] >= '0' && (*v)[i] <= '9'; ++i) {
    n = n * 10 + ((*v)[i] - '0');
    // Clamping at 2147483648 on every digit keeps long input from overflowing n. The one extra
    // above INT32_MAX is needed for negatives: "-99999999999" gives exactly INT32_MIN, while the
    // positive form is lowered to INT32_MAX below.
    if (n > static_cast<int64_t>(INT32_MAX) + 1) n = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (neg) n = -n;
  if (n > INT32_MAX) n = INT32_MAX;
  return static_cast<int32_t>(n);
}

std::vector<std::string> ProfileFile::Sections() const {
  std::vector<std::string> out;
  for (auto& l : lines_) {
    auto name = HeaderName(l.text);
    if (!name) continue;
    bool seen = false;
    // Compares with each name already collected, so the first spelling stays and later ones
    // differing in ASCII case are dropped.
    for (auto& o : out) seen = seen || EqualFolded(o, *name);
    if (!seen) out.emplace_back(*name);
  }
  return out;
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
  std::vector<std::string> out;
  size_t h, e;
  if (!FindSection(section, 0, &h, &e)) return out;
  for (size_t i = h + 1; i < e; ++i) {
    std::string_view k;
    // A line such as "=x" passes KeyLine with an empty key, which Lookup could never find, so it
    // is not listed.
    if (!KeyLine(lines_[i].text, &k, nullptr) || k.empty()) continue;
    bool seen = false;
    for (auto& o : out) seen = seen || EqualFolded(o, k);
    if (!seen) out.emplace_back(k);
  }
  return out;
}

namespace {

bool ValidSection(std::string_view s) {
  return !HasLineBreakOrNul(s) && !Trim(s).empty() && s.find(']') == s.npos;
}

bool ValidKey(std::string_view k) {
  std::string_view t = Trim(k);
  return !HasLineBreakOrNul(k) && !t.empty() && t[0] != ';' && t[0] != '[' && k.find('=') == k.npos;
}

}  // namespace

// Changes the first line of the key in the first section of that name, the same one Lookup reads.
// Without such a line it adds one to that section, and without a section it appends both at the
// end. All checks come first, so refused input leaves the lines untouched.
bool ProfileFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  if (!ValidSection(section) || !ValidKey(key) || HasLineBreakOrNul(value) || Trim(value).size() > kMaxValue)
    return false;
  key = Trim(key);
  size_t h, e;
  if (FindSection(section, 0, &h, &e)) {
    // Tracks the last key line, or the header when there is none, so a new key goes in before the
    // section's trailing blanks and comments. With the header at 0, "a=1" at 1 and a blank at 2,
    // it lands at 2.
    size_t last_key = h;
    for (size_t i = h + 1; i < e; ++i) {
      std::string_view k;
      if (!KeyLine(lines_[i].text, &k, nullptr)) continue;
      last_key = i;
      if (!EqualFolded(k, key)) continue;
      // Keep the line's own bytes up to and including '='.
      std::string& t = lines_[i].text;
      // "  Key = old" set to "new" becomes "  Key =new": indentation and spelling stay, and the
      // bytes after '=' are replaced. KeyLine has already proved that '=' is present.
      std::string updated = t.substr(0, t.find('=') + 1) + std::string(value);
      if (updated != t) {
        t = std::move(updated);
        changed_ = true;
      }
      return true;
    }
    // The file's last line may lack a line end; without one, the new key would be joined to it.
    if (lines_[last_key].eol.empty()) lines_[last_key].eol = "\r\n";
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last_key) + 1,
                  Line{std::string(key) + "=" + std::string(value), "\r\n"});
    changed_ = true;
    return true;
  }
  if (!lines_.empty()) {
    if (lines_.back().eol.empty()) lines_.back().eol = "\r\n";
    // A blank line separates the new section from what precedes it, unless the file already ends
    // with one.
    if (!Trim(lines_.back().text).empty()) lines_.push_back(Line{"", "\r\n"});
  }
  lines_.push_back(Line{"[" + std::string(Trim(section)) + "]", "\r\n"});
  lines_.push_back(Line{std::string(key) + "=" + std::string(value), "\r\n"});
  changed_ = true;
  return true;
}

bool ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || Trim(key).empty()) return false;
  key = Trim(key);
  size_t h, e, from = 0;
  while (FindSection(section, from, &h, &e)) {
    // Goes from the last line down to the one after the header, so an erase shifts only lines
    // already visited. With h = 2 and e = 5 it visits 4, then 3.
    for (size_t i = e; i-- > h + 1;) {
      std::string_view k;
      if (KeyLine(lines_[i].text, &k, nullptr) && EqualFolded(k, key)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
        --e;
        changed_ = true;
      }
    }
    // e was lowered with each erase, so it still points at the next header, where the search for
    // another section of that name goes on.
    from = e;
  }
  return true;
}

bool ProfileFile::DeleteSection(std::string_view section) {
  if (HasLineBreakOrNul(section)) return false;
  size_t h, e;
  // Searching from 0 each time is right because erasing moves the indexes, and each round removes
  // a header, so the loop ends.
  while (FindSection(section, 0, &h, &e)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h), lines_.begin() + static_cast<std::ptrdiff_t>(e));
    changed_ = true;
  }
  return true;
}

std::string ProfileFile::Bytes() const {
  std::string out;
  for (auto& l : lines_) out += l.text + l.eol;
  return out;
}

bool ProfileFile::Save(std::string* error) {
  if (linux_path_.empty()) {
    if (error) *error = "the profile has no file";
    return false;
  }
  return SaveAsLinux(linux_path_, error);
}

// Writes a temporary file beside the target and renames it over the old one as the last step that
// can fail, so each earlier failure only has to remove the temporary file.
bool ProfileFile::SaveAsLinux(const std::string& linux_path, std::string* error) {
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
  };
  // Replace a link's target, not the link.
  std::string target = linux_path;
  // realpath fails for a file that does not exist yet; the path is then used as given. Its result
  // is allocated with malloc and must be freed.
  if (char* real = realpath(linux_path.c_str(), nullptr)) {
    target = real;
    free(real);
  }
  size_t slash = target.rfind('/');
  // "/a/b.ini" splits into "/a" and "b.ini", "/b.ini" into "/" and "b.ini", and a plain "b.ini"
  // belongs to ".".
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  struct stat old {};
  bool existed = stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) return fail("cannot save " + target, EINVAL);

  // The temporary file must be in the target's folder because rename cannot cross file systems.
  std::string tmp = (dir == "/" ? "/" : dir + "/") + "." + base + ".XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable buffer ending in NUL.
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create a temporary file in " + dir, errno);
  // Callers pass errno as an argument, so it is captured before close and unlink can overwrite it.
  auto abandon = [&](const std::string& what, int err) {
    if (fd >= 0) close(fd);
    unlink(name.data());
    return fail(what, err);
  };
  if (HookFails(SaveStage::kTempCreated)) return abandon("save stopped", EIO);
  mode_t mode;
  if (existed) {
    mode = old.st_mode & 07777;
    // The owner is set before the mode because a change of owner can clear the set-user-ID and
    // set-group-ID bits.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not allowed for another owner's file: the new file stays ours.
    }
  } else {
    // The mask can be read only by setting it, so it is put back at once. mkostemp creates files
    // as 0600; with a mask of 022 a new profile gets 0644, as an ordinary create would.
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(fd, mode) != 0) return abandon("cannot set the mode of " + std::string(name.data()), errno);
  std::string bytes = Bytes();
  size_t half = bytes.size() / 2;
  if (!WriteAll(fd, bytes.data(), half)) return abandon("cannot write " + std::string(name.data()), errno);
  if (HookFails(SaveStage::kPartlyWritten)) return abandon("save stopped", EIO);
  if (!WriteAll(fd, bytes.data() + half, bytes.size() - half))
    return abandon("cannot write " + std::string(name.data()), errno);
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (fsync(fd) != 0) return abandon("cannot sync " + std::string(name.data()), errno);
  int c = close(fd);
  // Marks the descriptor as closed, so that abandon does not close it a second time.
  fd = -1;
  if (c != 0) return abandon("cannot close " + std::string(name.data()), errno);
  if (HookFails(SaveStage::kBeforeRename)) return abandon("save stopped", EIO);
  if (rename(name.data(), target.c_str()) != 0) return abandon("cannot replace " + target, errno);
  // Syncing the folder makes the rename itself durable. The new file is already in place, so a
  // failure here does not fail the save.
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  // A profile made from bytes adopts its first saved path; one that already has a path keeps it
  // when saved elsewhere.
  if (linux_path_.empty()) linux_path_ = linux_path;
  changed_ = false;
  return true;
}

}  // namespace quill::profile
