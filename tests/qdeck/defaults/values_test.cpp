// Value forms, colour texts and the palette, without a store.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sysinfo/SysInfo.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/ValueForms.h"

namespace quill::qdeck {
namespace {

// Fields of the packed record, read by value.
template <class T>
T V(T v) {
  // EXPECT_EQ takes its arguments by reference, and a reference cannot be bound to a field of a
  // packed record, which may be misaligned. Passing the field by value hands the macro an ordinary
  // copy.
  return v;
}

// A text is taken whole or refused; nothing is clamped and no valid prefix is used. So 2147483647
// is read but 2147483648 gives nullopt, and "5 " fails for its trailing space. Leading zeros do
// not mean octal: "007" is 7.
TEST(ValueForms, IntegersAreDecimalWithinThirtyTwoBits) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"5", 5}, {"+5", 5}, {"-7", -7}, {"0", 0}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
      {"0x10", std::nullopt}, {"$10", std::nullopt}, {"1e3", std::nullopt}, {"abc", std::nullopt},
      {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"5 ", std::nullopt}, {"5,5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.value) << c.text;
}

// Digits on one side of the point are enough, so "1." and ".5" are read while "." is not. An
// exponent needs digits before and after the e, and "1e400", too large for a double, is refused
// instead of becoming infinity.
TEST(ValueForms, RealsTakeThePointAndScientificNotationOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"0.05", 0.05}, {"1.", 1.0}, {".5", 0.5}, {"-2.5e3", -2500.0}, {"1E-15", 1e-15}, {"+3", 3.0}, {"1e+2", 100.0},
      {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt}, {"0x10", std::nullopt},
      {"1,5", std::nullopt}, {"1.2.3", std::nullopt}, {"e5", std::nullopt}, {"1e", std::nullopt},
      {".", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"5 ", std::nullopt},
  };
  // The comparison is exact, so the parser must give the same double as the compiler does for the
  // literal.
  for (const Case& c : cases) EXPECT_EQ(ParseIniReal(c.text), c.value) << c.text;
}

// A whole number keeps its point, as in "1." and "0.", which sets this form apart from
// GeneralText, where 3.0 gives "3".
TEST(ValueForms, PValueKeepsThePartsTextsAndEveryValue) {
  EXPECT_EQ(PValueText(0.05), "0.05");
  EXPECT_EQ(PValueText(1.0), "1.");
  EXPECT_EQ(PValueText(0.000001), "0.000001");
  EXPECT_EQ(PValueText(0.0), "0.");
  EXPECT_EQ(PValueText(0.01), "0.01");
  // Too small for 14 decimals: a form that still reads back to the value.
  for (double v : {1e-15, 1e-20, 2.5e-16, 1.234567e-13}) {
    // With 14 decimals 1.234567e-13 would come out as 0.00000000000012, almost 3% off, and 1e-20
    // as zero. The tolerance below scales with the value, since a fixed one would let a zero pass.
    std::string t = PValueText(v);
    auto back = ParseIniReal(t);
    ASSERT_TRUE(back) << t;
    EXPECT_NEAR(*back, v, v * 1e-10) << t;
  }
  EXPECT_EQ(PValueText(1e-15), "1E-15");
}

// GeneralText gives up to 15 significant digits and changes to an exponent outside a range:
// 123456789012345 is written out but 1e15 is not, and 0.00001 is written out but 0.000001 becomes
// "1E-6".
TEST(ValueForms, GeneralAndOneDecimalForms) {
  EXPECT_EQ(GeneralText(3.0), "3");
  EXPECT_EQ(GeneralText(0.5), "0.5");
  // Widening 0.1f to double exposes the float's rounding error, 0.10000000149011612, which is then
  // cut to 15 significant digits.
  EXPECT_EQ(GeneralText(double(0.1f)), "0.100000001490116");
  EXPECT_EQ(GeneralText(0.00001), "0.00001");
  EXPECT_EQ(GeneralText(0.000001), "1E-6");
  EXPECT_EQ(GeneralText(-1.5e20), "-1.5E20");
  EXPECT_EQ(GeneralText(123456789012345.0), "123456789012345");
  EXPECT_EQ(GeneralText(1e15), "1E15");
  EXPECT_EQ(GeneralText(0.0), "0");
  EXPECT_EQ(OneDecimalText(1.0), "1.0");
  EXPECT_EQ(OneDecimalText(12.5), "12.5");
  // Words from 32768 up are read as negative 16-bit numbers: 65535 - 65536 = -1.
  EXPECT_EQ(SignedWordText(65535), "-1");
  EXPECT_EQ(SignedWordText(32768), "-32768");
  EXPECT_EQ(SignedWordText(32767), "32767");
}

TEST(ValueForms, TextFormatsAreExactWords) {
  EXPECT_EQ(ParseTextFormat("ASCII"), 0);
  EXPECT_EQ(ParseTextFormat("HTML"), 1);
  EXPECT_EQ(ParseTextFormat("SGML"), 2);
  EXPECT_EQ(ParseTextFormat("html"), std::nullopt);
  EXPECT_EQ(ParseTextFormat("XML"), std::nullopt);
  // A number that is no known format falls back to "ASCII". EXPECT_STREQ compares the characters,
  // not the pointers.
  EXPECT_STREQ(TextFormatText(7), "ASCII");
}

// Both are non-zero and differ, so an entry left alone can be told from one set to black, and a
// swap of fore and back shows.
constexpr uint32_t kSentinelFore = 0x00ABCDEF, kSentinelBack = 0x00123456;

// Expected colours hold red in the lowest byte, so "255,0,0" is 0x0000FF and "0,128,64" is
// 0x408000.
struct ColourCase {
  const char* text;
  std::optional<uint32_t> fore;  // nullopt: unchanged
  std::optional<uint32_t> back;
};

// Each part keeps only its low byte: 300 becomes 44 and -1 becomes 255. A bad background does not
// always spare the foreground: "1,2,3 on 4" still sets it, while "1,2,3 on 4,5" changes neither.
TEST(Colours, TextToColoursFollowsTheParts) {
  const ColourCase cases[] = {
      {"255,0,0", 0x0000FF, std::nullopt},
      {"255,0,0 on 0,0,0", 0x0000FF, 0x000000},
      {"300,0,0", 44, std::nullopt},
      {"-1,0,0", 255, std::nullopt},
      {"  0,128,0  ", 0x008000, std::nullopt},
      {"0, 128, 64", 0x408000, std::nullopt},
      {"128,0,0 on 0,0,64", 0x000080, 0x400000},
      {"1,2,3 on 4", 0x030201, std::nullopt},
      {"255,0", std::nullopt, std::nullopt},
      {"a,0,0", std::nullopt, std::nullopt},
      {"1,2,3 on x,0,0", std::nullopt, std::nullopt},
      {"1,2,3 on 4,5", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"red", std::nullopt, std::nullopt},
      {"1,2,3x", std::nullopt, std::nullopt},
  };
  for (const ColourCase& c : cases) {
    TDefaultColours colours{};
    colours.Colours[5] = kSentinelFore;
    // The two tables place backgrounds differently: item 5 has its background at 18 + 5 = 23 in
    // the record but at 20 + 5 = 25 in WorkingColours.
    colours.Colours[18 + 5] = kSentinelBack;
    // WorkingColours is global, so without this a case would start from the colours of the one
    // before.
    WorkingColours.fill(0);
    WorkingColours[5] = kSentinelFore;
    WorkingColours[20 + 5] = kSentinelBack;
    TextToColours(colours, 5, c.text);
    uint32_t fore = c.fore.value_or(kSentinelFore), back = c.back.value_or(kSentinelBack);
    EXPECT_EQ(V(colours.Colours[5]), fore) << c.text;
    EXPECT_EQ(V(colours.Colours[23]), back) << c.text;
    EXPECT_EQ(WorkingColours[5], fore) << c.text;
    EXPECT_EQ(WorkingColours[25], back) << c.text;
    // Nothing else moves.
    for (int i = 0; i < 32; ++i) {
      if (i != 5 && i != 23) {
        EXPECT_EQ(V(colours.Colours[i]), 0u) << c.text << " entry " << i;
      }
    }
  }
}

TEST(Colours, ColoursToTextAndBack) {
  EXPECT_EQ(ColoursToText(0x000080, 0x400000), "128,0,0 on 0,0,64");
  // The top byte is ignored; the others give 0x56 = 86, 0x34 = 52 and 0x12 = 18.
  EXPECT_EQ(ColoursToText(0xFF123456, 0), "86,52,18 on 0,0,0");
  TDefaultColours colours{};
  // Item 13 is the last one accepted; its background lands at 18 + 13 = 31.
  TextToColours(colours, 13, ColoursToText(0x00C0FFEE, 0x00010203));
  EXPECT_EQ(V(colours.Colours[13]), 0x00C0FFEEu);
  EXPECT_EQ(V(colours.Colours[31]), 0x00010203u);
  // Items past 13 are refused.
  TextToColours(colours, 14, "1,2,3 on 4,5,6");
  EXPECT_EQ(V(colours.Colours[14]), 0u);
}

TEST(Colours, PaletteNamedSystemAndGenerated) {
  // The system colours are set before InitColourPalette, which takes them into entries 15 to 18.
  // All twelve parts differ, so a mixed-up entry or channel shows.
  sysinfo::SetSysColor(sysinfo::COLOR_WINDOW, sysinfo::Rgb(250, 251, 252));
  sysinfo::SetSysColor(sysinfo::COLOR_HIGHLIGHTTEXT, sysinfo::Rgb(1, 2, 3));
  sysinfo::SetSysColor(sysinfo::COLOR_SCROLLBAR, sysinfo::Rgb(4, 5, 6));
  sysinfo::SetSysColor(sysinfo::COLOR_APPWORKSPACE, sysinfo::Rgb(7, 8, 9));
  InitColourPalette();
  auto rgb = [](int i) {
    return std::tuple(int(ColourPalette[i].Red), int(ColourPalette[i].Green), int(ColourPalette[i].Blue));
  };
  EXPECT_EQ(rgb(0), std::tuple(0, 0, 0));
  EXPECT_EQ(rgb(2), std::tuple(192, 192, 192));
  EXPECT_EQ(rgb(10), std::tuple(128, 0, 128));
  EXPECT_EQ(rgb(14), std::tuple(255, 255, 0));
  EXPECT_EQ(rgb(15), std::tuple(250, 251, 252));
  EXPECT_EQ(rgb(16), std::tuple(1, 2, 3));
  EXPECT_EQ(rgb(17), std::tuple(4, 5, 6));
  EXPECT_EQ(rgb(18), std::tuple(7, 8, 9));
  EXPECT_EQ(rgb(19), std::tuple(0, 32, 0));
  EXPECT_EQ(rgb(27), std::tuple(32, 0, 28));
  EXPECT_EQ(rgb(40), std::tuple(64, 128, 210));
  EXPECT_EQ(rgb(54), std::tuple(128, 0, 83));
  EXPECT_EQ(rgb(82), std::tuple(255, 32, 161));
  // The system colours outlive this test. A failed EXPECT does not return early, so this line is
  // still reached.
  sysinfo::ResetToDefaults();
}

// In a zeroed record every item is black on black and gets its built-in pair. Item 2 also has a
// black background, but its red text is readable, so the pair stays.
TEST(Colours, BuiltInColoursOnlyForBlackOnBlack) {
  TDefaultColours colours{};
  colours.Colours[2] = 0x0000FF;  // red on black stays
  MakeColoursReadable(colours);
  EXPECT_EQ(V(colours.Colours[2]), 0x0000FFu);
  EXPECT_EQ(V(colours.Colours[20]), 0u);
  for (int i = 0; i < 14; ++i) {
    if (i == 2) continue;
    EXPECT_EQ(V(colours.Colours[i]), kBuiltInItemColours[i].Fore);
    EXPECT_EQ(V(colours.Colours[18 + i]), kBuiltInItemColours[i].Back);
    // A built-in pair with equal colours would be as unreadable as the one it replaces.
    EXPECT_NE(kBuiltInItemColours[i].Fore, kBuiltInItemColours[i].Back);
  }
}

TEST(Paths, DefaultsFileNameAndItsParts) {
  InitDefaultsFileName("C:\\QUILL\\QDECK.EXE");
  EXPECT_EQ(DefaultsFileName, "C:\\QUILL\\QDECK.INI");
  // Only a dot after the last backslash starts an extension, so the one in the folder A.B is kept
  // and ".INI" is appended.
  EXPECT_EQ(ReplaceExtension("C:\\A.B\\QDECK", ".INI"), "C:\\A.B\\QDECK.INI");
  EXPECT_EQ(ReplaceExtension("C:\\QUILL\\qdeck.ini", ".BAK"), "C:\\QUILL\\qdeck.BAK");
  EXPECT_EQ(FolderPart("C:\\QUILL\\QDECK.INI"), "C:\\QUILL\\");
  EXPECT_EQ(FolderPart("C:\\qdeck.ini"), "C:\\");
  // A path with a drive but no backslash still gives a folder that ends in one.
  EXPECT_EQ(FolderPart("C:qdeck.ini"), "C:\\");
}

}  // namespace
}  // namespace quill::qdeck
