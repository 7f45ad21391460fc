// The message dialogs on Qt's offscreen platform, answered through the hook.
#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ProbeRun.h"
#include "SupportTestEnv.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/Qmessage.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using ::testing::ElementsAre;

using quill::testing::App;

// What the open dialog showed, read from its widgets while it was open.
struct Seen {
  QString title, message;
  QStringList buttons;  // objectNames of the visible buttons, in layout order
  // Stays 0 when no dialog was found, so a check for 1 also proves that the dialog was read.
  int depth = 0;
  QString default_button;
};

// Arranges to read the dialog that opens next, before the script answers it.
void ReadNextDialog(Seen& seen) {
  // A zero timer fires once an event loop runs, which here is the loop of the dialog itself. Call
  // this before the code that opens the dialog, and keep seen alive until the dialog has closed,
  // as it is captured by reference.
  QTimer::singleShot(0, [&seen] {
    QWidget* w = qt::ActiveWindow();
    if (!w) return;
    seen.depth = qt::ModalDepth();
    seen.title = w->windowTitle();
    // The standard dialog names its text label "Message", the list dialogue "Label1"; whichever
    // exists fills the same field.
    if (auto* label = w->findChild<QLabel*>("Message")) seen.message = label->text();
    if (auto* label = w->findChild<QLabel*>("Label1")) seen.message = label->text();
    QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
    // findChildren does not answer in screen order, so the buttons are sorted by their left edge.
    // Buttons with the same left edge may come out either way round.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* b : buttons) {
      if (b->isVisible()) seen.buttons << b->objectName();
      if (b->isDefault()) seen.default_button = b->objectName();
    }
  });
}

class DialogsTest : public SupportTest {
 protected:
  // The base part comes first, so that logs, drives and the hook are the test's own; the
  // application must exist before the first widget is made.
  void SetUp() override {
    SupportTest::SetUp();
    App();
  }
};

TEST_F(DialogsTest, StandardDialogShowsTextTypeAndButtons) {
  Seen seen;
  ReadNextDialog(seen);
  // One string answers one dialog; several presses in the same dialog are separated by commas, as
  // in "Help,Help,No".
  msg::ScriptDialogAnswers({"Cancel"});
  EXPECT_EQ(ShowCouldntFind("C:\\TEXTS\\A.TXT"), msg::TModalResult::Cancel);
  EXPECT_EQ(seen.depth, 1);
  EXPECT_EQ(seen.title, "Error");
  EXPECT_EQ(seen.message, "Couldn't find\nC:\\TEXTS\\A.TXT");  // the CR starts a new line
  EXPECT_EQ(seen.buttons, (QStringList{"OKBtn", "CancelBtn", "HelpBtn"}));
  EXPECT_EQ(seen.default_button, "OKBtn");
  EXPECT_EQ(qt::ModalDepth(), 0);
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  // The record keeps the text as it was passed, with the CR; the line feed is found in the widget
  // alone.
  EXPECT_EQ(msg::RecordedDialogs()[0].text, "Couldn't find\rC:\\TEXTS\\A.TXT");
  EXPECT_THAT(msg::RecordedDialogs()[0].presses, ElementsAre("Cancel"));

  Seen plain;
  ReadNextDialog(plain);
  // The script had one answer and it is used up, so this dialog closes with its default button.
  ShowCantFindFile();
  EXPECT_EQ(plain.title, "Information");
  EXPECT_EQ(plain.buttons, QStringList{"OKBtn"});  // help context 0: no Help button
}

TEST_F(DialogsTest, HelpKeepsTheDialogOpenAndIsRecorded) {
  Seen seen;
  ReadNextDialog(seen);
  int hook_runs = 0;
  msg::SetHelpHook([&] { ++hook_runs; });
  msg::ScriptDialogAnswers({"Help,Help,No"});
  EXPECT_EQ(msg::MessageDlg("Go on?", msg::TMsgDlgType::Confirmation, msg::mbYes | msg::mbNo | msg::mbHelp, 464),
            msg::TModalResult::No);
  EXPECT_EQ(seen.title, "Confirm");
  EXPECT_EQ(seen.buttons, (QStringList{"YesBtn", "NoBtn", "HelpBtn"}));
  EXPECT_EQ(seen.default_button, "YesBtn");
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  EXPECT_THAT(msg::RecordedDialogs()[0].presses, ElementsAre("Help", "Help", "No"));
  EXPECT_EQ(HelpContexts(), (std::vector<int>{464, 464}));
  // The hook holds a reference to the local hook_runs, so it is taken out before that variable
  // goes.
  msg::SetHelpHook({});
  EXPECT_EQ(hook_runs, 2);
  auto help = ReadLines(help_log_);
  ASSERT_EQ(help.size(), 2u);
  // The fields are separated by tabs: process id, help file, a 1 and the help context.
  EXPECT_EQ(help[0], std::to_string(getpid()) + "\t" + msg::HelpFile() + "\t1\t464");
}

TEST_F(DialogsTest, AMessageWithACaptionTakesItAsTheTitle) {
  Seen seen;
  ReadNextDialog(seen);
  msg::ScriptDialogAnswers({"No"});
  msg::Message m;
  m.Type = msg::TMsgDlgType::Confirmation;
  m.Text = "Error calling 32 bit function, continue?";
  m.Buttons = msg::mbYes | msg::mbNo;
  m.Caption = "Call32";
  EXPECT_EQ(msg::MessageDialogSink(m), msg::TModalResult::No);
  // Without the caption, the type Confirmation would give the title "Confirm".
  EXPECT_EQ(seen.title, "Call32");
  EXPECT_EQ(seen.message, "Error calling 32 bit function, continue?");
  EXPECT_EQ(seen.buttons, (QStringList{"YesBtn", "NoBtn"}));
}

TEST_F(DialogsTest, UnscriptedOrWrongAnswersCloseWithTheDefault) {
  msg::ScriptDialogAnswers({"Yes", "Help"});
  EXPECT_EQ(ShowCouldntFind("x"), msg::TModalResult::OK);  // no Yes button
  EXPECT_EQ(ShowCouldntFind("y"), msg::TModalResult::OK);  // Help leaves it open; the default closes it
  EXPECT_EQ(ShowCouldntFind("z"), msg::TModalResult::OK);  // script used up
  ASSERT_EQ(msg::RecordedDialogs().size(), 3u);
  // The exclamation mark tells a close by default from a scripted press: "Yes" names no button of
  // this dialog, so OK is taken and recorded as "!OK".
  EXPECT_THAT(msg::RecordedDialogs()[0].presses, ElementsAre("!OK"));
  EXPECT_THAT(msg::RecordedDialogs()[1].presses, ElementsAre("Help", "!OK"));
  EXPECT_THAT(msg::RecordedDialogs()[2].presses, ElementsAre("!OK"));
  EXPECT_EQ(HelpContexts(), std::vector<int>{465});
  // Escape on a Yes/No box answers No.
  QTimer::singleShot(0, [] {
    // Called by name because the window is known here as a plain QWidget, while reject is a slot
    // of QDialog. It is the slot Qt runs for Escape.
    if (QWidget* w = qt::ActiveWindow()) QMetaObject::invokeMethod(w, "reject");
  });
  // Drops the script state first, so that the queued reject closes the box. The timer waits until
  // the box runs its event loop.
  msg::ResetDialogHook();
  EXPECT_EQ(msg::MessageDlg("?", msg::TMsgDlgType::Confirmation, msg::mbYes | msg::mbNo, 0), msg::TModalResult::No);
}

TEST_F(DialogsTest, WidgetTextsGoThroughTheCodePage) {
  Seen seen;
  ReadNextDialog(seen);
  ShowFailedToRead("C:\\CAF\xC9.TXT");  // 1252: E acute
  EXPECT_EQ(seen.message, QString::fromUtf8("Failed to read\nC:\\CAF\u00C9.TXT"));
  msg::SetWidgetCodePage(866);
  Seen cyr;
  ReadNextDialog(cyr);
  ShowFailedToRead("\x80");  // 866: Cyrillic A
  // The widget code page is shared state, so it goes back to 1252 at once; the last check relies
  // on it when é becomes E9.
  msg::SetWidgetCodePage(1252);
  EXPECT_EQ(cyr.message, QString::fromUtf8("Failed to read\n\u0410"));
  // The way back from widget text mirrors the way in: a line feed becomes CR again.
  EXPECT_EQ(msg::FromWidgetText(QString::fromUtf8("a\nb\u00E9")), "a\rb\xE9");
}

TEST_F(DialogsTest, QMessageDialogueLayout) {
  TQMessageDialogue& box = CreateQMessageDialogue();
  EXPECT_EQ(&box, QMessageDialogue());
  // Creating the dialogue a second time answers the same object, so there is one shared box.
  EXPECT_EQ(&CreateQMessageDialogue(), &box);
  EXPECT_EQ(box.windowTitle(), "Quillaret Tools");
  EXPECT_EQ(box.size(), QSize(388, 179));
  EXPECT_TRUE(box.font().bold());
  EXPECT_EQ(box.font().pixelSize(), 11);
  // The rectangles are left, top, width and height. Help stands above OK at the same left edge: it
  // ends at 104 + 27 = 131, and OK begins at 144.
  struct Place {
    const char* name;
    QRect rect;
  } places[] = {{"Label1", {16, 9, 353, 41}},
                {"ListBox1", {16, 64, 241, 105}},
                {"OKBtn", {300, 144, 77, 27}},
                {"HelpBtn", {300, 104, 77, 27}}};
  for (const Place& p : places) {
    QWidget* w = box.findChild<QWidget*>(p.name);
    ASSERT_NE(w, nullptr) << p.name;
    EXPECT_EQ(w->geometry(), p.rect) << p.name;
  }
  EXPECT_EQ(box.OKBtn->text(), "OK");
  EXPECT_EQ(box.HelpBtn->text(), "&Help");
  EXPECT_TRUE(box.OKBtn->isDefault());
  EXPECT_TRUE(box.Label1->wordWrap());
}

TEST_F(DialogsTest, QMessageDialogueWithAListAndHelp) {
  // A box of the test's own, so its lines and help context do not reach the shared one.
  TQMessageDialogue box;
  box.SetHelpAndList(3098, true);
  box.SetMessage("3 tags to retain found");
  box.AddLine("1: <b>");
  box.AddLine("2: <i>");
  box.AddLine("3: </\xE9>");
  Seen seen;
  ReadNextDialog(seen);
  bool list_visible = false;
  // Visibility has to be read while the box is open, so this too waits for the box's event loop.
  QTimer::singleShot(0, [&] { list_visible = box.ListBox1->isVisible(); });
  msg::ScriptDialogAnswers({"Help,OK"});
  box.Execute();
  EXPECT_EQ(seen.message, "3 tags to retain found");
  // Both buttons have the left edge 300, so their order after sorting is not settled and the
  // number alone is checked.
  EXPECT_EQ(seen.buttons.size(), 2);
  EXPECT_TRUE(list_visible);
  EXPECT_EQ(box.ListBox1->item(2)->text(), QString::fromUtf8("3: </\u00E9>"));
  EXPECT_EQ(HelpContexts(), std::vector<int>{3098});
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  const msg::DialogRecord& r = msg::RecordedDialogs()[0];
  EXPECT_EQ(r.kind, msg::DialogKind::List);
  EXPECT_EQ(r.help_context, 3098);
  // The record keeps the byte E9 of the code page, while the list widget above holds the Unicode
  // letter.
  EXPECT_THAT(r.lines, ElementsAre("1: <b>", "2: <i>", "3: </\xE9>"));
  EXPECT_THAT(r.presses, ElementsAre("Help", "OK"));
  auto log = ReadLines(dialog_log_);
  ASSERT_EQ(log.size(), 1u);
  // Tab-separated again: process id, kind, buttons, help context, presses, text, and then one
  // field for each list line.
  EXPECT_EQ(log[0], std::to_string(getpid()) +
                        "\tlist\tOK,Help\t3098\tHelp,OK\t3 tags to retain found\t1: <b>\t2: <i>\t3: </\xE9>");

  // Shown again without a list: emptied and hidden; Escape closes it.
  box.SetHelpAndList(0, false);
  EXPECT_EQ(box.ListBox1->count(), 0);
  EXPECT_FALSE(box.ListShown);
  // Takes the script away, so that the reject below is what closes the box.
  msg::ResetDialogHook();
  QTimer::singleShot(0, [&] {
    list_visible = box.ListBox1->isVisible();
    box.reject();
  });
  box.Execute();
  EXPECT_FALSE(list_visible);
  EXPECT_FALSE(box.isVisible());
}

TEST_F(DialogsTest, HeapErrorInsideItsOwnReportIsNotReportedAgain) {
  // The counter runs on through the whole process, so the test compares differences and not
  // totals.
  int reports = HeapErrorReports();
  // Starts at -1, so the 1 checked below shows that the nested call really ran.
  int inner = -1;
  QTimer::singleShot(0, [&] { inner = HeapErrorHandler(64); });  // runs while the report is open
  EXPECT_EQ(HeapErrorHandler(32), 1);
  EXPECT_EQ(inner, 1);
  // Two calls, one report: the nested one answers 1 as well, but neither counts nor opens a
  // dialog.
  EXPECT_EQ(HeapErrorReports(), reports + 1);
  EXPECT_EQ(msg::RecordedDialogs().size(), 1u);
  EXPECT_EQ(HeapErrorHandler(16), 1);  // a later exhaustion is reported again
  EXPECT_EQ(HeapErrorReports(), reports + 2);
}

// A second program answered by the file script, in real widgets and without.
TEST_F(DialogsTest, FileScriptAnswersAnotherProgram) {
  std::string script = dir_ + "/script.txt";
  // One line for each dialog, ended by CR LF or by LF alone. The program shows three dialogs, so
  // the third finds no line and takes its default.
  WriteText(script, "Cancel\r\nHelp,Yes\n");
  // The second program inherits the environment, so the variable must be set before it starts.
  setenv("QUILLARET_DIALOG_SCRIPT", script.c_str(), 1);
  for (const char* mode : {"gui", "plain"}) {
    // Both logs are appended to, so they are removed before each run; otherwise the second run
    // would find six dialog lines.
    std::filesystem::remove(dialog_log_);
    std::filesystem::remove(help_log_);
    ProbeResult r = RunProbe({"messages", mode});
    EXPECT_EQ(r.status, 0) << mode;
    EXPECT_EQ(r.out, "1\n2\n0\n") << mode;  // Cancel, Yes, then the default OK
    auto lines = ReadLines(dialog_log_);
    ASSERT_EQ(lines.size(), 3u) << mode;
    // Cuts off the first field, the process id of the other program, which the test does not know.
    auto tail = [](const std::string& line) { return line.substr(line.find('\t') + 1); };
    // In the log a CR is written as \x0D and a backslash as \x5C, so a message stays on one line.
    EXPECT_EQ(tail(lines[0]), "error\tOK,Cancel,Help\t465\tCancel\tCouldn't find\\x0DC:\\x5CA.TXT") << mode;
    EXPECT_EQ(tail(lines[1]), "confirmation\tYes,No,Help\t464\tHelp,Yes\tSure?") << mode;
    EXPECT_EQ(tail(lines[2]), "error\tOK,Cancel,Help\t465\t!OK\tCouldn't find\\x0DC:\\x5CB.TXT") << mode;
    EXPECT_EQ(HelpContexts(), std::vector<int>{464}) << mode;
  }
  // Later tests in this process must not be answered by this script.
  unsetenv("QUILLARET_DIALOG_SCRIPT");
}

}  // namespace
}  // namespace quill::qdeck::test
