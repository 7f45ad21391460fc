// The notebook's list loading in a started Controller: each loader's report,
// the lists loaded at deactivation and their order, the edited rule of the
// remembering boxes, and the lemma and match lists that LEXPOOL offers to a
// second program while the notebook replaces them.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>

#include "ListsLine.h"
#include "NotebookTestEnv.h"
#include "base/Genutils.h"
#include "base/LemmaStringList.h"
#include "lexpool.h"
#include "lexpool_lists.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/sortorders/MatchStringList.h"
#include "qdeck/support/Memcombo.h"
#include "testsupport/Program.h"
#include "testsupport/QtApp.h"
#include "testsupport/Unprivileged.h"

namespace quill::qdeck::test {
namespace {

using msg::DialogKind;
using msg::RecordedDialogs;

using quill::testing::App;

// Root passes every permission check: as root, the effective user is the
// unprivileged one while this lives.
class Unprivileged {
 public:
  // Only the effective user changes. The real user stays root, which is what lets the destructor
  // switch back.
  Unprivileged() : root_(::geteuid() == 0) {
    if (root_) {
      EXPECT_EQ(::seteuid(quill::testing::kUnprivilegedUid), 0);
    }
  }
  ~Unprivileged() {
    if (root_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  // A copy would switch back to root when it died, while the first object still counted on being
  // unprivileged.
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

 private:
  // Noted before the switch: afterwards geteuid() no longer tells whether there is a root user to
  // go back to.
  bool root_;
};

// What the user typed into a box.
void Type(QLineEdit* e, const std::string& text) {
  // The order matters: QLineEdit::setText clears the modified flag, so the flag that marks a
  // user's edit has to be set after it.
  e->setText(msg::ToWidgetText(text));
  e->setModified(true);
}

// Starts the notebook for each test and records two things side by side: the loaders that ran, in
// heard_, and the dialogs they raised, in RecordedDialogs().
class ListsTest : public NotebookTestBase {
 public:
  void SetUp() override {
    lexpool_detach();
    ControllerTestBase::SetUp();
    App();
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    // The probe hears more than the loaders. Names that start with "Load" are kept, except
    // LoadEditedLists, so that heard_ holds the single list loaders in the order they ran.
    dialogs::SetProbe([this](const std::string& name, int arg) {
      if (name.rfind("Load", 0) == 0 && name != "LoadEditedLists") heard_.emplace_back(name, arg);
    });
    // A fatal failure inside a helper ends just that helper; the macro ends SetUp as well, before
    // dlg_ is used.
    ASSERT_NO_FATAL_FAILURE(StartWithNotebook());
    // With basis 0 a deactivation loads the match list even when nobody edited it, which would add
    // an entry to heard_ and a report in the other tests.
    SETMATCHBASIS(1);  // the match list only where a case asks for it
    Reset();
  }

  void TearDown() override {
    StopNotebook();
    // The probe holds this fixture's address, so it has to go before the fixture does, but after
    // the notebook, which may still call it while stopping.
    dialogs::SetProbe({});
    msg::ResetDialogHook();
    lexpool_detach();
    ControllerTestBase::TearDown();
  }

  // Also called within a test between cases, since ExpectReport counts the dialogs from the last
  // Reset on. With no scripted answers a box closes with its default button.
  void Reset() {
    heard_.clear();
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
  }

  // The one report so far: kind, text, help context and list lines.
  void ExpectReport(DialogKind kind, const std::string& text, int16_t help, std::vector<std::string> lines = {}) {
    // Guards the index below. It ends this helper alone, so a caller carries on after a wrong
    // count.
    ASSERT_EQ(RecordedDialogs().size(), 1u) << text;
    const msg::DialogRecord& r = RecordedDialogs()[0];
    EXPECT_EQ(r.kind, kind) << text;
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.help_context, help) << text;
    EXPECT_EQ(r.lines, lines) << text;
  }

  // Runs the second program once and returns what it printed. Exit status 0 matters as much as the
  // text: the program ends with 3 when it cannot attach to LEXPOOL and with 4 when a list lies
  // outside the store.
  std::string Peer() {
    std::string out = dir_ + "/peer.out";
    quill::testing::StartOptions options;
    options.stdout_file = out;
    quill::testing::Child peer({LISTS_PEER}, options);
    EXPECT_TRUE(peer.Started());
    EXPECT_EQ(peer.WaitStatus(), 0);
    return ReadText(out);
  }

  // The lists LEXPOOL offers, as the peer's watch prints them.
  static std::string State() {
    // Uses the same ListsLine as the peer, so equal lists give equal text in both processes and
    // the lines can be compared as strings.
    return ListsLine(static_cast<const TLemmaStringList*>(GETLEMMACOLLPTR()),
                     static_cast<const TMatchStringList*>(GETMATCHCOLLPTR()));
  }

  // Loader name and its argument, in call order. For LoadStopList the argument is the list number;
  // the other loaders report 0.
  std::vector<std::pair<std::string, int>> heard_;
};

TEST_F(ListsTest, StopListReportsWhatLexpoolAnswered) {
  // Commas, blanks and line ends separate words and the bracketed line does not count: the, a, of,
  // and make the 4 of the first case.
  WriteText(c_ + "/stop.stp", "the,a of\r\n[comment]\r\nand\r\n");
  WriteText(c_ + "/empty.stp", "[nothing]\r\n");
  const struct {
    const char* file;
    const char* text;
    // What the tick box shows and what LEXPOOL holds are checked apart, because they differ when
    // loading fails.
    bool checked, wanted;
  } cases[] = {
      {"c:\\stop.stp", "4 words found", true, true},
      {"c:\\none.stp", "3006 words found", true, false},  // ticked for any number above 0
      {"c:\\empty.stp", "3093 words found", true, false},
  };
  for (const auto& c : cases) {
    for (uint8_t list : {0, 1, 2}) {
      Reset();
      // The tick and the loaded flags are cleared first, so that finding them set below proves
      // that this call set them.
      dlg_->StopFileCheckBoxes[list]->setChecked(false);
      Type(dlg_->StopFileEdits[list], c.file);
      dlg_->ListLoaded.fill(false);
      dlg_->LoadStopList(list);
      ExpectReport(DialogKind::Information, c.text, 3060);
      EXPECT_EQ(RecordedDialogs()[0].buttons, msg::mbOK | msg::mbHelp);
      // The flags of the three stop lists lie next to each other, so the list number is an offset
      // from lfTallyrexStop.
      EXPECT_TRUE(dlg_->ListLoaded[lfTallyrexStop + list]);
      EXPECT_STREQ(GETSTOPFILENAME(list), c.file);
      EXPECT_EQ(dlg_->StopFileCheckBoxes[list]->isChecked(), c.checked) << c.file;
      EXPECT_EQ(GETSTOPWANTED(list), c.wanted ? 1 : 0) << c.file << " " << int(list);
    }
  }
}

TEST_F(ListsTest, TagListsShowTheirEntriesInDisplayForm) {
  WriteText(c_ + "/keep.tag", "<b>,</b>\r\n<h*>\r\n");
  WriteText(c_ + "/ents.tag", "&amp;,&lt;\r\n");
  WriteText(c_ + "/empty.tag", "\r\n");
  dlg_->TagIncludeCombo->SetText("c:\\keep.tag");
  // The name goes to LEXPOOL as well as into the box: the loader takes the file from LEXPOOL, as
  // the failure cases below show, where the box keeps its text.
  SETTAGFILENAME("c:\\keep.tag");
  ASSERT_TRUE(dlg_->TagIncludeCombo->Modified());
  dlg_->LoadTagList();
  // Loading clears the edited mark, so the same text does not count as a new edit at the next
  // deactivation.
  EXPECT_FALSE(dlg_->TagIncludeCombo->Modified());
  EXPECT_TRUE(dlg_->ListLoaded[lfTag]);
  ASSERT_EQ(RecordedDialogs().size(), 1u);
  EXPECT_EQ(RecordedDialogs()[0].kind, DialogKind::List);
  EXPECT_EQ(RecordedDialogs()[0].text, "3 tags to retain found");
  EXPECT_EQ(RecordedDialogs()[0].help_context, 3098);
  ASSERT_EQ(RecordedDialogs()[0].lines.size(), 3u);
  // The table is sorted; each entry in display form, numbered.
  std::vector<std::string> lines = RecordedDialogs()[0].lines;
  // Sorting takes the order of the lines out of the comparison, but each number must still belong
  // to its entry.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"1: </b>", "2: <b>", "3: <h*>"}));
  EXPECT_TRUE(dlg_->TagActiveChkB->isChecked());
  EXPECT_EQ(ARETAGSWANTED(), 1);

  Reset();
  SETTAGTRANSLATEFILENAME("c:\\ents.tag");
  dlg_->LoadTagTranslateList();
  ExpectReport(DialogKind::List, "2 entity references to translate found", 3098, {"1: &amp;", "2: &lt;"});
  EXPECT_TRUE(dlg_->TagTranslateActiveCheckBox->isChecked());

  const struct {
    // As with the stop lists, the number in the text can be an answer and not a count: 3007 for
    // the missing file, 3097 for the one that holds just an empty line.
    const char* file;
    const char* text;
  } failures[] = {{"c:\\none.tag", "3007 tags to retain found"}, {"c:\\empty.tag", "3097 tags to retain found"}};
  for (const auto& f : failures) {
    Reset();
    // The name changes in LEXPOOL alone. The box still says c:\keep.tag, yet the report is about
    // this file.
    SETTAGFILENAME(f.file);
    dlg_->LoadTagList();
    ExpectReport(DialogKind::List, f.text, 3098);
    EXPECT_TRUE(dlg_->TagActiveChkB->isChecked());  // above 0
    // The list is not in use although the box is ticked, because the tick follows the number above
    // 0 and this follows the success of the load.
    EXPECT_EQ(ARETAGSWANTED(), 0);
  }
  const struct {
    const char* file;
    const char* text;
  } translate_failures[] = {{"c:\\none.tag", "3007 entity references to translate found"},
                            {"c:\\empty.tag", "3097 entity references to translate found"}};
  for (const auto& f : translate_failures) {
    Reset();
    SETTAGTRANSLATEFILENAME(f.file);
    dlg_->LoadTagTranslateList();
    ExpectReport(DialogKind::List, f.text, 3098);
    EXPECT_TRUE(dlg_->TagTranslateActiveCheckBox->isChecked());
    EXPECT_EQ(ARETAGTRANSLATIONSWANTED(), 0);
  }
}

TEST_F(ListsTest, DeactivationLoadsTheEditedListsInItsOrderOnce) {
  WriteText(c_ + "/stop.stp", "the\r\n");
  WriteText(c_ + "/lemma.txt", "go -> went,gone\r\n");
  WriteText(c_ + "/keep.tag", "<b>\r\n");
  WriteText(c_ + "/match.txt", "cat dog\r\n");
  SETTAGFILENAME("c:\\keep.tag");
  SETTAGTRANSLATEFILENAME("c:\\keep.tag");
  // The boxes filled by the program count as edited: only a loader clears them.
  dlg_->LoadSettingsIntoControls();
  ASSERT_TRUE(dlg_->TagIncludeCombo->Modified());
  ASSERT_TRUE(dlg_->TagTranslateCombo->Modified());
  // Cleared by hand to get a notebook in which nothing counts as edited; otherwise the first
  // FormDeactivate below would load both tag lists.
  dlg_->TagIncludeCombo->SetModified(false);
  dlg_->TagTranslateCombo->SetModified(false);
  dlg_->MatchListFileLabel->setText("c:\\match.txt");
  Reset();

  // Nothing edited, match basis 1: nothing loads.
  dlg_->FormDeactivate();
  EXPECT_TRUE(heard_.empty());
  EXPECT_TRUE(RecordedDialogs().empty());

  for (QLineEdit* e : {dlg_->TallyrexStopFileEdit, dlg_->LinescanStopFileEdit, dlg_->SalientaStopFileEdit})
    Type(e, "c:\\stop.stp");
  Type(dlg_->LemmaMatchEdit, "c:\\lemma.txt");
  for (TRememberCombo* c : {dlg_->TagIncludeCombo, dlg_->TagTranslateCombo}) {
    // The box already holds c:\keep.tag from LoadSettingsIntoControls, so another text goes in
    // between to make the last SetText a real change.
    c->SetText("c:\\keep.ta");  // typed again
    c->SetText("c:\\keep.tag");
  }
  SETMATCHBASIS(0);  // the match list whether edited or not
  dlg_->FormDeactivate();
  // The order is fixed and does not follow the list numbers: stop list 1 (Linescan) comes before 0
  // (Tallyrex) and 2 (Salienta), and the tag list comes last.
  const std::vector<std::pair<std::string, int>> order = {
      {"LoadStopList", 1}, {"LoadStopList", 0}, {"LoadStopList", 2}, {"LoadMatchList", 0},
      {"LoadLemmaList", 0}, {"LoadTagTranslateList", 0}, {"LoadTagList", 0}};
  EXPECT_EQ(heard_, order);
  std::vector<std::string> texts;
  for (const auto& r : RecordedDialogs()) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"1 words found", "1 words found", "1 words found",
                                             "2 match list items found", "1 lemma strings found",
                                             "1 entity references to translate found", "1 tags to retain found"}));
  // Loaded once until the controls are filled again.
  heard_.clear();
  // Match basis is still 0, so here it is the loaded flag alone that keeps the match list from
  // loading a second time.
  dlg_->FormDeactivate();
  EXPECT_TRUE(heard_.empty());
  // Filling the controls again clears the flags; checking the text-file
  // radio (match basis 0) marks the match list loaded.
  dlg_->LoadSettingsIntoControls();
  for (int f = 0; f < kListFlagCount; ++f) EXPECT_EQ(dlg_->ListLoaded[f], f == lfMatch) << f;
}

TEST_F(ListsTest, ATagFileInTheBoxAtCreationIsLoadedAtTheFirstDeactivation) {
  WriteText(c_ + "/keep.tag", "<b>\r\n<i>\r\n");
  // The name has to be in LEXPOOL before the notebook is created, so the running one is freed and
  // a new one made after SETTAGFILENAME.
  FreeMultPageDlg();
  SETTAGFILENAME("c:\\keep.tag");
  dlg_ = &CreateMultPageDlg(form_.get());
  Reset();
  dlg_->FormDeactivate();
  ASSERT_FALSE(heard_.empty());
  // The tag list is last in the loading order, so the last entry is the one to look at, whatever
  // loaded before it.
  EXPECT_EQ(heard_.back(), (std::pair<std::string, int>{"LoadTagList", 0}));
  ASSERT_FALSE(RecordedDialogs().empty());
  EXPECT_EQ(RecordedDialogs().back().text, "2 tags to retain found");
  heard_.clear();
  dlg_->FormDeactivate();
  EXPECT_TRUE(heard_.empty());
}

TEST_F(ListsTest, LemmaListReportsHeadwordsAndReplacesTheListLexpoolOffers) {
  WriteText(c_ + "/lemma.txt", "[verbs]\r\ngo -> went,gone,goes\r\nbe -> is,are\r\n");
  WriteText(c_ + "/other.txt", "sing -> sang\r\n");
  WriteText(c_ + "/empty.txt", "[no headword]\r\n");
  // Starts at 1 so that both outcomes can be seen: a good load leaves it alone, and a list without
  // headwords turns it to 4.
  SETLEMMAMATCHACTIONWANTED(1);
  Type(dlg_->LemmaMatchEdit, "c:\\lemma.txt");
  dlg_->LoadLemmaList();
  // Headwords are shown in upper case, with the number of their forms: went, gone and goes give GO
  // (3). They keep the order of the file, so GO stands before BE.
  ExpectReport(DialogKind::List, "2 lemma strings found", 460, {"1: GO (3)", "2: BE (2)"});
  EXPECT_STREQ(GETLEMMAFILENAME(), "c:\\lemma.txt");
  auto* first = static_cast<TLemmaStringList*>(GETLEMMACOLLPTR());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, dlg_->LemmaList);
  // The list has to lie inside the shared store, not on this program's heap, or the address would
  // mean nothing to the second program.
  EXPECT_TRUE(lexpool_in_store(first));
  EXPECT_EQ(GETLEMMAMATCHACTIONWANTED(), 1);
  std::string peer = Peer();
  // The expected keys come from this process's view of the list, so the check is that the other
  // process finds the same bytes. The -1 says that no match list has been offered yet.
  EXPECT_EQ(peer, "lemma 2\n" + Hex(first->Items[0].Text) + " 3\n" + Hex(first->Items[1].Text) + " 2\nmatch -1\n");

  // A second load: the new list is offered, the second program reads it.
  Reset();
  Type(dlg_->LemmaMatchEdit, "c:\\other.txt");
  dlg_->LoadLemmaList();
  ExpectReport(DialogKind::List, "1 lemma strings found", 460, {"1: SING (1)"});
  auto* second = static_cast<TLemmaStringList*>(GETLEMMACOLLPTR());
  ASSERT_NE(second, nullptr);
  // The notebook and LEXPOOL must move to the new list together; an old address in LEXPOOL would
  // lead the second program to a list that was replaced.
  EXPECT_EQ(second, dlg_->LemmaList);
  EXPECT_EQ(Peer(), "lemma 1\n" + Hex(second->Items[0].Text) + " 1\nmatch -1\n");

  // No headword: matching off, LEXPOOL on the new, empty list.
  Reset();
  Type(dlg_->LemmaMatchEdit, "c:\\empty.txt");
  dlg_->LoadLemmaList();
  // An empty list is still a result: it gets a normal report with no lines, not an error.
  ExpectReport(DialogKind::List, "0 lemma strings found", 460);
  EXPECT_EQ(GETLEMMAMATCHACTIONWANTED(), 4);
  auto* empty = static_cast<TLemmaStringList*>(GETLEMMACOLLPTR());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Count, 0);
  EXPECT_EQ(Peer(), "lemma 0\nmatch -1\n");

  // A missing file: "Couldn't find" only for a text that looks like a path.
  const struct {
    const char* text;
    bool reported;
  } missing[] = {{"c:\\gone.txt", true}, {"gone.txt", true}, {"gone", false}, {"", false}};
  for (const auto& m : missing) {
    Reset();
    SETLEMMAMATCHACTIONWANTED(1);
    Type(dlg_->LemmaMatchEdit, m.text);
    dlg_->LoadLemmaList();
    if (m.reported) {
      ExpectReport(DialogKind::Error, std::string("Couldn't find\r") + m.text, 465);
    } else {
      EXPECT_TRUE(RecordedDialogs().empty()) << m.text;
    }
    EXPECT_EQ(GETLEMMAMATCHACTIONWANTED(), 4) << m.text;
    EXPECT_EQ(GETLEMMACOLLPTR(), empty) << m.text;  // the list in place stays
  }

  // The end of the run: LEXPOOL lets go of the list before it is freed.
  FreeMultPageDlg();
  // The dialog is gone, so the fixture must not keep its address for TearDown.
  dlg_ = nullptr;
  EXPECT_EQ(GETLEMMACOLLPTR(), nullptr);
  EXPECT_EQ(GETMATCHCOLLPTR(), nullptr);
}

TEST_F(ListsTest, MatchListReportsItemsAndShowsALongListInPart) {
  WriteText(c_ + "/match.txt", "[animals]\r\ndog, cat cat\r\nbird\r\n");
  SETMATCHACTIONWANTED(1);
  dlg_->MatchListFileLabel->setText("c:\\match.txt");
  dlg_->LoadMatchList();
  // The list is sorted, put in upper case and freed of duplicates: dog, cat, cat, bird becomes
  // BIRD, CAT, DOG.
  ExpectReport(DialogKind::List, "3 match list items found", 440, {"1: BIRD", "2: CAT", "3: DOG"});
  EXPECT_STREQ(GETMATCHLISTFILENAME(), "c:\\match.txt");
  auto* list = static_cast<TMatchStringList*>(GETMATCHCOLLPTR());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list, dlg_->MatchList);
  EXPECT_EQ(GETMATCHACTIONWANTED(), 1);
  EXPECT_EQ(Peer(), "lemma -1\nmatch 3\n" + Hex(list->Items[0]) + "\n" + Hex(list->Items[1]) + "\n" +
                        Hex(list->Items[2]) + "\n");

  // More items than the report's list takes.
  std::string many;
  const int count = kListReportCapacity + 2;
  for (int i = 0; i < count; ++i) {
    std::string word;
    // Writes i in base 26 with the lowest digit first: 0 gives "waaa" and 27 gives "wbba". Three
    // letters keep the words distinct for 17576 values of i; a repeated word would be dropped from
    // the list and spoil the count.
    for (int n = i; word.size() < 3; n /= 26) word += static_cast<char>('a' + n % 26);
    many += "w" + word + "\r\n";
  }
  WriteText(c_ + "/many.txt", many);
  Reset();
  dlg_->MatchListFileLabel->setText("c:\\many.txt");
  dlg_->LoadMatchList();
  ASSERT_EQ(RecordedDialogs().size(), 1u);
  EXPECT_EQ(RecordedDialogs()[0].text, FormatThousands(int32_t{count}) + " match list items (but only " +
                                           FormatThousands(int32_t{kListReportCapacity}) + "shown here)");
  EXPECT_EQ(RecordedDialogs()[0].lines.size(), static_cast<std::size_t>(kListReportCapacity));
  // Only the report is cut off at its capacity; the list itself keeps all items, two more than are
  // shown.
  EXPECT_EQ(static_cast<TMatchStringList*>(GETMATCHCOLLPTR())->Count, count);

  // No item: matching off, LEXPOOL on the new, empty list.
  WriteText(c_ + "/none.txt", "[no items]\r\n");
  Reset();
  SETMATCHACTIONWANTED(1);
  dlg_->MatchListFileLabel->setText("c:\\none.txt");
  dlg_->LoadMatchList();
  ExpectReport(DialogKind::List, "0 match list items found", 440);
  EXPECT_EQ(GETMATCHACTIONWANTED(), 4);
  auto* empty = static_cast<TMatchStringList*>(GETMATCHCOLLPTR());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Count, 0);
  EXPECT_EQ(empty, dlg_->MatchList);

  // A missing file, whatever the caption: "Couldn't find" and matching off.
  for (const char* caption : {"c:\\gone.txt", "gone"}) {
    Reset();
    SETMATCHACTIONWANTED(1);
    // Taken again in each round, to show that a missing file leaves the list in place while
    // matching goes off.
    void* before = GETMATCHCOLLPTR();
    dlg_->MatchListFileLabel->setText(caption);
    dlg_->LoadMatchList();
    ExpectReport(DialogKind::Error, std::string("Couldn't find\r") + caption, 465);
    EXPECT_EQ(GETMATCHACTIONWANTED(), 4);
    EXPECT_EQ(GETMATCHCOLLPTR(), before);
  }
}

TEST_F(ListsTest, EachBrowseButtonLoadsAndReportsItsListAtOnce) {
  WriteText(c_ + "/LIST.STP", "the a\r\n");
  WriteText(c_ + "/LIST.TAG", "<b>\r\n");
  WriteText(c_ + "/MATCH.TXT", "cat dog\r\n");
  WriteText(c_ + "/LEMMA.TXT", "go -> went\r\n");
  // Without this the button would be disabled and the isEnabled check below would fail.
  dlg_->MatchFileRadio->click();  // the match list's button needs the file radio
  const struct {
    QPushButton* button;
    const char* file;
    std::pair<std::string, int> loader;
    DialogKind kind;
    const char* text;
    int16_t help;
    std::vector<std::string> lines;
  } cases[] = {
      {dlg_->TallyrexChooseStopListBitBtn, "C:\\LIST.STP", {"LoadStopList", 0}, DialogKind::Information,
       "2 words found", 3060, {}},
      {dlg_->LinescanStopListChooseBitBtn, "C:\\LIST.STP", {"LoadStopList", 1}, DialogKind::Information,
       "2 words found", 3060, {}},
      {dlg_->SalientaStopListChooseBitBtn, "C:\\LIST.STP", {"LoadStopList", 2}, DialogKind::Information,
       "2 words found", 3060, {}},
      {dlg_->ChooseTagFileBitBtn, "C:\\LIST.TAG", {"LoadTagList", 0}, DialogKind::List, "1 tags to retain found",
       3098, {"1: <b>"}},
      {dlg_->ChooseTagTranslationFileBitBtn, "C:\\LIST.TAG", {"LoadTagTranslateList", 0}, DialogKind::List,
       "1 entity references to translate found", 3098, {"1: <b>"}},
      {dlg_->ChangeMatchFileBtn, "C:\\MATCH.TXT", {"LoadMatchList", 0}, DialogKind::List,
       "2 match list items found", 440, {"1: CAT", "2: DOG"}},
      {dlg_->ChangeLemmaFileBtn, "C:\\LEMMA.TXT", {"LoadLemmaList", 0}, DialogKind::List, "1 lemma strings found",
       460, {"1: GO (1)"}},
  };
  for (const auto& c : cases) {
    Reset();
    // Two answers for two dialogs: the first enters the file name in the open dialog and presses
    // OK, the second closes the report.
    msg::ScriptDialogAnswers({std::string("=") + c.file + ",OK", "OK"});
    ASSERT_TRUE(c.button->isEnabled()) << c.text;
    c.button->click();
    // Exactly one loader runs, from the click itself; no deactivation is needed.
    EXPECT_EQ(heard_, (std::vector<std::pair<std::string, int>>{c.loader})) << c.text;
    ASSERT_EQ(RecordedDialogs().size(), 2u) << c.text;
    EXPECT_EQ(RecordedDialogs()[0].kind, DialogKind::Open);
    const msg::DialogRecord& r = RecordedDialogs()[1];
    EXPECT_EQ(r.kind, c.kind) << c.text;
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.help_context, c.help) << c.text;
    EXPECT_EQ(r.lines, c.lines) << c.text;
  }
  // What each chose is in LEXPOOL at once, in lower case.
  for (uint8_t list : {0, 1, 2}) {
    EXPECT_STREQ(GETSTOPFILENAME(list), "c:\\list.stp");
    EXPECT_EQ(GETSTOPWANTED(list), 1);
  }
  EXPECT_STREQ(GETTAGFILENAME(), "c:\\list.tag");
  EXPECT_EQ(ARETAGSWANTED(), 1);
  EXPECT_STREQ(GETTAGTRANSLATEFILENAME(), "c:\\list.tag");
  EXPECT_EQ(ARETAGTRANSLATIONSWANTED(), 1);
  EXPECT_STREQ(GETMATCHLISTFILENAME(), "c:\\match.txt");
  EXPECT_STREQ(GETLEMMAFILENAME(), "c:\\lemma.txt");
  EXPECT_EQ(static_cast<TMatchStringList*>(GETMATCHCOLLPTR())->Count, 2);
  EXPECT_EQ(static_cast<TLemmaStringList*>(GETLEMMACOLLPTR())->Count, 1);
}

TEST_F(ListsTest, AListTypedIntoTheShownNotebookLoadsWhenAWindowOpensOverItOrItCloses) {
  WriteText(c_ + "/stop.stp", "the a\r\n");
  WriteText(c_ + "/lemma.txt", "go -> went\r\n");
  bool done = false;
  // ShowSettingsNotebook does not return until the notebook closes, so these steps are queued
  // first and run from its event loop.
  QTimer::singleShot(0, [&] {
    Reset();  // every box closes with its default button
    Type(dlg_->LinescanStopFileEdit, "c:\\stop.stp");
    // Opening this box takes the activation from the notebook, which loads the edited lists before
    // the call returns.
    msg::MessageDlg("over the notebook", msg::TMsgDlgType::Information, msg::mbOK, 0);
    // The typed stop list first, then the tag boxes the program filled (no
    // tag files here): each report over the message, recorded as it closes.
    EXPECT_EQ(heard_, (std::vector<std::pair<std::string, int>>{
                          {"LoadStopList", 1}, {"LoadTagTranslateList", 0}, {"LoadTagList", 0}}));
    std::vector<std::string> texts;
    for (const auto& r : RecordedDialogs()) texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"2 words found", "3007 entity references to translate found",
                                               "3007 tags to retain found", "over the notebook"}));
    EXPECT_STREQ(GETSTOPFILENAME(1), "c:\\stop.stp");
    EXPECT_EQ(GETSTOPWANTED(1), 1);
    // A lemma file typed, then Cancel: the list loads as the notebook closes.
    Reset();
    Type(dlg_->LemmaMatchEdit, "c:\\lemma.txt");
    dlg_->CancelBtn->click();
    done = true;
  });
  dialogs::ShowSettingsNotebook();
  // Shows that the queued steps ran to their end; without them the checks below would prove
  // nothing.
  ASSERT_TRUE(done);
  EXPECT_FALSE(dlg_->isVisible());
  // The stop list and the tag lists do not appear again: they were loaded under the message box,
  // and their flags still hold.
  EXPECT_EQ(heard_, (std::vector<std::pair<std::string, int>>{{"LoadLemmaList", 0}}));
  ExpectReport(DialogKind::List, "1 lemma strings found", 460, {"1: GO (1)"});
  // Cancel keeps what was loaded before OK.
  EXPECT_STREQ(GETSTOPFILENAME(1), "c:\\stop.stp");
  EXPECT_EQ(GETSTOPWANTED(1), 1);
  EXPECT_EQ(N_STOPWORDS(1), 2);
  EXPECT_STREQ(GETLEMMAFILENAME(), "c:\\lemma.txt");
  EXPECT_EQ(static_cast<TLemmaStringList*>(GETLEMMACOLLPTR())->Count, 1);
}

TEST_F(ListsTest, AListFileThatCannotBeReadLeavesLexpoolOnTheListBefore) {
  WriteText(c_ + "/lemma.txt", "go -> went\r\n");
  WriteText(c_ + "/match.txt", "cat\r\n");
  WriteText(c_ + "/locked.txt", "be -> is\r\n");
  Type(dlg_->LemmaMatchEdit, "c:\\lemma.txt");
  dlg_->LoadLemmaList();
  dlg_->MatchListFileLabel->setText("c:\\match.txt");
  dlg_->LoadMatchList();
  auto* lemmas = static_cast<TLemmaStringList*>(GETLEMMACOLLPTR());
  auto* matches = static_cast<TMatchStringList*>(GETMATCHCOLLPTR());
  ASSERT_NE(lemmas, nullptr);
  ASSERT_NE(matches, nullptr);
  // Taken through the second program, so the later comparison covers the contents of the lists and
  // not just their addresses.
  const std::string before = Peer();
  // The file is there but may not be opened (as root: by the unprivileged
  // user, who may look into the folders).
  ASSERT_EQ(::chmod((c_ + "/locked.txt").c_str(), 0), 0);
  // If the unprivileged user could not pass through the folders, the file might look missing
  // rather than unreadable, and the test would meet the wrong error.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(c_.c_str(), 0755), 0);
  const struct {
    // Three steps that differ between the two lists: name the locked file, run the loader, read
    // the action that should have gone off.
    std::function<void()> point;
    std::function<void()> load;
    std::function<uint8_t()> action;
  } cases[] = {
      {[&] { Type(dlg_->LemmaMatchEdit, "c:\\locked.txt"); }, [&] { dlg_->LoadLemmaList(); },
       [] { return GETLEMMAMATCHACTIONWANTED(); }},
      {[&] { dlg_->MatchListFileLabel->setText("c:\\locked.txt"); }, [&] { dlg_->LoadMatchList(); },
       [] { return GETMATCHACTIONWANTED(); }},
  };
  for (const auto& c : cases) {
    Reset();
    SETLEMMAMATCHACTIONWANTED(1);
    SETMATCHACTIONWANTED(1);
    c.point();
    {
      // The inner block limits the change of user to the load; the checks and the second program
      // run as the usual user again.
      Unprivileged as_user;
      c.load();
    }
    ExpectReport(DialogKind::Error, "Failed to read\rc:\\locked.txt", 401);
    // A failed read turns matching off, just as a missing file does, although the earlier list
    // stays in place for both programs.
    EXPECT_EQ(c.action(), 4);
    EXPECT_EQ(GETLEMMACOLLPTR(), lemmas);
    EXPECT_EQ(GETMATCHCOLLPTR(), matches);
    EXPECT_EQ(dlg_->LemmaList, lemmas);
    EXPECT_EQ(dlg_->MatchList, matches);
    EXPECT_EQ(Peer(), before);
  }
}

TEST_F(ListsTest, ASecondProgramReadsWholeListsWhileTheNotebookReplacesThem) {
  WriteText(c_ + "/a.txt", "go -> went,gone\r\nbe -> is,are,was\r\n");
  WriteText(c_ + "/b.txt", "sing -> sang\r\n");
  WriteText(c_ + "/ma.txt", "cat dog\r\n");
  WriteText(c_ + "/mb.txt", "bird\r\n");
  quill::testing::StartOptions options;
  // The open pipe keeps the watching program running: it reads the lists until this end is closed.
  options.pipe_stdin = true;
  options.pipe_stdout = true;
  quill::testing::Child peer({LISTS_PEER, "watch"}, options);
  ASSERT_TRUE(peer.Started());
  // Waits until the other program has attached and is about to read, so that the replacements
  // below happen while it watches.
  ASSERT_EQ(peer.ReadLine(), "ready");
  // Every state LEXPOOL offers on the way, as the peer prints it.
  std::set<std::string> offered = {State()};
  for (int round = 0; round < 20; ++round) {
    // The recorded reports are dropped in each round, so they do not pile up over 40 loads.
    Reset();
    Type(dlg_->LemmaMatchEdit, round % 2 ? "c:\\b.txt" : "c:\\a.txt");
    dlg_->LoadLemmaList();
    offered.insert(State());
    dlg_->MatchListFileLabel->setText(round % 2 ? "c:\\mb.txt" : "c:\\ma.txt");
    dlg_->LoadMatchList();
    offered.insert(State());
  }
  // Round 19 is odd, so the run ends with b.txt and mb.txt.
  const std::string last = State();
  // The watcher reads once more after it notices the end of its input, so its last state line must
  // be the final one.
  peer.CloseStdin();
  std::vector<std::string> seen;
  for (std::string line = peer.ReadLine(); !line.empty() && line.rfind("reads ", 0) != 0; line = peer.ReadLine())
    seen.push_back(line);
  EXPECT_EQ(peer.WaitStatus(), 0);
  ASSERT_FALSE(seen.empty());
  // The watcher may miss states, so the test does not ask for all of them. A half-replaced list
  // would print as a line that is not among the offered ones.
  for (const std::string& s : seen) EXPECT_TRUE(offered.count(s)) << s;
  EXPECT_EQ(seen.back(), last);
  // After the first rounds the states repeat: the lemma list changes first, then the match list,
  // which adds a with ma, b with ma, b with mb and a with mb to the first two.
  EXPECT_EQ(offered.size(), 6u);  // none, a alone, then a, b with ma, mb
}

}  // namespace
}  // namespace quill::qdeck::test
