// System figures the suite asks Windows for: the version, free memory, free
// system resources, screen metrics, system colours and the WIN.INI [intl]
// number and date formats. Each figure has a default or a live source and a
// setter that overrides it (tests, the Qt adapter for the screen size).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill::sysinfo {

// --- Windows version -------------------------------------------------------
// Raw GetVersion value: low byte major, next byte minor, high word the DOS
// version (major in its high byte). Default: what Windows 95 reports to a
// 16-bit program, Windows 3.95 on DOS 7.0.
inline constexpr uint32_t kWindows95Version = 0x07005F03;
uint32_t GetVersion();
void SetVersion(uint32_t raw);

// --- Free memory -----------------------------------------------------------
// MemAvailable of /proc/meminfo in bytes (MemFree when the kernel has no
// MemAvailable; 0 when neither can be read), or the figure set.
uint64_t FreeMemoryBytes();
// The same, saturated for callers that keep 32 bits.
uint32_t FreeMemoryBytes32();
int32_t FreeMemoryBytesInt32();
void SetFreeMemoryBytes(std::optional<uint64_t> bytes);  // nullopt: live again
// The byte count of MemAvailable (else MemFree) in a /proc/meminfo text.
std::optional<uint64_t> ParseMeminfo(std::string_view text);

// --- Free system resources (percent) ---------------------------------------
inline constexpr uint16_t GFSR_SYSTEMRESOURCES = 0;
inline constexpr uint16_t GFSR_GDIRESOURCES = 1;
inline constexpr uint16_t GFSR_USERRESOURCES = 2;
inline constexpr uint16_t kDefaultFreeResources = 90;
// 0 for any other kind.
uint16_t GetFreeSystemResources(uint16_t kind);
void SetFreeSystemResources(uint16_t kind, uint16_t percent);

// --- Screen metrics --------------------------------------------------------
enum : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CYVTHUMB = 9,
  SM_CXHTHUMB = 10,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CXCURSOR = 13,
  SM_CYCURSOR = 14,
  SM_CYMENU = 15,
  SM_CXFULLSCREEN = 16,
  SM_CYFULLSCREEN = 17,
  SM_MOUSEPRESENT = 19,
  SM_CYVSCROLL = 20,
  SM_CXHSCROLL = 21,
  SM_CXMIN = 28,
  SM_CYMIN = 29,
  SM_CXSIZE = 30,
  SM_CYSIZE = 31,
  SM_CXFRAME = 32,
  SM_CYFRAME = 33,
  SM_CXMINTRACK = 34,
  SM_CYMINTRACK = 35,
  SM_CXDOUBLECLK = 36,
  SM_CYDOUBLECLK = 37,
  SM_CXICONSPACING = 38,
  SM_CYICONSPACING = 39,
  kSystemMetricCount = 40,
};
inline constexpr int kDefaultScreenWidth = 1024;
inline constexpr int kDefaultScreenHeight = 768;
// 0 for an index it does not know. The full-screen client size follows the
// screen size (the height less a caption) unless it is set itself.
int GetSystemMetrics(int index);
// Ignored for an index outside 0..kSystemMetricCount-1.
void SetSystemMetric(int index, int value);
// The primary screen's size, as the Qt adapter finds it.
void SetScreenSize(int width, int height);

// --- System colours (Windows RGB: red in the lowest byte) -------------------
enum : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  kSysColorCount = 25,
};
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
// 0 (black) for an index it does not know.
uint32_t GetSysColor(int index);
// Ignored for an index outside 0..kSysColorCount-1.
void SetSysColor(int index, uint32_t rgb);

// --- WIN.INI [intl] --------------------------------------------------------
// sThousand and sShortDate of WIN.INI in the drive table's Windows folder,
// with Windows' own defaults when the file or key is missing.
inline constexpr std::string_view kDefaultThousandSeparator = ",";
inline constexpr std::string_view kDefaultShortDateFormat = "M/d/yy";
std::string ThousandSeparator();
std::string ShortDateFormat();
void SetThousandSeparator(std::optional<std::string> value);  // nullopt: WIN.INI again
void SetShortDateFormat(std::optional<std::string> value);
// The long time format as a picture of Windows' time letters (h 12-hour, H
// 24-hour, hh/HH with a leading zero, mm, ss, tt the AM/PM text), made from
// [intl] sTime, iTime and iTLZero: "h:mm:ss tt" by default. The AM and PM
// texts are s1159 and s2359 ("AM", "PM" by default).
std::string LongTimeFormat();
std::string TimeAMString();
std::string TimePMString();
void SetLongTimeFormat(std::optional<std::string> value);  // nullopt: WIN.INI again

// Every figure back to its default or live source.
void ResetToDefaults();

}  // namespace quill::sysinfo
