/*
 * Checks the system values reported to programs: version, free memory, resources, screen metrics,
 * colours and the [intl] settings of WIN.INI. A test typically reads a default, overrides it
 * through a setter and reads it again. The overrides outlive a single test, so the fixture resets
 * them around each one. The WIN.INI tests first set up a drive table that places the Windows
 * folder in a temporary folder, then rewrite the file between reads, so the getters have to notice
 * each change.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/dosfs/TestDrives.h"
#include "platform/sysinfo/SysInfo.h"
#include "testsupport/Files.h"

namespace quill::sysinfo {
namespace {

// Resets on both sides: before, against state left by other tests in the process, and after, so
// that no override leaks out.
class SysInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetToDefaults(); }
  void TearDown() override { ResetToDefaults(); }
};

TEST_F(SysInfoTest, VersionDefaultsToWhatWindows95TellsA16BitProgram) {
  const uint32_t v = GetVersion();
  // The Windows half has the major version in its low byte and the minor above it, while the DOS
  // half has the major in its high byte. 3.95 with DOS 7.0 is thus 0x07005F03.
  EXPECT_EQ(v & 0xFF, 3u);
  EXPECT_EQ((v >> 8) & 0xFF, 95u);
  EXPECT_EQ(v >> 16, 0x0700u);  // DOS 7.0
  // The setter replaces all 32 bits, so the DOS half now reads 0.
  SetVersion(0x0A03);
  EXPECT_EQ(GetVersion(), 0x0A03u);
}

TEST_F(SysInfoTest, ParseMeminfo) {
  struct Case {
    const char* text;
    std::optional<uint64_t> bytes;
  };
  // MemAvailable wins even when MemFree comes first, and MemFree serves when the other is absent
  // or not a number. A kB counts 1024 bytes, so the third case is 2^44. Text with neither gives
  // nullopt, not 0.
  const Case cases[] = {
      {"MemTotal: 16000 kB\nMemFree:  1000 kB\nMemAvailable:    8000000 kB\n", 8000000ull * 1024},
      {"MemTotal: 16000 kB\nMemFree:  1000 kB\n", 1000ull * 1024},
      {"MemAvailable: 17179869184 kB\n", 17179869184ull * 1024},  // beyond 32 bits
      {"MemAvailable: junk\nMemFree: 5 kB\n", 5ull * 1024},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMeminfo(c.text), c.bytes) << c.text;
}

TEST_F(SysInfoTest, FreeMemoryIsLiveAndSaturates) {
  const auto expected = ParseMeminfo(quill::testing::ReadText("/proc/meminfo"));
  ASSERT_TRUE(expected.has_value());
  const uint64_t live = FreeMemoryBytes();
  EXPECT_GT(live, 0u);
  // Memory moves while we look; the same order of magnitude is enough.
  EXPECT_LT(live, *expected * 2 + (64u << 20));
  // Written as a sum because the unsigned subtraction would wrap on a machine with less than 64
  // MiB free.
  EXPECT_GT(live * 2 + (64u << 20), *expected);

  // 24 GiB has a low half of all zero bits: plain truncation would report 0, where the narrower
  // getters must stop at their own maximum.
  SetFreeMemoryBytes(uint64_t{6} << 32);
  EXPECT_EQ(FreeMemoryBytes(), uint64_t{6} << 32);
  EXPECT_EQ(FreeMemoryBytes32(), 0xFFFFFFFFu);
  EXPECT_EQ(FreeMemoryBytesInt32(), 0x7FFFFFFF);
  SetFreeMemoryBytes(1024 * 1024);
  EXPECT_EQ(FreeMemoryBytes32(), 1024u * 1024);
  EXPECT_EQ(FreeMemoryBytesInt32(), 1024 * 1024);
  // Taking the override away brings the live figure back.
  SetFreeMemoryBytes(std::nullopt);
  EXPECT_NE(FreeMemoryBytes(), 1024u * 1024);
}

TEST_F(SysInfoTest, FreeSystemResources) {
  for (uint16_t kind : {GFSR_SYSTEMRESOURCES, GFSR_GDIRESOURCES, GFSR_USERRESOURCES})
    EXPECT_EQ(GetFreeSystemResources(kind), kDefaultFreeResources);
  // An unknown kind answers 0, which a caller cannot tell from exhausted resources.
  EXPECT_EQ(GetFreeSystemResources(3), 0);
  SetFreeSystemResources(GFSR_USERRESOURCES, 5);
  EXPECT_EQ(GetFreeSystemResources(GFSR_USERRESOURCES), 5);
  // The kinds are kept apart: a user figure of 5 does not pull the system figure down to the
  // smaller of the two.
  EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), kDefaultFreeResources);
  // The figure is a percentage, so 250 is cut to 100.
  SetFreeSystemResources(GFSR_GDIRESOURCES, 250);
  EXPECT_EQ(GetFreeSystemResources(GFSR_GDIRESOURCES), 100);
}

TEST_F(SysInfoTest, ScreenMetrics) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  // Read, not written as a number, so the height checks below hold for whatever default caption
  // height is in use.
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_GT(caption, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 768 - caption);
  SetScreenSize(1920, 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 1080 - caption);
  // An explicit value beats the derived one: 1000 stands although the screen less the caption
  // would give 1080 - caption.
  SetSystemMetric(SM_CYFULLSCREEN, 1000);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 1000);
  SetSystemMetric(SM_CYCAPTION, 30);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 30);
  // Valid indexes run from 0 to kSystemMetricCount - 1; both neighbours of that range read as 0.
  EXPECT_EQ(GetSystemMetrics(-1), 0);
  EXPECT_EQ(GetSystemMetrics(kSystemMetricCount), 0);
  SetSystemMetric(kSystemMetricCount, 5);  // ignored
  EXPECT_EQ(GetSystemMetrics(kSystemMetricCount), 0);
}

TEST_F(SysInfoTest, SystemColours) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), Rgb(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), Rgb(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0x800000u);  // navy: blue in the third byte
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xC0C0C0u);
  EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), 0x808080u);
  // An unknown index reads as 0, the same value as black.
  EXPECT_EQ(GetSysColor(99), 0u);
  // Only the low 24 bits are a colour, so the top byte is dropped.
  SetSysColor(COLOR_HIGHLIGHTTEXT, 0xFF123456);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), 0x123456u);
  ResetToDefaults();
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), Rgb(255, 255, 255));
}

TEST_F(SysInfoTest, IntlOverrides) {
  SetThousandSeparator(".");
  SetShortDateFormat("dd.MM.yyyy");
  EXPECT_EQ(ThousandSeparator(), ".");
  EXPECT_EQ(ShortDateFormat(), "dd.MM.yyyy");
}

TEST_F(SysInfoTest, IntlFromWinIni) {
  testing::TempDir dir;
  testing::DriveTable table(dir, "[drives]\nC = " + dir.path() + "\n[folders]\nwindows = " + dir.path() + "/win\n");
  // No WIN.INI: Windows' defaults.
  EXPECT_EQ(ThousandSeparator(), ",");
  EXPECT_EQ(ShortDateFormat(), "M/d/yy");
  // The same key stands in the wrong section to show that the lookup respects sections. Nothing is
  // reset after the write, so the next read must already see the new file.
  testing::WriteText(dir / "win/WIN.INI", "[windows]\r\nsThousand=x\r\n[intl]\r\nsShortDate=dd.MM.yyyy\r\n");
  EXPECT_EQ(ThousandSeparator(), ",");  // only [intl] counts
  EXPECT_EQ(ShortDateFormat(), "dd.MM.yyyy");
  testing::WriteText(dir / "win/WIN.INI", "[intl]\r\nsThousand=.\r\nsShortDate=\r\n");
  EXPECT_EQ(ThousandSeparator(), ".");
  EXPECT_EQ(ShortDateFormat(), "M/d/yy");  // empty counts as missing
  SetThousandSeparator("'");
  EXPECT_EQ(ThousandSeparator(), "'");
  // Without the override the file counts again, so the answer is its full stop and not the
  // built-in comma.
  SetThousandSeparator(std::nullopt);
  EXPECT_EQ(ThousandSeparator(), ".");
}

TEST_F(SysInfoTest, LongTimeFormatFromWinIni) {
  testing::TempDir dir;
  testing::DriveTable table(dir, "[drives]\nC = " + dir.path() + "\n[folders]\nwindows = " + dir.path() + "/win\n");
  EXPECT_EQ(LongTimeFormat(), "h:mm:ss tt");
  EXPECT_EQ(TimeAMString(), "AM");
  EXPECT_EQ(TimePMString(), "PM");
  // sTime is the separator, iTime=1 selects the 24-hour clock and iTLZero=1 pads the hour, which
  // together give HH.mm.ss with no AM/PM marker.
  testing::WriteText(dir / "win/WIN.INI", "[intl]\r\nsTime=.\r\niTime=1\r\niTLZero=1\r\n");
  EXPECT_EQ(LongTimeFormat(), "HH.mm.ss");
  // With sTime and iTime gone, the colon and the 12-hour clock return, while the padding stays: hh
  // instead of h, and tt at the end.
  testing::WriteText(dir / "win/WIN.INI", "[intl]\r\niTLZero=1\r\ns1159=vorm\r\ns2359=nachm\r\n");
  EXPECT_EQ(LongTimeFormat(), "hh:mm:ss tt");
  EXPECT_EQ(TimeAMString(), "vorm");
  EXPECT_EQ(TimePMString(), "nachm");
  // An override is taken whole; the file's padding is not applied to it.
  SetLongTimeFormat("H:mm");
  EXPECT_EQ(LongTimeFormat(), "H:mm");
  SetLongTimeFormat(std::nullopt);
  EXPECT_EQ(LongTimeFormat(), "hh:mm:ss tt");
}

}  // namespace
}  // namespace quill::sysinfo
