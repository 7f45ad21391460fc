// The settings notebook in a started Controller: its frame, every page
// loaded from a given store state, OK writing the store in its order, the
// refusals and messages of OK, the notices to running tools, Cancel, Save,
// and the page commands of the main window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTimer>
#include <cstring>
#include <memory>

#include "base/Genutils.h"
#include "base/Markers.h"
#include "lexpool.h"
#include "qdeck/accents/SymbolDrag.h"
#include "platform/qt/ModalStack.h"
#include "qdeck/defaults/ValueForms.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/Startup.h"
#include "qdeck/controller/ToolProtocol.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/settings/NotebookWidgets.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/support/Memcombo.h"
#include "qdeck/support/SharedDialogs.h"
#include "qdeck/controller/NotebookTestEnv.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using quill::testing::App;

// Widget text goes through the dialog module's own conversion, so the expected values can be
// written as plain byte strings. Tests that need a character outside that conversion compare the
// QString itself.
std::string Str(const QString& s) { return msg::FromWidgetText(s); }
// A copy of a field of a packed record (the checks bind their arguments to
// references, which a packed field cannot take).
template <class T>
T V(T v) {
  return v;
}
using notebook::SetRadio;

// Clears all 21 bytes first and copies at most 20, so the last byte stays zero whatever the length
// of the text. An empty text leaves a slot of zeros, and no tail of an earlier marker survives
// behind a shorter one.
void SetSlot(char (&slot)[21], const char* text) {
  std::memset(slot, 0, sizeof slot);
  std::strncpy(slot, text, 20);
}
// The length is bounded by the field: a slot with no zero byte gives all 21 characters, and the
// read never runs past the record into the next field.
std::string Slot(const char (&slot)[21]) { return std::string(slot, strnlen(slot, 21)); }

// Each test gets a newly started Controller with its notebook in dlg_. Tests set the store through
// the global setters or the live records, drive the controls, and then read the store, the
// recorded dialogs and the probe's list. The settings are global, so within one test every step
// starts from what the earlier steps left behind.
class NotebookTest : public NotebookTestBase {
 public:
  // The order matters: the lexical pool is detached before the base class sets up its environment,
  // and the dialog hook is ready before the Controller starts, since starting may already show
  // dialogs. The second reset afterwards empties the record, so a test counts its own dialogs
  // alone.
  void SetUp() override {
    lexpool_detach();
    ControllerTestBase::SetUp();
    App();
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    heard_.clear();
    // The probe holds this fixture's address and is set before the start, so heard_ may already
    // have entries when a test body begins. Tests that compare heard_ therefore clear it just
    // before the action they watch.
    dialogs::SetProbe([this](const std::string& name, int arg) { heard_.emplace_back(name, arg); });
    // A plain ASSERT inside the helper would leave only the helper. This wrapper leaves SetUp too,
    // so no test body runs with a notebook that failed to start.
    ASSERT_NO_FATAL_FAILURE(StartWithNotebook());
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
  }

  // Runs the set-up backwards. The notebook stops while the probe still points at a living
  // fixture, and the probe is removed before the fixture goes away, as it would otherwise keep a
  // dangling pointer.
  void TearDown() override {
    StopNotebook();
    dialogs::SetProbe({});
    msg::ResetDialogHook();
    lexpool_detach();
    ControllerTestBase::TearDown();
  }

  // Returns the texts alone, in recorded order. A dialog is recorded when it closes, so one that
  // opened over another comes before it in the list.
  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> out;
    for (const auto& r : msg::RecordedDialogs()) out.push_back(r.text);
    return out;
  }

  // Returns the store's own record, not a copy: an assignment through it changes the setting at
  // once, with no Apply. To compare with a later state, copy the field into a local first. Conc()
  // works the same way.
  TTextSettings& Text() { return *GETTEXTSETTINGS(); }
  const std::string& C() const { return c_; }
  TConcSaveRec& Conc() { return *GETCONCSAVEREC(); }

  // Name and argument of each notice the probe received, in order of arrival. For the stop lists
  // the argument is the list number, as in {"LoadStopList", 1} for Linescan.
  std::vector<std::pair<std::string, int>> heard_;
};

TEST_F(NotebookTest, FrameTabsHelpAndHints) {
  EXPECT_EQ(Str(dlg_->windowTitle()), "Quillaret Tools Settings");
  EXPECT_EQ(dlg_->size(), QSize(539, 395));
  EXPECT_EQ(dlg_->Notebook->size(), QSize(456, 355));
  // One table serves two sources, the tab captions and string resources 200 to 210. A page that is
  // added, moved or renamed must change in both, at the same position.
  const char* names[] = {"Colours", "Directories", "Text",     "General",  "Tags",    "Stop Lists",
                         "Matching", "Linescan",   "Salienta", "Tallyrex", "Indexing"};
  ASSERT_EQ(dlg_->TabSet->count(), 11);
  ASSERT_EQ(dlg_->Notebook->count(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(Str(dlg_->TabSet->tabText(i)), names[i]);
    // The resource number follows from the page number: page 0 reads string 200 and page 10 reads
    // string 210.
    EXPECT_EQ(std::string(LoadResourceText(static_cast<uint16_t>(200 + i))), names[i]);
  }
  EXPECT_EQ(Str(dlg_->OKBtn->text()), "OK");
  EXPECT_TRUE(dlg_->OKBtn->isDefault());
  EXPECT_EQ(Str(dlg_->CancelBtn->text()), "Cancel");
  EXPECT_EQ(Str(dlg_->HelpBtn->text()), "&Help");
  EXPECT_EQ(Str(dlg_->SaveDefaultsCheckBox->text()), "Save");
  EXPECT_FALSE(dlg_->SaveDefaultsCheckBox->isChecked());
  EXPECT_EQ(Str(dlg_->BitBtn1->text()), "Notepad");
  EXPECT_EQ(dlg_->FileOpenDialog1.Title, "Open");

  // The tab set switches the page; Help opens the page's context.
  const int contexts[] = {251, 252, 261, 2709, 276, 266, 440, 406, 407, 408, 478};
  // Each round switches the page through the tab set and then presses Help, so the recorded
  // contexts come out in page order. They are compared once after the loop, which also catches a
  // page that sent none or sent two.
  for (int i = 0; i < 11; ++i) {
    dlg_->TabSet->setCurrentIndex(i);
    EXPECT_EQ(dlg_->Notebook->currentIndex(), i);
    dlg_->HelpBtn->click();
  }
  EXPECT_EQ(HelpContexts(getpid()), std::vector<int>(std::begin(contexts), std::end(contexts)));
  // Page numbers just outside 0 to 10 give -1, so a caller can tell that there is no context to
  // open.
  EXPECT_EQ(NotebookPageHelpContext(-1), -1);
  EXPECT_EQ(NotebookPageHelpContext(11), -1);

  // The hint panel shows the long part of a hint.
  QStatusTipEvent tip(dlg_->SaveDefaultsCheckBox->statusTip());
  // Qt sends this event when the mouse enters a widget. Sending it directly tests the panel
  // without a pointer. The tool tip holds the short part of the hint, and the panel gets the rest,
  // with its leading space kept.
  QApplication::sendEvent(dlg_, &tip);
  EXPECT_EQ(Str(dlg_->PanelBottom->text()), " saves permanently in qdeck.ini if checked");
  EXPECT_EQ(Str(dlg_->SaveDefaultsCheckBox->toolTip()), "permanent");
}

// Checks the three places a number can take in a list from 1 to 50: 60 goes to the end, 0 goes to
// the front, and 14 is there already, so it adds nothing. The last case matters because loading
// may offer the same number again and again.
TEST_F(NotebookTest, AddNumberToListKeepsNumericOrder) {
  QComboBox* box = dlg_->WordLengthMaxCB;  // "1" .. "50"
  TMultPageDlg::AddNumberToList(box, 60);
  EXPECT_EQ(Str(box->itemText(box->count() - 1)), "60");
  EXPECT_EQ(Str(box->itemText(box->count() - 2)), "50");
  TMultPageDlg::AddNumberToList(box, 0);
  EXPECT_EQ(Str(box->itemText(0)), "0");
  EXPECT_EQ(Str(box->itemText(1)), "1");
  const int count = box->count();
  TMultPageDlg::AddNumberToList(box, 14);
  EXPECT_EQ(box->count(), count);
}

// Each case sets the store, reloads the notebook and reads the controls.
struct LoadCase {
  const char* name;
  // Gets the fixture so that a case can reach Text() and Conc(). It runs before the notebook is
  // reloaded, so it must change the store and leave the controls alone.
  std::function<void(NotebookTest&)> store;
  std::function<void(TMultPageDlg&)> check;
};

// All cases share one notebook and one store, in table order, with no reset between them. A case
// therefore has to set every setting its check depends on, and must not assume a value that an
// earlier case may have changed.
TEST_F(NotebookTest, EveryPageLoadsFromTheStore) {
  // c_ is the host directory behind drive C:, so this file is C:\MATCH.TXT to the program. The
  // case with an existing match file needs it, while C:\NONE.TXT is deliberately absent.
  const fs::path match_file = fs::path(c_) / "MATCH.TXT";
  WriteText(match_file.string(), "abc\n");
  const std::vector<LoadCase> cases = {
      {"directories in lower case",
       [](NotebookTest&) {
         // Written with capitals to show that lower case is applied when the box is filled. The
         // directory numbers are 0 for the word list box, 1 for Linescan and 2 for the key word
         // box.
         SETDEFAULTTEXTDIR("C:\\TEXTS\\Mine");
         SETDEFAULTDIR(1, "C:\\CONC");
         SETDEFAULTDIR(2, "C:\\KW");
         SETDEFAULTDIR(0, "C:\\WL");
       },
       [](TMultPageDlg& d) {
         EXPECT_EQ(d.TextsCombo->Text(), "c:\\texts\\mine");
         EXPECT_EQ(d.LinescanCombo->Text(), "c:\\conc");
         EXPECT_EQ(d.KWCombo->Text(), "c:\\kw");
         EXPECT_EQ(d.WLCombo->Text(), "c:\\wl");
       }},
      {"text: language, KOI8, markers, format",
       [](NotebookTest& t) {
         // The language is stored as its row in the list, so 30 selects row 30. The code page is
         // not a row number: 8 is looked up and found as the KOI8 entry.
         t.Text().Language = 30;
         t.Text().CodePage = 8;
         // An empty end of sentence has a meaning of its own and is shown as the word "auto".
         // Storing reverses this, so the word never reaches the record.
         SetSlot(t.Text().EndOfSentence, "");
         // Byte 0x18 in the store stands for the # shown in the box, so "<h\x18>" appears as
         // "<h#>". The hex escape ends at ">" because that is no hex digit; a letter from a to f
         // there would be taken into the escape.
         SetSlot(t.Text().StartOfHeading, "<h\x18>");
         SetSlot(t.Text().AcceptableLetters, "'-");
         t.Text().HyphenSeparatesWords = 1;
         t.Conc().TextFormat = 1;
         SETDEFAULTTEXTSPECS("*.HTM");
       },
       [](TMultPageDlg& d) {
         EXPECT_EQ(d.LanguageListBox->currentRow(), 30);
         EXPECT_EQ(Str(d.codepageLB->currentItem()->text()), "  KOI8 Russian (8)");
         EXPECT_EQ(Str(d.EndOfSentenceEdit->text()), "auto");
         EXPECT_EQ(Str(d.StartOfHeadingEdit->text()), "<h#>");
         EXPECT_EQ(Str(d.CharsWithinWordEdit->text()), "'-");
         EXPECT_TRUE(d.HyphensChB->isChecked());
         EXPECT_TRUE(d.HTMLRadio->isChecked());
         EXPECT_TRUE(d.StartOfHeadingEdit->isEnabled());
         EXPECT_EQ(d.TextSpecCombo->Text(), "*.HTM");
       }},
      {"text: an unlisted code page shows Western",
       [](NotebookTest& t) { t.Text().CodePage = 0; },
       [](TMultPageDlg& d) { EXPECT_EQ(d.codepageLB->currentRow(), 1); }},
      {"general: a missing font, printing, start-up",
       [](NotebookTest&) {
         // The setting is one string, "family,points", which loading splits at the comma into the
         // name label and the points box.
         SETFONTFAMILY("NoSuchFace,14");
         SETRETRIEVELASTFILE(1);
         SETPRINTBLACKANDWHITE(1);
         SETINTERNETBROWSER("C:\\WEB.EXE");
       },
       [](TMultPageDlg& d) {
         EXPECT_EQ(Str(d.FontNameLabel->text()), "NoSuchFace");
         EXPECT_EQ(d.FontSampleLabel->font().family(), QStringLiteral("NoSuchFace"));
         EXPECT_EQ(d.PointsSpinEdit->value(), 14);
         // Proves that the font list has been filled. Without this, the empty selection checked
         // next would say nothing, as an empty list has no selected items either.
         EXPECT_GT(d.FontListBox->count(), 0);
         EXPECT_TRUE(d.FontListBox->selectedItems().isEmpty());
         EXPECT_TRUE(d.RetainLastFileCB->isChecked());
         EXPECT_TRUE(d.MonoPrintRadioButton->isChecked());
         EXPECT_FALSE(d.ColourPrintRadioButton->isChecked());
         EXPECT_EQ(d.InternetBrowserCombo->Text(), "C:\\WEB.EXE");
       }},
      {"tags and stop lists",
       [](NotebookTest& t) {
         SETTAGFILENAME("C:\\TAGS\\A.TAG");
         SETTAGTRANSLATEFILENAME("C:\\TAGS\\B.TAG");
         SetSlot(t.Text().TagsToIgnore, "[*]");
         t.Text().IgnoreTags = 1;
         SETSTOPFILENAME(2, "c:\\s.stp");
       },
       [](TMultPageDlg& d) {
         // The two tag file names are shown in lower case, while the text of tags to ignore is
         // taken as it stands.
         EXPECT_EQ(d.TagIncludeCombo->Text(), "c:\\tags\\a.tag");
         EXPECT_EQ(d.TagTranslateCombo->Text(), "c:\\tags\\b.tag");
         EXPECT_EQ(d.TagsIgnoreCombo->Text(), "[*]");
         EXPECT_TRUE(d.IgnoreTagsActivatedChkB->isChecked());
         EXPECT_FALSE(d.TagActiveChkB->isChecked());
         // Stop list 2 belongs to Salienta; the apply cases use 0 for Tallyrex and 1 for Linescan.
         // The same numbers index the file names and the wanted flags.
         EXPECT_EQ(Str(d.SalientaStopFileEdit->text()), "c:\\s.stp");
       }},
      {"matching: a missing match file switches to the template",
       [](NotebookTest& t) {
         SETMATCHLISTFILENAME("C:\\NONE.TXT");
         SETMATCHBASIS(0);
         SETMATCHACTIONWANTED(3);
         SETMATCHFIFTYCHAR("*ing");
         SETLEMMAFILENAME("C:\\LEMMA.TXT");
         t.Text().Language = 17;  // Greek
         SETFONTFAMILY("Arial,14");
       },
       [](TMultPageDlg& d) {
         // Here loading also writes the store. The basis was set to 0, the match file, but
         // C:\NONE.TXT does not exist, so loading changes it to 1, the template, and the radios
         // and enabled controls follow. The missing name still stands in its label.
         EXPECT_EQ(GETMATCHBASIS(), 1);
         EXPECT_TRUE(d.TemplateRadio->isChecked());
         EXPECT_FALSE(d.MatchFileRadio->isChecked());
         EXPECT_TRUE(d.MatchEdit->isEnabled());
         EXPECT_FALSE(d.ChangeMatchFileBtn->isEnabled());
         EXPECT_TRUE(d.RemoveMatchRadio->isChecked());
         EXPECT_EQ(Str(d.MatchEdit->text()), "*ing");
         EXPECT_EQ(Str(d.MatchListFileLabel->text()), "c:\\none.txt");
         EXPECT_EQ(Str(d.LemmaMatchEdit->text()), "c:\\lemma.txt");
         // 161 is the Windows Greek character set, which follows from language 17 set above. The
         // template needs it so that its letters are drawn from the right alphabet.
         EXPECT_EQ(d.MatchEditLogFont.lfCharSet, 161);
         // The template's font takes the size of the main font but no more than 10 points, as its
         // edit box has a fixed height: 14 points give 10 here, and 8 points stay 8 in the next
         // case.
         EXPECT_EQ(d.MatchEditLogFont.lfHeight, FontHeightFromPoints(10));
         ASSERT_TRUE(d.MatchEditFont);
         // A negative lfHeight is the height of the characters in pixels, while Qt wants a
         // positive pixel size, hence the change of sign.
         EXPECT_EQ(d.MatchEdit->font().pixelSize(), -FontHeightFromPoints(10));
       }},
      {"matching: an existing match file stays the basis; an unknown action checks none",
       [](NotebookTest&) {
         SETMATCHLISTFILENAME("C:\\MATCH.TXT");
         SETMATCHBASIS(0);
         // The radios stand for the actions up to 4, and 7 has none. Loading must then leave all
         // five clear instead of keeping the mark of the action loaded before, which was 3.
         SETMATCHACTIONWANTED(7);
         SETFONTFAMILY("Arial,8");
       },
       [](TMultPageDlg& d) {
         EXPECT_EQ(GETMATCHBASIS(), 0);
         EXPECT_TRUE(d.MatchFileRadio->isChecked());
         EXPECT_FALSE(d.MatchEdit->isEnabled());
         EXPECT_TRUE(d.ChangeMatchFileBtn->isEnabled());
         for (QRadioButton* r : {d.MatchNowRadio, d.DelMatchesRadio, d.DelNonMatchesRadio, d.RemoveMatchRadio,
                                 d.IgnoreMatchingRadio})
           EXPECT_FALSE(r->isChecked()) << Str(r->objectName());
         EXPECT_EQ(d.MatchEditLogFont.lfHeight, FontHeightFromPoints(8));
       }},
      {"linescan: sort key 15, horizon 25, the 1 in box",
       [](NotebookTest& t) {
         // The sort keys are row numbers too: 15 is the row "Tag Distance" and 6 is the row "1R".
         // The horizons select the row with the number and its side, so 25 on the left shows as
         // "25L".
         t.Conc().MainSort = 15;
         t.Conc().SecondSort = 6;
         GETDEFAULTCOLLOCHORIZONS()->Left = 25;
         GETDEFAULTCOLLOCHORIZONS()->Right = 3;
         SETRANDOMISING(0);
         SETRANDOMRANGE(7);
         SETDEFAULTCONCLINESWANTED(900);
         SETCONCCHARSINSAVEAS(300);
         SETDEFAULTCOLLOCMINFREQ(4);
         SETDEFAULTCOLLOCMINLENGTH(2);
         SETDEFAULTSEEKCOLLOCATES(0);
       },
       [](TMultPageDlg& d) {
         EXPECT_EQ(d.MainSortLB->currentRow(), 15);
         EXPECT_EQ(Str(d.MainSortLB->currentItem()->text()), "Tag Distance");
         EXPECT_TRUE(d.MainSortLB->currentItem()->isSelected());
         EXPECT_EQ(Str(d.SecondSortLB->currentItem()->text()), "1R");
         EXPECT_EQ(Str(d.CollocSpanLLB->currentItem()->text()), "25L");
         EXPECT_EQ(Str(d.CollocSpanRLB->currentItem()->text()), "3R");
         EXPECT_EQ(d.RandomInSpinEdit->value(), 7);
         // Loading puts 7 into the "1 in" box, and a change of that box by the user ticks this
         // one. Loading has to keep the two apart, or opening the notebook would switch
         // randomising on.
         EXPECT_FALSE(d.ConcRandomiseCheckBox->isChecked());
         EXPECT_EQ(d.MaxConcEntriesSpinEdit->value(), 900);
         EXPECT_EQ(d.ConcSaveAsTextSpinEdit->value(), 300);
         EXPECT_EQ(d.CollMinFreqSpinEdit->value(), 4);
         EXPECT_EQ(d.CollMinLenSpinEdit->value(), 2);
         EXPECT_FALSE(d.CollocCheckBox->isChecked());
       }},
      {"salienta: p value 0.05, log likelihood",
       [](NotebookTest&) {
         // 0.05 is in the list already, so it is selected at its place, index 1, and not added a
         // second time.
         SETMIN_X2(0.05);
         SETKEYNESSPROC(1);
         SETMAXKEYWORDS(400);
         SETMINKEYWORDSFREQ(3);
         SETMINKWDBFREQ(5);
         SETMINIMUMASSOCIATEFREQUENCY(6);
       },
       [](TMultPageDlg& d) {
         EXPECT_EQ(Str(d.PValueCombo->currentText()), "0.05");
         EXPECT_EQ(Str(d.PValueCombo->itemText(1)), "0.05");
         EXPECT_TRUE(d.LogLikeRadioB->isChecked());
         EXPECT_FALSE(d.ChiSqRadioB->isChecked());
         EXPECT_EQ(d.KWMaxSpinEd->value(), 400);
         EXPECT_EQ(d.KWMinFreqSpinEd->value(), 3);
         EXPECT_EQ(d.KWDBMinFreqSpinEd->value(), 5);
         EXPECT_EQ(d.AssocMinSpinEd->value(), 6);
       }},
      {"salienta: p values that the list lacks",
       [](NotebookTest&) { SETMIN_X2(1E-15); },
       [](TMultPageDlg& d) { EXPECT_EQ(Str(d.PValueCombo->currentText()), "1E-15"); }},
      {"tallyrex: numbers the lists lack join them",
       [](NotebookTest& t) {
         // The list ends at 50, so 60 joins it at the end; the minimum frequency of 0 below joins
         // its list at the front. Without this the boxes could not show a stored number that is
         // valid but unlisted.
         SETMAXIMUMWORDLENGTH(60);
         SETMINIMUMWORDFREQUENCY(0);
         SETMINIMUMWORDLENGTH(2);
         // The largest signed 32-bit number. It must pass through text and back without overflow.
         SETMAXIMUMWORDFREQUENCY(2147483647);
         SETTOKENLIMIT(500);
         SETWORDCLUSTERSIZE(3);
         // The stored value and the tick run opposite ways: 0 shows as a ticked box here, and in
         // the apply test a ticked box is stored as 0.
         SETEXACTWORDLENGTH(0);
         SETISDOUBLINGWORDS(1);
         t.Text().NumbersIncluded = 1;
       },
       [](TMultPageDlg& d) {
         EXPECT_EQ(Str(d.WordLengthMaxCB->currentText()), "60");
         EXPECT_EQ(Str(d.WordLengthMaxCB->itemText(d.WordLengthMaxCB->count() - 1)), "60");
         EXPECT_EQ(Str(d.FreqMinCB->currentText()), "0");
         EXPECT_EQ(Str(d.FreqMinCB->itemText(0)), "0");
         EXPECT_EQ(Str(d.FreqMaxCB->currentText()), "2147483647");
         EXPECT_EQ(Str(d.TypeTokenCB->currentText()), "500");
         EXPECT_EQ(Str(d.ClusterCombo->currentText()), "3");
         EXPECT_TRUE(d.ExactWLCheckBox->isChecked());
         EXPECT_TRUE(d.ClustersActivatedChkb->isChecked());
         EXPECT_TRUE(d.NumbersIncludedChb->isChecked());
       }},
      {"indexing and mutual information",
       [](NotebookTest&) {
         // The two trailing spaces are dropped when the box is filled, but the capitals stay,
         // unlike those of the tag and directory names.
         SETTALLYREXINDEXFILENAME("C:\\IDX\\A.WDX  ");
         SETSAVINGTALLYREXINDEX(1);
         SETTALLYREXINDEXHIGHFREQNUM(700);
         TMutualInfoSettings mi{};
         // Reads the whole record first, since the setter takes the whole record. Fields that the
         // case does not name keep their stored values instead of becoming zero.
         GETMUTUALINFOSETTINGS(&mi);
         mi.LeftHorizon = 2;
         mi.RightHorizon = 7;
         mi.MaxPercent = 1.5f;
         mi.MinMutualInfo = 3.0f;
         mi.MinFrequency = 9;
         mi.ComputeLog2 = 1;
         SETMUTUALINFOSETTINGS(&mi);
       },
       [](TMultPageDlg& d) {
         EXPECT_EQ(d.SaveTallyrexIndexFNComboBox->Text(), "C:\\IDX\\A.WDX");
         EXPECT_TRUE(d.SaveTallyrexIndexCheckBox->isChecked());
         EXPECT_EQ(d.IndexHighFreqSpinEdit->value(), 700);
         EXPECT_EQ(Str(d.MILeftHorzListBox->currentItem()->text()), "2L");
         EXPECT_EQ(Str(d.MIRightHorzListBox->currentItem()->text()), "7R");
         EXPECT_EQ(d.MIMaxPercentCombo->Text(), "1.5");
         EXPECT_EQ(d.MIMinMutualCombo->Text(), "3");
         EXPECT_EQ(d.MIMinFreqSpinEdit->value(), 9);
         EXPECT_TRUE(d.MILogCheckBox->isChecked());
       }},
  };
  // The trace adds the case name to each failure. The order is fixed: the store is set, the
  // controls are loaded from it, and only then are they read.
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.store(*this);
    dlg_->LoadSettingsIntoControls();
    c.check(*dlg_);
  }
  // Loading never ticks "at random" by itself, nor shows a message.
  EXPECT_TRUE(msg::RecordedDialogs().empty()) << ::testing::PrintToString(DialogTexts());
}

// Each case sets controls, applies, and reads the store.
struct ApplyCase {
  const char* name;
  // Runs after the controls have been loaded, so a case names only the controls it changes and the
  // rest carry the stored values back. Two cases also set the store here, to fix the value that
  // Apply must leave alone.
  std::function<void(TMultPageDlg&)> controls;
  std::function<void(NotebookTest&)> check;
};

// The mirror of the load test: controls in, store out. The cases run in order on one store, so a
// result such as the KOI8 code page is still in force when the font case derives its character
// set.
TEST_F(NotebookTest, OkWritesEveryPageIntoTheStore) {
  // These three files are the ones that must be found. The other names in the cases, such as
  // C:\MISSING.TAG and c:\gone.stp, are not created, because Apply treats a missing file
  // differently from an existing one.
  WriteText(c_ + "/LEMMA.TXT", "go -> went\n");
  WriteText(c_ + "/STOP.STP", "the\n");
  WriteText(c_ + "/TAGS.TAG", "<b>\n");
  const std::vector<ApplyCase> cases = {
      {"colours: a background from the palette",
       [](TMultPageDlg& d) {
         d.ColourListbox->setCurrentRow(2);
         d.BackRadioButton->setChecked(true);
         d.SetOfColourListBox->setCurrentRow(0);
         // Setting the current row in code is no click, so the handler is called by hand. The item
         // and the background radio must be set before it, because they decide which colour the
         // palette entry replaces.
         d.SetOfColourListBoxClick();
       },
       [](NotebookTest&) {
         const TPaletteEntry& e = ColourPalette[0];
         // The table holds the text colours first and the backgrounds from index 18, so the
         // background of item 2 is at 20. A colour has red in the low byte, then green, then blue:
         // red 1, green 2, blue 3 give 1 + 512 + 196608 = 197121.
         EXPECT_EQ(V(GETDEFAULTCOLOURS()->Colours[18 + 2]), e.Red + 256u * e.Green + 65536u * e.Blue);
         EXPECT_EQ(V(GETDEFAULTCOLOURS()->Colours[2]), 0x00FF0000u);  // the file's search word stays blue
       }},
      {"directories are trimmed and made",
       [](TMultPageDlg& d) {
         d.TextsCombo->SetText("  C:\\NEWTEXTS ");
         d.WLCombo->SetText("C:\\WL\\DEEP");
       },
       [](NotebookTest& t) {
         EXPECT_EQ(std::string(GETDEFAULTTEXTDIR()), "C:\\NEWTEXTS");
         EXPECT_EQ(std::string(GETDEFAULTDIR(0)), "C:\\WL\\DEEP");
         // The host's file system may tell capitals from small letters, so the new directory is
         // accepted in either spelling. Creating it on Apply means that a later save into it finds
         // it there.
         EXPECT_TRUE(fs::is_directory(t.C() + "/WL/DEEP") || fs::is_directory(t.C() + "/wl/deep"));
       }},
      {"text: KOI8 with Russian, markers, letters",
       [](TMultPageDlg& d) {
         d.LanguageListBox->setCurrentRow(30);
         // Row 17 is the KOI8 entry, directly below the heading in row 16. Apply stores its code
         // page number, 8, and not the row.
         d.codepageLB->setCurrentRow(17);
         d.SGMLRadio->setChecked(true);
         // The word is recognised in capitals as well and is stored as an empty marker, the
         // reverse of how loading shows it.
         d.EndOfSentenceEdit->setText("AUTO");
         d.StartOfHeadingEdit->setText("<h#>");
         // A line edit cuts text longer than its limit. Eight times "<Tab>" is 8 x 5 = 40
         // characters, so 40 just lets the whole text in. It is stored as eight tab characters,
         // well within the 20 a slot can hold.
         d.EndOfParaEdit->setMaxLength(40);
         d.EndOfParaEdit->setText("<Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab>");
         d.CharsWithinWordEdit->setText("'");
         d.HyphensChB->setChecked(true);
         d.TextSpecCombo->SetText("*.SGM");
       },
       [](NotebookTest& t) {
         EXPECT_EQ(V(t.Text().CodePage), 8);
         EXPECT_EQ(V(t.Text().Language), 30);
         EXPECT_EQ(V(t.Text().CodePageFamily), 2);
         EXPECT_EQ(V(t.Conc().TextFormat), 2);
         EXPECT_EQ(V(Slot(t.Text().EndOfSentence)), "");
         EXPECT_EQ(V(Slot(t.Text().StartOfHeading)), "<h\x18>");
         EXPECT_EQ(V(Slot(t.Text().EndOfParagraph)), std::string(8, '\t'));
         EXPECT_EQ(V(Slot(t.Text().AcceptableLetters)), "'");
         EXPECT_EQ(V(t.Text().HyphenSeparatesWords), 1);
         EXPECT_EQ(std::string(GETDEFAULTTEXTSPECS()), "*.SGM");
       }},
      {"general: font, start-up, printing",
       [](TMultPageDlg& d) {
         d.FontNameLabel->setText("Liberation Sans");
         d.PointsSpinEdit->setValue(11);
         d.RetainLastFileCB->setChecked(false);
         d.ShowHelpCheckBox->setChecked(true);
         d.MonoPrintRadioButton->setChecked(true);
       },
       [](NotebookTest& t) {
         EXPECT_EQ(std::string(GETFONTFAMILY()), "Liberation Sans,11");
         TLogFont16 lf{};
         GETLOGFONT(&lf, 0);
         EXPECT_EQ(std::string(lf.lfFaceName), "Liberation Sans");
         // The character set comes from the stored code page and not from the font, so the
         // expectation is computed from the store as it stands after the text case.
         EXPECT_EQ(lf.lfCharSet, CodePageToCharset(t.Text().CodePage));
         EXPECT_EQ(lf.lfHeight, FontHeightFromPoints(11));
         EXPECT_EQ(GETRETRIEVELASTFILE(), 0);
         EXPECT_TRUE(ShowHelpAutomatically);
         EXPECT_EQ(PRINTSBLACKANDWHITE(), 1);
         EXPECT_EQ(GETDEFAULTNUMBERING(), 1);
       }},
      {"tags: existing files stored, tags to ignore cut to 20",
       [](TMultPageDlg& d) {
         d.TagIncludeCombo->SetText("C:\\TAGS.TAG");
         d.TagTranslateCombo->SetText("C:\\MISSING.TAG");
         // The text has 31 characters and the slot takes 20. Each tag with its comma is 4
         // characters, so five of them fit and the cut falls after the fifth comma, which stays.
         d.TagsIgnoreCombo->SetText("<a>,<b>,<c>,<d>,<e>,<f>,<g>,<h>");
         d.IgnoreTagsActivatedChkB->setChecked(true);
       },
       [](NotebookTest& t) {
         EXPECT_EQ(std::string(GETTAGFILENAME()), "C:\\TAGS.TAG");
         // A translation file that does not exist switches translation off, and no message
         // appears.
         EXPECT_EQ(ARETAGTRANSLATIONSWANTED(), 0);
         EXPECT_EQ(V(Slot(t.Text().TagsToIgnore)), "<a>,<b>,<c>,<d>,<e>,");
         EXPECT_EQ(V(t.Text().IgnoreTags), 1);
       }},
      {"stop lists: an existing file is stored, a missing one switches its list off",
       [](TMultPageDlg& d) {
         d.LinescanStopFileEdit->setText("c:\\stop.stp");
         d.TallyrexStopFileEdit->setText("c:\\gone.stp");
       },
       [](NotebookTest&) {
         EXPECT_EQ(std::string(GETSTOPFILENAME(1)), "c:\\stop.stp");
         // The missing name is not stored. The list keeps the name it had, and only its wanted
         // flag goes to 0.
         EXPECT_NE(std::string(GETSTOPFILENAME(0)), "c:\\gone.stp");
         EXPECT_EQ(GETSTOPWANTED(0), 0);
       }},
      {"matching: lemma file in lower case, action None, the template",
       [](TMultPageDlg& d) {
         d.LemmaMatchEdit->setText("C:\\LEMMA.TXT");
         d.IgnoreMatchingRadio->setChecked(true);
         d.TemplateRadio->setChecked(true);
         d.MatchEdit->setText("un*");
       },
       [](NotebookTest&) {
         EXPECT_EQ(std::string(GETLEMMAFILENAME()), "c:\\lemma.txt");
         // For lemmas 0 means that matching is on and 4 that it is off, which is what the missing
         // lemma file in the next case leads to. In the general match action, 4 is the radio for
         // None.
         EXPECT_EQ(GETLEMMAMATCHACTIONWANTED(), 0);
         EXPECT_EQ(GETMATCHACTIONWANTED(), 4);
         EXPECT_EQ(std::string(GETMATCHFIFTYCHAR()), "un*");
         EXPECT_EQ(GETMATCHBASIS(), 1);
       }},
      {"matching: a missing lemma file switches lemma matching off",
       [](TMultPageDlg& d) { d.LemmaMatchEdit->setText("c:\\nolemma.txt"); },
       [](NotebookTest&) { EXPECT_EQ(GETLEMMAMATCHACTIONWANTED(), 4); }},
      {"linescan: keys, horizons, words above 65535",
       [](TMultPageDlg& d) {
         d.MainSortLB->setCurrentRow(15);
         d.SecondSortLB->setCurrentRow(0);
         d.CollocSpanLLB->setCurrentRow(25);
         // Removes the selection but not the list's current row. Apply goes by the selection: with
         // nothing selected, the right horizon keeps its stored 5.
         d.CollocSpanRLB->clearSelection();
         // The setting is a 16-bit number, so 70000 is stored as the largest one, 65535. Plain
         // truncation would store 70000 - 65536 = 4464, a quite different limit.
         d.CollMinFreqSpinEdit->setValue(70000);
         d.MaxConcEntriesSpinEdit->setValue(16368);
         d.ConcSaveAsTextSpinEdit->setValue(8000);
         d.CollMinLenSpinEdit->setValue(50);
         // The tick on randomising comes from a change of this box. A spin box signals no change
         // when it is set to the number it already shows, so 9 must differ from the value loaded.
         d.RandomInSpinEdit->setValue(9);
         d.CollocCheckBox->setChecked(false);
       },
       [](NotebookTest& t) {
         EXPECT_EQ(V(t.Conc().MainSort), 15);
         EXPECT_EQ(V(t.Conc().SecondSort), 0);
         EXPECT_EQ(V(GETDEFAULTCOLLOCHORIZONS()->Left), 25);
         EXPECT_EQ(V(GETDEFAULTCOLLOCHORIZONS()->Right), 5);  // as loaded from qdeck.ini
         EXPECT_EQ(GETDEFAULTCOLLOCMINFREQ(), 65535);
         EXPECT_EQ(GETDEFAULTCONCLINESWANTED(), 16368);
         EXPECT_EQ(GETCONCCHARSINSAVEAS(), 8000);
         EXPECT_EQ(GETDEFAULTCOLLOCMINLENGTH(), 50);
         EXPECT_EQ(GETRANDOMRANGE(), 9);
         EXPECT_EQ(GETRANDOMISING(), 1);  // the user's change of "1 in" ticked it
         EXPECT_EQ(GETDEFAULTSEEKCOLLOCATES(), 0);
       }},
      {"salienta: p value 1E-15, words above 65535",
       [](TMultPageDlg& d) {
         d.PValueCombo->setEditText("1E-15");
         d.ChiSqRadioB->setChecked(true);
         d.KWMinFreqSpinEd->setValue(100000);
         d.KWMaxSpinEd->setValue(16000);
         d.AssocMinSpinEd->setValue(2);
         d.KWDBMinFreqSpinEd->setValue(3);
       },
       [](NotebookTest&) {
         // Compared as text, so the check depends on how the number is shown and not on the last
         // bits of a very small fraction.
         EXPECT_EQ(PValueText(GETMIN_X2()), "1E-15");
         EXPECT_EQ(GETKEYNESSPROC(), 0);
         // 100000 is held at the 16-bit limit; cut to 16 bits it would have become 34464.
         EXPECT_EQ(GETMINKEYWORDSFREQ(), 65535);
         EXPECT_EQ(GETMAXKEYWORDS(), 16000);
         EXPECT_EQ(GETMINIMUMASSOCIATEFREQUENCY(), 2);
         EXPECT_EQ(GETMINKWDBFREQ(), 3);
       }},
      {"salienta: a p value that is no number stays",
       [](TMultPageDlg& d) {
         // Set after the controls were loaded, to give the store a value that the box does not
         // show. As "abc" is no number, Apply has to leave this 0.01 in place, without a message.
         SETMIN_X2(0.01);
         d.PValueCombo->setEditText("abc");
       },
       [](NotebookTest&) { EXPECT_EQ(PValueText(GETMIN_X2()), "0.01"); }},
      {"tallyrex numbers",
       [](TMultPageDlg& d) {
         d.WordLengthMinCB->setEditText("2");
         d.WordLengthMaxCB->setEditText("60");
         d.FreqMinCB->setEditText("3");
         d.FreqMaxCB->setEditText("2147483647");
         d.TypeTokenCB->setEditText("450");
         d.ClusterCombo->setEditText("4");
         d.ClustersActivatedChkb->setChecked(true);
         d.TallyrexSensitiveCheckBox->setChecked(true);
         d.ExactWLCheckBox->setChecked(true);
         d.NumbersIncludedChb->setChecked(true);
       },
       [](NotebookTest& t) {
         EXPECT_EQ(GETMINIMUMWORDLENGTH(), 2);
         EXPECT_EQ(GETMAXIMUMWORDLENGTH(), 60);
         EXPECT_EQ(GETMINIMUMWORDFREQUENCY(), 3);
         EXPECT_EQ(GETMAXIMUMWORDFREQUENCY(), 2147483647);
         EXPECT_EQ(GETTOKENLIMIT(), 450);
         EXPECT_EQ(GETWORDCLUSTERSIZE(), 4);
         EXPECT_EQ(ISDOUBLINGWORDS(), 1);
         EXPECT_EQ(GETTALLYREXCASESENSITIVE(), 1);
         EXPECT_EQ(GETEXACTWORDLENGTH(), 0);
         EXPECT_EQ(V(t.Text().NumbersIncluded), 1);
       }},
      {"indexing: .wdx appended; mutual information",
       [](TMultPageDlg& d) {
         d.SaveTallyrexIndexFNComboBox->SetText("C:\\IDX\\NAME");
         d.SaveTallyrexIndexCheckBox->setChecked(true);
         d.IndexFileOrderCheckBox->setChecked(true);
         d.IndexHighFreqSpinEdit->setValue(30000);
         d.MILeftHorzListBox->setCurrentRow(2);
         d.MIRightHorzListBox->clearSelection();
         d.MIMinFreqSpinEdit->setValue(12);
         d.MIMinMutualCombo->SetText("6.5");
         d.MIMaxPercentCombo->SetText("2");
         d.MILogCheckBox->setChecked(false);
         d.MISentParaHeadIgnoreCheckBox->setChecked(true);
       },
       [](NotebookTest& t) {
         // The name has no extension, so ".wdx" is added, both in the store and in the box. The
         // box must show the file that will really be written.
         EXPECT_EQ(std::string(GETTALLYREXINDEXFILENAME()), "C:\\IDX\\NAME.wdx");
         EXPECT_EQ(t.dlg_->SaveTallyrexIndexFNComboBox->Text(), "C:\\IDX\\NAME.wdx");
         EXPECT_EQ(GETSAVINGTALLYREXINDEX(), 1);
         EXPECT_EQ(GETSAVINGFILEORDERINDEX(), 1);
         EXPECT_EQ(GETTALLYREXINDEXHIGHFREQNUM(), 30000);
         TMutualInfoSettings mi{};
         GETMUTUALINFOSETTINGS(&mi);
         EXPECT_EQ(V(mi.LeftHorizon), 2);
         // A list without a selection must not put a "no row" value into the record. The stored
         // horizon stays, as with the right collocation horizon.
         EXPECT_NE(V(mi.RightHorizon), -1);
         EXPECT_EQ(V(mi.MinFrequency), 12);
         // 6.5 and 2 have exact binary forms, so comparing floats for equality holds here. A value
         // such as 0.1 would not suit this check.
         EXPECT_EQ(V(mi.MinMutualInfo), 6.5f);
         EXPECT_EQ(V(mi.MaxPercent), 2.0f);
         EXPECT_EQ(V(mi.ComputeLog2), 0);
         EXPECT_EQ(V(mi.IgnoreBreaks), 1);
         EXPECT_EQ(V(mi.Procedure), 0);
       }},
      {"indexing: a name without a drive is not stored",
       [](TMultPageDlg& d) {
         // Set after loading, so the store and the box differ. "NAME" has no drive, so the stored
         // file name is kept and saving the index is off, even though its box is ticked.
         SETTALLYREXINDEXFILENAME("C:\\KEEP.WDX");
         d.SaveTallyrexIndexFNComboBox->SetText("NAME");
         d.SaveTallyrexIndexCheckBox->setChecked(true);
       },
       [](NotebookTest&) {
         EXPECT_EQ(std::string(GETTALLYREXINDEXFILENAME()), "C:\\KEEP.WDX");
         EXPECT_EQ(GETSAVINGTALLYREXINDEX(), 0);
       }},
  };
  // Loading first gives every case a complete set of controls from the store, so Apply writes back
  // unchanged what the case does not touch. True from ApplySettings means that OK would go on to
  // close the notebook.
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    dlg_->LoadSettingsIntoControls();
    c.controls(*dlg_);
    EXPECT_TRUE(dlg_->ApplySettings());
    c.check(*this);
  }
  // Covers all cases at once: missing files, numbers above the limit and the p value "abc" are all
  // handled without a message.
  EXPECT_TRUE(msg::RecordedDialogs().empty()) << ::testing::PrintToString(DialogTexts());
}

TEST_F(NotebookTest, MarkerDefaultsFollowTheFormat) {
  // Fixes the starting format, so that choosing SGML below is a real change. A radio that is
  // already checked sends no signal, and the markers would stay as they are.
  dlg_->PlainTextRadio->setChecked(true);
  for (QLineEdit* e : {dlg_->StartOfSentenceEdit, dlg_->EndOfSentenceEdit, dlg_->StartOfParaEdit, dlg_->EndOfParaEdit,
                       dlg_->StartOfHeadingEdit, dlg_->EndOfHeadingEdit})
    e->clear();
  // Reads the boxes afresh at each call, always in the order sentence, paragraph, heading, with
  // the start before the end. The expected lists below follow this order.
  auto texts = [this] {
    std::vector<std::string> out;
    for (QLineEdit* e : {dlg_->StartOfSentenceEdit, dlg_->EndOfSentenceEdit, dlg_->StartOfParaEdit,
                         dlg_->EndOfParaEdit, dlg_->StartOfHeadingEdit, dlg_->EndOfHeadingEdit})
      out.push_back(Str(e->text()));
    return out;
  };
  dlg_->SGMLRadio->setChecked(true);
  // All six boxes were empty, so each takes its SGML default. A box with a typed marker would keep
  // it, as the step to HTML shows.
  EXPECT_EQ(texts(), (std::vector<std::string>{"<s *>", "</s>", "<p>", "</p>", "<head>", "</head>"}));
  EXPECT_TRUE(dlg_->StartOfSentenceEdit->isEnabled());
  // A typed marker survives HTML; the defaults follow the format.
  dlg_->EndOfHeadingEdit->setText("</H2>");
  dlg_->HTMLRadio->setChecked(true);
  // The sentence defaults of SGML give way to HTML's, an empty start and "auto", and "<head>"
  // becomes "<h#>". "</H2>" is no default of any format, so it counts as typed and stays.
  EXPECT_EQ(texts(), (std::vector<std::string>{"", "auto", "<p>", "</p>", "<h#>", "</H2>"}));
  // Plain text empties typed markers, keeps defaults of any format and
  // greys the starts.
  dlg_->StartOfSentenceEdit->setText("<s>");
  dlg_->EndOfSentenceEdit->setText("</s>");
  dlg_->PlainTextRadio->setChecked(true);
  // "<s>" and "</H2>" are nobody's defaults and are emptied. "</s>" was typed as well, but it
  // equals the SGML default, and the text alone decides, so it stays along with "<p>", "</p>" and
  // "<h#>".
  EXPECT_EQ(texts(), (std::vector<std::string>{"", "</s>", "<p>", "</p>", "<h#>", ""}));
  // SGML fills the empty sentence start with "<s *>". Going back to plain text keeps it as a known
  // default, but greys it together with the other two starts.
  dlg_->SGMLRadio->setChecked(true);
  dlg_->PlainTextRadio->setChecked(true);
  EXPECT_EQ(Str(dlg_->StartOfSentenceEdit->text()), "<s *>");
  for (QLineEdit* e : {dlg_->StartOfSentenceEdit, dlg_->StartOfParaEdit, dlg_->StartOfHeadingEdit})
    EXPECT_FALSE(e->isEnabled());
  // Choosing HTML after plain text turns the plain paragraph end into HTML's.
  dlg_->EndOfParaEdit->setText("<Enter><Tab>");
  dlg_->HTMLRadio->setChecked(true);
  EXPECT_EQ(Str(dlg_->EndOfParaEdit->text()), "</p>");
}

TEST_F(NotebookTest, AHeadingRefusesOkAfterColoursAndDirectories) {
  dlg_->show();
  dlg_->LoadSettingsIntoControls();
  // A copy, to compare with after the refusals. The radios are then set to a format that is
  // certain to differ: SGML if the store is not 2, otherwise HTML. If OK went past the check, the
  // stored format would change and the last comparison would fail.
  const uint8_t format = Conc().TextFormat;
  dlg_->SGMLRadio->setChecked(format != 2);
  dlg_->HTMLRadio->setChecked(format == 2);
  dlg_->TextsCombo->SetText("C:\\HEADING");
  dlg_->ColourListbox->setCurrentRow(0);
  dlg_->SetOfColourListBox->setCurrentRow(4);
  dlg_->SetOfColourListBoxClick();
  // The rows of the code page list that are headings, with no code page of their own. OK refuses
  // each and leaves the notebook open, so the next round can press it again.
  for (int heading : {0, 7, 16}) {
    dlg_->codepageLB->setCurrentRow(heading);
    dlg_->OKBtn->click();
    EXPECT_TRUE(dlg_->isVisible());
  }
  ASSERT_EQ(msg::RecordedDialogs().size(), 3u);
  for (const auto& r : msg::RecordedDialogs()) {
    EXPECT_EQ(r.text, "That's a heading: choose language format (codepage)");
    EXPECT_EQ(r.kind, msg::DialogKind::Error);
    EXPECT_EQ(r.buttons, msg::mbOK | msg::mbHelp);
    EXPECT_EQ(r.help_context, 491);
  }
  // OK works in steps and takes nothing back. The colours and the directory come before the code
  // page check, so they are stored even though OK is refused.
  EXPECT_EQ(std::string(GETDEFAULTTEXTDIR()), "C:\\HEADING");
  const TPaletteEntry& e = ColourPalette[4];
  EXPECT_EQ(V(GETDEFAULTCOLOURS()->Colours[0]), e.Red + 256u * e.Green + 65536u * e.Blue);
  EXPECT_EQ(V(Conc().TextFormat), format);  // nothing after the check
  dlg_->hide();
}

// A code page that does not suit the language is put right instead of refused: English with 1251
// becomes 1252 with one message, and Apply still succeeds. Compare the headings, which stop OK.
TEST_F(NotebookTest, CodePageResetToSuitTheLanguage) {
  dlg_->LoadSettingsIntoControls();
  dlg_->LanguageListBox->setCurrentRow(12);  // English
  dlg_->codepageLB->setCurrentRow(4);        // Cyrillic (1251)
  EXPECT_TRUE(dlg_->ApplySettings());
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  // rfind with position 0 can only match at the very start, so the result 0 means that the text
  // begins with these words, whatever follows them.
  EXPECT_EQ(msg::RecordedDialogs()[0].text.rfind("Codepage reset to 1252", 0), 0u) << msg::RecordedDialogs()[0].text;
  EXPECT_EQ(V(Text().CodePage), 1252);
  EXPECT_EQ(V(Text().Language), 12);
}

// 437 has no row, so the list shows row 1, Western. The real number is kept in CodePageChoice, and
// Apply returns it as long as the selection is untouched. Otherwise opening the notebook and
// pressing OK would silently change the setting to 1252.
TEST_F(NotebookTest, AnUnlistedCodePageStaysWhileTheUserKeepsTheSelection) {
  Text().CodePage = 437;
  dlg_->LoadSettingsIntoControls();
  EXPECT_EQ(dlg_->codepageLB->currentRow(), 1);
  EXPECT_TRUE(dlg_->ApplySettings());
  EXPECT_EQ(V(Text().CodePage), 437);
  EXPECT_EQ(dlg_->CodePageChoice, 437);
  // Once the user picks an entry, it counts.
  dlg_->LoadSettingsIntoControls();
  // The detour through row 8 is needed: row 1 is current already, and setting it again would
  // signal nothing. After the detour the same row counts as the user's choice and is stored as
  // 1252.
  dlg_->codepageLB->setCurrentRow(8);
  dlg_->codepageLB->setCurrentRow(1);
  EXPECT_TRUE(dlg_->ApplySettings());
  EXPECT_EQ(V(Text().CodePage), 1252);
}

TEST_F(NotebookTest, ATallyrexNumberOutsideItsSettingStopsOk) {
  struct Case {
    // A pointer to member, so the table can name a box without a dialog. It is joined with dlg_
    // only inside the loop.
    QComboBox* TMultPageDlg::*box;
    const char* text;
  };
  // One case for each way a text can fail: no number at all, below zero, above the 16-bit limit,
  // one more than the largest signed 32-bit number, and empty. They are spread over five boxes, so
  // each box's own check is reached.
  const std::vector<Case> cases = {{&TMultPageDlg::WordLengthMinCB, "abc"},
                                   {&TMultPageDlg::WordLengthMaxCB, "-1"},
                                   {&TMultPageDlg::TypeTokenCB, "70000"},
                                   {&TMultPageDlg::FreqMaxCB, "2147483648"},
                                   {&TMultPageDlg::ClusterCombo, ""}};
  dlg_->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears the record in every round, so that exactly one message can be demanded per case.
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    dlg_->LoadSettingsIntoControls();
    // A marker for how far OK came. The store says 1 and the box says no, so a stored 0 afterwards
    // proves that the steps before the numbers were carried out and not taken back.
    SETRETRIEVELASTFILE(1);
    dlg_->RetainLastFileCB->setChecked(false);  // step 13, before the numbers
    // The second marker. The radios are set to an action other than the stored one, None or else
    // the first action, so an unchanged store proves that OK stopped before the matching step.
    const uint8_t action = GETMATCHACTIONWANTED();
    dlg_->IgnoreMatchingRadio->setChecked(action != 4);
    dlg_->MatchNowRadio->setChecked(action == 4);  // step 21, after them
    const uint16_t min_length = GETMINIMUMWORDLENGTH();
    (dlg_->*c.box)->setEditText(QString::fromLatin1(c.text));
    dlg_->OKBtn->click();
    EXPECT_TRUE(dlg_->isVisible());
    ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
    EXPECT_EQ(msg::RecordedDialogs()[0].text, "'" + std::string(c.text) + "' is not a valid integer value");
    EXPECT_EQ(msg::RecordedDialogs()[0].kind, msg::DialogKind::Error);
    EXPECT_EQ(msg::RecordedDialogs()[0].buttons, msg::mbOK);
    EXPECT_EQ(GETRETRIEVELASTFILE(), 0);
    EXPECT_EQ(GETMATCHACTIONWANTED(), action);
    if (c.box != &TMultPageDlg::WordLengthMinCB) {
      EXPECT_EQ(GETMINIMUMWORDLENGTH(), min_length);
    }
  }
  dlg_->hide();
}

// Unlike the Tallyrex numbers, a bad text here does not stop Apply. Each one is reported, the
// minimum before the percentage, its stored value stays, and the other fields are still written.
TEST_F(NotebookTest, MutualInformationTextsThatAreNoNumberAreReported) {
  dlg_->LoadSettingsIntoControls();
  TMutualInfoSettings before{};
  GETMUTUALINFOSETTINGS(&before);
  dlg_->MIMinMutualCombo->SetText("x");
  dlg_->MIMaxPercentCombo->SetText("1,5");
  // One more than the stored value, so it is certain to be a change. Finding it in the store later
  // shows that the bad texts did not hold up the rest of the record.
  dlg_->MIMinFreqSpinEdit->setValue(before.MinFrequency + 1);
  EXPECT_TRUE(dlg_->ApplySettings());
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"x isn't a valid number", "1,5 isn't a valid number"}));
  TMutualInfoSettings after{};
  GETMUTUALINFOSETTINGS(&after);
  EXPECT_EQ(V(after.MinMutualInfo), V(before.MinMutualInfo));
  EXPECT_EQ(V(after.MaxPercent), V(before.MaxPercent));
  EXPECT_EQ(V(after.MinFrequency), V(before.MinFrequency) + 1);  // the apply went on
}

TEST_F(NotebookTest, OkNoticesGoToEachRunningToolInOrder) {
  std::vector<std::pair<int, uint16_t>> order;
  // Makes a window that notes its tool number and the command. The number is captured by value,
  // but the list by reference, so the windows have to be unregistered before the list goes out of
  // scope.
  auto make = [&order](int tool) {
    return user::RegisterWindow([&order, tool](const user::Message& m) -> int32_t {
      if (m.msg == user::WM_TOOLCOMMAND) order.emplace_back(tool, m.wParam);
      return 0;
    });
  };
  user::Hwnd tallyrex = make(0), linescan = make(1), dead = make(4);
  SETWND(0, tallyrex);
  SETWND(1, linescan);
  SETWND(4, dead);
  // The handle stays in the Controller's table but no longer belongs to a window, which is the
  // state a tool leaves behind when it ends without signing off.
  user::UnregisterWindow(dead);
  dlg_->LoadSettingsIntoControls();
  EXPECT_TRUE(dlg_->ApplySettings());
  // The notices reach the windows only while messages are being pumped, so the test pumps until
  // two tools times three commands have come in.
  ASSERT_TRUE(PumpUntil([&] { return order.size() >= 6; }));
  // The condition is never true, so this pumps for the full 50 ms. A seventh notice would arrive
  // here and make the comparison fail.
  PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  // Each tool gets its whole group, 262, 300, 1238, before the next tool gets its first. The dead
  // tool 4 appears only as the single error message checked below.
  EXPECT_EQ(order, (std::vector<std::pair<int, uint16_t>>{
                       {0, 262}, {0, 300}, {0, 1238}, {1, 262}, {1, 300}, {1, 1238}}));
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  const msg::DialogRecord& r = msg::RecordedDialogs()[0];
  EXPECT_EQ(r.text, "Cleavon inactive");
  EXPECT_EQ(r.kind, msg::DialogKind::Error);
  EXPECT_EQ(r.buttons, msg::mbAbort);
  EXPECT_EQ(r.help_context, 0);
  user::UnregisterWindow(tallyrex);
  user::UnregisterWindow(linescan);
}

TEST_F(NotebookTest, CancelEscapeAndTheCloseBox) {
  const uint32_t stored = GETDEFAULTCOLOURS()->Colours[0];
  // Changes the text colour of item 0 in the working colours alone; the stored colours change only
  // on OK. It is called after each load, because loading refreshes the controls.
  auto pick = [this] {
    dlg_->ForeRadioButton->setChecked(true);
    dlg_->ColourListbox->setCurrentRow(0);
    dlg_->SetOfColourListBox->setCurrentRow(5);
    dlg_->SetOfColourListBoxClick();
  };
  const uint8_t format = Conc().TextFormat;
  for (const char* how : {"Cancel", "Escape", "close box"}) {
    SCOPED_TRACE(how);
    dlg_->show();
    dlg_->LoadSettingsIntoControls();
    pick();
    const uint32_t picked = WorkingColours[0];
    // If palette entry 5 were the stored colour already, the comparison of restored and picked
    // colours would prove nothing, so the test stops here.
    ASSERT_NE(picked, stored);
    // Again a format that differs from the stored one, so that closing in any of the three ways
    // would show if it wrote the store.
    dlg_->SGMLRadio->setChecked(format != 2);
    dlg_->PlainTextRadio->setChecked(format == 2);
    if (std::string(how) == "Cancel") dlg_->CancelBtn->click();
    else if (std::string(how) == "Escape") {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(dlg_, &esc);
    } else {
      dlg_->close();
    }
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(dlg_->result(), QDialog::Rejected);
    EXPECT_EQ(V(Conc().TextFormat), format);
    EXPECT_EQ(V(GETDEFAULTCOLOURS()->Colours[0]), stored);
    // The Cancel button (and Escape, which presses it) puts the working
    // colours back; the close box leaves them as picked.
    EXPECT_EQ(WorkingColours[0], std::string(how) == "close box" ? picked : stored);
    EXPECT_TRUE(dlg_->ForeRadioButton->isChecked());
  }
}

// With Save ticked, OK also writes the defaults file, keeps the former one as QDECK.BAK and
// reports it. The tick is the user's choice for the session: loading the store again does not
// clear it.
TEST_F(NotebookTest, SaveWritesTheDefaultsFileAndKeepsItsTick) {
  dlg_->show();
  dlg_->LoadSettingsIntoControls();
  dlg_->SaveDefaultsCheckBox->setChecked(true);
  dlg_->TypeTokenCB->setEditText("650");
  dlg_->OKBtn->click();
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_NE(ReadText(c_ + "/QDECK.INI").find("650"), std::string::npos);
  EXPECT_TRUE(fs::exists(c_ + "/QDECK.BAK"));
  ASSERT_FALSE(msg::RecordedDialogs().empty());
  // Only the last message is checked, and only its beginning: other dialogs may come before it,
  // and the file name follows the words.
  EXPECT_EQ(msg::RecordedDialogs().back().text.rfind("Defaults saved in ", 0), 0u);
  dlg_->LoadSettingsIntoControls();
  EXPECT_TRUE(dlg_->SaveDefaultsCheckBox->isChecked());
}

TEST_F(NotebookTest, TagAndStopListBoxesActAtOnce) {
  dlg_->LoadSettingsIntoControls();
  // Reverses whatever the store held, so the click handler is certain to run. The store must
  // follow at once, with no OK, so Cancel will not take this back.
  dlg_->IgnoreTagsActivatedChkB->setChecked(!dlg_->IgnoreTagsActivatedChkB->isChecked());
  EXPECT_EQ(V(Text().IgnoreTags), dlg_->IgnoreTagsActivatedChkB->isChecked() ? 1 : 0);
  // Browse, then Cancel: the file is cleared and the list is off.
  SETSTOPFILENAME(1, "C:\\OLD.STP");
  dlg_->LoadSettingsIntoControls();
  msg::ScriptDialogAnswers({"Cancel"});
  dlg_->LinescanStopListChooseBitBtn->click();
  EXPECT_EQ(Str(dlg_->LinescanStopFileEdit->text()), "");
  // A cleared file name is stored as a single space and not as an empty string, while the box
  // shows nothing. Code that asks whether a file is set has to allow for both.
  EXPECT_EQ(std::string(GETSTOPFILENAME(1)), " ");
  EXPECT_EQ(GETSTOPWANTED(1), 0);
  // A chosen file goes to the box in lower case and to the list loading.
  WriteText(c_ + "/NEW.STP", "the\n");
  msg::ScriptDialogAnswers({"=C:\\NEW.STP,OK"});
  heard_.clear();
  dlg_->LinescanStopListChooseBitBtn->click();
  EXPECT_EQ(Str(dlg_->LinescanStopFileEdit->text()), "c:\\new.stp");
  EXPECT_EQ(heard_, (std::vector<std::pair<std::string, int>>{{"LoadStopList", 1}}));
}

TEST_F(NotebookTest, TagAndBrowserBrowseClearTheirSettingFirst) {
  SETTAGFILENAME("C:\\OLD.TAG");
  SETINTERNETBROWSER("C:\\OLD.EXE");
  dlg_->LoadSettingsIntoControls();
  // Each dialog takes the next answer in the list, so the order has to match the order of the two
  // clicks below.
  msg::ScriptDialogAnswers({"Cancel", "Cancel"});
  dlg_->ChooseTagFileBitBtn->click();
  dlg_->InternetBrowseBitBtn->click();
  EXPECT_EQ(dlg_->TagIncludeCombo->Text(), "");
  // The old setting is cleared before the dialog opens, so Cancel does not bring it back: the name
  // is a single space and the tags are switched off.
  EXPECT_EQ(std::string(GETTAGFILENAME()), " ");
  EXPECT_FALSE(dlg_->TagActiveChkB->isChecked());
  EXPECT_EQ(ARETAGSWANTED(), 0);
  EXPECT_EQ(dlg_->InternetBrowserCombo->Text(), "");
  EXPECT_EQ(std::string(GETINTERNETBROWSER()), " ");
  ASSERT_EQ(msg::RecordedDialogs().size(), 2u);
  EXPECT_EQ(msg::RecordedDialogs()[0].kind, msg::DialogKind::Open);
  EXPECT_EQ(msg::RecordedDialogs()[0].text, "Open");
  // A chosen tag file is stored at once, in lower case, and its list loaded.
  WriteText(C() + "/NEW.TAG", "<b>\n");
  WriteText(C() + "/WEB.EXE", "");
  // The chosen list's report takes the second answer.
  msg::ScriptDialogAnswers({"=C:\\NEW.TAG,OK", "OK", "=C:\\WEB.EXE,OK"});
  heard_.clear();
  dlg_->ChooseTagTranslationFileBitBtn->click();
  dlg_->InternetBrowseBitBtn->click();
  EXPECT_EQ(dlg_->TagTranslateCombo->Text(), "c:\\new.tag");
  EXPECT_EQ(std::string(GETTAGTRANSLATEFILENAME()), "c:\\new.tag");
  EXPECT_EQ(std::string(GETINTERNETBROWSER()), "c:\\web.exe");
  // Only the translation list is loaded. Choosing the browser stores its path and sends no notice.
  EXPECT_EQ(heard_, (std::vector<std::pair<std::string, int>>{{"LoadTagTranslateList", 0}}));
}

TEST_F(NotebookTest, ReopeningShowsTheStoreAgain) {
  dlg_->LoadSettingsIntoControls();
  // An edit that was never applied. Opening the notebook must replace it with the store's 333,
  // which is set after it.
  dlg_->TypeTokenCB->setEditText("999");
  SETTOKENLIMIT(333);
  SETRANDOMISING(0);
  SETRANDOMRANGE(17);
  bool checked = false;
  // ShowSettingsNotebook returns only when the notebook closes, so the checks are queued
  // beforehand and run inside its event loop. They must end with Cancel, or the call would never
  // come back.
  QTimer::singleShot(0, [&] {
    checked = true;
    EXPECT_EQ(Str(dlg_->TypeTokenCB->currentText()), "333");
    EXPECT_FALSE(dlg_->ConcRandomiseCheckBox->isChecked());
    EXPECT_EQ(qt::ActiveWindow(), dlg_);
    dlg_->CancelBtn->click();
  });
  dialogs::ShowSettingsNotebook();
  // Proves that the queued checks really ran. Without it, a notebook that returned at once would
  // pass.
  EXPECT_TRUE(checked);
}

TEST_F(NotebookTest, ANestedMessageReloadsOnlyOutsideOk) {
  bool done = false;
  QTimer::singleShot(0, [&] {
    // Edits the user has not applied give way to the store's values when a
    // message over the notebook closes.
    dlg_->TypeTokenCB->setEditText("999");
    SETTOKENLIMIT(333);
    heard_.clear();
    // The message takes the activation from the notebook and gives it back on closing, and that
    // return triggers the reload. The typed 999 is lost and the store's 333 appears.
    msg::MessageDlg("over the notebook", msg::TMsgDlgType::Information, msg::mbOK, 0);
    EXPECT_EQ(Str(dlg_->TypeTokenCB->currentText()), "333");
    // The first deactivation loads the tag boxes filled when the dialog was
    // made (no tag files here), their reports over the message.
    EXPECT_EQ(heard_, (std::vector<std::pair<std::string, int>>{
                          {"LoadEditedLists", 0}, {"LoadTagTranslateList", 0}, {"LoadTagList", 0}}));
    // The messages of OK leave the controls as they are.
    dlg_->LanguageListBox->setCurrentRow(12);  // English
    dlg_->codepageLB->setCurrentRow(4);        // Cyrillic: "Codepage reset to" comes first
    dlg_->TypeTokenCB->setEditText("650");
    // OK shows its own message on the way, which takes the activation as well. A reload at that
    // point would put 333 back into the box before OK had read it; the stored 650 checked at the
    // end shows that none took place.
    dlg_->OKBtn->click();
    done = true;
  });
  dialogs::ShowSettingsNotebook();
  ASSERT_TRUE(done);
  // Each dialog is recorded when it closes: the reports before the message.
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"3007 entity references to translate found",
                                                     "3007 tags to retain found", "over the notebook",
                                                     "Codepage reset to 1252 to suit English"}));
  EXPECT_EQ(GETTOKENLIMIT(), 650);
  EXPECT_EQ(V(Text().CodePage), 1252);
  EXPECT_FALSE(dlg_->isVisible());
}

TEST_F(NotebookTest, MatchingRadiosAndADropMarkTheMatchListLoaded) {
  dlg_->LoadSettingsIntoControls();
  for (QRadioButton* r : {dlg_->IgnoreMatchingRadio, dlg_->MatchNowRadio, dlg_->MatchFileRadio, dlg_->TemplateRadio}) {
    dlg_->ListLoaded.fill(false);
    // A click on a radio that is checked already changes nothing, so it is cleared first. Qt does
    // not let setChecked(false) clear the checked button of an exclusive group, hence the helper.
    if (r->isChecked()) SetRadio(r, false);
    r->click();
    EXPECT_TRUE(dlg_->ListLoaded[lfMatch]) << Str(r->objectName());
  }
  // The loop ended with the template radio, so the template's box is open and the button for the
  // match file is closed.
  EXPECT_TRUE(dlg_->MatchEdit->isEnabled());
  EXPECT_FALSE(dlg_->ChangeMatchFileBtn->isEnabled());
  dlg_->ListLoaded.fill(false);
  dlg_->MatchEdit->setText("ab");
  // Selects the "a", which the dropped symbol has to replace: "ab" becomes the symbol and "b".
  // With no selection the test could not tell replacing from inserting.
  dlg_->MatchEdit->setSelection(0, 1);
  // The symbol travels as one byte, 0xE9, and must arrive as the character U+00E9. The test owns
  // the data and only lends the pointer to the drop handler.
  std::unique_ptr<QMimeData> symbol(NewSymbolMimeData("\xE9"));
  dlg_->MatchEditDragDrop(dlg_->MatchEdit, symbol.get());
  EXPECT_EQ(dlg_->MatchEdit->text(), QStringLiteral("\u00e9b"));
  EXPECT_TRUE(dlg_->ListLoaded[lfMatch]);
}

TEST_F(NotebookTest, PrinterSetupRunsAsARecordedModal) {
  msg::ScriptDialogAnswers({"Cancel"});
  dlg_->PrinterSetupButton->click();
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  EXPECT_EQ(msg::RecordedDialogs()[0].text, "Printer Setup");
  EXPECT_EQ(msg::RecordedDialogs()[0].presses, (std::vector<std::string>{"Cancel"}));
}

// Runs the whole path of a page command: a tool posts it to the main window, the Controller opens
// the notebook, and the right page is in front. The codes do not follow the page order, so each
// pair is listed.
TEST_F(NotebookTest, PageCommandsOpenTheirPage) {
  RecordingWindow tool;
  SETWND(0, tool.hwnd);
  const struct {
    uint16_t code;
    int page;
  } pages[] = {{251, 0}, {252, 1}, {232, 2}, {262, 3}, {263, 4}, {253, 5},
               {461, 6}, {234, 7}, {235, 8}, {249, 9}, {237, 10}};
  for (const auto& p : pages) {
    // Declared before the timer, so it outlives it: the timer's handler writes to this variable
    // and may run until the timer is destroyed at the end of the round.
    int shown = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // The command is handled some time after it is posted, so the timer looks every 5 ms and
      // waits until the notebook is both visible and active. The page is noted before Cancel,
      // which ends the notebook so that the next code can open it again.
      if (!dlg_->isVisible() || qt::ActiveWindow() != dlg_) return;
      shown = dlg_->Notebook->currentIndex();
      dlg_->CancelBtn->click();
    });
    watch.start(5);
    // The low half of the last parameter carries the sending tool's handle and the high half is 0.
    // The tool was entered under number 0 above, so the sender is one that the Controller knows.
    ASSERT_TRUE(user::PostMessage(form_->Handle(), user::WM_TOOLCOMMAND, p.code, (0u << 16) | tool.hwnd, tool.hwnd));
    ASSERT_TRUE(PumpUntil([&] { return shown >= 0; })) << p.code;
    EXPECT_EQ(shown, p.page) << p.code;
    EXPECT_EQ(dialogs::NotebookPage(), p.page);
    EXPECT_EQ(dlg_->TabSet->currentIndex(), p.page);
  }
}

}  // namespace
}  // namespace quill::qdeck::test
