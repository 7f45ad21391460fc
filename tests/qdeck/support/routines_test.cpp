// The message routines and the pure utility routines, without widgets: the
// dialog hook records each message from its parts.
#include <gmock/gmock.h>

#include <cstring>
#include <new>

#include "SupportTestEnv.h"
#include "lexpool.h"
#include "platform/resources/StringTable.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/bridge/Call32.h"
#include "qdeck/bridge/Call32Functions.h"
#include "qdeck/bridge/Thunks.h"
#include "qdeck/sortorders/SortMessages.h"
#include "qdeck/sortorders/SortOrders.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/RegistryBridge.h"
#include "qdeck/support/SharedDialogs.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck::test {
namespace {

using msg::DialogKind;
using msg::mbCancel;
using msg::mbHelp;
using msg::mbNo;
using msg::mbOK;
using msg::mbYes;
using msg::RecordedDialogs;

// The parts of a recorded dialog that the tests compare. A help value of 0 goes with the message
// that has no Help button.
struct Expected {
  DialogKind kind;
  std::string text;
  uint8_t buttons;
  int16_t help;
};

void ExpectOnly(const Expected& e) {
  // Besides demanding a single dialog, this guards the [0] below. A fatal assertion leaves only
  // this helper, so the calling test carries on with its next statement.
  ASSERT_EQ(RecordedDialogs().size(), 1u);
  const msg::DialogRecord& r = RecordedDialogs()[0];
  EXPECT_EQ(r.kind, e.kind) << e.text;
  EXPECT_EQ(r.text, e.text);
  EXPECT_EQ(r.buttons, e.buttons) << e.text;
  EXPECT_EQ(r.help_context, e.help) << e.text;
}

class RoutinesTest : public SupportTest {};

TEST_F(RoutinesTest, MessageRoutinesShowTheirTextsTypesButtonsAndHelp) {
  // The language info and wrong format messages quote this global path, so it is set before any of
  // them is shown.
  LangInfoPath = "C:\\QT\\langinfo.txt";
  // Some routines choose their wording by argument. Internet error 2 gets advice about file
  // associations, while 31 is shown as a number. Codepage 0 is reported as 1252, while 850 appears
  // as given.
  struct Case {
    std::function<void()> show;
    Expected e;
  } cases[] = {
      {[] { EXPECT_FALSE(ShowInternetAccessError(2)); },
       {DialogKind::Information,
        "Failed to access Internet\rUse File Manager to \"associate\" .htm files with your browser", mbOK | mbHelp,
        462}},
      {[] { ShowInternetAccessError(31); },
       {DialogKind::Information, "Failed to access Internet (error = 31)", mbOK | mbHelp, 462}},
      {[] { ShowCantFindFile(); }, {DialogKind::Information, "Can't find the file", mbOK, 0}},
      {[] { ShowCantMake("C:\\X"); }, {DialogKind::Warning, "Can't make C:\\X", mbOK | mbHelp, 380}},
      {[] { ShowCodepageReset(12, 0); },
       {DialogKind::Information, "Codepage reset to 1252 to suit English", mbOK | mbHelp, 471}},
      {[] { ShowCodepageReset(3, 850); },
       {DialogKind::Information, "Codepage reset to 850 to suit " + std::string(LanguageNames[3]), mbOK | mbHelp, 471}},
      {[] { ShowDriveInvalid('Q'); }, {DialogKind::Warning, "Drive Q:\\ isn't valid!", mbOK | mbHelp, 3066}},
      {[] { EXPECT_EQ(ShowCouldntFind("a.txt"), msg::TModalResult::OK); },
       {DialogKind::Error, "Couldn't find\ra.txt", mbOK | mbCancel | mbHelp, 465}},
      {[] { ShowFailedToRead("b.txt"); }, {DialogKind::Error, "Failed to read\rb.txt", mbOK | mbHelp, 401}},
      {[] { ShowNotANumber("x1"); }, {DialogKind::Warning, "x1 isn't a valid number", mbOK | mbHelp, 381}},
      {[] { ShowLanguageInfoNotFound(200); },  // past the table: language unknown
       {DialogKind::Error, std::string(LanguageName(0)) + " info. not found in\rC:\\QT\\langinfo.txt", mbOK | mbHelp,
        491}},
      {[] { ShowLanguageInfoNotFound(12); },
       {DialogKind::Error, "English info. not found in\rC:\\QT\\langinfo.txt", mbOK | mbHelp, 491}},
      {[] { ShowHeadingChosen(); },
       {DialogKind::Error, "That's a heading: choose language format (codepage)", mbOK | mbHelp, 491}},
      {[] { ShowNotEnoughMemory(); }, {DialogKind::Information, "Not enough memory", mbOK | mbHelp, 385}},
      {[] { ShowNotEnoughResources(); },
       {DialogKind::Information, "Not enough \"system resources\"", mbOK | mbHelp, 385}},
      {[] { ShowAccessDeniedRunning(); }, {DialogKind::Information, "Access denied", mbOK | mbHelp, 9002}},
      {[] { ShowAccessDenied(); }, {DialogKind::Information, "Access denied", mbOK | mbHelp, 392}},
      {[] { ShowWrongFormat(); }, {DialogKind::Error, "Wrong format in\rC:\\QT\\langinfo.txt", mbOK | mbHelp, 422}},
  };
  for (const Case& c : cases) {
    // Each case begins with an empty script and ends with a reset, so ExpectOnly finds one dialog
    // and not those of earlier cases.
    msg::ScriptDialogAnswers({});
    c.show();
    ExpectOnly(c.e);
    msg::ResetDialogHook();
  }
}

TEST_F(RoutinesTest, ScriptedAnswersAreGivenAndLogged) {
  msg::ScriptDialogAnswers({"Cancel", "Help,Help,OK", "Yes"});
  EXPECT_EQ(ShowCouldntFind("x"), msg::TModalResult::Cancel);
  // Help leaves the dialog open, so "Help,Help,OK" is one dialog that records help context 465
  // twice and then returns OK.
  EXPECT_EQ(ShowCouldntFind("y"), msg::TModalResult::OK);
  // "Yes" is not a button of this dialog: it is closed with its default.
  EXPECT_EQ(ShowCouldntFind("z"), msg::TModalResult::OK);
  ASSERT_EQ(RecordedDialogs().size(), 3u);
  EXPECT_THAT(RecordedDialogs()[1].presses, ::testing::ElementsAre("Help", "Help", "OK"));
  // The "!" tells a default button from a scripted one.
  EXPECT_THAT(RecordedDialogs()[2].presses, ::testing::ElementsAre("!OK"));
  EXPECT_EQ(HelpContexts(), (std::vector<int>{465, 465}));
  auto lines = ReadLines(dialog_log_);
  ASSERT_EQ(lines.size(), 3u);
  std::string pid = std::to_string(getpid());
  // The log writes the carriage return inside the message as \x0D, which keeps each dialog on one
  // line.
  EXPECT_EQ(lines[0], pid + "\terror\tOK,Cancel,Help\t465\tCancel\tCouldn't find\\x0Dx");
  EXPECT_EQ(lines[1], pid + "\terror\tOK,Cancel,Help\t465\tHelp,Help,OK\tCouldn't find\\x0Dy");
}

TEST_F(RoutinesTest, LongMessagesAreCutAt255) {
  ShowCantMake(std::string(300, 'x'));
  ASSERT_EQ(RecordedDialogs().size(), 1u);
  // "Can't make " takes 11 characters, so 244 of the 300 are left. The limit applies to the
  // finished message, not to the path.
  EXPECT_EQ(RecordedDialogs()[0].text, "Can't make " + std::string(255 - 11, 'x'));
}

TEST_F(RoutinesTest, ReportStartErrorMapsEveryResult) {
  const std::string failed = "Failed to start that Tool\rClose the Controller (qdeck.exe) and try again";
  // An empty optional stands for no dialog. Codes 0 and 8 mean memory, 2 and 3 a missing file, and
  // 5 and 16 denied access, with different help contexts. The other codes tested up to 32 get the
  // general failure text, and those from 33 are silent.
  struct Case {
    uint16_t code;
    std::optional<Expected> e;
  } cases[] = {
      {0, Expected{DialogKind::Information, "Not enough memory", mbOK | mbHelp, 385}},
      {8, Expected{DialogKind::Information, "Not enough memory", mbOK | mbHelp, 385}},
      {2, Expected{DialogKind::Information, "Can't find the file", mbOK, 0}},
      {3, Expected{DialogKind::Information, "Can't find the file", mbOK, 0}},
      {5, Expected{DialogKind::Information, "Access denied", mbOK | mbHelp, 392}},
      {16, Expected{DialogKind::Information, "Access denied", mbOK | mbHelp, 9002}},
      {1, Expected{DialogKind::Error, failed, mbOK | mbHelp, 382}},
      {31, Expected{DialogKind::Error, failed, mbOK | mbHelp, 382}},
      {32, Expected{DialogKind::Error, failed, mbOK | mbHelp, 382}},  // 32 is no success
      {33, std::nullopt},
      {42, std::nullopt},
      {65535, std::nullopt},
  };
  for (const Case& c : cases) {
    msg::ScriptDialogAnswers({});
    // The code comes back unchanged whether or not a message was shown, so a caller can still test
    // it.
    EXPECT_EQ(ReportStartError(c.code), c.code);
    if (c.e) {
      ExpectOnly(*c.e);
    } else {
      EXPECT_TRUE(RecordedDialogs().empty()) << c.code;
    }
    msg::ResetDialogHook();
  }
}

TEST_F(RoutinesTest, TextToIntPairReadsTwoNumbersOrReports) {
  // Each number may run from -32768 to 65535 and is kept in 16 bits, so 65535 is stored as -1.
  // Blanks before a number are accepted, but anything after it, as in "5,5x", makes the text
  // invalid.
  struct Case {
    const char* text;
    std::optional<std::pair<int16_t, int16_t>> pair;
  } cases[] = {
      {"5,5", std::pair<int16_t, int16_t>{5, 5}},
      {"-1,25", std::pair<int16_t, int16_t>{-1, 25}},
      {"-32768,65535", std::pair<int16_t, int16_t>{-32768, -1}},
      {" 3, 4", std::pair<int16_t, int16_t>{3, 4}},
      {"7", std::nullopt},
      {"5,", std::nullopt},
      {",5", std::nullopt},
      {"a,b", std::nullopt},
      {"5,5x", std::nullopt},
      {"70000,5", std::nullopt},
      {"5,-32769", std::nullopt},
      {"5,65536", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    msg::ScriptDialogAnswers({});
    // A recognisable start value shows that a failed call leaves the caller's variable untouched.
    int32_t pair = 0x12345678;
    bool ok = TextToIntPair(c.text, pair);
    EXPECT_EQ(ok, c.pair.has_value()) << c.text;
    if (c.pair) {
      // The first number is in the low 16 bits and the second in the high 16. "-1,25" therefore
      // gives 0x0019FFFF.
      EXPECT_EQ(static_cast<int16_t>(pair & 0xFFFF), c.pair->first) << c.text;
      EXPECT_EQ(static_cast<int16_t>(static_cast<uint32_t>(pair) >> 16), c.pair->second) << c.text;
      EXPECT_TRUE(RecordedDialogs().empty()) << c.text;
    } else {
      EXPECT_EQ(pair, 0x12345678) << c.text;
      // The message quotes the whole input, so an empty text leaves the sentence starting with a
      // blank.
      ExpectOnly({DialogKind::Warning, std::string(c.text) + " isn't two valid numbers separated by a comma",
                  mbOK | mbHelp, 381});
    }
    msg::ResetDialogHook();
  }
}

TEST_F(RoutinesTest, IntPairTextRoundTrips) {
  EXPECT_EQ(IntPairToText(5 + (5 << 16)), "5,5");
  EXPECT_EQ(IntPairToText(static_cast<int32_t>(0x0019FFFF)), "-1,25");
  // The halves are read as signed numbers: 0x7FFF is 32767 and 0x8000 is -32768.
  EXPECT_EQ(IntPairToText(static_cast<int32_t>(0x80007FFF)), "32767,-32768");
  int32_t pair = 0;
  // 0xFFFE0003 becomes "3,-2" and has to read back as the same 32 bits.
  ASSERT_TRUE(TextToIntPair(IntPairToText(static_cast<int32_t>(0xFFFE0003)), pair));
  EXPECT_EQ(pair, static_cast<int32_t>(0xFFFE0003));
}

TEST_F(RoutinesTest, SortColumnNamesComeFromTheStringTable) {
  // The names are allocated copies in a global array, so each test that loads them has to call
  // FreeColumnNames at the end.
  LoadColumnNames();
  const char* names[] = {"5L", "4L", "3L", "2L", "1L", "Centre", "1R", "2R",
                         "3R", "4R", "5R", "Context", "Set", "File", "Tag", "Tag Distance"};
  for (int k = 0; k < kSortColumnCount; ++k) {
    ASSERT_NE(SortColumnNames[k], nullptr);
    EXPECT_STREQ(SortColumnNames[k], names[k]);
  }
  LoadColumnNames();  // loading again frees the old copies (the leak checker watches)
  EXPECT_STREQ(SortColumnNames[15], "Tag Distance");
  FreeColumnNames();
  // The entries become null when freed, so no pointer to released memory is left behind in the
  // array.
  for (char* n : SortColumnNames) EXPECT_EQ(n, nullptr);

  // An empty or missing resource gives one blank.
  resources::StringEntry partial[] = {{6000, "Left5"}, {6001, ""}};
  // LoadColumnNames reads from the current program module, so making this small table current
  // replaces the source of the names. Entry 6000 feeds index 0 and 6001 feeds index 1.
  resources::SetProgramModule(resources::RegisterStringTable("columns-test", partial));
  LoadColumnNames();
  EXPECT_STREQ(SortColumnNames[0], "Left5");
  EXPECT_STREQ(SortColumnNames[1], " ");
  EXPECT_STREQ(SortColumnNames[15], " ");
  FreeColumnNames();
  // The module is shared state and has to be put back, or later tests would read their strings
  // from the small table.
  UseControllerStrings();
}

TEST_F(RoutinesTest, SortColumnsTextBothWays) {
  // Both conversions look names up in SortColumnNames, so the names must be loaded first.
  LoadColumnNames();
  // Names are matched whole and by exact case: "file" is not "File", and "Tag" is not taken for
  // the start of "Tag Distance". An unknown or absent name gives 0, which is also the number of
  // "5L".
  struct Case {
    const char* text;
    int main, second;
  } cases[] = {
      {"Tag Distance,File", 15, 13}, {"File,Tag", 13, 14}, {"file,Tag", 0, 14},     {"Centre,Context", 5, 11},
      {"File", 13, 0},               {"", 0, 0},           {"nothing,none", 0, 0}, {"Tag,Tag Distance", 14, 15},
  };
  // The main column is in the low byte and the second in the high byte, so "Tag Distance,File" is
  // 15 + 256 * 13 = 3343.
  for (const Case& c : cases) EXPECT_EQ(TextToSortColumns(c.text), c.main + 256 * c.second) << c.text;
  EXPECT_EQ(TextToSortColumns(nullptr), 0);

  EXPECT_EQ(SortColumnsToText(13 + 256 * 13), "File,File");
  // A column number past 15 gives an empty name, but the comma stays.
  EXPECT_EQ(SortColumnsToText(20 + 256 * 11), ",Context");
  EXPECT_EQ(SortColumnsToText(5 + 256 * 200), "Centre,");
  EXPECT_EQ(SortColumnsToText(15 + 256 * 0), "Tag Distance,5L");
  // All 256 pairs of valid columns must survive the trip to text and back.
  for (uint16_t main = 0; main < 16; ++main)
    for (uint16_t second = 0; second < 16; ++second) {
      uint16_t sort = static_cast<uint16_t>(main + 256 * second);
      std::string text = SortColumnsToText(sort);
      EXPECT_EQ(TextToSortColumns(text.c_str()), sort) << text;
    }
  FreeColumnNames();
}

TEST_F(RoutinesTest, StrToStaticPCharCopiesIntoOneBuffer) {
  char* a = StrToStaticPChar("");
  EXPECT_STREQ(a, "");
  char* b = StrToStaticPChar("C:\\TEXTS");
  // Both calls return the same address, so a result lasts until the next call. A caller that needs
  // it longer has to copy it.
  EXPECT_EQ(a, b);
  EXPECT_STREQ(b, "C:\\TEXTS");
  StrToStaticPChar("x");
  // The buffer held "C:\TEXTS" before. Without the clearing, the byte after the new terminator
  // would still be the old backslash.
  EXPECT_EQ(std::memcmp(b, "x\0\0\0\0\0", 6), 0);  // cleared before each copy
  std::string long_text(300, 'y');
  // Text past 255 characters is cut, and the terminator is still written.
  EXPECT_EQ(std::strlen(StrToStaticPChar(long_text)), 255u);
}

TEST_F(RoutinesTest, SetTextCodePageWritesTheLiveTextSettings) {
  // The settings are copied by value because the pointer leads to the live record. A saved pointer
  // would compare the record with itself.
  TTextSettings before = *GETTEXTSETTINGS();
  SetTextCodePage(866);
  EXPECT_EQ(GETTEXTSETTINGS()->CodePage, 866);
  EXPECT_EQ(GETTEXTSETTINGS()->Language, before.Language);
  EXPECT_EQ(GETTEXTSETTINGS()->CodePageFamily, before.CodePageFamily);
}

TEST_F(RoutinesTest, CheckLexpoolVersionReportsADifference) {
  CheckLexpoolVersion();  // the Controller's own table: "3.00.00"
  EXPECT_TRUE(RecordedDialogs().empty());

  // String 5555 of the program module is the version the check compares with the one lexpool
  // reports. A table with another number is enough to cause the message.
  resources::StringEntry old_version[] = {{5555, "2.99.00"}};
  resources::SetProgramModule(resources::RegisterStringTable("version-test", old_version));
  CheckLexpoolVersion();
  UseControllerStrings();
  std::string path = dosfs::ProgramFileName();
  // The message shows the program's path in lower case, so the expected text is lowered the same
  // way, for A to Z.
  for (char& ch : path)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  ExpectOnly({DialogKind::Error,
              std::string("lexpool.dll v. ") + GETLEXPOOLVERSION() + " but\r" + path + " v. 2.99.00\rNew download needed.",
              mbOK | mbHelp, 3096});
}

TEST_F(RoutinesTest, NetworkDriveFromTheDriveTable) {
  // The second text gives the drive types: N: is marked remote here, and C: still counts as local
  // below.
  WriteDrives("N = " + dir_ + "\n", "N = remote\n");
  EXPECT_FALSE(IsOnNetworkDrive("C:\\QT\\QDECK.EXE"));
  EXPECT_TRUE(IsOnNetworkDrive("N:\\QT\\QDECK.EXE"));
  EXPECT_TRUE(IsOnNetworkDrive("n:\\qt\\qdeck.exe"));
  // A drive that is not in the table and a path without a drive both count as not on a network.
  EXPECT_FALSE(IsOnNetworkDrive("Q:\\QDECK.EXE"));
  EXPECT_FALSE(IsOnNetworkDrive(""));
  // The program itself: a drive holding the build folder, first fixed, then remote.
  std::string build = fs::path(fs::read_symlink("/proc/self/exe")).parent_path().string();
  WriteDrives("P = " + build + "\n");
  // The program's path is worked out through the drive table. If it did not come out on P:, the
  // two calls without an argument would be testing some other drive.
  ASSERT_EQ(dosfs::ProgramFileName().substr(0, 2), "P:");
  EXPECT_FALSE(IsOnNetworkDrive());
  WriteDrives("P = " + build + "\n", "P = remote\n");
  EXPECT_TRUE(IsOnNetworkDrive());
}

TEST_F(RoutinesTest, FreeMemoryIsTheSystemFigureIn32Bits) {
  sysinfo::SetFreeMemoryBytes(123456789);
  EXPECT_EQ(GetFreeMemory(), 123456789u);
  sysinfo::SetFreeMemoryBytes(uint64_t{6} << 30);
  // 6 GiB does not fit in 32 bits and is held at the highest value. Plain truncation would report
  // 2 GiB, 2147483648.
  EXPECT_EQ(GetFreeMemory(), 0xFFFFFFFFu);
  // Without a set figure the real system is asked, so the test can demand no more than a value
  // above zero.
  sysinfo::SetFreeMemoryBytes(std::nullopt);
  EXPECT_GT(GetFreeMemory(), 0u);
}

TEST_F(RoutinesTest, FreeMemoryComesThroughTheBridgeWhileItIsAvailable) {
  bridge::ResetStandIn();
  // InitCall32 has to run before InitCall32Functions, and Call32Available is tested after both.
  InitCall32();
  InitCall32Functions();
  ASSERT_TRUE(Call32Available);
  const struct {
    uint64_t bytes;
    uint32_t free;
  } cases[] = {{123456789, 123456789u}, {uint64_t{6} << 30, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    sysinfo::SetFreeMemoryBytes(c.bytes);
    // Both routes give the same number, so the figure alone cannot show which was taken. One more
    // counted call proves that it came through the bridge.
    const int calls = bridge::MemoryStatusCalls();
    EXPECT_EQ(GetFreeMemory(), c.free);
    EXPECT_EQ(bridge::MemoryStatusCalls(), calls + 1);
  }
  // A declaration failed: the platform's figure, without the 32-bit call.
  FreeDeclared32Libraries();
  InitCall32();
  // The export is removed before InitCall32Functions runs, because it is the declaring of the
  // functions that must fail and turn Call32Available off.
  bridge::RemoveExport("kernel32", "GlobalMemoryStatus");
  InitCall32Functions();
  ASSERT_FALSE(Call32Available);
  const int calls = bridge::MemoryStatusCalls();
  // The last figure set, 6 GiB, is still in force, so the direct route has to cap it as well.
  EXPECT_EQ(GetFreeMemory(), 0xFFFFFFFFu);
  EXPECT_EQ(bridge::MemoryStatusCalls(), calls);
  // The libraries are released and the bridge is set up again, so that the next test does not
  // inherit the missing export.
  FreeDeclared32Libraries();
  InitCall32();
  bridge::ResetStandIn();
}

TEST_F(RoutinesTest, HeapErrorHandlerReportsOnceAndAnswersOne) {
  // The count belongs to the whole process and other tests may have raised it, so the difference
  // is what gets checked.
  int errors = HeapErrorCount();
  EXPECT_EQ(HeapErrorHandler(100), 1);
  ExpectOnly({DialogKind::Information, "Not enough memory", mbOK | mbHelp, 385});
  EXPECT_EQ(HeapErrorCount(), errors + 1);
}

#ifndef QUILL_SANITIZED
// Storing the result in a volatile variable keeps the compiler from dropping an allocation whose
// result is otherwise unused.
void* volatile g_sink = nullptr;

// A real exhausted allocation (the sanitizers' allocator ends the program
// instead of failing, so only the plain build runs it).
TEST_F(RoutinesTest, FailedAllocationIsReportedAndFailsForItsCaller) {
  // This installs the new-handler that reports the failure. Without it, operator new would throw
  // with no message.
  InitSharedUI();
  volatile std::size_t huge = std::size_t{1} << 60;
  // operator new calls its handler again and again until memory is found, the handler is removed
  // or an exception leaves it. The single recorded message shows that the handler does not let
  // this repeat.
  EXPECT_THROW(g_sink = ::operator new(huge), std::bad_alloc);
  ExpectOnly({DialogKind::Information, "Not enough memory", mbOK | mbHelp, 385});
  // The handler applies to the whole process, so it is removed here. The column names are freed
  // too, since InitSharedUI loaded them.
  std::set_new_handler(nullptr);
  FreeColumnNames();
}
#endif

TEST_F(RoutinesTest, InitSharedUISetsTheUnitState) {
  // The globals first get values unlike their starting ones, and the module is cleared, so the
  // checks below show the work of InitSharedUI and not what was there before.
  OwnMainWnd = 7;
  LastSenderWnd = 9;
  LastSenderToolId = 1;
  LastWorkPath = "C:\\X\\QDECK.DST";
  resources::SetProgramModule(0);
  InitSharedUI();
  EXPECT_EQ(resources::ProgramModule(), resources::FindModule("qdeck"));
  EXPECT_STREQ(SortColumnNames[11], "Context");
  EXPECT_EQ(OwnMainWnd, 0);
  EXPECT_EQ(LastSenderWnd, 0);
  // The starting tool id is 3, not 0 like the two window values.
  EXPECT_EQ(LastSenderToolId, 3);
  EXPECT_TRUE(LastWorkPath.empty());
  EXPECT_NE(std::get_new_handler(), nullptr);
  std::set_new_handler(nullptr);
  // The units' messages now come to the message dialog.
  msg::ScriptDialogAnswers({"Cancel"});
  // ShowMessage reaches the dialogs through a sink that InitSharedUI installed. The scripted
  // Cancel coming back shows that the answer travels the same way in return.
  EXPECT_EQ(msg::ShowMessage(CouldntFindMessage("C:\\QT\\LANGINFO.TXT")), msg::TModalResult::Cancel);
  ExpectOnly({DialogKind::Error, "Couldn't find\rC:\\QT\\LANGINFO.TXT", mbOK | mbCancel | mbHelp, 465});
  // The sink is shared by the process, so an empty one is set before the test ends.
  msg::SetMessageSink({});
  FreeColumnNames();
}

TEST_F(RoutinesTest, ToolAndDataKindNames) {
  const char* tools[] = {"Tallyrex", "Linescan", "Salienta", "", "Cleavon", "Recaster", "", "", "", "Glancer", ""};
  // Ids without a tool, such as 3 or 6, give an empty name, as does 200 beyond the table. The
  // unary plus makes a failure print the id as a number instead of a character.
  for (uint8_t id = 0; id <= 10; ++id) EXPECT_EQ(ToolDisplayName(id), tools[id]) << +id;
  EXPECT_EQ(ToolDisplayName(200), "");
  EXPECT_EQ(DataKindName(0), "wordlist");
  EXPECT_EQ(DataKindName(8), "kw database as wordlist");
  // 25 is the last kind with a name, and 26 falls back to an empty text.
  EXPECT_EQ(DataKindName(25), "no data in use");
  EXPECT_EQ(DataKindName(26), "");
}

TEST_F(RoutinesTest, ConfigureOpenDialogForAKind) {
  TMyOpenDialog text;
  // The arguments are the data kind, the tool and the number of files. The kind settles the
  // wording and the count its form: "a" for 1, "2" for 2 and "up to 3" for 3.
  ConfigureOpenDialog(text, 23, 9, 1);
  EXPECT_EQ(text.Title, "Open a text file");
  EXPECT_EQ(text.DefaultExt, "TXT");
  EXPECT_EQ(text.Filter, "text (*.TXT)|*.TXT|Shortcuts (*.LNK)|*.LNK|All files (*.*)|*.*");
  EXPECT_EQ(text.HelpContext, 373);
  // The flags are compared exactly, so this also shows that a single file does not turn on
  // multiple selection.
  EXPECT_EQ(text.Options, ofHideReadOnly | ofShowHelp | ofPathMustExist | ofFileMustExist);
  // InitialDir was empty and takes the tool's default folder. The next dialog has one already, and
  // it is kept.
  EXPECT_EQ(text.InitialDir, ToolDefaultDir(9));

  TMyOpenDialog dcl;
  dcl.InitialDir = "C:\\KEEP\\";
  ConfigureOpenDialog(dcl, 5, 0, 3);
  EXPECT_EQ(dcl.Title, "Open up to 3 detailed consistency files");
  EXPECT_EQ(dcl.DefaultExt, "DCL");
  EXPECT_TRUE(dcl.Options & ofAllowMultiSelect);
  EXPECT_EQ(dcl.InitialDir, "C:\\KEEP\\");

  TMyOpenDialog two;
  ConfigureOpenDialog(two, 24, 0, 2);
  EXPECT_EQ(two.Title, "Open 2 wordlist index files");
  EXPECT_EQ(two.DefaultExt, "WDX");
  EXPECT_TRUE(two.Options & ofAllowMultiSelect);
}

// The registry exports through the bridge.
TEST_F(RoutinesTest, OpenDialogAndFavouritesReadTheToolRegistry) {
  EXPECT_EQ(ToolExtension(2), ".KWS");  // the registry's default
  SETDEFAULTDIR(9, "c:\\qt\\");
  SETDEFAULTDIR(1, "d:\\conc");
  SETTOOLEXTENSION(1, "XYZW");
  SETKWDBEXTENSION("KDX");
  // The folder set as "c:\qt\" is returned in upper case and without its trailing backslash.
  EXPECT_EQ(ToolDefaultDir(9), "C:\\QT");

  TMyOpenDialog conc;
  ConfigureOpenDialog(conc, 11, 1, 1);
  EXPECT_EQ(conc.Title, "Open a concordance file");
  // The extension is held to three characters, so "XYZW" becomes "XYZ" here and in the filter.
  EXPECT_EQ(conc.DefaultExt, "XYZ");
  EXPECT_EQ(conc.Filter, "concordance (*.XYZ)|*.XYZ|Shortcuts (*.LNK)|*.LNK|All files (*.*)|*.*");
  EXPECT_EQ(conc.InitialDir, "D:\\CONC");
  TMyOpenDialog kwdb;
  ConfigureOpenDialog(kwdb, 3, 2, 1);
  // Kind 3 takes its extension from the separate database setting, not from tool 2, whose own is
  // .KWS.
  EXPECT_EQ(kwdb.DefaultExt, "KDX");

  msg::ScriptDialogAnswers({"Yes"});
  AskSaveFoundAsFavourites();
  // The name is built from tool 9's folder at the moment of asking and passed on in lower case.
  EXPECT_STREQ(GETFAVOURITETEXTFILESFILENAME(), "c:\\qt\\favour.txt");
}

TEST_F(RoutinesTest, FontRoutines) {
  // The text is split at the first comma. A size loses its minus sign and is held between 2 and
  // 100, so 1 gives 2 and 1000 gives 100. A missing or unreadable size gives 10, and a missing
  // name stays empty.
  struct Case {
    const char* setting;
    const char* name;
    uint16_t size;
  } cases[] = {
      {"Arial,8", "Arial", 8},    {"Arial,-12", "Arial", 12}, {"Arial,1", "Arial", 2},  {"Arial,1000", "Arial", 100},
      {"Arial", "Arial", 10},     {"Arial,big", "Arial", 10}, {"Arial,", "Arial", 10},  {",14", "", 14},
      {"Times New Roman,12", "Times New Roman", 12}, {"Arial,12,x", "Arial", 10},  // "12," is no number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontNameFromText(c.setting), c.name) << c.setting;
    EXPECT_EQ(FontSizeFromText(c.setting), c.size) << c.setting;
  }
  SETFONTFAMILY("Courier New,9");
  EXPECT_EQ(FontNameFromSetting(), "Courier New");
  EXPECT_EQ(FontSizeFromSetting(), 9);

  // The height is points times pixels per inch divided by 72, rounded to the nearest whole number
  // and negated: 8 * 96 / 72 = 10.67 gives -11, and 10 * 96 / 72 = 13.33 gives -13.
  EXPECT_EQ(FontHeightFromPoints(8, 96), -11);
  EXPECT_EQ(FontHeightFromPoints(10, 96), -13);
  EXPECT_EQ(FontHeightFromPoints(12, 96), -16);
  EXPECT_EQ(FontHeightFromPoints(9, 120), -15);
  // 16 bits would have wrapped here: 999 * 120 = 119880.
  EXPECT_EQ(FontHeightFromPoints(999, 120), -1665);
  // Points are limited to 999, so 5000 gives the same height: 999 * 120 / 72 = 1665.
  EXPECT_EQ(FontHeightFromPoints(5000, 120), -1665);
  SetScreenPixelsPerInch(144);
  // Without a second argument the screen's figure is used: 10 * 144 / 72 = 20.
  EXPECT_EQ(FontHeightFromPoints(10), -20);
  // The set figure is process state, and clearing it brings back the fallback, which equals 96
  // without a screen.
  SetScreenPixelsPerInch(std::nullopt);
  EXPECT_EQ(FontHeightFromPoints(10), FontHeightFromPoints(10, 96));  // no screen here
}

TEST_F(RoutinesTest, AskSaveFoundAsFavouritesTellsLexpool) {
  std::string file = ToolDefaultDir(9) + "\\favour.txt";
  // The question and the name given to lexpool both use lower case, while ToolDefaultDir returns
  // upper case.
  for (char& ch : file)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  const std::string text = "Save any filenames meeting these requirements\rin " + file + "\rto \"Get as Favourites\" later?";

  msg::ScriptDialogAnswers({"Help,Yes"});
  AskSaveFoundAsFavourites();
  ExpectOnly({DialogKind::Confirmation, text, mbYes | mbNo | mbHelp, 464});
  // Help does not end the question. The Yes after it turns saving on and hands over the file name.
  EXPECT_EQ(GETSAVINGFOUNDTEXTFILESASFAVOURITES(), 1);
  EXPECT_STREQ(GETFAVOURITETEXTFILESFILENAME(), file.c_str());
  EXPECT_EQ(HelpContexts(), std::vector<int>{464});

  msg::ScriptDialogAnswers({"No"});
  AskSaveFoundAsFavourites();
  // No has to clear the flag that the earlier Yes set, not merely leave it as it is.
  EXPECT_EQ(GETSAVINGFOUNDTEXTFILESASFAVOURITES(), 0);
}

}  // namespace
}  // namespace quill::qdeck::test
