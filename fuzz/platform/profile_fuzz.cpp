// The profile reader and writer on arbitrary bytes: the file's content, a
// section, key and value to write, and read-back checks.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/FuzzCheck.h"
#include "platform/profile/Profile.h"

namespace pf = quill::profile;

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// No value is fine, but a value that is there is never empty: it has 1 to 255 bytes.
void CheckValue(const std::optional<std::string>& v) {
  if (!v) return;
  QUILL_FUZZ_CHECK(!v->empty() && v->size() <= 255);
  // The length 3 is needed to get the NUL into the set; without it the string would end before the
  // NUL.
  QUILL_FUZZ_CHECK(v->find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
  QUILL_FUZZ_CHECK(!Blank(v->front()) && (!Blank(v->back()) || v->size() == 255));  // cut after trimming
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

struct Pair {
  std::string section, key;
  std::optional<std::string> value;
};

// Each value is what Lookup answers for the two names, not what a certain line holds, so a
// repeated name shows the same value each time.
std::vector<Pair> Everything(const pf::ProfileFile& p) {
  std::vector<Pair> out;
  for (auto& s : p.Sections())
    for (auto& k : p.Keys(s)) out.push_back({s, k, p.Lookup(s, k)});
  return out;
}

// The checks' own idea of equal names: blanks around them do not count and only ASCII letters are
// folded, so " Fonts " equals "FONTS" while 0xE1 and 0xC1 differ. It has to agree with the
// profile's matching, or the checks on untouched keys would fail wrongly.
bool SameName(std::string_view a, std::string_view b) {
  std::string ta = Trimmed(a), tb = Trimmed(b);
  if (ta.size() != tb.size()) return false;
  for (size_t i = 0; i < ta.size(); ++i) {
    char x = ta[i], y = tb[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

const std::string& Folder() {
  // Kept for the whole run (never destroyed), removed at exit.
  static const std::string* dir = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    auto* d = new std::string(base + "/profile-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(*d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return d;
  }();
  return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Layout: three length bytes, then section, key and value of that length
  // (short), then the file's content.
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto take = [&](size_t n) {
    // Input that is too short gives a shorter or empty piece, not an error.
    n = std::min(n, in.size());
    std::string_view s = in.substr(0, n);
    in.remove_prefix(n);
    return std::string(s);
  };
  size_t ls = 0, lk = 0, lv = 0;
  // With fewer than three bytes the names and the value stay empty and all the input is content.
  if (in.size() >= 3) {
    // Names have at most 15 bytes: a length byte of 35 gives 3. The value's byte is used whole, so
    // a value has at most 255, the most that CheckValue allows.
    ls = static_cast<uint8_t>(in[0]) % 16;
    lk = static_cast<uint8_t>(in[1]) % 16;
    lv = static_cast<uint8_t>(in[2]);
    in.remove_prefix(3);
  }
  std::string section = take(ls), key = take(lk), value = take(lv);
  std::string content(in);

  pf::ProfileFile p = pf::ProfileFile::FromBytes(content);
  QUILL_FUZZ_CHECK(p.Bytes() == content);  // parsing keeps every byte
  // The state that each edit below is compared with. Every edit works on its own copy of p, so
  // none sees another's changes.
  std::vector<Pair> before = Everything(p);
  for (auto& e : before) CheckValue(e.value);
  CheckValue(p.Lookup(section, key));
  (void)p.GetInt(section, key, 7);

  pf::ProfileFile d = p;
  // Only a deletion that reports success is checked: the key must be gone, even if it stood there
  // twice, and all other keys must keep their values.
  if (d.DeleteKey(section, key)) {
    QUILL_FUZZ_CHECK(!d.Lookup(section, key));
    for (auto& e : before)
      if (!(SameName(e.section, section) && SameName(e.key, key))) QUILL_FUZZ_CHECK(d.Lookup(e.section, e.key) == e.value);
  }
  pf::ProfileFile ds = p;
  if (ds.DeleteSection(section)) {
    for (auto& e : before) {
      if (SameName(e.section, section)) QUILL_FUZZ_CHECK(!ds.Lookup(e.section, e.key));
      else QUILL_FUZZ_CHECK(ds.Lookup(e.section, e.key) == e.value);
    }
  }

  pf::ProfileFile w = p;
  if (w.SetString(section, key, value)) {
    std::string want = Trimmed(value);
    auto got = w.Lookup(section, key);
    // Values read back trimmed, so "  x " returns as "x", and one of blanks alone reads as no
    // value at all.
    QUILL_FUZZ_CHECK(want.empty() ? !got : got == want);
    // Nothing else changed, and the bytes read back the same.
    pf::ProfileFile again = pf::ProfileFile::FromBytes(w.Bytes());
    QUILL_FUZZ_CHECK(again.Lookup(section, key) == got);
    for (auto& e : before)
      if (!(SameName(e.section, section) && SameName(e.key, key))) QUILL_FUZZ_CHECK(w.Lookup(e.section, e.key) == e.value);

    // Through a real file (every eighth run: a save syncs).
    static unsigned runs = 0;
    // The count lives on between inputs and starts at 0, so a single input replayed alone does go
    // through the file, if its SetString succeeds.
    if (runs++ % 8 != 0) return 0;
    std::string path = Folder() + "/f.ini";
    std::string error;
    QUILL_FUZZ_CHECK(w.SaveAsLinux(path, &error));
    auto back = pf::ProfileFile::OpenLinux(path, &error);
    QUILL_FUZZ_CHECK(back && back->Bytes() == w.Bytes());
  }

  return 0;
}
