// The Current Settings view offscreen: every line for given settings, the
// values at their edges, the missing tag file's report, the rebuild on each
// activation and the jump buttons.
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "ControllerTestEnv.h"
#include "lexpool.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/allsettings/Allsets.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/allsettings/AllSettingsHooks.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/settings/Setting.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using quill::testing::App;

// Fixture for tests that drive the real modal view. SetUp leaves the pool detached, an empty
// answer script, a fixed program path and zeroed colours, so that a test's expected lines depend
// on what the test itself sets. Open runs a function on the view from inside its modal loop and
// then closes it; Lines uses Open to fetch the text of one opening. Settings, colours and the
// dialog record are globals, so a test changes them before it opens the view.
class ViewTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    // Detached before the base class sets up, and again before it tears down, so that a pool
    // attached by one test is not carried into the next one's environment.
    lexpool_detach();
    ControllerTestBase::SetUp();
    App();
    msg::ResetDialogHook();
    // The script starts empty; a test that expects a report supplies its own answers.
    msg::ScriptDialogAnswers({});
    SetProgramPath("C:\\QDECK.EXE");
    InitUnits();
    // The array is global and outlives a test. Zeroed, a pair that the test leaves alone reads
    // "0,0,0 on 0,0,0".
    WorkingColours.fill(0);
  }
  void TearDown() override {
    msg::ResetDialogHook();
    lexpool_detach();
    ControllerTestBase::TearDown();
  }

  // Opens the view and runs `body` on it once it is shown; true once it has
  // closed again.
  bool Open(const std::function<void(TAllSettingsDlg&)>& body) {
    bool ran = false;
    QTimer poll;
    poll.setInterval(5);
    // ShowAllSettingsDlg returns only after the view has closed, so the body cannot simply follow
    // the call. The timer fires inside the modal loop, looks for the view every 5 ms and runs the
    // body from there.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The global pointer is tested first because it is null until the view exists. Waiting until
      // the view is the active window as well keeps the body from running before its activation.
      if (ran || !AllSettingsDlg || !AllSettingsDlg->isVisible() || qt::ActiveWindow() != AllSettingsDlg) return;
      // Set before the body runs: a body that pumps events or opens another modal window lets this
      // timer fire again, and the flag keeps the body from being entered twice.
      ran = true;
      body(*AllSettingsDlg);
      // The pointer is read again because the body may have closed the view. Without the click the
      // modal call below would not come back.
      if (AllSettingsDlg) AllSettingsDlg->OKBtn->click();
    });
    poll.start();
    ShowAllSettingsDlg(nullptr);
    // Success needs both halves: the body was reached, and the global pointer is null again after
    // closing.
    return ran && !AllSettingsDlg;
  }

  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. If the
    // view did not open, the result is an empty list.
    EXPECT_TRUE(Open([&](TAllSettingsDlg& view) { lines = view.Lines(); }));
    return lines;
  }
};

// Settings away from their defaults, with the values at their edges.
void PrepareSettings(const std::string& c) {
  ShowHelpAutomatically = false;
  SETRETRIEVELASTFILE(0);
  SETLASTFILENAME("C:\\TEXTS\\LAST.LST");
  // Commas and line ends both separate words, and the bracketed line is not counted: the, a, of,
  // and give "no. of words: 4".
  WriteText(c + "/STOP.STP", "the a,of\n[skipped]\nand\n");
  SETSTOPFILENAME(1, "C:\\STOP.STP");
  N_STOPWORDS(1);  // a list is wanted only while it holds entries
  SETSTOPWANTED(1, 1);
  // No such file is written. The expected block for this list still has a number line, "no. of
  // words: 3006", followed by "activated: no".
  SETSTOPFILENAME(2, "C:\\GONE.STP");
  // Two tags on one line and one on the next make "no. of words: 3".
  WriteText(c + "/TAGS.TAG", "<b>,<i>\n<p>\n");
  SETTAGFILENAME("C:\\TAGS.TAG");
  SETTAGTRANSLATEFILENAME("C:\\GONE.TTR");
  TTextSettings* text = GETTEXTSETTINGS();
  // Gives a language line with nothing after the colon.
  text->Language = 60;
  text->CodePage = 8;
  text->NumbersIncluded = 1;
  // Format 2 appears as "Text format: SGML"; with format 3, used in a later test, the line is left
  // out altogether.
  GETCONCSAVEREC()->TextFormat = 2;
  INITTEXTCOLLECTIONS();
  // One folder more than the 50 the view lists: the count line says 51, and " (etc.)" stands in
  // for the last.
  for (int i = 1; i <= 51; ++i) {
    char dir[32];
    std::snprintf(dir, sizeof dir, "C:\\TEXTS\\D%02d\\", i);
    ADDTOTEXTDIRCOLLECTION(dir);
  }
  // A left horizon of 0 still gets its minus sign here, "-0 to +5", whereas the mutual information
  // horizons further down are expected as "0 to +5".
  SETDEFAULTCOLLOCHORIZONS(THorizons{0, 5});
  // The value is 3348, or 0x0D14: the low byte 20 is the main key and the high byte 13 the second.
  // The main key has no name, so the line becomes ",File" with nothing before the comma.
  SETDEFAULTSORT(20 + 256 * 13);  // the main key past the table
  SETMIN_X2(0.05);
  SETKWPLOTGREYPERCENT(12.5);
  SETKEYNESSPROC(0);
  SETISDOUBLINGWORDS(1);
  // Together with the flag above this yields "cluster size: 3"; the next test leaves both alone
  // and expects "process single words: yes".
  SETWORDCLUSTERSIZE(3);
  TMutualInfoSettings mi{};
  // The record is read first, so that the fields not changed below keep their values when the
  // whole record is written back.
  GETMUTUALINFOSETTINGS(&mi);
  mi.LeftHorizon = 0;
  mi.RightHorizon = 5;
  // A quarter is exact in binary, so the float prints as 0.25 without rounding digits.
  mi.MinMutualInfo = 0.25f;
  SETMUTUALINFOSETTINGS(&mi);
  WorkingColours[0] = 0x0000FF;
  // A background lies kWorkingBackground places after its text colour; index 0 and this one
  // together give "text 255,0,0 on 255,255,255".
  WorkingColours[kWorkingBackground] = 0xFFFFFF;
  // Red is the low byte: 0x20, 0x40, 0x80 reads "32,64,128". Index 13 is the last of the 14 colour
  // lines, "viewing texts", whose background stays zero.
  WorkingColours[13] = 0x804020;
}

// The view's full text for the values of PrepareSettings, in display order. The two functions
// belong together: a changed setting there needs its line changed here. The headings test also
// takes its input from this list.
std::vector<std::string> ExpectedLines() {
  std::vector<std::string> lines = {
      "GENERAL SETTINGS",
      "show help automatically: no",
      "restore last file: no",
      "last file: C:\\TEXTS\\LAST.LST",
      "Internet Browser:  ",
      "File Manager: WINFILE.EXE",
      "numbering: on",
      "PRINTING",
      "in colour: no",
      "DIRECTORIES",
      "Texts: C:",
      "Linescan:  ",
      "Salienta:  ",
      "Tallyrex:  ",
      "FONT",
      "Arial,8 points",
      "STOP LISTS",
      "Linescan: C:\\STOP.STP",
      "no. of words: 4",
      "activated: yes",
      "Salienta: C:\\GONE.STP",
      "no. of words: 3006",
      "activated: no",
      "Tallyrex:  ",
      "activated: no",
      "TAGS",
      "filename: C:\\TAGS.TAG",
      "no. of words: 3",
      "activated: no",
      "tags to translate filename: C:\\GONE.TTR",
      "no. of words: 3007",
      "activated: no",
      "tags to ignore: <*>",
      "activated: yes",
      "SGML/HTML header start: start of file",
      "SGML/HTML header end: ",
      "activated: no",
      "select within texts: no",
      "select between texts: no",
      "TEXT CHARACTERISTICS",
      "language: ",
      "character set: KOI8 Russian",
      "codepage : 8",
      "hyphen separates words: yes",
      "acceptable letters within word: '",
      "Text format: SGML",
      "start of heading marker: ",
      "start of sentence marker: ",
      "start of paragraph marker: ",
      "end of heading marker: ",
      "end of sentence marker: ",
      "end of paragraph marker: <Enter><Tab>",
      "default text file specifications: *.*",
      "no. of text files selected: 0",
      "no. of bytes: 0",
      "no. of directories: 51",
  };
  // Stops at 50, not 51, and spells the names in lower case although they were added in capitals.
  for (int i = 1; i <= 50; ++i) {
    char dir[32];
    std::snprintf(dir, sizeof dir, "c:\\texts\\d%02d\\", i);
    lines.push_back(dir);
  }
  const std::vector<std::string> rest = {
      " (etc.)",
      "LINESCAN",
      "default extension: .CNC",
      "search word: ",
      "excluding: ",
      "context word: ",
      "max. concordance entries wanted: 16000",
      "concordance sort: ,File",
      "concordance blanking: no",
      "compute collocates too: yes",
      "min. collocate length: 3",
      "min. collocate frequency: 5",
      "collocate horizons: -0 to +5",
      "context horizons: -5 to +5",
      "characters in save as text: 100",
      "SALIENTA",
      "default keywords extension: .KWS",
      "matching words filename:  ",
      "max. keywords: 500",
      "min. keywords frequency: 3",
      "max. p value: 0.05",
      "plot grey %: 12.5",
      "keywords procedure: chi-square",
      "Database:",
      "default database extension: .KDB",
      "min. database frequency: 1",
      "min. associates frequency: 5",
      "TALLYREX",
      "numbers included: yes",
      "matching words filename:  ",
      "default extension: .LST",
      "word lengths: 1-14",
      "shorten any longer ones: yes",
      "word frequencies: 1-2,147,483,647",
      "type/token basis: 1000",
      "cluster size: 3",
      "close stats window: yes",
      "store capitalised words only: no",
      "INDEXING",
      "compute Log2: yes",
      "ignore sentence,para,head breaks: no",
      "horizons: 0 to +5",
      "minimum mutual info: 0.25",
      "maximum percent: 0.5",
      "COLOURS",
      "text 255,0,0 on 255,255,255",
      "highlight 0,0,0 on 0,0,0",
      "search word 0,0,0 on 0,0,0",
      "main sort word 0,0,0 on 0,0,0",
      "second sort word 0,0,0 on 0,0,0",
      "context word 0,0,0 on 0,0,0",
      "deleted 0,0,0 on 0,0,0",
      "not numbered 0,0,0 on 0,0,0",
      "centre highlighted word 0,0,0 on 0,0,0",
      "main sort highlighted 0,0,0 on 0,0,0",
      "second sort highlighted 0,0,0 on 0,0,0",
      "context word highlighted 0,0,0 on 0,0,0",
      "most frequent collocate 0,0,0 on 0,0,0",
      "viewing texts 32,64,128 on 0,0,0",
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

// Compares the whole text by position, and checks the window's size, its list and its buttons
// while it is open.
TEST_F(ViewTest, EveryLineInItsOrder) {
  PrepareSettings(c_);
  std::vector<std::string> lines;
  ASSERT_TRUE(Open([&](TAllSettingsDlg& view) {
    lines = view.Lines();
    EXPECT_EQ(view.windowTitle(), "Current Settings");
    EXPECT_EQ(view.size(), QSize(525, 249));
    EXPECT_EQ(view.SetsLB->geometry(), QRect(8, 8, 401, 225));
    // A failed ASSERT in here leaves just the lambda; Open then still clicks OK, so the view does
    // not stay open.
    ASSERT_EQ(view.SetsLB->count(), static_cast<int>(lines.size()));
    EXPECT_EQ(view.SetsLB->item(3)->text(), "last file: C:\\TEXTS\\LAST.LST");
    EXPECT_EQ(view.SetsLB->visualItemRect(view.SetsLB->item(0)).height(), 18);
    std::vector<std::string> captions;
    for (QPushButton* b : {view.OKBtn, view.TextBitBtn, view.TagsBitBtn, view.LBitBtn, view.KWBitBtn, view.QBitBtn}) {
      captions.push_back(b->text().toStdString());
      EXPECT_TRUE(view.rect().contains(b->geometry())) << b->objectName().toStdString();
      // The preferred width must fit the actual one, or a caption would be cut off.
      EXPECT_LE(b->sizeHint().width(), b->width()) << b->objectName().toStdString();
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"OK", "Text", "Tags", "Linescan", "Salienta", "Tallyrex"}));
    EXPECT_TRUE(view.OKBtn->isDefault());
  }));
  const std::vector<std::string> expected = ExpectedLines();
  // Runs to the shorter of the two lengths, so a missing or extra line shows up as the first
  // mismatch by number instead of reading past the end; the size check after it catches a missing
  // tail.
  for (std::size_t i = 0; i < std::min(lines.size(), expected.size()); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
  EXPECT_EQ(lines.size(), expected.size());
  // Nothing was reported: the tag file exists.
  EXPECT_TRUE(msg::RecordedDialogs().empty());
}

TEST_F(ViewTest, EdgesOfTheDirectoryListAndTheTextFormat) {
  INITTEXTCOLLECTIONS();
  // Counting from 10 to 59 gives exactly 50 folders, the most that are listed without " (etc.)",
  // with names of equal length.
  for (int i = 10; i < 60; ++i) ADDTOTEXTDIRCOLLECTION(("C:\\T" + std::to_string(i) + "\\").c_str());
  GETCONCSAVEREC()->TextFormat = 3;
  GETTEXTSETTINGS()->CodePage = 1252;
  // Zero is expected to keep its decimal point, "0.", while the whole number 1 below is expected
  // as "1.0".
  SETMIN_X2(0);
  SETKWPLOTGREYPERCENT(1);
  const std::vector<std::string> lines = Lines();
  for (const char* line : {"max. p value: 0.", "plot grey %: 1.0", "process single words: yes",
                           "concordance sort: File,File", "horizons: -5 to +5"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  auto at = std::find(lines.begin(), lines.end(), "no. of directories: 50");
  // Fatal, because the lines below dereference positions counted from this one.
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), "c:\\t10\\");
  EXPECT_EQ(*(at + 50), "c:\\t59\\");
  EXPECT_EQ(*(at + 51), "LINESCAN");  // no " (etc.)"
  // rfind with position 0 can match only at the start of the string, so this is a prefix test:
  // format 3 must produce no such line.
  for (const std::string& l : lines) EXPECT_NE(l.rfind("Text format", 0), 0u) << l;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "character set: Western (Windows)"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "codepage : 1252"), lines.end());
}

TEST_F(ViewTest, MovesTheNotebooksCodePageList) {
  TMultPageDlg& notebook = CreateMultPageDlg(nullptr);
  // Row 1 is the Western entry. Starting there makes the move to row 8, the entry for code page
  // 850, visible.
  notebook.codepageLB->setCurrentRow(1);
  GETTEXTSETTINGS()->CodePage = 850;
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(notebook.codepageLB->currentRow(), 8);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "character set: International (DOS)"), lines.end());
  // The notebook is held globally, so it is freed here and not left for the next test.
  FreeMultPageDlg();
}

TEST_F(ViewTest, HeadingsAreBoldAndOutdented) {
  PrepareSettings(c_);
  const std::vector<std::string> headings = {"GENERAL SETTINGS", "PRINTING", "DIRECTORIES", "FONT", "STOP LISTS",
                                             "TAGS", "TEXT CHARACTERISTICS", "LINESCAN", "SALIENTA", "TALLYREX",
                                             "INDEXING", "COLOURS"};
  std::vector<std::string> bold;
  // Runs the heading rule over the complete expected text, so a line wrongly taken for a heading
  // fails as surely as one missed.
  for (const std::string& l : ExpectedLines())
    if (IsHeadingLine(l)) bold.push_back(l);
  EXPECT_EQ(bold, headings);
  // The rule asks for the absence of a-z, not for the presence of capitals, so an empty line
  // counts as a heading.
  EXPECT_TRUE(IsHeadingLine(""));
  EXPECT_TRUE(IsHeadingLine("C:\\\xC9T\xC9\\"));  // accented letters are no a-z
  EXPECT_EQ(TSetsLBDrawItem::Indent("TAGS"), 5);
  // The lower-case letters make this an ordinary line, so it gets the wider indent of 20 although
  // it introduces a group.
  EXPECT_EQ(TSetsLBDrawItem::Indent("Database:"), 20);
  EXPECT_EQ(TSetsLBDrawItem::Indent("c:\\texts\\"), 20);
}

TEST_F(ViewTest, JumpButtonsPutTheirHeadingOnTop) {
  PrepareSettings(c_);
  ASSERT_TRUE(Open([&](TAllSettingsDlg& view) {
    view.show();
    const struct {
      QPushButton* button;
      const char* heading;
      int16_t index;
    } jumps[] = {{view.TagsBitBtn, "TAGS", view.TagsHeadingIndex},
                 {view.TextBitBtn, "TEXT CHARACTERISTICS", view.TextHeadingIndex},
                 {view.LBitBtn, "LINESCAN", view.LinescanHeadingIndex},
                 {view.KWBitBtn, "SALIENTA", view.SalientaHeadingIndex},
                 {view.QBitBtn, "TALLYREX", view.TallyrexHeadingIndex}};
    for (const auto& j : jumps) {
      // Confirms that the stored index points at the heading before the click is judged by it;
      // at() throws on an index out of range instead of reading past the end.
      ASSERT_EQ(view.Lines().at(j.index), j.heading);
      j.button->click();
      // Lets pending scrolling and layout finish before the position is measured.
      QApplication::processEvents();
      EXPECT_EQ(view.SetsLB->currentRow(), j.index) << j.heading;
      EXPECT_TRUE(view.SetsLB->currentItem()->isSelected()) << j.heading;
      // The row under the point 2,2 is the topmost visible one, so this proves scrolling, which
      // the current row alone would not.
      EXPECT_EQ(view.SetsLB->indexAt(QPoint(2, 2)).row(), j.index) << j.heading;
    }
    // Not a jump button: nothing moves.
    view.BtnClick(view.OKBtn);
    // The last jump in the table was Tallyrex, so its row must still be current.
    EXPECT_EQ(view.SetsLB->currentRow(), view.TallyrexHeadingIndex);
  }));
}

// The text is rebuilt each time the view becomes active, but the missing file is reported on the
// first activation of an opening and not on the later one.
TEST_F(ViewTest, RebuiltOnActivationAndAMissingTagFileReportedOncePerOpening) {
  SETTAGFILENAME("C:\\NOTHERE.TAG");
  // One answer for each of the two openings below.
  msg::ScriptDialogAnswers({"OK", "OK"});
  auto tag_lines = [](const std::vector<std::string>& lines) {
    // Returns the line that follows the file name. For a file that exists this would be its word
    // count; here it must already be "activated: no".
    auto at = std::find(lines.begin(), lines.end(), "filename: C:\\NOTHERE.TAG");
    return at == lines.end() ? std::string("<none>") : *(at + 1);
  };
  ASSERT_TRUE(Open([&](TAllSettingsDlg& view) {
    EXPECT_EQ(msg::RecordedDialogs().size(), 1u);
    EXPECT_EQ(tag_lines(view.Lines()), "activated: no");  // no count line
    // A rebuild that appended instead of replacing would leave this heading twice.
    EXPECT_EQ(std::count(view.Lines().begin(), view.Lines().end(), "TAGS"), 1);
    // A program changes a setting while another window is over the view.
    view.SetsLB->setCurrentRow(40);
    QDialog over(&view);
    // Fires inside the second dialog's own loop, changes the setting and closes it, which makes
    // the view active again.
    QTimer::singleShot(0, &over, [&] {
      SETDEFAULTNUMBERING(0);
      over.accept();
    });
    qt::ExecModal(over);
    EXPECT_EQ(view.Lines().at(6), "numbering: off");
    EXPECT_EQ(view.SetsLB->item(6)->text(), "numbering: off");
    EXPECT_EQ(view.SetsLB->indexAt(QPoint(2, 2)).row(), 0);  // back at the top
    EXPECT_EQ(msg::RecordedDialogs().size(), 1u);
  }));
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  const msg::DialogRecord& report = msg::RecordedDialogs()[0];
  EXPECT_EQ(report.kind, msg::DialogKind::Error);
  EXPECT_EQ(report.text, "Couldn't find\rC:\\NOTHERE.TAG");
  EXPECT_EQ(report.buttons, msg::mbOK | msg::mbCancel | msg::mbHelp);
  EXPECT_EQ(report.help_context, 465);
  // The next opening reports it again.
  ASSERT_TRUE(Open([&](TAllSettingsDlg&) {}));
  // The record is not cleared between the openings, so the second report brings it to two.
  EXPECT_EQ(msg::RecordedDialogs().size(), 2u);
}

TEST_F(ViewTest, TheMainWindowsCallOpensItOnceTheFormsExist) {
  std::vector<std::string> heard;
  dialogs::SetProbe([&](const std::string& name, int) { heard.push_back(name); });
  // Without the form the call reaches the probe and returns; nothing opens that would have to be
  // closed.
  dialogs::ShowCurrentSettingsDialog();  // no forms yet: only heard
  EXPECT_EQ(heard, std::vector<std::string>{"ShowCurrentSettingsDialog"});
  dialogs::CreateAllSettingsForm(nullptr);
  bool shown = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The click is given once, even if the timer fires again before the view has gone.
    if (!AllSettingsDlg || shown) return;
    shown = true;
    AllSettingsDlg->OKBtn->click();
  });
  poll.start();
  dialogs::ShowCurrentSettingsDialog();
  EXPECT_TRUE(shown);
  EXPECT_EQ(AllSettingsDlg, nullptr);
  // The probe holds a reference to the local list, so it is removed before that list goes out of
  // scope.
  dialogs::SetProbe({});
}

}  // namespace
}  // namespace quill::qdeck::test
