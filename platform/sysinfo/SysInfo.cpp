/*
 * Answers queries for Windows-style system figures from one State guarded by a mutex. The version,
 * resources, metrics and colours live in it, starting from built-in defaults. Free memory and the
 * number, date and time formats hold only an optional override there; without one they are read
 * anew on each call, from /proc/meminfo or the WIN.INI [intl] section, after the mutex has been
 * released.
 */
#include "platform/sysinfo/SysInfo.h"

#include <array>
#include <charconv>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

#include "platform/profile/Profile.h"

namespace quill::sysinfo {
namespace {

// Typical figures of Windows 95 with small fonts; the screen and full-screen
// sizes come from the screen size.
constexpr std::array<int, kSystemMetricCount> kDefaultMetrics = [] {
  // Entries not assigned below stay 0, among them the two full-screen sizes, which
  // GetSystemMetrics works out itself.
  std::array<int, kSystemMetricCount> m{};
  m[SM_CXSCREEN] = kDefaultScreenWidth;
  m[SM_CYSCREEN] = kDefaultScreenHeight;
  m[SM_CXVSCROLL] = 16;
  m[SM_CYHSCROLL] = 16;
  m[SM_CYCAPTION] = 19;
  m[SM_CXBORDER] = 1;
  m[SM_CYBORDER] = 1;
  m[SM_CXDLGFRAME] = 3;
  m[SM_CYDLGFRAME] = 3;
  m[SM_CYVTHUMB] = 16;
  m[SM_CXHTHUMB] = 16;
  m[SM_CXICON] = 32;
  m[SM_CYICON] = 32;
  m[SM_CXCURSOR] = 32;
  m[SM_CYCURSOR] = 32;
  m[SM_CYMENU] = 19;
  m[SM_MOUSEPRESENT] = 1;
  m[SM_CYVSCROLL] = 16;
  m[SM_CXHSCROLL] = 16;
  m[SM_CXMIN] = 112;
  m[SM_CYMIN] = 27;
  m[SM_CXSIZE] = 18;
  m[SM_CYSIZE] = 18;
  m[SM_CXFRAME] = 4;
  m[SM_CYFRAME] = 4;
  m[SM_CXMINTRACK] = 112;
  m[SM_CYMINTRACK] = 27;
  m[SM_CXDOUBLECLK] = 4;
  m[SM_CYDOUBLECLK] = 4;
  m[SM_CXICONSPACING] = 75;
  m[SM_CYICONSPACING] = 75;
  return m;
}();

// The standard Windows colour scheme.
constexpr std::array<uint32_t, kSysColorCount> kDefaultColors = {
    Rgb(192, 192, 192),  // COLOR_SCROLLBAR
    Rgb(0, 128, 128),    // COLOR_BACKGROUND
    Rgb(0, 0, 128),      // COLOR_ACTIVECAPTION
    Rgb(128, 128, 128),  // COLOR_INACTIVECAPTION
    Rgb(192, 192, 192),  // COLOR_MENU
    Rgb(255, 255, 255),  // COLOR_WINDOW
    Rgb(0, 0, 0),        // COLOR_WINDOWFRAME
    Rgb(0, 0, 0),        // COLOR_MENUTEXT
    Rgb(0, 0, 0),        // COLOR_WINDOWTEXT
    Rgb(255, 255, 255),  // COLOR_CAPTIONTEXT
    Rgb(192, 192, 192),  // COLOR_ACTIVEBORDER
    Rgb(192, 192, 192),  // COLOR_INACTIVEBORDER
    Rgb(128, 128, 128),  // COLOR_APPWORKSPACE
    Rgb(0, 0, 128),      // COLOR_HIGHLIGHT
    Rgb(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    Rgb(192, 192, 192),  // COLOR_BTNFACE
    Rgb(128, 128, 128),  // COLOR_BTNSHADOW
    Rgb(128, 128, 128),  // COLOR_GRAYTEXT
    Rgb(0, 0, 0),        // COLOR_BTNTEXT
    Rgb(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    Rgb(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    Rgb(0, 0, 0),        // COLOR_3DDKSHADOW
    Rgb(223, 223, 223),  // COLOR_3DLIGHT
    Rgb(0, 0, 0),        // COLOR_INFOTEXT
    Rgb(255, 255, 225),  // COLOR_INFOBK
};

struct State {
  uint32_t version = kWindows95Version;
  // An empty optional in this struct means that the live source is used.
  std::optional<uint64_t> free_memory;
  std::array<uint16_t, 3> resources{kDefaultFreeResources, kDefaultFreeResources, kDefaultFreeResources};
  std::array<int, kSystemMetricCount> metrics = kDefaultMetrics;
  // Marks what SetSystemMetric has set; it matters only for the full-screen sizes, which are
  // otherwise derived.
  std::array<bool, kSystemMetricCount> metric_set{};
  std::array<uint32_t, kSysColorCount> colors = kDefaultColors;
  std::optional<std::string> thousand;
  std::optional<std::string> short_date;
  std::optional<std::string> long_time;
};

// Guards every access to `state`. It is not recursive, so a function holding it must not call
// another getter or setter here.
std::mutex state_lock;
State state;

std::string ReadWinIniIntl(std::string_view key, std::string_view def) {
  return profile::GetWinIniString("intl", key, def);
}

}  // namespace

uint32_t GetVersion() {
  std::lock_guard guard(state_lock);
  return state.version;
}

void SetVersion(uint32_t raw) {
  std::lock_guard guard(state_lock);
  state.version = raw;
}

std::optional<uint64_t> ParseMeminfo(std::string_view text) {
  // MemFree is only a fallback: it is remembered while the search goes on, and a MemAvailable line
  // returns at once, whichever comes first in the text.
  std::optional<uint64_t> free;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    const bool available = line.rfind("MemAvailable:", 0) == 0;
    if (!available && line.rfind("MemFree:", 0) != 0) continue;
    // The matched prefix contains the colon, so find cannot fail here.
    std::size_t at = line.find(':') + 1;
    while (at < line.size() && line[at] == ' ') ++at;
    uint64_t kb = 0;
    const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), kb);
    // Skips a line with no number or one too large for 64 bits. The " kB" after the digits just
    // ends the parse.
    if (ec != std::errc() || end == line.data() + at) continue;
    // Tested before multiplying, so a huge figure saturates instead of wrapping; 2000 kB gives
    // 2048000.
    const uint64_t bytes = kb > std::numeric_limits<uint64_t>::max() / 1024 ? std::numeric_limits<uint64_t>::max() : kb * 1024;
    if (available) return bytes;
    free = bytes;
  }
  return free;
}

uint64_t FreeMemoryBytes() {
  {
    std::lock_guard guard(state_lock);
    if (state.free_memory) return *state.free_memory;
  }
  std::ifstream in("/proc/meminfo");
  std::stringstream text;
  text << in.rdbuf();
  // An unreadable file leaves the text empty, which parses to nullopt and so gives 0.
  return ParseMeminfo(text.str()).value_or(0);
}

uint32_t FreeMemoryBytes32() {
  const uint64_t n = FreeMemoryBytes();
  // A plain cast would turn exactly 8 GiB into 0; this gives 4294967295.
  return n > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(n);
}

int32_t FreeMemoryBytesInt32() {
  const uint64_t n = FreeMemoryBytes();
  // 3 GiB would come out negative in a plain cast; this gives 2147483647.
  return n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                         : static_cast<int32_t>(n);
}

void SetFreeMemoryBytes(std::optional<uint64_t> bytes) {
  std::lock_guard guard(state_lock);
  state.free_memory = bytes;
}

uint16_t GetFreeSystemResources(uint16_t kind) {
  std::lock_guard guard(state_lock);
  return kind < state.resources.size() ? state.resources[kind] : 0;
}

void SetFreeSystemResources(uint16_t kind, uint16_t percent) {
  std::lock_guard guard(state_lock);
  // A percentage above 100 is stored as 100, and an unknown kind is ignored.
  if (kind < state.resources.size()) state.resources[kind] = percent > 100 ? 100 : percent;
}

int GetSystemMetrics(int index) {
  if (index < 0 || index >= kSystemMetricCount) return 0;
  std::lock_guard guard(state_lock);
  // Derived on each read, so these follow later changes of the screen size or caption height. With
  // the defaults the height is 768 - 19 = 749.
  if (!state.metric_set[index]) {
    if (index == SM_CXFULLSCREEN) return state.metrics[SM_CXSCREEN];
    if (index == SM_CYFULLSCREEN) return state.metrics[SM_CYSCREEN] - state.metrics[SM_CYCAPTION];
  }
  return state.metrics[index];
}

void SetSystemMetric(int index, int value) {
  if (index < 0 || index >= kSystemMetricCount) return;
  std::lock_guard guard(state_lock);
  state.metrics[index] = value;
  state.metric_set[index] = true;
}

void SetScreenSize(int width, int height) {
  std::lock_guard guard(state_lock);
  // The set flags are left alone, so a full-screen size given through SetSystemMetric still wins
  // over the new screen size.
  state.metrics[SM_CXSCREEN] = width;
  state.metrics[SM_CYSCREEN] = height;
}

uint32_t GetSysColor(int index) {
  if (index < 0 || index >= kSysColorCount) return 0;
  std::lock_guard guard(state_lock);
  return state.colors[index];
}

void SetSysColor(int index, uint32_t rgb) {
  if (index < 0 || index >= kSysColorCount) return;
  std::lock_guard guard(state_lock);
  // Keeps the three colour bytes and drops the top one: 0x02123456 is stored as 0x00123456.
  state.colors[index] = rgb & 0x00FFFFFF;
}

std::string ThousandSeparator() {
  {
    // The inner block frees the mutex before the profile lookup; the other format getters do the
    // same.
    std::lock_guard guard(state_lock);
    if (state.thousand) return *state.thousand;
  }
  return ReadWinIniIntl("sThousand", kDefaultThousandSeparator);
}

std::string ShortDateFormat() {
  {
    std::lock_guard guard(state_lock);
    if (state.short_date) return *state.short_date;
  }
  return ReadWinIniIntl("sShortDate", kDefaultShortDateFormat);
}

void SetThousandSeparator(std::optional<std::string> value) {
  std::lock_guard guard(state_lock);
  // An empty string is an override like any other; only nullopt goes back to WIN.INI.
  state.thousand = std::move(value);
}

void SetShortDateFormat(std::optional<std::string> value) {
  std::lock_guard guard(state_lock);
  state.short_date = std::move(value);
}

std::string LongTimeFormat() {
  {
    std::lock_guard guard(state_lock);
    if (state.long_time) return *state.long_time;
  }
  // Only the first character of sTime is used. With sTime "." and both iTime and iTLZero "1", the
  // result is "HH.mm.ss".
  std::string sep = ReadWinIniIntl("sTime", ":").substr(0, 1);
  // Any value other than exactly "1" means the 12-hour clock.
  const bool h24 = ReadWinIniIntl("iTime", "0") == "1";
  const bool zero = ReadWinIniIntl("iTLZero", "0") == "1";
  std::string hour = h24 ? (zero ? "HH" : "H") : (zero ? "hh" : "h");
  return hour + sep + "mm" + sep + "ss" + (h24 ? "" : " tt");
}

// The AM and PM texts have no override in State, so each call asks the profile.
std::string TimeAMString() { return ReadWinIniIntl("s1159", "AM"); }
std::string TimePMString() { return ReadWinIniIntl("s2359", "PM"); }

void SetLongTimeFormat(std::optional<std::string> value) {
  std::lock_guard guard(state_lock);
  state.long_time = std::move(value);
}

void ResetToDefaults() {
  std::lock_guard guard(state_lock);
  // This also clears the set flags, and the screen is 1024 by 768 again until SetScreenSize is
  // called.
  state = State{};
}

}  // namespace quill::sysinfo
