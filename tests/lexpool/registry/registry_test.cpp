// The tool registry over the public C header: defaults, the text rules, the
// extension rule, refused tool numbers and CLEARUPHEAP.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using quill::lexpool::test::SettingsTest;

// Drives the tool registry through the exported C functions: a value goes in through a setter, and
// the getters show what was kept, changed or refused. Valid tool numbers run from 0 to kTools - 1,
// so 11, 200 and 255 serve as refused ones. The registry is state shared by the tests, and
// DefaultsAtLoad holds only while no earlier change is left in it. CLEARUPHEAP comes last, because
// it resets some of that state and keeps the rest.
constexpr uint8_t kTools = 11;

class Registry : public SettingsTest {};

TEST_F(Registry, DefaultsAtLoad) {
  const char* extensions[kTools] = {".LST", ".CNC", ".KWS", ".QLT", ".CLV", ".RCS", "", ".RLB", "", ".GLN", ".FMG"};
  for (uint8_t t = 0; t < kTools; ++t) {
    // The unary plus turns the uint8_t into an int, so a failure prints the tool number and not a
    // character.
    EXPECT_EQ(GETWND(t), 0) << +t;
    // An unset path or directory reads as one space, not as an empty text.
    EXPECT_STREQ(GETFULLTOOLNAME(t), " ") << +t;
    EXPECT_STREQ(GETDEFAULTDIR(t), " ") << +t;
    EXPECT_STREQ(GETTOOLEXTENSION(t), extensions[t]) << +t;
  }
  EXPECT_STREQ(GETKWDBEXTENSION(), ".KDB");
  EXPECT_EQ(GETCALLINGTOOL(), 3);
  EXPECT_EQ(GETCURRENTLIST(), 25);
  EXPECT_EQ(GETCURRENTENTRIES(), 0);
  TButtonOptions options;
  // Filling with 0xff first means that the zeros found below must have been written by
  // GETBUTTONOPTIONS.
  std::memset(&options, 0xff, sizeof options);
  GETBUTTONOPTIONS(&options);
  for (uint8_t b : options.Bits) EXPECT_EQ(b, 0);
  EXPECT_EQ(GETGRIDHEADINGSPTR(), nullptr);
}

TEST_F(Registry, WindowsAreStoredPerToolAndToolsAbove10Refused) {
  SETWND(3, 0x1234);
  SETWND(6, 0xffff);
  SETWND(10, 7);
  EXPECT_EQ(GETWND(3), 0x1234);
  EXPECT_EQ(GETWND(6), 0xffff);
  EXPECT_EQ(GETWND(10), 7);
  EXPECT_EQ(GETWND(2), 0);
  SETWND(3, 0);
  EXPECT_EQ(GETWND(3), 0);

  for (uint8_t bad : {uint8_t{11}, uint8_t{200}, uint8_t{255}}) {
    SETWND(bad, 99);
    EXPECT_EQ(GETWND(bad), 0) << +bad;
  }
  // Tool 3 was set back to 0, so only 6 and 10 still hold a value. A 99 here would mean that a
  // refused number had reached a valid tool's slot.
  for (uint8_t t = 0; t < kTools; ++t)
    EXPECT_EQ(GETWND(t), t == 6 ? 0xffff : t == 10 ? 7 : 0) << +t;
}

TEST_F(Registry, FullToolNameIsTheLibrarysOwnCopy) {
  char path[] = "/opt/quillaret/tallyrex.exe";
  SETFULLTOOLNAME(0, path);
  // If only the pointer were stored, the next check would read "/Xpt/..." instead.
  path[1] = 'X';
  EXPECT_STREQ(GETFULLTOOLNAME(0), "/opt/quillaret/tallyrex.exe");
  EXPECT_STREQ(GETFULLTOOLNAME(1), " ");
  SETFULLTOOLNAME(0, "C:\\QT\\tallyrex.exe");
  EXPECT_STREQ(GETFULLTOOLNAME(0), "C:\\QT\\tallyrex.exe");  // no case change
  // For the path, empty and null differ: empty is kept as "", while null brings back " ".
  // SETDEFAULTDIR turns both into " ".
  SETFULLTOOLNAME(0, "");
  EXPECT_STREQ(GETFULLTOOLNAME(0), "");
  SETFULLTOOLNAME(0, nullptr);
  EXPECT_STREQ(GETFULLTOOLNAME(0), " ");

  SETFULLTOOLNAME(11, "C:\\X.EXE");
  EXPECT_STREQ(GETFULLTOOLNAME(11), " ");
  for (uint8_t t = 0; t < kTools; ++t) EXPECT_STREQ(GETFULLTOOLNAME(t), " ") << +t;
}

TEST_F(Registry, DefaultDirUpperCasedWithoutOneTrailingBackslash) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"c:\\texts\\", "C:\\TEXTS"},
      {"C:\\TEXTS", "C:\\TEXTS"},
      {"d:\\a\\\\", "D:\\A\\"},                // only one "\" goes
      {"c:\\caf\xe9s", "C:\\CAF\xe9S"},        // "a" to "z" only
      {"", " "},
      {nullptr, " "},
  };
  for (const Case& c : cases) {
    // Storing another directory first makes the " " rows prove that empty and null replace the old
    // value.
    SETDEFAULTDIR(9, "c:\\old");
    SETDEFAULTDIR(9, c.in);
    EXPECT_STREQ(GETDEFAULTDIR(9), c.out) << (c.in ? c.in : "(null)");
  }
  SETDEFAULTDIR(0, "c:\\texts\\");
  EXPECT_STREQ(GETDEFAULTDIR(0), "C:\\TEXTS");
  EXPECT_STREQ(GETDEFAULTDIR(1), " ");

  SETDEFAULTDIR(11, "c:\\x");
  SETDEFAULTDIR(255, "c:\\x");
  EXPECT_STREQ(GETDEFAULTDIR(11), " ");
  EXPECT_STREQ(GETDEFAULTDIR(0), "C:\\TEXTS");
}

// The rows fit one rule: keep at most four characters if a dot is among them, else put a dot
// before the first three. "txt.old" is cut to "txt.", which has its dot, while "ABCDE" has none in
// reach and becomes ".ABC". Empty and null leave the earlier extension.
TEST_F(Registry, ExtensionRule) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"LST", ".LST"},   {"txt.old", "txt."}, {"ABCDE", ".ABC"}, {"a", ".a"},      {".x", ".x"},
      {"ab.cdef", "ab.c"}, {".TXT", ".TXT"}, {"abc.", "abc."},  {"", ".OLD"},      {nullptr, ".OLD"},
  };
  for (const Case& c : cases) {
    SETTOOLEXTENSION(0, "OLD");
    SETTOOLEXTENSION(0, c.in);
    EXPECT_STREQ(GETTOOLEXTENSION(0), c.out) << (c.in ? c.in : "(null)");
    SETKWDBEXTENSION("OLD");
    SETKWDBEXTENSION(c.in);
    EXPECT_STREQ(GETKWDBEXTENSION(), c.out) << (c.in ? c.in : "(null)");
  }
  // Tools with no default extension take one too.
  SETTOOLEXTENSION(6, "tip");
  EXPECT_STREQ(GETTOOLEXTENSION(6), ".tip");
  EXPECT_STREQ(GETTOOLEXTENSION(1), ".CNC");
}

TEST_F(Registry, ExtensionsAreLiveFixedTexts) {
  char* live = GETTOOLEXTENSION(2);
  EXPECT_EQ(GETTOOLEXTENSION(2), live);
  // The getter hands out the library's own buffer, so this write changes the setting without a
  // setter: ".KWS" becomes ".QWS".
  live[1] = 'Q';
  EXPECT_STREQ(GETTOOLEXTENSION(2), ".QWS");
  // Source and destination are the same buffer here, so the setter must not clear or overwrite the
  // text before it has read it.
  SETTOOLEXTENSION(2, live);  // from its own live text: unchanged
  EXPECT_STREQ(GETTOOLEXTENSION(2), ".QWS");
  SETTOOLEXTENSION(1, live);
  EXPECT_STREQ(GETTOOLEXTENSION(1), ".QWS");
  EXPECT_EQ(std::strlen(GETKWDBEXTENSION()), 4u);

  // A refused tool answers an empty text that stays empty.
  char* refused = GETTOOLEXTENSION(11);
  ASSERT_NE(refused, nullptr);
  EXPECT_STREQ(refused, "");
  refused[0] = 'Z';
  EXPECT_STREQ(GETTOOLEXTENSION(11), "");
  SETTOOLEXTENSION(11, "ZZZ");
  EXPECT_STREQ(GETTOOLEXTENSION(255), "");
  EXPECT_STREQ(GETTOOLEXTENSION(10), ".FMG");
}

TEST_F(Registry, WhatTheProgramInFrontReports) {
  SETCALLINGTOOL(0);
  EXPECT_EQ(GETCALLINGTOOL(), 0);
  SETCALLINGTOOL(10);
  EXPECT_EQ(GETCALLINGTOOL(), 10);
  SETCALLINGTOOL(11);
  // A refused number keeps the last accepted one, 10; it does not go back to the default 3.
  EXPECT_EQ(GETCALLINGTOOL(), 10);

  SETCURRENTLIST(3);
  EXPECT_EQ(GETCURRENTLIST(), 3);
  SETCURRENTENTRIES(-5);
  EXPECT_EQ(GETCURRENTENTRIES(), -5);
  SETCURRENTENTRIES(2147483647);
  EXPECT_EQ(GETCURRENTENTRIES(), 2147483647);

  TButtonOptions set = {{0x01, 0x80, 0x00, 0xff, 0x10, 0x42}};
  SETBUTTONOPTIONS(&set);
  set.Bits[0] = 0;  // the library keeps its own copy
  // A null pointer leaves the stored options as they were, which the comparison below relies on.
  SETBUTTONOPTIONS(nullptr);
  TButtonOptions got{};
  GETBUTTONOPTIONS(&got);
  const uint8_t expected[6] = {0x01, 0x80, 0x00, 0xff, 0x10, 0x42};
  EXPECT_EQ(std::memcmp(got.Bits, expected, 6), 0);
  // The getter fills the caller's record with a copy, so this change must not show in the second
  // read.
  got.Bits[1] = 0;
  TButtonOptions again{};
  GETBUTTONOPTIONS(&again);
  EXPECT_EQ(again.Bits[1], 0x80);
  GETBUTTONOPTIONS(nullptr);  // no buffer: nothing written
}

TEST_F(Registry, ClearUpHeapFreesPathsAndDirectoriesOnly) {
  // Gives every tool a path and a directory, so that the loop after the clean-up can tell a freed
  // text from one that was never set.
  for (uint8_t t = 0; t < kTools; ++t) {
    std::string n = "C:\\T" + std::to_string(t);
    SETFULLTOOLNAME(t, n.c_str());
    SETDEFAULTDIR(t, n.c_str());
  }
  SETWND(4, 44);
  SETTOOLEXTENSION(4, "SPL");
  SETKWDBEXTENSION("KWX");
  SETCALLINGTOOL(1);
  SETCURRENTLIST(7);
  SETCURRENTENTRIES(99);
  TButtonOptions set = {{1, 2, 3, 4, 5, 6}};
  SETBUTTONOPTIONS(&set);

  CLEARUPHEAP();
  CLEARUPHEAP();  // twice does no harm

  for (uint8_t t = 0; t < kTools; ++t) {
    EXPECT_STREQ(GETFULLTOOLNAME(t), " ") << +t;
    EXPECT_STREQ(GETDEFAULTDIR(t), " ") << +t;
  }
  EXPECT_EQ(GETWND(4), 44);
  EXPECT_STREQ(GETTOOLEXTENSION(4), ".SPL");
  EXPECT_STREQ(GETKWDBEXTENSION(), ".KWX");
  EXPECT_EQ(GETCALLINGTOOL(), 1);
  EXPECT_EQ(GETCURRENTLIST(), 7);
  EXPECT_EQ(GETCURRENTENTRIES(), 99);
  TButtonOptions got{};
  GETBUTTONOPTIONS(&got);
  EXPECT_EQ(got.Bits[5], 6);

  // Still works afterwards.
  SETDEFAULTDIR(0, "c:\\again\\");
  EXPECT_STREQ(GETDEFAULTDIR(0), "C:\\AGAIN");
}

}  // namespace
