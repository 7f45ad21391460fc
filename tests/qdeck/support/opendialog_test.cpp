// The open dialog and the remembering combo box on Qt's offscreen platform.
#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "SupportTestEnv.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/support/Memcombo.h"
#include "qdeck/support/Myopendg.h"
#include "qdeck/support/SharedDialogs.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using ::testing::ElementsAre;

using quill::testing::App;

// The tests drive the dialog from within its own event loop: Run queues an action, Execute blocks,
// and the action types and clicks until the dialog closes. D: stands for the folder dir_/d, whose
// file names mix upper and lower case on purpose.
class OpenDialogTest : public SupportTest {
 protected:
  void SetUp() override {
    SupportTest::SetUp();
    // Qt needs its application object before any widget is built, so this comes before the test
    // bodies.
    App();
    WriteDrives("D = " + dir_ + "/d\n");
    for (const char* f : {"texts/A.TXT", "texts/b.txt", "texts/c.Doc", "texts/notes", "texts/sub/x.txt"})
      WriteText(dir_ + "/d/" + f, "x");
  }

  // Runs the dialog; `act` runs inside it, on its window, while it is open.
  // A watchdog closes it, so no test ever waits on it.
  bool Run(TMyOpenDialog& dialog, std::function<void(QWidget&)> act) {
    // The action has to be queued before Execute, which does not return until the dialog closes. A
    // zero timer fires as soon as the dialog's event loop runs.
    QTimer::singleShot(0, [act] {
      if (QWidget* w = qt::ActiveWindow()) act(*w);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Rejecting the dialog makes Execute return false, so a test that expects a chosen file fails
    // after five seconds instead of hanging. The timer is local, and its destruction on return
    // stops it from closing a later dialog.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (auto* w = qobject_cast<QDialog*>(qt::ActiveWindow())) w->reject();
    });
    watchdog.start(5000);
    return dialog.Execute();
  }

  static QStringList Items(QWidget& w, const char* list) {
    QStringList out;
    auto* l = w.findChild<QListWidget*>(list);
    // A list that is not found gives an empty result, which then fails the caller's comparison.
    for (int i = 0; l && i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  // The message dialogs recorded (the open dialog records itself too).
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const msg::DialogRecord& r : msg::RecordedDialogs())
      if (r.kind != msg::DialogKind::Open) out.push_back(r.text);
    return out;
  }
  static void Type(QWidget& w, const QString& text) { w.findChild<QComboBox*>("FileNameCombo")->setEditText(text); }
  // click() runs the connected slots before it returns, so the next statement in an action already
  // sees the dialog's new state.
  static void Click(QWidget& w, const char* button) { w.findChild<QPushButton*>(button)->click(); }
};

TEST_F(OpenDialogTest, HistoryKeepsTheLastTenNamesNewestFirst) {
  TMyOpenDialog dialog;
  EXPECT_EQ(dialog.MaxStrings, 10);
  // Eleven names are one more than MaxStrings, so f1.txt drops out and the expected list runs from
  // f11 down to f2.
  for (int i = 1; i <= 11; ++i) ASSERT_TRUE(dialog.TakeChosen({"D:\\TEXTS\\F" + std::to_string(i) + ".TXT"}));
  std::vector<std::string> expected;
  for (int i = 11; i >= 2; --i) expected.push_back("f" + std::to_string(i) + ".txt");
  EXPECT_EQ(dialog.History(), expected);
  // The history holds bare names, so F5.TXT from another folder counts as a repeat. FileName and
  // InitialDir still follow the new choice.
  ASSERT_TRUE(dialog.TakeChosen({"D:\\OTHER\\F5.TXT"}));  // already there: the order stays
  EXPECT_EQ(dialog.History(), expected);
  EXPECT_EQ(dialog.FileName, "d:\\other\\f5.txt");
  EXPECT_EQ(dialog.InitialDir, "d:\\other\\");
}

TEST_F(OpenDialogTest, ChosenFileComesBackInLowerCaseAndTheNextOpeningStartsThere) {
  TMyOpenDialog dialog;
  dialog.Filter = "text (*.TXT)|*.TXT|All files (*.*)|*.*";
  dialog.InitialDir = "D:\\";
  QString folder_before;
  ASSERT_TRUE(Run(dialog, [&](QWidget& w) {
    folder_before = w.findChild<QLabel*>("FolderLabel")->text();
    Type(w, "TEXTS\\A.TXT");
    Click(w, "OKBtn");
  }));
  EXPECT_EQ(folder_before, "d:\\");
  EXPECT_EQ(dialog.FileName, "d:\\texts\\a.txt");
  EXPECT_EQ(dialog.InitialDir, "d:\\texts\\");
  EXPECT_EQ(dialog.History(), std::vector<std::string>{"a.txt"});

  QString folder;
  QStringList offered;
  // The same object is opened again, so its folder and history come from the first run.
  EXPECT_FALSE(Run(dialog, [&](QWidget& w) {
    folder = w.findChild<QLabel*>("FolderLabel")->text();
    auto* combo = w.findChild<QComboBox*>("FileNameCombo");
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
    Click(w, "CancelBtn");
  }));
  // The label shows the folder without the trailing backslash that InitialDir carries. A root
  // keeps its own, as "d:\" did above.
  EXPECT_EQ(folder, "d:\\texts");
  EXPECT_EQ(offered, QStringList{"a.txt"});
  EXPECT_EQ(dialog.FileName, "d:\\texts\\a.txt");  // a cancel changes nothing
}

TEST_F(OpenDialogTest, FiltersMatchCaseBlind) {
  EXPECT_THAT(TMyOpenDialog::ListFiles("D:\\TEXTS", "*.TXT"), ElementsAre("a.txt", "b.txt"));
  // Patterns separated by ";" are joined, and the result is ordered by name, not by pattern:
  // "*.doc" comes first, yet c.doc is listed last.
  EXPECT_THAT(TMyOpenDialog::ListFiles("D:\\TEXTS", "*.doc;*.TxT"), ElementsAre("a.txt", "b.txt", "c.doc"));
  // "*.*" also takes a name without a dot, such as "notes".
  EXPECT_THAT(TMyOpenDialog::ListFiles("D:\\TEXTS", "*.*"), ElementsAre("a.txt", "b.txt", "c.doc", "notes"));
  EXPECT_THAT(TMyOpenDialog::ListFiles("D:\\TEXTS", "*.LNK"), ElementsAre());

  TMyOpenDialog dialog;
  ConfigureOpenDialog(dialog, 23, 9, 1);
  // This is set after the configuring call, which fills an empty InitialDir with the tool's
  // default folder.
  dialog.InitialDir = "D:\\TEXTS";
  QStringList files, all_files, dirs, filters, typed_pattern;
  bool help_visible = false;
  Run(dialog, [&](QWidget& w) {
    files = Items(w, "FileList");
    dirs = Items(w, "DirList");
    auto* filter = w.findChild<QComboBox*>("FilterCombo");
    for (int i = 0; i < filter->count(); ++i) filters << filter->itemText(i);
    // Index 2 is "All files (*.*)". Changing the filter refills the file list at once, without OK.
    filter->setCurrentIndex(2);
    all_files = Items(w, "FileList");
    Type(w, "*.d?c");  // a pattern typed as the name lists by it
    Click(w, "OKBtn");
    // OK on a pattern leaves the dialog open, so the list can be read and Cancel is still needed
    // to end the run.
    typed_pattern = Items(w, "FileList");
    help_visible = w.findChild<QPushButton*>("HelpBtn")->isVisible();
    Click(w, "HelpBtn");
    Click(w, "CancelBtn");
  });
  EXPECT_EQ(files, (QStringList{"a.txt", "b.txt"}));
  EXPECT_EQ(all_files, (QStringList{"a.txt", "b.txt", "c.doc", "notes"}));
  EXPECT_EQ(typed_pattern, QStringList{"c.doc"});
  EXPECT_EQ(dirs, (QStringList{"..", "sub"}));
  EXPECT_EQ(filters, (QStringList{"text (*.TXT)", "Shortcuts (*.LNK)", "All files (*.*)"}));
  EXPECT_TRUE(help_visible);
  // Help records the dialog's context and does not close it.
  EXPECT_EQ(HelpContexts(), std::vector<int>{373});
}

TEST_F(OpenDialogTest, DefaultExtensionFoldersAndMissingFiles) {
  TMyOpenDialog dialog;
  ConfigureOpenDialog(dialog, 23, 9, 1);
  dialog.InitialDir = "D:\\";
  QStringList after_folder;
  // The order of the three entries matters. The first OK moves to d:\texts, the second looks for
  // the missing file there, and the third finds b.txt there and ends the run.
  ASSERT_TRUE(Run(dialog, [&](QWidget& w) {
    Type(w, "texts");  // a folder: the dialog moves there
    Click(w, "OKBtn");
    after_folder = Items(w, "FileList");
    Type(w, "missing.txt");  // the file must exist
    Click(w, "OKBtn");
    Type(w, "b");  // the default extension is added
    Click(w, "OKBtn");
  }));
  EXPECT_EQ(after_folder, (QStringList{"a.txt", "b.txt"}));
  EXPECT_EQ(dialog.FileName, "d:\\texts\\b.txt");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't find the file"});
}

TEST_F(OpenDialogTest, SeveralFilesWhenAllowed) {
  TMyOpenDialog dialog;
  ConfigureOpenDialog(dialog, 23, 9, 3);
  dialog.InitialDir = "D:\\TEXTS";
  ASSERT_TRUE(Run(dialog, [&](QWidget& w) {
    auto* list = w.findChild<QListWidget*>("FileList");
    // Two items can stay selected at once only in a list that permits it, which the file count of
    // 3 turned on. A single-selection list would drop the first.
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    Click(w, "OKBtn");
  }));
  EXPECT_THAT(dialog.Files, ElementsAre("d:\\texts\\a.txt", "d:\\texts\\b.txt"));
  // With several files chosen, FileName is the first of them.
  EXPECT_EQ(dialog.FileName, "d:\\texts\\a.txt");
}

TEST_F(OpenDialogTest, ANameTooLongIsRefusedNotCut) {
  std::string deep = std::string(40, 'p') + "/" + std::string(40, 'q');
  // The file really exists, so its length is the reason for the refusal: 3 + 40 + 1 + 40 + 1 + 8 =
  // 93 characters.
  WriteText(dir_ + "/d/" + deep + "/long.txt", "x");
  std::string dos = "D:\\" + std::string(40, 'P') + "\\" + std::string(40, 'Q') + "\\LONG.TXT";
  ASSERT_GT(dos.size(), TMyOpenDialog::kMaxNameLength);

  TMyOpenDialog dialog;
  dialog.InitialDir = "D:\\TEXTS";
  bool still_open = false;
  ASSERT_TRUE(Run(dialog, [&](QWidget& w) {
    Type(w, QString::fromStdString(dos));
    Click(w, "OKBtn");
    still_open = w.isVisible();
    Type(w, "A.TXT");
    Click(w, "OKBtn");
  }));
  EXPECT_TRUE(still_open);
  EXPECT_EQ(dialog.FileName, "d:\\texts\\a.txt");
  std::string lowered = dos;
  // std::tolower is undefined for negative values other than EOF, hence the step through unsigned
  // char.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to read\r" + lowered});

  // TakeChosen applies the same limit when called directly, and a refusal leaves both the file
  // name and the history alone.
  EXPECT_FALSE(dialog.TakeChosen({dos}));
  EXPECT_EQ(dialog.FileName, "d:\\texts\\a.txt");
  EXPECT_EQ(dialog.History(), std::vector<std::string>{"a.txt"});
}

// Through the dialog hook, as a program started by a test is answered.
TEST_F(OpenDialogTest, ScriptAnswersTheOpenDialog) {
  TMyOpenDialog dialog;
  ConfigureOpenDialog(dialog, 23, 9, 1);
  dialog.InitialDir = "D:\\";
  std::string long_name = "D:\\" + std::string(80, 'z') + ".TXT";
  // Each string holds one dialog's presses, separated by commas, and "=" puts the text after it
  // into the name field. "Help,=TEXTS\B,OK" therefore opens help, enters a name and accepts it.
  msg::ScriptDialogAnswers({"Help,=TEXTS\\B,OK", "Cancel", "=" + long_name + ",OK,=D:\\TEXTS\\A.TXT,OK", ""});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "d:\\texts\\b.txt");
  EXPECT_FALSE(dialog.Execute());
  WriteText(dir_ + "/d/" + std::string(80, 'z') + ".TXT", "x");
  ASSERT_TRUE(dialog.Execute());  // the long name refused, then another one taken
  EXPECT_EQ(dialog.FileName, "d:\\texts\\a.txt");
  EXPECT_FALSE(dialog.Execute());  // unscripted: cancelled
  // Cancelled runs and the refused name add nothing to the history.
  EXPECT_EQ(dialog.History(), (std::vector<std::string>{"a.txt", "b.txt"}));

  std::vector<msg::DialogRecord> opens;
  // The refusal's message is in the same record, so the open dialogs are picked out to make each
  // index match its Execute call.
  for (const msg::DialogRecord& r : msg::RecordedDialogs())
    if (r.kind == msg::DialogKind::Open) opens.push_back(r);
  ASSERT_EQ(opens.size(), 4u);
  EXPECT_EQ(opens[0].text, "Open a text file");
  EXPECT_EQ(opens[0].buttons, msg::mbOK | msg::mbCancel | msg::mbHelp);
  EXPECT_EQ(opens[0].help_context, 373);
  EXPECT_THAT(opens[0].presses, ElementsAre("Help", "=TEXTS\\B", "OK"));
  // The "!" marks a button that the hook pressed itself because no answer was scripted.
  EXPECT_THAT(opens[3].presses, ElementsAre("!Cancel"));
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(HelpContexts(), std::vector<int>{373});
  auto log = ReadLines(dialog_log_);
  ASSERT_FALSE(log.empty());
  // The fields are process id, kind, buttons, help context, presses and text, parted by tabs. The
  // typed backslash is logged as \x5C, so "\x5CB" is a backslash followed by B.
  EXPECT_EQ(log[0], std::to_string(getpid()) + "\topen\tOK,Cancel,Help\t373\tHelp,=TEXTS\\x5CB,OK\tOpen a text file");
}

TEST_F(OpenDialogTest, RememberComboAddsTypedTextsWhenLeft) {
  TRememberCombo combo;
  EXPECT_EQ(combo.MaxItems(), 20);
  EXPECT_FALSE(combo.Modified());
  combo.SetText("<*>");
  EXPECT_TRUE(combo.Modified());
  // Setting a text marks the combo as modified, and leaving it is what adds the text to the list.
  combo.DoExit();
  EXPECT_THAT(combo.ItemTexts(), ElementsAre("<*>"));
  EXPECT_EQ(combo.Text(), "<*>");
  combo.DoExit();  // unchanged: nothing added
  EXPECT_EQ(combo.count(), 1);
  combo.SetText("");
  combo.DoExit();  // an empty text is remembered too
  EXPECT_THAT(combo.ItemTexts(), ElementsAre("", "<*>"));
  combo.SetText("<*>");
  combo.DoExit();  // already there: stays where it is
  EXPECT_THAT(combo.ItemTexts(), ElementsAre("", "<*>"));

  // Two texts are there already, so 18 more reach the limit of 20 with nothing dropped.
  for (int i = 1; i <= 18; ++i) {
    combo.SetText("t" + std::to_string(i));
    combo.DoExit();
  }
  ASSERT_EQ(combo.count(), 20);
  EXPECT_EQ(combo.ItemTexts().back(), "<*>");
  combo.SetText("t19");
  combo.DoExit();  // the 21st text pushes out the oldest
  EXPECT_EQ(combo.count(), 20);
  EXPECT_EQ(combo.ItemTexts().front(), "t19");
  // "<*>" was the oldest and has gone, because repeating it earlier did not move it to the front.
  // The empty text is now last.
  EXPECT_EQ(combo.ItemTexts().back(), "");
  EXPECT_EQ(combo.Text(), "t19");

  // Leaving it for real: a focus-out event; a byte text through the code page.
  combo.SetText("caf\xE9");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  // sendEvent delivers the event before it returns, so the new item can be checked on the next
  // line.
  QApplication::sendEvent(&combo, &out);
  EXPECT_EQ(combo.ItemTexts().front(), "caf\xE9");
  EXPECT_EQ(combo.itemText(0), QString::fromUtf8("caf\u00E9"));
  combo.SetMaxItems(3);
  combo.SetText("last");
  combo.DoExit();
  EXPECT_EQ(combo.count(), 20);  // only the item at position MaxItems goes
  // Adding "last" gives last, café, t19, t18, t17 and so on. Position 3 held t18, and its removal
  // moves t17 there, while the 21 items become 20.
  EXPECT_EQ(combo.ItemTexts()[3], "t17");
}

}  // namespace
}  // namespace quill::qdeck::test
