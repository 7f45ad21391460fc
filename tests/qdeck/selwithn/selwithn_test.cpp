// The select-within dialog offscreen: its texts, LEXPOOL's values shown and
// written back, the line-cut question, and the lists its boxes collect over
// the program's life.
#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>

#include "SupportTestEnv.h"
#include "lexpool.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/selwithn/Selwithn.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using msg::RecordedDialogs;

using quill::testing::App;

// Checks how the dialog carries LEXPOOL's cut and use markers into its boxes and back. Values go
// in through the SET calls before the dialog is shown, the boxes are filled from them as it comes
// up, and OK writes them back for the GET calls to read. The dialog is a global that outlives its
// closing, so the lists in its boxes grow from one showing to the next within a test; TearDown
// frees it so that the next test begins with a first opening.
std::string Str(const QString& s) { return msg::FromWidgetText(s); }
// Makes a null from LEXPOOL comparable and printable, and keeps it distinct from an empty string,
// which some of the markers hold instead.
std::string Nil(const char* s) { return s ? std::string(s) : std::string("<nil>"); }

class SelectWithinTest : public SupportTest {
 protected:
  void SetUp() override {
    SupportTest::SetUp();
    App();
  }
  void TearDown() override {
    // Without this the next test would find the old dialog with its collected lists, and the
    // checks of the default lists would fail.
    FreeSelectWithinDlg();
    SupportTest::TearDown();
  }

  // The dialog as the first opening makes it, shown (not modally).
  TSelectWithinDlg& Shown() {
    // Later calls in the same test reuse the dialog, as the program does. FormCreate is a separate
    // step after the constructor and runs once for each dialog made.
    if (!SelectWithinDlg) {
      SelectWithinDlg = new TSelectWithinDlg();
      SelectWithinDlg->FormCreate();
    }
    SelectWithinDlg->show();
    return *SelectWithinDlg;
  }
};

TEST_F(SelectWithinTest, ShowsItsTextsAndLexpoolsDefaults) {
  TSelectWithinDlg& d = Shown();
  EXPECT_EQ(Str(d.windowTitle()), "Select Only sections of text files");
  EXPECT_EQ(d.size(), QSize(459, 310));
  EXPECT_EQ(d.font().family().toStdString(), "Arial");
  EXPECT_EQ(d.font().pixelSize(), 12);
  EXPECT_EQ(Str(d.LineCutGroupBox->title()), "Cut start of each line/paragraph");
  EXPECT_EQ(Str(d.SectionCutGroupBox->title()), "Sections to Cut");
  EXPECT_EQ(Str(d.SectionUseGroupBox->title()), "Sections to Use");
  EXPECT_EQ(Str(d.Label3->text()), "characters");
  EXPECT_EQ(Str(d.SectionCutCheckbox->text()), "Activated");
  EXPECT_EQ(Str(d.SectionUseCheckBox->text()), "Activated");
  EXPECT_EQ(Str(d.OKBtn->text()), "OK");
  EXPECT_EQ(Str(d.CancelBtn->text()), "Cancel");
  EXPECT_EQ(Str(d.HelpBtn->text()), "&Help");
  EXPECT_TRUE(d.OKBtn->isDefault());
  for (QGroupBox* g : {d.SectionCutGroupBox, d.SectionUseGroupBox}) {
    std::vector<std::string> labels;
    // Taken in child order without sorting, so "or" comes last here wherever it stands on the
    // screen.
    for (QLabel* l : g->findChildren<QLabel*>()) labels.push_back(Str(l->text()));
    EXPECT_EQ(labels, (std::vector<std::string>{"starting at:", "ending with:", "or"}));
  }

  const struct {
    QWidget* w;
    const char* name;
    const char* status;
    const char* tip;
  } hints[] = {
      {d.CutStartOfLineSpinEdit, "CutStartOfLineSpinEdit", " # of characters to cut at start of each line", ""},
      {d.CutStartComboBox1, "CutStartComboBox1", " \"start of text\" or blank = beginning of text file", ""},
      {d.CutEndComboBox1, "CutEndComboBox1", " eg. </header>", ""},
      {d.CutStartComboBox2, "CutStartComboBox2", " words or tag signalling start of section to cut (1)", ""},
      {d.CutEndComboBox2, "CutEndComboBox2", " words or tag signalling end of section to cut (2)", ""},
      {d.SectionCutCheckbox, "SectionCutCheckbox", " only cuts if this box is checked", "activate"},
      {d.SectionStartComboBox1, "SectionStartComboBox1", " words or tag signalling start of section wanted (1)", ""},
      {d.SectionEndComboBox1, "SectionEndComboBox1", " words or tag signalling end of section wanted (1)", ""},
      {d.SectionStartComboBox2, "SectionStartComboBox2", " words or tag signalling start of section wanted (2)", ""},
      {d.SectionEndComboBox2, "SectionEndComboBox2", " words or tag signalling end of section wanted (2)", ""},
      {d.SectionUseCheckBox, "SectionUseCheckBox", " only effective if checked", "activate"},
  };
  for (const auto& h : hints) {
    EXPECT_EQ(h.w->objectName().toStdString(), h.name);
    EXPECT_EQ(Str(h.w->statusTip()), h.status) << h.name;
    EXPECT_EQ(Str(h.w->toolTip()), h.tip) << h.name;
  }

  // LEXPOOL's defaults: the first cut start is the start of the file.
  EXPECT_EQ(d.CutStartComboBox1->Text(), "start of file");
  // The default text is already in the list, so showing it adds no second entry.
  EXPECT_EQ(d.CutStartComboBox1->ItemTexts(), std::vector<std::string>{"start of file"});
  // The second cut start offers the same default but leaves its box blank.
  EXPECT_EQ(d.CutStartComboBox2->Text(), "");
  EXPECT_EQ(d.CutStartComboBox2->ItemTexts(), std::vector<std::string>{"start of file"});
  for (TExitComboBox* c : {d.CutEndComboBox1, d.CutEndComboBox2}) {
    EXPECT_EQ(c->Text(), "");
    EXPECT_EQ(c->ItemTexts(), (std::vector<std::string>{"<body>", "</header>"}));
  }
  for (TExitComboBox* c : {d.SectionStartComboBox1, d.SectionEndComboBox1, d.SectionStartComboBox2,
                           d.SectionEndComboBox2}) {
    EXPECT_TRUE(c->isEditable());
    EXPECT_EQ(c->Text(), "");
    EXPECT_EQ(c->count(), 0);
  }
  // An empty list has no row to measure, so one item is added first. This has to follow the loop
  // above, which expects the list to be empty.
  d.SectionEndComboBox1->addItem("x");
  EXPECT_EQ(d.SectionEndComboBox1->view()->sizeHintForRow(0), 15);
  EXPECT_EQ(d.CutStartOfLineSpinEdit->value(), 0);
  EXPECT_FALSE(d.SectionCutCheckbox->isChecked());
  EXPECT_FALSE(d.SectionUseCheckBox->isChecked());

  d.HelpBtn->click();
  EXPECT_EQ(HelpContexts(), std::vector<int>{391});
}

TEST_F(SelectWithinTest, ShowingPutsLexpoolsValuesInTheBoxesAndOffersThem) {
  SETTEXTSELECTWITHINSTARTSTRING(1, "<text>");
  SETTEXTSELECTWITHINENDSTRING(1, "</text>");
  // Only the end of the second pair is set: half a pair is still shown and offered, although it
  // could not switch the selection on.
  SETTEXTSELECTWITHINENDSTRING(2, "END");
  SETSECTIONCUTSTART(2, "<note>");
  SETSECTIONCUTEND(2, "</note>");
  // This text is one of the two that the cut end boxes offer from the start, so the list of the
  // first box must stay at two entries.
  SETSECTIONCUTEND(1, "</header>");
  SETTEXTSELECTINGWITHIN(1);
  SETCUTTING_SECTION(1);
  SETCUTSTARTOFTEXTLINE(7);
  TSelectWithinDlg& d = Shown();
  EXPECT_EQ(d.CutStartOfLineSpinEdit->value(), 7);
  EXPECT_TRUE(d.SectionUseCheckBox->isChecked());
  EXPECT_TRUE(d.SectionCutCheckbox->isChecked());
  EXPECT_EQ(d.SectionStartComboBox1->Text(), "<text>");
  EXPECT_EQ(d.SectionEndComboBox1->Text(), "</text>");
  EXPECT_EQ(d.SectionStartComboBox2->Text(), "");
  EXPECT_EQ(d.SectionEndComboBox2->Text(), "END");
  EXPECT_EQ(d.CutStartComboBox2->Text(), "<note>");
  // Each text shown is offered too; a text already offered is not repeated.
  EXPECT_EQ(d.CutStartComboBox2->ItemTexts(), (std::vector<std::string>{"<note>", "start of file"}));
  EXPECT_EQ(d.CutEndComboBox1->ItemTexts(), (std::vector<std::string>{"<body>", "</header>"}));
  EXPECT_EQ(d.CutEndComboBox2->ItemTexts(), (std::vector<std::string>{"</note>", "<body>", "</header>"}));
  EXPECT_EQ(d.SectionEndComboBox2->ItemTexts(), std::vector<std::string>{"END"});
  EXPECT_EQ(d.SectionStartComboBox2->count(), 0);  // empty texts are not offered

  // Leaving a box offers its text at the top, with no cap on the list.
  for (int i = 0; i < 25; ++i) {
    d.SectionStartComboBox2->SetText("mark" + std::to_string(i));
    // Called directly in place of moving the focus away. Each new text goes in at the front, so
    // after mark0 to mark24 the list holds 25 entries with mark24 first.
    d.ComboBoxUpdate(d.SectionStartComboBox2);
  }
  EXPECT_EQ(d.SectionStartComboBox2->count(), 25);
  EXPECT_EQ(d.SectionStartComboBox2->ItemTexts().front(), "mark24");
  EXPECT_EQ(d.SectionStartComboBox2->Text(), "mark24");
}

TEST_F(SelectWithinTest, OKAsksBeforeCuttingLineStarts) {
  const struct {
    int value;
    std::vector<std::string> answers;
    const char* question;  // null: not asked
    uint16_t stored;
  } cases[] = {
      {5, {"OK"}, "Cut first 5 characters at start of EVERY line?", 5},
      {12, {"Help", "OK"}, "Cut first 12 characters at start of EVERY line?", 12},
      {0, {}, nullptr, 0},
      {-3, {}, nullptr, 0},
      {70000, {"OK"}, "Cut first 65535 characters at start of EVERY line?", 65535},  // the box's bound
  };
  for (const auto& c : cases) {
    // No case expects 9, so a value that OK failed to write would show up.
    SETCUTSTARTOFTEXTLINE(9);
    TSelectWithinDlg& d = Shown();
    // Out-of-range values are brought into range on the way to LEXPOOL: -3 ends as 0, which cuts
    // nothing and so asks nothing, and 70000 ends as 65535, the largest value a uint16_t holds.
    d.CutStartOfLineSpinEdit->setValue(c.value);
    // Clears the records of the case before; otherwise the cases that ask nothing would still see
    // the earlier question.
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers(c.answers);
    // The question is asked during this click, so its answers have to be scripted beforehand.
    d.OKBtn->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(GETCUTSTARTOFTEXTLINE(), c.stored) << c.value;
    if (!c.question) {
      EXPECT_TRUE(RecordedDialogs().empty()) << c.value;
      continue;
    }
    // Help does not end the question or ask it anew: the answers "Help", "OK" leave a single
    // record.
    ASSERT_EQ(RecordedDialogs().size(), 1u);
    const msg::DialogRecord& r = RecordedDialogs()[0];
    EXPECT_EQ(r.kind, msg::DialogKind::Confirmation);
    EXPECT_EQ(r.text, c.question);
    EXPECT_EQ(r.buttons, msg::mbOK | msg::mbHelp);
    EXPECT_EQ(r.help_context, 391);
  }
  // Only the case with 12 characters answers Help, so one context is recorded over the whole loop.
  EXPECT_EQ(HelpContexts(), std::vector<int>{391});
}

TEST_F(SelectWithinTest, OKWritesTheMarkersAndSwitchesOnlyCompletePairs) {
  const struct {
    const char* what;
    const char* cut[4];  // start 1, end 1, start 2, end 2
    bool cut_box;
    const char* use[4];
    bool use_box;
    // A switch goes on only if its box is checked and at least one of its pairs is complete. "use
    // pair 1" has both <a> and </a>, so selecting is on; "start only" has its box checked but no
    // end, so it stays off. For a cut the end alone completes the pair, as in "blank cut start".
    bool cutting, selecting;
  } cases[] = {
      {"start only", {"", "", "", ""}, true, {"<a>", "", "", ""}, true, false, false},
      {"use pair 1", {"", "", "", ""}, false, {"<a>", "</a>", "", ""}, true, false, true},
      {"use unchecked", {"", "", "", ""}, false, {"<a>", "</a>", "<b>", "</b>"}, false, false, false},
      {"cut pair 2 unchecked", {"", "", "<n>", "</n>"}, false, {"", "", "", ""}, false, false, false},
      {"cut pair 2", {"", "", "<n>", "</n>"}, true, {"", "", "<b>", "</b>"}, true, true, true},
      // A blank cut start is the start of the file.
      {"blank cut start", {"", "</header>", "", ""}, true, {"", "", "", ""}, false, true, false},
      {"cut start only", {"<x>", "", "<y>", ""}, true, {"", "", "", ""}, false, false, false},
  };
  for (const auto& c : cases) {
    TSelectWithinDlg& d = Shown();
    TExitComboBox* cut[] = {d.CutStartComboBox1, d.CutEndComboBox1, d.CutStartComboBox2, d.CutEndComboBox2};
    TExitComboBox* use[] = {d.SectionStartComboBox1, d.SectionEndComboBox1, d.SectionStartComboBox2,
                            d.SectionEndComboBox2};
    // All eight boxes are written in every case, blanks included, because the dialog still holds
    // the texts of the case before.
    for (int i = 0; i < 4; ++i) {
      cut[i]->SetText(c.cut[i]);
      use[i]->SetText(c.use[i]);
    }
    d.SectionCutCheckbox->setChecked(c.cut_box);
    d.SectionUseCheckBox->setChecked(c.use_box);
    // The line cut is left at 0 in this test, so OK asks no question and no answers are scripted.
    d.OKBtn->click();
    EXPECT_EQ(GETCUTTING_SECTION(), c.cutting ? 1 : 0) << c.what;
    EXPECT_EQ(GETTEXTSELECTINGWITHIN(), c.selecting ? 1 : 0) << c.what;
    // Empty texts go as nil: LEXPOOL keeps no select text, and a cut start
    // given as nil is the start of the file.
    const char* use_stored[] = {GETTEXTSELECTWITHINSTARTSTRING(1), GETTEXTSELECTWITHINENDSTRING(1),
                                GETTEXTSELECTWITHINSTARTSTRING(2), GETTEXTSELECTWITHINENDSTRING(2)};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Nil(use_stored[i]), *c.use[i] ? c.use[i] : "<nil>") << c.what << " " << i;
    // The blank markers come back in three ways: use markers as nil, cut starts as "start of
    // file", and cut ends as an empty string. That is why the cut ends are compared with the
    // table's text as it stands.
    EXPECT_EQ(Nil(GETSECTIONCUTSTART(1)), *c.cut[0] ? c.cut[0] : "start of file") << c.what;
    EXPECT_EQ(Nil(GETSECTIONCUTEND(1)), c.cut[1]) << c.what;
    EXPECT_EQ(Nil(GETSECTIONCUTSTART(2)), *c.cut[2] ? c.cut[2] : "start of file") << c.what;
    EXPECT_EQ(Nil(GETSECTIONCUTEND(2)), c.cut[3]) << c.what;
  }
}

TEST_F(SelectWithinTest, MadeOnceCancelChangesNothing) {
  int opened = 0;
  auto press = [&](bool ok) {
    // Has to be queued before ShowSelectWithinDlg, which blocks until the dialog closes. `ok` is
    // captured by value because press has returned by the time the callback runs; `opened` belongs
    // to the test body and is still alive.
    QTimer::singleShot(0, [&, ok] {
      ASSERT_EQ(qt::ActiveWindow(), SelectWithinDlg);
      ++opened;
      if (!ok) {
        // A complete pair with its box checked, which OK would store and switch on. That makes the
        // null and the 0 checked after Cancel meaningful.
        SelectWithinDlg->SectionStartComboBox1->SetText("<p>");
        SelectWithinDlg->SectionEndComboBox1->SetText("</p>");
        SelectWithinDlg->SectionUseCheckBox->setChecked(true);
        SelectWithinDlg->CancelBtn->click();
        return;
      }
      SelectWithinDlg->CutStartComboBox1->SetText("<body>");
      // Puts <body> in the list as leaving the box would; the last check looks for it there.
      SelectWithinDlg->ComboBoxUpdate(SelectWithinDlg->CutStartComboBox1);
      SelectWithinDlg->OKBtn->click();
    });
  };
  press(true);
  EXPECT_TRUE(ShowSelectWithinDlg(nullptr));
  // Kept to prove that the second opening shows the same object: closing only hides the dialog.
  TSelectWithinDlg* first = SelectWithinDlg;
  EXPECT_STREQ(GETSECTIONCUTSTART(1), "<body>");
  press(false);
  EXPECT_FALSE(ShowSelectWithinDlg(nullptr));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(SelectWithinDlg, first);
  EXPECT_EQ(GETTEXTSELECTWITHINSTARTSTRING(1), nullptr);
  EXPECT_EQ(GETTEXTSELECTINGWITHIN(), 0);
  // The text collected at the first opening is still offered.
  EXPECT_EQ(SelectWithinDlg->CutStartComboBox1->ItemTexts(), (std::vector<std::string>{"<body>", "start of file"}));
}

}  // namespace
}  // namespace quill::qdeck::test
