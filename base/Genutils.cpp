/*
 * Small helpers for text, numbers, dates and the system, mostly independent of each other. Results
 * come back in place, as a new string or, for resource texts, in one buffer per thread.
 * FormatThousands and ProgramFileDateText fetch the system's settings at each call, and the latter
 * hands its date to FormatDateText. The version flags are plain globals that start as false and
 * are set by GetWindowsVersionCode.
 */
#include "base/Genutils.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/dosfs/DosFs.h"
#include "platform/resources/StringTable.h"
#include "platform/sysinfo/SysInfo.h"

namespace quill {

uint32_t WindowsVersion = 0;
bool Win32Capable = false;
bool Win32CapableCopy = false;
bool Windows31x = false;

namespace {

constexpr int kResourceTextLimit = 100;  // LoadString's limit, NUL included
thread_local std::array<char, kResourceTextLimit + 1> resource_text{};

}  // namespace

int32_t MaxLong(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }

uint16_t GetWindowsVersionCode() {
  WindowsVersion = sysinfo::GetVersion();
  // A raw low word of 0x5F03 gives major 3 and minor 95, so Win32Capable is set and the result is
  // 395; 0x0A03 gives minor 10, Windows31x and 310. Version 3.0 sets Windows31x too, yet returns
  // 0.
  const unsigned major = WindowsVersion & 0xFF;
  const unsigned minor = (WindowsVersion >> 8) & 0xFF;
  Win32Capable = major > 3 || (major == 3 && minor >= 95);
  Win32CapableCopy = Win32Capable;
  Windows31x = major == 3 && minor < 95;
  if (major < 3 || (major == 3 && minor < 10)) return 0;
  return Win32Capable ? 395 : 310;
}

const char* StrScanFirstOfTwo(const char* s, char c1, char c2) {
  if (s == nullptr) return nullptr;
  for (;; ++s) {
    if (*s == c1 || *s == c2) return s;
    if (*s == '\0') return nullptr;
  }
}

char* StrScanFirstOfTwo(char* s, char c1, char c2) {
  return const_cast<char*>(StrScanFirstOfTwo(static_cast<const char*>(s), c1, c2));
}

const char* LoadResourceText(uint16_t id) {
  // The fill leaves an empty text if nothing is loaded, and the array is one byte longer than the
  // limit passed below.
  resource_text.fill('\0');
  resources::LoadString(resources::ProgramModule(), id, resource_text.data(), kResourceTextLimit);
  return resource_text.data();
}

std::string TrimBlanks(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

char* StrInsertIfRoom(char* dest, const char* s, int16_t room, std::size_t capacity) {
  if (dest == nullptr || s == nullptr || room <= 0) return nullptr;
  const std::size_t len = std::strlen(s);
  const auto r = static_cast<std::size_t>(room);
  // With len at most r and r at most 32767, the sum cannot overflow. Room 4 and a text of 2 need a
  // capacity of 6. Exactly r bytes move, so a caller who wants the result terminated counts the
  // old NUL in room.
  if (len > r || r + len > capacity) return nullptr;
  const std::string text(s, len);  // s may lie inside the bytes that move
  std::memmove(dest + len, dest, r);
  std::memcpy(dest, text.data(), len);
  return dest;
}

char* StrTrimInPlace(char* s) {
  if (s == nullptr || *s == '\0') return s;
  // Without the cast, codes from 128 up would be negative where char is signed and count as
  // blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t len = std::strlen(s);
  while (len > 0 && blank(s[len - 1])) --len;
  std::size_t first = 0;
  while (first < len && blank(s[first])) ++first;
  // The tail was cut first, so a text of blanks has len 0 here and becomes ""; memmove because the
  // two ranges may overlap.
  std::memmove(s, s + first, len - first);
  s[len - first] = '\0';
  return s;
}

std::string RightChars(const std::string& s, uint16_t n) {
  return s.size() <= n ? s : s.substr(s.size() - n);
}

void AddBackslash(std::string& s) {
  if (s.empty() || s.back() != '\\') s.push_back('\\');
}

void RemoveBackslash(std::string& s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
}

std::string FormatThousands(int32_t n) { return FormatThousands(int64_t{n}); }

std::string FormatThousands(int64_t n) {
  const std::string sep = sysinfo::ThousandSeparator().substr(0, 1);
  // Negated as unsigned, because the lowest int64_t has no positive counterpart.
  const uint64_t magnitude = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where the number of digits left is a multiple of three: 1234567 gets one
    // at i 1 (6 left) and at i 4 (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out.push_back(digits[i]);
  }
  return out;
}

int32_t TimeOfDayToSeconds(double t) {
  if (!std::isfinite(t)) return 0;
  // The day part and the sign are dropped, so -1.25 counts as 0.25, which is 21600 seconds.
  const double fraction = std::fabs(t - std::trunc(t));
  const auto ms = static_cast<int64_t>(std::llround(fraction * 86400000.0));
  const int64_t seconds = ms / 1000;
  // Rounding a fraction just below 1 can give 86400000 ms, which would be second 86400 of the day;
  // the cap holds the result at 86399.
  return static_cast<int32_t>(seconds > 86399 ? 86399 : seconds);
}

std::string FormatTimeText(const std::tm& time, std::string_view picture, std::string_view am, std::string_view pm) {
  const auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  const int hour = time.tm_hour;
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  const std::string_view ampm = hour < 12 ? am : pm;
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'' || c == '"') {
      const std::size_t end = picture.find(c, i + 1);
      // Without a closing quote the rest of the picture is literal.
      const std::size_t stop = end == std::string_view::npos ? picture.size() : end;
      out.append(picture.substr(i + 1, stop - i - 1));
      i = stop == picture.size() ? stop : stop + 1;
      continue;
    }
    if (c != 'h' && c != 'H' && c != 'm' && c != 's' && c != 't') {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    i += run;
    // At 15:05 the picture "hh:mm tt" with "PM" gives "03:05 PM"; runs longer than two act like
    // two.
    if (c == 'h') out += run == 1 ? std::to_string(hour12) : two(hour12);
    else if (c == 'H') out += run == 1 ? std::to_string(hour) : two(hour);
    else if (c == 'm') out += run == 1 ? std::to_string(time.tm_min) : two(time.tm_min);
    else if (c == 's') out += run == 1 ? std::to_string(time.tm_sec) : two(time.tm_sec);
    else out += run == 1 ? ampm.substr(0, 1) : ampm;
  }
  return out;
}

std::string FormatDateText(const std::tm& date, std::string_view picture) {
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  static constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  // A month or weekday out of range falls back to January or Sunday, so the table lookups stay
  // within bounds.
  const int month = date.tm_mon >= 0 && date.tm_mon < 12 ? date.tm_mon : 0;
  const int wday = date.tm_wday >= 0 && date.tm_wday < 7 ? date.tm_wday : 0;
  const int year = date.tm_year + 1900;
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'' || c == '"') {
      const std::size_t end = picture.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? picture.size() : end;
      out.append(picture.substr(i + 1, stop - i - 1));
      i = stop == picture.size() ? stop : stop + 1;
      continue;
    }
    const char l = lower(c);
    if (l != 'd' && l != 'm' && l != 'y') {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && lower(picture[i + run]) == l) ++run;
    i += run;
    // Tuesday 5 March 2024 in the picture "ddd d MMM yy" gives "Tue 5 Mar 24".
    if (l == 'd') {
      if (run == 1) out += std::to_string(date.tm_mday);
      else if (run == 2) out += two(date.tm_mday);
      else if (run == 3) out += std::string(kDays[wday], 3);
      else out += kDays[wday];
    } else if (l == 'm') {
      if (run == 1) out += std::to_string(month + 1);
      else if (run == 2) out += two(month + 1);
      else if (run == 3) out += std::string(kMonths[month], 3);
      else out += kMonths[month];
    } else {
      // The second % 100 brings a negative remainder into 0..99: year -1 gives 99. Three or more
      // letters give the full year.
      out += run <= 2 ? two(((year % 100) + 100) % 100) : std::to_string(year);
    }
  }
  return out;
}

std::string ProgramFileDateText() {
  const auto modified = dosfs::GetModificationTime(dosfs::ProgramFileName());
  if (!modified) return {};
  std::tm local{};
  if (localtime_r(&*modified, &local) == nullptr) return {};
  return FormatDateText(local, sysinfo::ShortDateFormat());
}

bool IsExistingDirectory(const std::string& path) {
  const auto attributes = dosfs::GetAttributes(path);
  return attributes && (*attributes & dosfs::kAttrDirectory) != 0;
}

void InitGenutils() { resource_text.fill('\0'); }

}  // namespace quill
