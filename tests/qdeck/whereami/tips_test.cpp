// The "Where am I?" window offscreen in a running Controller: its creation
// and registration as tool 6, the view of the calling program, clicks, Run
// and Help, the Ideas button against command 240, resizing and drawing.
#include <signal.h>

#include <QApplication>
#include <QPainter>
#include <memory>

#include "ControllerTestEnv.h"
#include "ControllerFormsEnv.h"
#include "lexpool.h"
#include "lexpool_registry.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/controller/ToolProtocol.h"
#include "qdeck/support/SharedDialogs.h"
#include "qdeck/support/SharedUI.h"
#include "qdeck/whereami/Tips.h"
#include "testsupport/QtApp.h"
#include "tools/standin/StandinProcess.h"

namespace quill::qdeck::test {
namespace {

using quill::testing::App;

class TipsTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    lexpool_detach();
    ControllerTestBase::SetUp();
    App();
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    SetScreenPixelsPerInch(96);
    heard_.clear();
    dialogs::SetProbe([this](const std::string& name, int) { heard_.push_back(name); });
    WriteText(c_ + "/SAYINGS.TXT", "first\n");
  }

  void TearDown() override {
    form_.reset();
    dialogs::SetProbe({});
    msg::ResetDialogHook();
    SetScreenPixelsPerInch(std::nullopt);
    LastSenderToolId = 3;
    lexpool_detach();
    ControllerTestBase::TearDown();
  }

  void Start() {
    SetProgramPath("C:\\QDECK.EXE");
    ASSERT_NO_FATAL_FAILURE(StartControllerForms(form_));
    tips_ = TipsForm();
    ASSERT_NE(tips_, nullptr);
    // Start-up's own reports (no langinfo.txt, no qdeck.ini here) are not ours.
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    heard_.clear();
  }

  // The window shown as a program that sent its last command sees it.
  void ShowFor(uint8_t caller, uint8_t kind, std::vector<int> buttons = {}) {
    LastSenderToolId = caller;
    SETCURRENTLIST(kind);
    TButtonOptions options{};
    for (int b : buttons) options.Bits[b / 8] |= static_cast<uint8_t>(1u << (b % 8));
    SETBUTTONOPTIONS(&options);
    tips_->hide();
    dialogs::ShowWhereAmI();
    ASSERT_TRUE(tips_->isVisible());
  }

  void ClickIdea(int idea) { tips_->ListBox2->setCurrentRow(idea); tips_->AnyThingClick(tips_->ListBox2); }
  void ClickNode(int node) {
    tips_->Outline1->setCurrentItem(tips_->NodeItem(node));
    tips_->AnyThingClick(tips_->Outline1);
  }

  std::unique_ptr<TForm1> form_;
  TTipsForm* tips_ = nullptr;
  std::vector<std::string> heard_;
};

TEST_F(TipsTest, IsMadeOnceAtStartUpAndRegisteredAsToolSix) {
  Start();
  EXPECT_FALSE(tips_->isVisible());
  EXPECT_EQ(tips_->windowTitle().toStdString(), "Where am I?");
  EXPECT_EQ(tips_->size(), QSize(468, 385));
  EXPECT_FALSE(tips_->isModal());
  EXPECT_EQ(tips_->Panel1->width(), 240);  // 2.5 inches at 96 pixels an inch
  EXPECT_EQ(tips_->ButtonsGroupBox->height(), 153);
  EXPECT_EQ(tips_->Header1->height(), 25);
  EXPECT_EQ(tips_->Panel2->height(), 41);
  EXPECT_EQ(tips_->Outline1->property("Tag").toInt(), 1);
  EXPECT_EQ(tips_->ButtonsListBox->property("Tag").toInt(), 2);
  EXPECT_EQ(tips_->ListBox2->property("Tag").toInt(), 3);
  EXPECT_EQ(tips_->TipsGroupBox->title().toStdString(), "If you want to ...");
  EXPECT_EQ(tips_->RunButton->text().toStdString(), "Run Tool");
  EXPECT_EQ(tips_->HelpBtn->text().toStdString(), "&Help");
  EXPECT_EQ(tips_->OKBtn->text().toStdString(), "Close");
  EXPECT_EQ(tips_->CurrentDataKind, 25);
  EXPECT_FALSE(tips_->NodeChosen);
  // Every list holds its table, in order.
  ASSERT_EQ(tips_->ListBox2->count(), 22);
  EXPECT_EQ(tips_->ListBox2->item(21)->text().toStdString(),
            "find all the metaphors in a text: This computer is only a piece of plastic and this software can't do "
            "that. It'd be nice if it could, wouldn't it?");
  ASSERT_EQ(tips_->ButtonsListBox->count(), 42);
  EXPECT_EQ(tips_->ButtonsListBox->item(29)->text().toStdString(), "replace (search &)");
  EXPECT_EQ(tips_->ButtonsListBox->item(30)->text().toStdString(), "re-sort");
  EXPECT_EQ(tips_->NodeItem(29)->text(0).toStdString(), "Glancer/Twinliner");
  EXPECT_EQ(tips_->NodeItem(18)->parent(), tips_->NodeItem(17));
  EXPECT_EQ(tips_->NodeItem(19)->parent(), tips_->NodeItem(1));
  EXPECT_EQ(tips_->NodeItem(31)->parent(), tips_->NodeItem(29));
  // LEXPOOL's pictures: every entry with a slot, the tools' nodes.
  EXPECT_TRUE(tips_->ButtonPictures[8].isNull());  // "collocates (re-compute)" has none
  for (int e : {0, 16, 31, 41}) EXPECT_FALSE(tips_->ButtonPictures[e].isNull()) << e;
  for (int n : {1, 2, 8, 19, 27, 28, 29, 30}) EXPECT_FALSE(tips_->NodePictures[n].isNull()) << n;
  EXPECT_TRUE(tips_->NodePictures[3].isNull());
  // A real window of this program, for tool 6.
  const user::Hwnd hwnd = tips_->Handle();
  ASSERT_NE(hwnd, 0);
  EXPECT_EQ(GETWND(6), hwnd);
  EXPECT_TRUE(user::IsOwnWindow(hwnd));
  // A second request makes no second window.
  dialogs::CreateWhereAmI(form_.get());
  EXPECT_EQ(TipsForm(), tips_);
  // Gone with the Controller's window, and deregistered.
  form_.reset();
  EXPECT_EQ(TipsForm(), nullptr);
  EXPECT_EQ(GETWND(6), 0);
  EXPECT_FALSE(user::IsOwnWindow(hwnd));
}

TEST_F(TipsTest, NoticesToToolSixAreTakenAndIgnored) {
  Start();
  const int hidden_before = tips_->isVisible();
  for (uint16_t code : {cmdChooseTexts, cmdShowGeneralPage, cmdSettingsApplied, cmdSettingsApplyDone})
    EXPECT_TRUE(NotifyTool(6, code)) << code;
  // The close command at shut-down is answered at once.
  EXPECT_TRUE(SendCloseCommand(6, std::chrono::seconds(5)));
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(tips_->isVisible(), hidden_before);
  EXPECT_EQ(GETWND(6), tips_->Handle());
  EXPECT_EQ(CountRunningTools(), 0);
  EXPECT_TRUE(msg::RecordedDialogs().empty());
}

TEST_F(TipsTest, FromTheMainWindowTheWholeMapIsOpenAndEveryButtonLit) {
  Start();
  ShowFor(3, 25);
  EXPECT_EQ(tips_->ButtonsGroupBox->title().toStdString(), "buttons:");
  for (int n = 1; n <= 31; ++n) {
    if (tips_->NodeItem(n)->childCount() > 0) {
      EXPECT_TRUE(tips_->NodeExpanded(n)) << n;
    }
  }
  for (int e = 0; e < 42; ++e) EXPECT_TRUE(tips_->EntryAvailable(e)) << e;
  EXPECT_FALSE(tips_->RunButton->isEnabled());
  EXPECT_EQ(tips_->ClickedListTag, 0);
  tips_->HelpBtnClick();
  tips_->ButtonsListBox->setCurrentRow(4);
  tips_->AnyThingClick(tips_->ButtonsListBox);
  EXPECT_EQ(tips_->ClickedListTag, 2);
  tips_->HelpBtnClick();
  // The top node: nothing to run, its help.
  ClickNode(1);
  EXPECT_FALSE(tips_->RunButton->isEnabled());
  EXPECT_EQ(tips_->RunButton->text().toStdString(), "Controller");
  tips_->HelpBtnClick();
  EXPECT_EQ(HelpContexts(), (std::vector<int>{469, 390, 469}));
}

TEST_F(TipsTest, ACallerSeesItsOwnPlaceOnTheMap) {
  Start();
  RecordingWindow salienta;
  SETWND(2, salienta.hwnd);
  const struct {
    uint8_t caller, kind;
    const char* caption;
    int node, expanded_tool, help;
    const char* run;
    bool run_enabled;
  } cases[] = {
      {1, 11, "concordance windows handle", 3, 2, 4000, "Linescan", true},
      {0, 18, "filenames windows handle", 21, 19, 576, "Tallyrex", true},
      {2, 18, "filenames windows handle", 10, 8, 576, "Salienta", false},  // Salienta runs
      {9, 22, "twinliner windows handle", 31, 29, 878, "Glancer", true},
      {4, 25, "Cleavon", 27, 1, 7104, "Cleavon", true},
      {7, 25, "", 1, 1, 469, "Controller", false},
      {1, 24, "wordlist index windows handle", 1, 1, 469, "Controller", false},
  };
  for (const auto& c : cases) {
    const std::size_t helps = HelpContexts().size();
    ShowFor(c.caller, c.kind, {3, 40});
    EXPECT_EQ(tips_->CallingTool, c.caller);
    EXPECT_EQ(tips_->ButtonsGroupBox->title().toStdString(), c.caption) << int(c.kind);
    EXPECT_EQ(tips_->SelectedNode(), c.node) << c.caption;
    EXPECT_EQ(tips_->ClickedListTag, 1);
    EXPECT_EQ(tips_->RunButton->text().toStdString(), c.run) << c.caption;
    EXPECT_EQ(tips_->RunButton->isEnabled(), c.run_enabled) << c.caption;
    // Only the tool's subtree is open (the whole map for the top node).
    for (int tool : {2, 8, 19, 29})
      EXPECT_EQ(tips_->NodeExpanded(tool), c.expanded_tool == 1 || tool == c.expanded_tool) << c.caption << tool;
    EXPECT_TRUE(tips_->NodeExpanded(1));
    // Only the caller's buttons are lit.
    for (int e = 0; e < 42; ++e) EXPECT_EQ(tips_->EntryAvailable(e), e == 3 || e == 40) << e;
    tips_->HelpBtnClick();
    ASSERT_EQ(HelpContexts().size(), helps + 1);
    EXPECT_EQ(HelpContexts().back(), c.help) << c.caption;
  }
}

TEST_F(TipsTest, SelectingADeepNodeOpensItsToolsWholeSubtree) {
  Start();
  ShowFor(3, 25);
  tips_->SelectMapNode(18);
  EXPECT_EQ(tips_->SelectedNode(), 18);
  for (int n : {1, 8, 9, 11, 13, 15, 17}) EXPECT_TRUE(tips_->NodeExpanded(n)) << n;
  for (int n : {2, 3, 5, 19, 20, 29}) EXPECT_FALSE(tips_->NodeExpanded(n)) << n;
}

TEST_F(TipsTest, IdeasNameTheToolThatRunsThem) {
  Start();
  ShowFor(3, 25);
  ClickIdea(21);  // the metaphors: the Controller, which runs
  EXPECT_EQ(tips_->RunTool, 3);
  EXPECT_EQ(tips_->RunButton->text().toStdString(), "Controller");
  EXPECT_FALSE(tips_->RunButton->isEnabled());
  ClickIdea(5);
  EXPECT_EQ(tips_->RunButton->text().toStdString(), "Controller");
  ClickIdea(4);
  EXPECT_EQ(tips_->RunButton->text().toStdString(), "Cleavon");
  EXPECT_TRUE(tips_->RunButton->isEnabled());
  EXPECT_TRUE(tips_->NodeChosen);
  tips_->HelpBtnClick();
  ClickIdea(19);
  EXPECT_EQ(tips_->RunButton->text().toStdString(), "Glancer");
  tips_->HelpBtnClick();
  EXPECT_EQ(HelpContexts(), (std::vector<int>{7104, 878}));
}

TEST_F(TipsTest, RunStartsTheToolAndThenOnlyRaisesIt) {
  fs::copy_file(quill::test::StandinSuiteDir() + "/linescan", c_ + "/linescan");
  chmod((c_ + "/linescan").c_str(), 0755);
  const std::string log = dir_ + "/standin.log";
  setenv("QUILL_STANDIN_LOG", log.c_str(), 1);
  Start();
  ShowFor(3, 25);
  ClickIdea(0);
  ASSERT_TRUE(tips_->RunButton->isEnabled());
  tips_->RunButtonClick();
  EXPECT_FALSE(tips_->isVisible());
  ASSERT_TRUE(PumpUntil([] { return LiveToolWindow(1) != 0; }));
  std::vector<quill::test::StandinLine> started;
  for (const auto& l : quill::test::ReadStandinLog(log))
    if (l.event == "started") started.push_back(l);
  ASSERT_EQ(started.size(), 1u);
  // Now it runs: Run is disabled, and a double click on its node raises it.
  ShowFor(1, 11);
  EXPECT_FALSE(tips_->RunButton->isEnabled());
  tips_->Outline1DblClick();
  EXPECT_FALSE(tips_->isVisible());
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  int starts = 0;
  for (const auto& l : quill::test::ReadStandinLog(log)) starts += l.event == "started";
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(msg::RecordedDialogs().empty());
  kill(static_cast<pid_t>(std::atoi(started[0].numbers[1].c_str())), SIGKILL);
  unsetenv("QUILL_STANDIN_LOG");
}

TEST_F(TipsTest, DoubleClickRaisesARunningToolButNotTheController) {
  Start();
  RecordingWindow salienta;
  SETWND(2, salienta.hwnd);
  ShowFor(2, 2);
  EXPECT_FALSE(tips_->RunButton->isEnabled());
  tips_->Outline1DblClick();
  EXPECT_FALSE(tips_->isVisible());
  EXPECT_TRUE(PumpUntil([&] { return salienta.raised == 1; }));
  // On the top node a double click runs nothing and leaves the window open.
  ShowFor(3, 25);
  ClickNode(1);
  tips_->Outline1DblClick();
  EXPECT_TRUE(tips_->isVisible());
  EXPECT_TRUE(msg::RecordedDialogs().empty());
}

TEST_F(TipsTest, AToolThatCannotStartIsReported) {
  Start();
  ShowFor(3, 25);
  ClickIdea(8);  // Recaster: no program beside the Controller
  ASSERT_TRUE(tips_->RunButton->isEnabled());
  tips_->RunButtonClick();
  EXPECT_FALSE(tips_->isVisible());
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  EXPECT_EQ(msg::RecordedDialogs()[0].text, "Can't find the file");
}

TEST_F(TipsTest, TheIdeasButtonOnlyBringsAVisibleWindowToTheFront) {
  Start();
  form_->show();
  form_->SuggestionsButton->click();
  EXPECT_TRUE(tips_->isVisible());
  EXPECT_EQ(heard_, (std::vector<std::string>{"BringWhereAmIToFront"}));
  tips_->ButtonsListBox->setCurrentRow(2);
  tips_->AnyThingClick(tips_->ButtonsListBox);
  ASSERT_EQ(tips_->ClickedListTag, 2);
  // Pressed again while visible: nothing is set up afresh.
  form_->SuggestionsButton->click();
  EXPECT_EQ(tips_->ClickedListTag, 2);
  // Command 240 from a tool hides and shows it: set up afresh for the sender.
  RecordingWindow linescan;
  SETCURRENTLIST(11);
  ASSERT_TRUE(user::PostMessage(form_->Handle(), user::WM_TOOLCOMMAND, cmdShowWhereAmI,
                                user::ToolCommandLParam(linescan.hwnd, 1), linescan.hwnd));
  ASSERT_TRUE(PumpUntil([&] { return tips_->CallingTool == 1; }));
  EXPECT_TRUE(tips_->isVisible());
  EXPECT_EQ(tips_->ClickedListTag, 1);
  EXPECT_EQ(tips_->SelectedNode(), 3);
  // Closed by the system menu or "Close": hidden, still there as tool 6.
  tips_->close();
  EXPECT_FALSE(tips_->isVisible());
  EXPECT_EQ(TipsForm(), tips_);
  EXPECT_EQ(GETWND(6), tips_->Handle());
  form_->SuggestionsButton->click();
  EXPECT_TRUE(tips_->isVisible());
  tips_->OKBtnClick();
  EXPECT_FALSE(tips_->isVisible());
  form_->SuggestionsButton->click();
  EXPECT_TRUE(tips_->isVisible());
}

TEST_F(TipsTest, ResizingKeepsTheButtonsAndRemeasuresTheIdeas) {
  Start();
  ShowFor(3, 25);
  tips_->resize(100, 385);
  tips_->FormResize();
  EXPECT_EQ(tips_->width(), tips_->OKBtn->x() + tips_->OKBtn->width() + 20);
  tips_->resize(468, 385);
  tips_->FormResize();
  const int wide = tips_->ListBox2->item(0)->sizeHint().height();
  EXPECT_GE(wide, 16);
  // Dragging the header's divider sets the left panel; narrower ideas grow.
  tips_->Header1->resizeSection(0, 120);
  EXPECT_EQ(tips_->Panel1->width(), 120);
  tips_->FormResize();
  EXPECT_GT(tips_->ListBox2->item(0)->sizeHint().height(), wide);
  EXPECT_EQ(tips_->Outline1->x(), 120);
  // So narrow that words do not fit: every idea still gets a height.
  tips_->Header1->resizeSection(0, 30);
  tips_->FormResize();
  for (int i = 0; i < 22; ++i) EXPECT_GE(tips_->ListBox2->item(i)->sizeHint().height(), 16) << i;
}

// Pixels of drawn rows: the part of an idea up to ":" on the highlight, the
// rest on the menu colour; a lit button row and an unlit one.
TEST_F(TipsTest, RowsAreDrawnWithTheirColours) {
  Start();
  ShowFor(1, 11, {3});
  const QPalette& pal = tips_->ListBox2->palette();
  const QColor highlight = pal.color(QPalette::Highlight), menu = pal.color(QPalette::Base);
  QImage row(300, 60, QImage::Format_ARGB32);
  {
    QPainter p(&row);
    tips_->ListBox2DrawItem(p, 4, QRect(0, 0, 300, 60));
  }
  // "split a large text file up into sub-texts:" takes the first line and a
  // bit; the highlight starts at x 2.
  EXPECT_EQ(QColor(row.pixel(0, 3)), menu);
  bool lit = false;
  for (int x = 2; x < 20; ++x) lit |= QColor(row.pixel(x, 3)) == highlight;
  EXPECT_TRUE(lit);
  int last_lit_line = -1;
  const int line = QFontMetrics(tips_->ListBox2->font()).height();
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x)
      if (QColor(row.pixel(x, y)) == highlight) last_lit_line = y / line;
  EXPECT_LE(last_lit_line, 1);

  QImage buttons(200, 36, QImage::Format_ARGB32);
  {
    QPainter p(&buttons);
    tips_->ButtonsListBoxDrawItem(p, 3, QRect(0, 0, 200, 18), false);   // lit: the caller has it
    tips_->ButtonsListBoxDrawItem(p, 4, QRect(0, 18, 200, 18), false);  // not lit
  }
  EXPECT_EQ(QColor(buttons.pixel(198, 2)), highlight);
  EXPECT_EQ(QColor(buttons.pixel(198, 20)), menu);
  EXPECT_EQ(QColor(buttons.pixel(1, 10)), menu);
  EXPECT_EQ(QColor(buttons.pixel(1, 28)), menu);
}

TEST_F(TipsTest, MapRowsDescribeTheirLines) {
  Start();
  ShowFor(3, 25);
  TOutlineRow row = tips_->RowOf(12, false);  // Salienta > keywords list > plot > links
  EXPECT_EQ(row.level, 5);
  EXPECT_EQ(row.text, "links");
  // Node 1 goes on past Salienta; Salienta's node 13 follows; plot is the
  // last child of keywords list; links is plot's only child.
  EXPECT_EQ(row.continues, (std::vector<bool>{true, true, false, false}));
  EXPECT_FALSE(row.has_children);
  EXPECT_EQ(row.extra, nullptr);
  row = tips_->RowOf(29, true);
  EXPECT_EQ(row.continues, (std::vector<bool>{false}));
  EXPECT_TRUE(row.has_children);
  EXPECT_TRUE(row.expanded);
  EXPECT_TRUE(row.focused);
  EXPECT_EQ(row.extra, &tips_->NodePictures[29]);
}

}  // namespace
}  // namespace quill::qdeck::test
