/*
 * Exercises the string, version, number, date, resource text and folder helpers, mostly by looping
 * over tables of inputs and expected results. Windows settings are replaced through sysinfo, and
 * DOS drives are mapped onto temporary folders. Tests that set the version, the thousand separator
 * or the program module put them back at their end, because the tests share one process. The
 * program file's date can't be set on the running binary, so that test starts a dated copy of it
 * and lets a child test do the check.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/Genutils.h"
#include "platform/dosfs/TestDrives.h"
#include "platform/resources/StringTable.h"
#include "platform/sysinfo/SysInfo.h"

namespace quill {
namespace {

TEST(Genutils, RightChars) {
  EXPECT_EQ(RightChars("abc", 2), "bc");
  EXPECT_EQ(RightChars("abc", 5), "abc");
  EXPECT_EQ(RightChars("abc", 0), "");
}

// Adding puts a backslash only where the text does not already end in one, and an empty text
// counts as lacking it. Removing takes off a single backslash, so a doubled one leaves one behind.
TEST(Genutils, Backslashes) {
  std::string s = "D:\\TEXTS";
  AddBackslash(s);
  EXPECT_EQ(s, "D:\\TEXTS\\");
  AddBackslash(s);
  EXPECT_EQ(s, "D:\\TEXTS\\");
  std::string e;
  AddBackslash(e);
  EXPECT_EQ(e, "\\");
  std::string d = "D:\\";
  RemoveBackslash(d);
  EXPECT_EQ(d, "D:");
  std::string two = "D:\\\\";
  RemoveBackslash(two);
  EXPECT_EQ(two, "D:\\");
}

TEST(Genutils, MaxMinLongAreSigned) {
  // An unsigned comparison would rank -1 above 1. The smallest int is written as a subtraction
  // because 2147483648 itself does not fit an int.
  EXPECT_EQ(MaxLong(-1, 1), 1);
  EXPECT_EQ(MinLong(-2147483647 - 1, 2147483647), -2147483647 - 1);
}

TEST(Genutils, WindowsVersionCode) {
  struct Case {
    uint32_t raw;
    uint16_t code;
    bool win32;
    bool win31x;
  };
  // The low byte of raw is the major version and the next byte the minor one: 0x0A03 is 3.10,
  // while 0x0302 is 2.03. The upper word, the DOS version, must not change the result. Windows31x
  // holds for the 3.x rows below 3.95, also for 3.00 and 3.02, whose code is 0.
  const Case cases[] = {
      {0x0003, 0, false, true},           // 3.00
      {0x0302, 0, false, false},          // 2.03 is not 3.x
      {0x0203, 0, false, true},           // 3.02
      {0x0A03, 310, false, true},         // 3.10
      {0x0B03, 310, false, true},         // 3.11
      {0x5F03, 395, true, false},         // 3.95
      {0x07005F03, 395, true, false},     // 3.95 on DOS 7.0
      {0x0004, 395, true, false},         // 4.0
      {0x0005, 395, true, false},         // 5.0
  };
  for (const auto& c : cases) {
    sysinfo::SetVersion(c.raw);
    EXPECT_EQ(GetWindowsVersionCode(), c.code) << std::hex << c.raw;
    EXPECT_EQ(WindowsVersion, c.raw);
    EXPECT_EQ(Win32Capable, c.win32) << std::hex << c.raw;
    EXPECT_EQ(Win32CapableCopy, c.win32) << std::hex << c.raw;
    EXPECT_EQ(Windows31x, c.win31x) << std::hex << c.raw;
  }
  // Later tests in this process must not see the last version of the table.
  sysinfo::ResetToDefaults();
  EXPECT_EQ(GetWindowsVersionCode(), 395);
}

TEST(Genutils, StrScanFirstOfTwo) {
  // The blank at index 3 wins over the comma at 7: the position in the text decides, not the order
  // of the two arguments.
  const char* a = "the cat,dog";
  EXPECT_EQ(StrScanFirstOfTwo(a, ' ', ','), a + 3);
  const char* b = "cat,dog";
  EXPECT_EQ(StrScanFirstOfTwo(b, ' ', ','), b + 3);
  EXPECT_EQ(StrScanFirstOfTwo("cat", ' ', ','), nullptr);
  EXPECT_EQ(StrScanFirstOfTwo(static_cast<const char*>(nullptr), ' ', ','), nullptr);
  EXPECT_EQ(StrScanFirstOfTwo(b, ',', ' '), b + 3);
  // A NUL given as separator matches the terminator, here at index 7, instead of answering
  // nullptr.
  EXPECT_EQ(StrScanFirstOfTwo(b, 'x', '\0'), b + 7);
  // The overload for writable text returns a writable pointer into the same buffer.
  char m[] = "a b";
  *StrScanFirstOfTwo(m, ' ', ',') = '_';
  EXPECT_STREQ(m, "a_b");
}

// TrimBlanks removes spaces alone, so a tab at the end stays. StrTrimInPlace removes every byte up
// to 0x20 from both ends; 0xE9 and 0xA0 must survive, which a comparison of signed chars would
// break.
TEST(Genutils, TrimBlanksAndStrTrimInPlace) {
  EXPECT_EQ(TrimBlanks("  ab\t"), "ab\t");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
  EXPECT_EQ(TrimBlanks(" a b "), "a b");
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"  ab\t", "ab"}, {"\r\n x \x01", "x"}, {"\x1f\x20", ""}, {"", ""}, {"\xe9 ", "\xe9"},
                        {" \xa0", "\xa0"}};
  for (const auto& c : cases) {
    char buf[32];
    std::strcpy(buf, c.in);
    // The result is the buffer's own start, so the text has to be shifted down over its leading
    // blanks.
    EXPECT_EQ(StrTrimInPlace(buf), buf);
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  EXPECT_EQ(StrTrimInPlace(nullptr), nullptr);
}

TEST(Genutils, StrInsertIfRoom) {
  char buf[16] = "world";
  // Room 6 moves "world" and its NUL up by 6 and puts "hello " before it.
  EXPECT_EQ(StrInsertIfRoom(buf, "hello ", 6, sizeof buf), buf);
  EXPECT_STREQ(buf, "hello world");
}

// A refusal answers nullptr and must leave the buffer untouched. The room is the number of bytes
// moved up, and room plus text length may not pass the capacity: in the last row 9 + 8 = 17 is
// over 16.
TEST(Genutils, StrInsertIfRoomRefusals) {
  struct Case {
    const char* s;
    int16_t room;
    std::size_t capacity;
  };
  const Case cases[] = {
      {"abcd", 3, 16},   // text longer than the room
      {"ab", 0, 16},     // no room
      {"ab", -1, 16},    // negative room
      {"abc", 6, 8},     // 6 + 3 bytes would pass the end of an 8-byte buffer
      {"abcdefgh", 9, 16},
  };
  for (const auto& c : cases) {
    // One byte more than the largest capacity, so 16 visible characters and the NUL fit and a
    // stray write among them shows.
    char buf[17] = "0123456789ABCDEF";
    EXPECT_EQ(StrInsertIfRoom(buf, c.s, c.room, c.capacity), nullptr) << c.s << " " << c.room;
    EXPECT_STREQ(buf, "0123456789ABCDEF");
  }
  char buf[8] = "abc";
  EXPECT_EQ(StrInsertIfRoom(buf, nullptr, 4, sizeof buf), nullptr);
  EXPECT_EQ(StrInsertIfRoom(static_cast<char*>(nullptr), "a", 4, 8), nullptr);
  // Exactly filling the buffer is allowed; the array form knows its size.
  char exact[8] = "abcd";
  // Room 5 covers "abcd" and its NUL; moved up by 3 they end at byte 8. Room 6 below would need 9
  // bytes.
  EXPECT_EQ(StrInsertIfRoom(exact, "xyz", 5), exact);
  // Compares all 8 bytes, so the moved NUL is checked too.
  EXPECT_EQ(std::string(exact, 8), std::string("xyzabcd\0", 8));
  char small[8] = "abcd";
  EXPECT_EQ(StrInsertIfRoom(small, "xyz", 6), nullptr);
  EXPECT_STREQ(small, "abcd");
}

TEST(Genutils, StrInsertIfRoomFromInsideTheBuffer) {
  char buf[16] = "abcdef";
  // Moving the 7 bytes up by 2 leaves "cd" at buf + 4, so a plain move followed by a copy from
  // there would insert the wrong text.
  EXPECT_EQ(StrInsertIfRoom(buf, buf + 4, 7, sizeof buf), buf);  // inserts "ef"
  EXPECT_STREQ(buf, "efabcdef");
}

TEST(Genutils, FormatThousands) {
  // Fixes the separator, so the expected texts do not depend on the Windows settings in force.
  sysinfo::SetThousandSeparator(",");
  struct Case {
    int32_t n;
    const char* text;
  };
  const Case cases[] = {{-1000, "-1,000"},        {0, "0"},     {999, "999"},     {1000, "1,000"},
                        {1234567, "1,234,567"},    {-12, "-12"}, {100000, "100,000"},
                        {2147483647, "2,147,483,647"}, {-2147483647 - 1, "-2,147,483,648"}};
  for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.n), c.text);
  // Sums of file sizes pass 32 bits.
  EXPECT_EQ(FormatThousands(int64_t{5000000000}), "5,000,000,000");
  EXPECT_EQ(FormatThousands(INT64_MIN), "-9,223,372,036,854,775,808");
  sysinfo::SetThousandSeparator(".");
  EXPECT_EQ(FormatThousands(1234567), "1.234.567");
  sysinfo::SetThousandSeparator("");
  EXPECT_EQ(FormatThousands(1234567), "1234567");
  // Drops the override; FormatThousandsReadsWinIni needs the separator to come from win.ini.
  sysinfo::SetThousandSeparator(std::nullopt);
}

TEST(Genutils, TimeOfDayToSeconds) {
  // This is 01:02:03.9, or 3723.9 seconds; the fraction is cut, giving 3723. Whole days and the
  // sign do not matter, and a moment just before midnight stays 86399 instead of rounding up to
  // 86400.
  const double t = (1 * 3600 + 2 * 60 + 3.9) / 86400.0;
  struct Case {
    double t;
    int32_t seconds;
  };
  const Case cases[] = {{t, 3723},           {35000 + t, 3723},       {-35000 - t, 3723}, {0.0, 0},
                        {0.5, 43200},        {1.0 - 1e-9, 86399},     {12345.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(TimeOfDayToSeconds(c.t), c.seconds) << c.t;
}

TEST(Genutils, FormatDateText) {
  std::tm d{};
  d.tm_year = 2001 - 1900;
  d.tm_mon = 2;  // March
  d.tm_mday = 4;
  d.tm_wday = 0;  // Sunday
  struct Case {
    const char* picture;
    const char* text;
  };
  // The number of letters picks the form: d gives 4, dd 04, ddd Sun and dddd Sunday. M and m both
  // mean the month here, and text in single or double quotes is copied without its quotes.
  const Case cases[] = {{"M/d/yy", "3/4/01"},          {"m/d/yy", "3/4/01"},       {"dd.MM.yyyy", "04.03.2001"},
                        {"yyyy-MM-dd", "2001-03-04"}, {"ddd d MMM", "Sun 4 Mar"}, {"dddd, MMMM d", "Sunday, March 4"},
                        {"'d' d", "d 4"},             {"\"yy\"yy", "yy01"},       {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(FormatDateText(d, c.picture), c.text) << c.picture;
}

TEST(Genutils, FormatTimeText) {
  struct Case {
    int hour, min, sec;
    const char* picture;
    const char* text;
  };
  // h counts in twelves, so hours 0 and 12 both show 12 and 13 shows 1; H keeps 24 hours. A single
  // t gives the first letter of the AM or PM text.
  const Case cases[] = {{13, 5, 9, "h:mm:ss tt", "1:05:09 PM"}, {0, 0, 2, "h:mm:ss tt", "12:00:02 AM"},
                        {9, 30, 0, "hh:mm:ss t", "09:30:00 A"}, {23, 59, 58, "HH.mm.ss", "23.59.58"},
                        {7, 4, 3, "H:m:s", "7:4:3"},            {12, 0, 0, "h 'h' tt", "12 h PM"}};
  for (const auto& c : cases) {
    std::tm t{};
    t.tm_hour = c.hour;
    t.tm_min = c.min;
    t.tm_sec = c.sec;
    EXPECT_EQ(FormatTimeText(t, c.picture, "AM", "PM"), c.text) << c.picture;
  }
}

// Text 1 is longer than the 99 characters LoadResourceText keeps, so loading it shows the cut.
constexpr resources::StringEntry kProgramStrings[] = {
    {5556, "3.00.00"},
    {1, "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
        "ABCDEF"},
};

TEST(Genutils, LoadResourceText) {
  InitGenutils();
  EXPECT_STREQ(LoadResourceText(5556), "");  // no program table yet
  const auto module = resources::RegisterStringTable("genutils-test", kProgramStrings);
  ASSERT_NE(module, 0);
  resources::SetProgramModule(module);
  const char* text = LoadResourceText(5556);
  EXPECT_STREQ(text, "3.00.00");
  // Loading text 1 overwrites what text points to, so the checks below read the new content
  // through the old pointer.
  EXPECT_EQ(LoadResourceText(1), text);  // one buffer, reused
  EXPECT_EQ(std::strlen(text), 99u);
  EXPECT_EQ(std::string(text, 99), std::string(kProgramStrings[1].text, 99));
  EXPECT_STREQ(LoadResourceText(2), "");
  EXPECT_EQ(text[99], '\0');
  EXPECT_EQ(text[100], '\0');
  // Unsets the table, so later tests start without program strings again.
  resources::SetProgramModule(0);
}

TEST(Genutils, IsExistingDirectory) {
  testing::TempDir dir;
  // The folder is mixed case on disk while the paths below use upper or lower case, so the lookup
  // has to ignore case.
  testing::WriteText(dir / "Texts/a.txt", "x");
  testing::DriveTable table(dir, "[drives]\nD = " + dir.path() + "\n");
  struct Case {
    const char* path;
    bool directory;
  };
  const Case cases[] = {{"D:\\", true},          {"D:\\TEXTS", true},       {"d:\\texts\\", true},
                        {"D:\\TEXTS\\A.TXT", false}, {"D:\\MISSING", false},    {"Q:\\", false},
                        {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsExistingDirectory(c.path), c.directory) << c.path;
}

// Runs a copy of this program, whose file date is 2001-03-04 12:00 UTC, with
// the case below selected; it checks ProgramFileDateText against expected.
int RunWithDatedCopy(const testing::TempDir& dir, const std::string& win_ini, const std::string& expected) {
  const std::string copy = dir / "dated-test";
  // The link leads to the running binary, so the copy contains the same tests, the child test
  // among them.
  std::filesystem::copy_file("/proc/self/exe", copy);
  std::tm when{};
  when.tm_year = 101;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 12;
  // timegm reads the fields as UTC, in line with the TZ given to the child, so the local zone
  // can't shift the day.
  const time_t t = timegm(&when);
  const utimbuf times{t, t};
  // The date is set after copying, since the copy starts with a fresh one. A failure answers -1,
  // which the callers' comparison with 0 reports.
  if (utime(copy.c_str(), &times) != 0) return -1;
  // Drive Z covers the whole file system, so the copy has a DOS path wherever the temporary folder
  // lies. The windows folder points into that folder too, which keeps other WIN.INI files out.
  std::string table = "[drives]\nZ = /\n[folders]\nwindows = " + dir.path() + "/win\n";
  testing::WriteText(dir / "drives.ini", table);
  if (!win_ini.empty()) testing::WriteText(dir / "win/WIN.INI", win_ini);
  testing::RunOptions options;
  options.env = {{"TZ", "UTC"}, {"QUILLARET_DRIVES", dir / "drives.ini"}, {"QUILL_EXPECTED_FILE_DATE", expected}};
  testing::ProgramResult r = testing::RunProgram({copy, "--gtest_filter=GenutilsChild.ProgramFileDateText"}, options);
  // Passes on the child's output, so a failed expectation there can be read in this run's log.
  std::fwrite(r.out.data(), 1, r.out.size(), stdout);
  return r.status;
}

TEST(GenutilsChild, ProgramFileDateText) {
  const char* expected = std::getenv("QUILL_EXPECTED_FILE_DATE");
  // In an ordinary run the variable is unset and the test skips itself; it checks something only
  // when RunWithDatedCopy starts it.
  if (expected == nullptr) GTEST_SKIP() << "run by ProgramFileDateText";
  EXPECT_EQ(ProgramFileDateText(), expected);
}

// Each block takes a new folder, because copy_file fails when "dated-test" already exists and an
// earlier WIN.INI would still apply.
TEST(Genutils, ProgramFileDateText) {
  {
    testing::TempDir dir;
    EXPECT_EQ(RunWithDatedCopy(dir, "", "3/4/01"), 0) << "Windows default short date";
  }
  {
    testing::TempDir dir;
    EXPECT_EQ(RunWithDatedCopy(dir, "[intl]\r\nsShortDate=dd.MM.yyyy\r\n", "04.03.2001"), 0);
  }
  {
    testing::TempDir dir;
    EXPECT_EQ(RunWithDatedCopy(dir, "[intl]\r\nsShortDate=\r\n", "3/4/01"), 0) << "empty value";
  }
}

TEST(Genutils, ProgramFileDateTextOutsideTheDrives) {
  testing::TempDir dir;
  testing::DriveTable table(dir, "[drives]\nD = " + dir.path() + "\n");
  EXPECT_EQ(ProgramFileDateText(), "");  // no drive holds the program file
}

TEST(Genutils, FormatThousandsReadsWinIni) {
  testing::TempDir dir;
  // The blanks around the dot must be trimmed, and [Intl] must be found despite its capital
  // letter.
  testing::WriteText(dir / "win/win.ini", "[Intl]\r\nsThousand= . \r\n");
  testing::DriveTable table(dir, "[drives]\nC = " + dir.path() + "\n[folders]\nwindows = " + dir.path() + "/win\n");
  EXPECT_EQ(FormatThousands(1234567), "1.234.567");
}

}  // namespace
}  // namespace quill
