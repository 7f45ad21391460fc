// Packed DOS date and time.
#include "platform/dosfs/DosFs.h"

namespace quill::dosfs {

// Converts through local time in both directions, with localtime_r to pack and mktime to unpack,
// so the process's time zone matters and an odd second is lost.
uint32_t PackDosDateTime(std::time_t t) {
  struct tm tm {};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return (1u << 5 | 1u) << 16;
  if (tm.tm_year > 207) return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  // 2024-03-05 gives 44 << 9 | 3 << 5 | 5, which is 0x5865.
  uint32_t date = static_cast<uint32_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // leap second
  uint32_t time = static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | sec / 2);
  return date << 16 | time;
}

std::optional<std::time_t> UnpackDosDateTime(uint32_t packed) {
  uint32_t date = packed >> 16, time = packed & 0xFFFF;
  struct tm tm {};
  tm.tm_year = static_cast<int>(date >> 9) + 80;
  tm.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
  tm.tm_mday = static_cast<int>(date & 31);
  tm.tm_hour = static_cast<int>(time >> 11);
  tm.tm_min = static_cast<int>((time >> 5) & 63);
  tm.tm_sec = static_cast<int>(time & 31) * 2;
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 58)
    return std::nullopt;
  // Lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  struct tm want = tm;
  std::time_t t = mktime(&tm);
  // mktime turns 31 April into 1 May, so a changed day or month reveals a date that does not
  // exist.
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != want.tm_mday || tm.tm_mon != want.tm_mon)
    return std::nullopt;
  return t;
}

}  // namespace quill::dosfs
