// The formula dialog offscreen, opened by command 259 from a window of this
// test: its controls, the insertions, OK's checks and offer, what it stores
// and whom it tells.
#include <QMouseEvent>
#include <QTimer>
#include <cstring>
#include <memory>

#include "ControllerTestEnv.h"
#include "lexpool.h"
#include "lexpool_gridheadings.h"
#include "lexpool_registry.h"
#include "lexpool_store.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/controller/ToolProtocol.h"
#include "qdeck/formula/FormulaChecks.h"
#include "qdeck/formula/FormulaHooks.h"
#include "qdeck/formula/Parse_in.h"
#include "qdeck/support/SharedUI.h"
#include "testsupport/QtApp.h"
#include "tools/standin/StandinProcess.h"

namespace quill::qdeck::test {
namespace {

using quill::testing::App;

// A double-click as the mouse gives it: press, release, double-click, release.
void DoubleClick(QWidget* w, QPoint pos) {
  // Mouse events carry the position both within the widget and on the screen, so the second is
  // worked out from the first.
  const QPointF local(pos), global(w->mapToGlobal(pos));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    // The button argument names the one that changed, left in all four events; the next argument
    // names those still held, which is none after a release. sendEvent delivers at once, so the
    // handlers have run when DoubleClick returns.
    QMouseEvent event(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }
}

// Each test gets a fresh controller form and a window, tool_, that asks for the formula and
// records what it is sent. Formula, headings and entry count pass through the shared store, so a
// test sets them before AskFormula opens the dialog.
class FormulaDialogTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    // Detaching before the base class sets up keeps a test from working on a store still attached
    // from an earlier one.
    lexpool_detach();
    ControllerTestBase::SetUp();
    App();
    // Recorded boxes and scripted answers are shared by the whole process, so both are emptied
    // here and again in TearDown.
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    SetProgramPath("C:\\QDECK.EXE");
    InitUnits();
    ASSERT_TRUE(InitControllerGlobals());
    form_ = std::make_unique<TForm1>();
    ASSERT_TRUE(form_->FormCreate());
    form_->FormsCreated();
    // This needs the finished main form, so it comes after FormCreate and FormsCreated.
    dialogs::CreateFormulaForm(form_.get());
    tool_ = std::make_unique<RecordingWindow>();
  }

  void TearDown() override {
    tool_.reset();
    form_.reset();
    msg::ResetDialogHook();
    lexpool_detach();
    ControllerTestBase::TearDown();
  }

  // Asks for the formula from `from` and runs `body` on the open dialog;
  // true once the dialog has closed again.
  bool AskFormula(RecordingWindow& from, const std::function<void(TParseInputDlg&)>& body) {
    // The dialog opens only when the posted command is handled, so a timer watches for it and runs
    // the body from inside the event loop.
    bool ran = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (ran || !ParseInputDlg || !ParseInputDlg->isVisible()) return;
      // Set before the body is called, because a body may pump events itself; the timer would then
      // fire again and start the body a second time.
      ran = true;
      body(*ParseInputDlg);
    });
    poll.start();
    // The requester's window goes along in lParam as well as being given as the sender.
    EXPECT_TRUE(user::PostMessage(form_->Handle(), user::WM_TOOLCOMMAND, cmdEnterFormula,
                                  user::ToolCommandLParam(from.hwnd, 1), from.hwnd));
    // The body has to close the dialog, by OK or Cancel, or this condition is never met. The timer
    // and its captured locals end together on return.
    return PumpUntil([&] { return ran && !ParseInputDlg; });
  }

  // Types the formula and presses OK.
  static void Enter(TParseInputDlg& dlg, const char* formula) {
    dlg.Edit1->setText(msg::ToWidgetText(formula));
    dlg.OKBtn->click();
  }

  // The recording window keeps other messages too, so only formula answers are picked out, in the
  // order they came.
  std::vector<user::Message> Answers(const RecordingWindow& w) {
    std::vector<user::Message> out;
    for (const auto& m : w.received)
      if (m.msg == user::WM_FORMULAENTERED) out.push_back(m);
    return out;
  }

  static std::string Stored() {
    // A null pointer means no formula was stored, which the tests tell apart from a stored empty
    // one.
    const char* text = GETPARSEINPUTPCHAR();
    return text ? text : "<null>";
  }

  char* StoreText(const char* s) {
    // One byte more than strlen, so the terminating zero is copied too. Headings must lie inside
    // the store to be listed, so a plain literal would not do.
    char* p = static_cast<char*>(lexpool_store_alloc(std::strlen(s) + 1));
    std::memcpy(p, s, std::strlen(s) + 1);
    return p;
  }

  std::unique_ptr<TForm1> form_;
  std::unique_ptr<RecordingWindow> tool_;
};

TEST_F(FormulaDialogTest, ControlsAndTexts) {
  // The entry count becomes the highest row the spin box accepts, checked below as 120.
  SETCURRENTENTRIES(120);
  SETPARSEINPUTPCHAR("Rel(2)*3");
  ASSERT_TRUE(AskFormula(*tool_, [&](TParseInputDlg& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Input a formula");
    EXPECT_EQ(dlg.Edit1->text(), "Rel(2)*3");
    std::vector<std::string> captions, names;
    // Captions and names are collected in one pass over the same array, so position n in both
    // lists below belongs to the same button.
    for (QToolButton* b : dlg.SpeedButtons) {
      captions.push_back(b->text().toStdString());
      names.push_back(b->objectName().toStdString());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"(", ")", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                  "\u00F7", "\u00D7", "-", "+", "\u00B7"}));
    EXPECT_EQ(names, (std::vector<std::string>{"Nleft", "Nright", "N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7",
                                               "N8", "N9", "Ndiv", "Ntimes", "Nminus", "Nplus", "Ndot"}));
    EXPECT_EQ(dlg.GroupBox1->title(), "Standard");
    QStringList functions;
    for (int i = 0; i < dlg.ListBox1->count(); ++i) functions << dlg.ListBox1->item(i)->text();
    EXPECT_EQ(functions, (QStringList{"pi", "square root", "exponential", "sine", "cosine", "log", "squared"}));
    EXPECT_EQ(dlg.GroupBox2->title(), "Your data");
    EXPECT_EQ(dlg.RelativeRadio->text(), "Relative");
    EXPECT_TRUE(dlg.RelativeRadio->isChecked());
    EXPECT_EQ(dlg.AbsouteRadio->text(), "Absoute");
    EXPECT_EQ(dlg.CumulativeCheckBox->text(), "cumulative");
    EXPECT_EQ(dlg.Label1->text(), "Column");
    EXPECT_EQ(dlg.Label2->text(), "Row");
    for (QWidget* w : {static_cast<QWidget*>(dlg.ListBox1), static_cast<QWidget*>(dlg.HeadingsListBox),
                       static_cast<QWidget*>(dlg.RowSpinEdit)})
      EXPECT_EQ(w->toolTip(), "double-click") << w->objectName().toStdString();
    EXPECT_EQ(dlg.RowSpinEdit->minimum(), 1);
    EXPECT_EQ(dlg.RowSpinEdit->maximum(), 120);
    EXPECT_EQ(dlg.RowSpinEdit->singleStep(), 10);
    EXPECT_EQ(dlg.RowSpinEdit->value(), 1);
    EXPECT_EQ(dlg.HeadingsListBox->count(), 0);  // no headings left
    EXPECT_EQ(dlg.OKBtn->text(), "OK");
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    EXPECT_EQ(dlg.CancelBtn->text(), "Cancel");
    EXPECT_EQ(dlg.HelpBtn->text(), "&Help");
    // Nothing is cut off or overlaps.
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
      // Only direct children are checked, because a widget's geometry is given in its parent's
      // coordinates and can be compared with the dialog's rect only at that level.
      if (!w->isVisible() || w->parentWidget() != &dlg) continue;
      EXPECT_TRUE(dlg.rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    // A button narrower than its size hint would cut its caption; two pixels of difference are
    // allowed.
    for (QAbstractButton* b : dlg.findChildren<QAbstractButton*>())
      EXPECT_LE(b->sizeHint().width(), b->width() + 2) << b->objectName().toStdString();
    // Help must leave the dialog open. The context it asked for is checked after the dialog has
    // closed.
    dlg.HelpBtn->click();
    EXPECT_TRUE(dlg.isVisible());
    dlg.CancelBtn->click();
  }));
  EXPECT_EQ(HelpContexts(), std::vector<int>{472});
  // Cancel stores nothing and tells nobody.
  EXPECT_EQ(Stored(), "Rel(2)*3");
  EXPECT_TRUE(Answers(*tool_).empty());
}

TEST_F(FormulaDialogTest, InsertionsAtTheCaret) {
  // Of the three columns two are offered: "Gone" has a negative value and no special kind, while
  // "Keyness" is negative too but of the kind that is always listed. A line starts with the column
  // number held in the item, so the second one reads "12 Keyness", not "2 Keyness".
  auto* list = static_cast<TGridHeadings*>(lexpool_store_alloc(sizeof(TGridHeadings)));
  list->Count = 3;
  list->Items = static_cast<TGridColumnInfo*>(lexpool_store_alloc(3 * sizeof(TGridColumnInfo)));
  list->Items[0] = {StoreText("Freq"), 0, 1.0f, 3};
  list->Items[1] = {StoreText("Gone"), 0, -1.0f, 4};
  list->Items[2] = {StoreText("Keyness"), LEXPOOL_GRID_KIND_ALWAYS, -1.0f, 12};
  SETGRIDHEADINGSPTR(list);
  SETCURRENTENTRIES(500);
  std::vector<std::string> texts;
  ASSERT_TRUE(AskFormula(*tool_, [&](TParseInputDlg& dlg) {
    ASSERT_EQ(dlg.HeadingsListBox->count(), 2);
    EXPECT_EQ(dlg.HeadingsListBox->item(0)->text(), "3 Freq");
    EXPECT_EQ(dlg.HeadingsListBox->item(1)->text(), "12 Keyness");
    EXPECT_EQ(dlg.HeadingsListBox->currentRow(), 0);
    // Each step starts from "1+X" with the X selected, so an insertion replaces it and an
    // untouched "1+X" means nothing was inserted. The other controls are not reset: choices made
    // in one step still hold in the next.
    auto step = [&](const std::function<void()>& act) {
      dlg.Edit1->setText("1+X");
      dlg.Edit1->setSelection(2, 1);  // X
      act();
      texts.push_back(dlg.EditText());
    };
    step([&] { dlg.InsertBtnClick(); });
    step([&] { dlg.CumulativeCheckBox->setChecked(true); dlg.InsertBtnClick(); });
    // The cumulative box is still checked from the step before, yet the result is "Abs(3;25)": it
    // changes only the relative form. The absolute choice and row 25 stay on for the next step,
    // which gives "Abs(12;25)".
    step([&] {
      dlg.AbsouteRadio->setChecked(true);
      dlg.RowSpinEdit->setValue(25);
      // The mouse lands on the line edit inside the spin box, not on the spin box itself, so the
      // events go to that child.
      QLineEdit* line = dlg.RowSpinEdit->findChild<QLineEdit*>();
      DoubleClick(line, line->rect().center());
    });
    step([&] {
      dlg.HeadingsListBox->setCurrentRow(1);
      QListWidgetItem* item = dlg.HeadingsListBox->item(1);
      // A list receives its mouse events through its viewport, and visualItemRect is given in the
      // viewport's coordinates.
      DoubleClick(dlg.HeadingsListBox->viewport(), dlg.HeadingsListBox->visualItemRect(item).center());
    });
    step([&] { dlg.Ntimes->click(); });
    step([&] { dlg.Ndot->click(); });
    step([&] { dlg.N[7]->click(); });
    step([&] {
      dlg.ListBox1->setCurrentRow(1);
      emit dlg.ListBox1->itemDoubleClicked(dlg.ListBox1->item(1));
    });
    step([&] { dlg.ListBox1->setCurrentRow(0); dlg.ListBox1DblClick(); });
    // Nothing chosen: nothing inserted.
    step([&] { dlg.ListBox1->clearSelection(); dlg.ListBox1DblClick(); });
    // clearSelection leaves the current row as it was, so this shows that the insertion goes by
    // the selection and not by the current row.
    step([&] { dlg.HeadingsListBox->clearSelection(); dlg.InsertBtnClick(); });
    dlg.CancelBtn->click();
  }));
  // One text for each step, in order. The times sign and the dot are single bytes here, as
  // EditText returns them, not UTF-8.
  EXPECT_EQ(texts, (std::vector<std::string>{"1+Rel(3)", "1+RelC(3)", "1+Abs(3;25)", "1+Abs(12;25)", "1+\xD7",
                                             "1+\xB7", "1+7", "1+Sqrt(", "1+(pi)", "1+X", "1+X"}));
}

TEST_F(FormulaDialogTest, BracketsAreCheckedBeforeAnythingIsStored) {
  ASSERT_TRUE(AskFormula(*tool_, [&](TParseInputDlg& dlg) {
    // One answer is scripted, for the box that the first formula brings up.
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({"OK"});
    Enter(dlg, "((1)");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Stored(), "<null>");
    // The check counts brackets and ignores their order, so one of each passes. This second OK is
    // also what closes the dialog.
    Enter(dlg, ")(");
  }));
  // An ASSERT, because the next line indexes the list. A single box also shows that ")(" brought
  // up none.
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  const msg::DialogRecord& box = msg::RecordedDialogs()[0];
  EXPECT_EQ(box.kind, msg::DialogKind::Error);
  EXPECT_EQ(box.text, "unmatched bracket in:\r((1)");
  EXPECT_EQ(box.buttons, msg::mbOK | msg::mbHelp);
  EXPECT_EQ(box.help_context, 472);
  EXPECT_EQ(Stored(), ")(");
}

// Yes stores the bracketed formula and No the typed one; the requester is told in both cases. Help
// does not settle the question: the same box stays for the second answer, and only one box is
// recorded. Where the brackets would break the formula, no box appears and the text is stored as
// typed.
TEST_F(FormulaDialogTest, PrecedenceOfferAcceptedDeclinedOrNotMade) {
  const struct {
    const char* typed;
    const char* answer;  // nullptr: no box expected
    const char* stored;
  } cases[] = {
      {"1 - 2 * 3 + 4", "Yes", "1 -( 2 * 3 )+ 4"},
      {"1 + 2 * 3", "No", "1 + 2 * 3"},
      {"1 + 2 * 3", "Help,No", "1 + 2 * 3"},
      {"1+2*(3+4)", nullptr, "1+2*(3+4)"},
      {"1 + 2 * Rel(3)", nullptr, "1 + 2 * Rel(3)"},
      {"[1 + 2] * 3", nullptr, "[1 + 2] * 3"},
  };
  for (const auto& c : cases) {
    msg::ResetDialogHook();
    // A std::string must not be made from a null pointer, so a case without a box gets an empty
    // script.
    msg::ScriptDialogAnswers(c.answer ? std::vector<std::string>{c.answer} : std::vector<std::string>{});
    // The window lives through all the cases, so an answer from the last case would otherwise be
    // taken for this one's.
    tool_->received.clear();
    ASSERT_TRUE(AskFormula(*tool_, [&](TParseInputDlg& dlg) { Enter(dlg, c.typed); })) << c.typed;
    if (c.answer) {
      ASSERT_EQ(msg::RecordedDialogs().size(), 1u) << c.typed;
      const msg::DialogRecord& box = msg::RecordedDialogs()[0];
      EXPECT_EQ(box.kind, msg::DialogKind::Confirmation);
      // The expected text comes from PrecedenceBrackets itself, so this checks that the box shows
      // that result; the stored text below checks where the brackets go.
      EXPECT_EQ(box.text, std::string("Insert brackets like this:\r") + PrecedenceBrackets(c.typed).formula) << c.typed;
      EXPECT_EQ(box.buttons, msg::mbYes | msg::mbNo | msg::mbHelp);
      EXPECT_EQ(box.help_context, 472);
    } else {
      EXPECT_TRUE(msg::RecordedDialogs().empty()) << c.typed;
    }
    EXPECT_EQ(Stored(), c.stored) << c.typed;
    // The answer is posted, so it may arrive only after the dialog has closed and the loop has run
    // again.
    ASSERT_TRUE(PumpUntil([&] { return !Answers(*tool_).empty(); })) << c.typed;
    const user::Message answer = Answers(*tool_)[0];
    EXPECT_EQ(answer.wParam, 1);
    EXPECT_EQ(answer.lParam, 0u);
  }
}

TEST_F(FormulaDialogTest, AnEmptyFormulaIsStoredButNotAnnounced) {
  // An old formula is put in first so that the empty one can be seen to replace it.
  SETPARSEINPUTPCHAR("old");
  ASSERT_TRUE(AskFormula(*tool_, [&](TParseInputDlg& dlg) { Enter(dlg, ""); }));
  EXPECT_EQ(Stored(), "");
  // A later command from the same window arrives; the answer would have come first.
  EXPECT_TRUE(user::PostMessage(tool_->hwnd, user::WM_TOOLCOMMAND, 1, 0));
  ASSERT_TRUE(PumpUntil([&] { return !tool_->received.empty(); }));
  EXPECT_TRUE(Answers(*tool_).empty());
}

TEST_F(FormulaDialogTest, TheRequesterIsAnsweredNotTheLastSender) {
  RecordingWindow other;
  ASSERT_TRUE(AskFormula(*tool_, [&](TParseInputDlg& dlg) {
    // Another program's command arrives while the dialog is open.
    EXPECT_TRUE(user::PostMessage(form_->Handle(), user::WM_TOOLCOMMAND, cmdSettingsApplied,
                                  user::ToolCommandLParam(other.hwnd, 2), other.hwnd));
    // OK must be pressed only once the other window has become the last sender; otherwise an
    // answer sent to LastSenderWnd would still reach the right window and the test would prove
    // nothing.
    EXPECT_TRUE(PumpUntil([&] { return LastSenderWnd == other.hwnd; }));
    Enter(dlg, "Rel(3)");
  }));
  ASSERT_TRUE(PumpUntil([&] { return !Answers(*tool_).empty(); }));
  EXPECT_EQ(Answers(*tool_).size(), 1u);
  // The other window hears nothing: a marker posted after the answer arrives alone.
  EXPECT_TRUE(user::PostMessage(other.hwnd, user::WM_TOOLCOMMAND, 1, 0));
  ASSERT_TRUE(PumpUntil([&] { return !other.received.empty(); }));
  EXPECT_TRUE(Answers(other).empty());
  // A requester that is gone: the formula is stored, the post fails quietly.
  tool_.reset();
  RecordingWindow leaving;
  ASSERT_TRUE(AskFormula(leaving, [&](TParseInputDlg& dlg) {
    // The window goes away after its request was accepted, so its handle is dead only when OK
    // comes to answer it.
    user::UnregisterWindow(leaving.hwnd);
    Enter(dlg, "Rel(4)");
  }));
  EXPECT_EQ(Stored(), "Rel(4)");
}

// The same rule as above with two separate processes: headings, row count and formula cross the
// process boundary through the store.
TEST_F(FormulaDialogTest, AProgramsHeadingsAndItsAnswerWhileAnotherSendsCommands) {
  quill::test::StandinProcess asker, other;
  std::vector<std::string> headings;
  // The request comes from the other process, so AskFormula, which posts its own, cannot be used;
  // this repeats its polling with the same guard.
  bool ran = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ran || !ParseInputDlg || !ParseInputDlg->isVisible()) return;
    ran = true;
    TParseInputDlg& dlg = *ParseInputDlg;
    for (int i = 0; i < dlg.HeadingsListBox->count(); ++i) headings.push_back(dlg.HeadingsListBox->item(i)->text().toStdString());
    EXPECT_EQ(dlg.RowSpinEdit->maximum(), 40);
    // The other program's commands arrive while the dialog is open.
    const uint16_t other_wnd = other.WaitStarted();
    // A window of 0 means the other program did not report its start, and the wait then fails
    // instead of matching an unset sender.
    EXPECT_TRUE(PumpUntil([&] { return other_wnd != 0 && LastSenderWnd == other_wnd; }));
    dlg.AbsouteRadio->setChecked(true);
    dlg.RowSpinEdit->setValue(40);
    dlg.InsertBtnClick();
    dlg.OKBtn->click();
  });
  poll.start();
  // Started before the asker, so its commands can arrive while the dialog is open.
  ASSERT_TRUE(other.Start(quill::test::StandinSuiteDir() + "/tallyrex", dir_ + "/other.log", {"QUILL_STANDIN_REPEAT=300"}));
  // Each entry gives column, kind, value and heading. Column 4 is negative without the
  // always-listed kind and column 6 has "-" for its heading, so only 3 and 5 are listed.
  ASSERT_TRUE(asker.Start(quill::test::StandinSuiteDir() + "/linescan", dir_ + "/asker.log",
                          {"QUILL_STANDIN_FORMULA=3,0,1,Freq;4,0,-1,Gone;5,4,-1,Always;6,4,1,-", "QUILL_STANDIN_ROWS=40"}));
  ASSERT_TRUE(PumpUntil([&] { return ran && !ParseInputDlg; }));
  EXPECT_EQ(headings, (std::vector<std::string>{"3 Freq", "5 Always"}));
  auto answer = asker.WaitForEvent("formula");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->Field("wparam"), "1");
  // This is the text as the asking program read it back: column 3, the first heading, at row 40.
  EXPECT_EQ(answer->Field("formula"), "Abs(3;40)");
  // The other program hears no answer.
  for (const auto& l : other.Lines()) EXPECT_NE(l.event, "formula") << l.raw;
}

}  // namespace
}  // namespace quill::qdeck::test
