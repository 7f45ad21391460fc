// Genutils: small string, number, path, date and system operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace quill {

// --- Windows version ---------------------------------------------------------
// Set by GetWindowsVersionCode: the raw version (low byte major, next byte
// minor, high word DOS version); Win32Capable: 3.95 or later, or a major
// version above 3; Win32CapableCopy: the same, which the 32-bit bridge
// overwrites with its own finding (it overwrites Win32Capable too);
// Windows31x: 3.x below 3.95.
extern uint32_t WindowsVersion;
extern bool Win32Capable;
extern bool Win32CapableCopy;
extern bool Windows31x;

// 0 for Windows older than 3.10, 395 for 3.95 or a major version above 3,
// else 310. Records the version and sets the flags above.
uint16_t GetWindowsVersionCode();

// --- Texts ---------------------------------------------------------------
// The first place in s that holds c1 or c2; nullptr when s is nullptr or
// holds neither. A NUL c1 or c2 finds the terminator.
const char* StrScanFirstOfTwo(const char* s, char c1, char c2);
char* StrScanFirstOfTwo(char* s, char c1, char c2);

// String resource id of the program (the resources module's program table),
// at most 99 characters, in a 101-byte buffer of this thread that the next
// call reuses; an empty text when there is no such resource.
const char* LoadResourceText(uint16_t id);

// s without leading and trailing blanks (character 32 only).
std::string TrimBlanks(const std::string& s);

// When room > 0 and s is not longer than room: moves the room bytes at dest up
// by the length of s and copies s (without its NUL) into the gap; gives dest.
// capacity is the number of bytes of the caller's buffer from dest on: a call
// that would write beyond it (room + length of s > capacity) is refused, as
// are null texts; a refused call changes nothing and gives nullptr.
char* StrInsertIfRoom(char* dest, const char* s, int16_t room, std::size_t capacity);
template <std::size_t N>
char* StrInsertIfRoom(char (&dest)[N], const char* s, int16_t room) {
  return StrInsertIfRoom(dest, s, room, N);
}

// Removes every character of code 32 or below from both ends of s, in place;
// gives s (nullptr and "" unchanged).
char* StrTrimInPlace(char* s);

// The last n characters of s; all of s when it is shorter.
std::string RightChars(const std::string& s, uint16_t n);

// Appends "\" unless s already ends with one (an empty s becomes "\").
void AddBackslash(std::string& s);
// Drops one "\" from the end of s.
void RemoveBackslash(std::string& s);

// --- Numbers, dates ------------------------------------------------------
int32_t MaxLong(int32_t a, int32_t b);
int32_t MinLong(int32_t a, int32_t b);

// n in the number format "#,##0" with Windows' thousands separator (WIN.INI
// [intl] sThousand, its first character).
std::string FormatThousands(int32_t n);
// The same for sums that pass 32 bits.
std::string FormatThousands(int64_t n);

// Seconds since midnight of the time of day of t (days with the time as
// fraction); milliseconds are dropped.
int32_t TimeOfDayToSeconds(double t);

// date in a Windows date picture: d dd ddd dddd, M MM MMM MMMM, yy yyyy
// (letters in either case); text in single or double quotes and every other
// character stand as they are.
std::string FormatDateText(const std::tm& date, std::string_view picture);

// time of day in a Windows time picture: h hh (12-hour), H HH (24-hour),
// m mm, s ss, t (first letter) and tt of the AM/PM text; text in single or
// double quotes and every other character stand as they are.
std::string FormatTimeText(const std::tm& time, std::string_view picture, std::string_view am, std::string_view pm);

// The date of the running program's own file in the Windows short date format
// (WIN.INI [intl] sShortDate); an empty text when it cannot be read.
std::string ProgramFileDateText();

// --- Files -----------------------------------------------------------------
// The attributes of the DOS path can be read and have the directory bit.
bool IsExistingDirectory(const std::string& path);

// Unit start-up: clears this thread's resource-text buffer.
void InitGenutils();

}  // namespace quill
