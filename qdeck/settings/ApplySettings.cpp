// OK of the notebook: every page written into the store in a fixed order,
// qdeck.ini saved when Save is ticked, and the running tools told.
#include <cstring>
#include <exception>

#include "base/Genutils.h"
#include "base/Markers.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/ToolProtocol.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/SaveDefaults.h"
#include "qdeck/defaults/ValueForms.h"
#include "qdeck/settings/CodePages.h"
#include "qdeck/settings/NotebookValues.h"
#include "qdeck/settings/NotebookWidgets.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/SortOrders.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/SharedDialogs.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck {

using namespace notebook;

namespace {

// One less than the 21 bytes of a slot, which leaves room for the closing zero.
constexpr std::size_t kSlotChars = 20;

// An empty name, a name without attributes and a directory all give false. ApplySettings asks this
// before it stores the name of a list file or browser.
bool IsFile(const std::string& dos_path) {
  if (dos_path.empty()) return false;
  std::optional<uint8_t> attr = dosfs::GetAttributes(dos_path);
  return attr && !(*attr & dosfs::kAttrDirectory);
}

// Clearing the whole slot first ends the text with a zero and removes the rest of a longer old
// one. A text of 25 characters is stored as its first 20, with slot[20] left at zero.
void StoreSlot(char (&slot)[21], const std::string& text) {
  std::memset(slot, 0, sizeof slot);
  std::memcpy(slot, text.data(), std::min(text.size(), kSlotChars));
}

// Matches the word in upper or lower case but without blanks around it: "Auto" passes, "auto "
// does not.
bool IsAuto(const std::string& s) {
  if (s.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != "auto"[i]) return false;
  return true;
}

// A spin box's value for a 16-bit setting: above 65535 it is 65535.
uint16_t WordOf(const QSpinBox* spin) {
  // A plain cast would wrap round: 70000 would become 4464, where this gives 65535. Negative
  // values become 0.
  int v = spin->value();
  if (v < 0) return 0;
  return v > 65535 ? uint16_t{65535} : static_cast<uint16_t>(v);
}

// Thrown when a Tallyrex number is refused; the message is shown already.
struct RefusedNumber {};

// Throws instead of returning an error, so the setter whose argument it supplies is never called
// with a refused number. ApplySettings catches the exception and returns false. Callers choose lo
// and hi to fit the type they cast the result to.
int64_t NumberOf(const QComboBox* combo, int64_t lo, int64_t hi) {
  const std::string text = TextOf(combo);
  std::optional<int64_t> n = IntegerInRange(text, lo, hi);
  if (!n) {
    msg::MessageDlg(NotAValidInteger(text), msg::TMsgDlgType::Error, msg::mbOK, 0);
    throw RefusedNumber{};
  }
  return *n;
}

}  // namespace

// Returns true only when the run reaches its end. There is no rollback: after a refusal, what the
// earlier steps wrote stays in LEXPOOL and the running tools are not told.
bool TMultPageDlg::ApplySettings() {
  // Keeps applying_ true for the whole call and clears it on every way out. It stands outside the
  // try block, so the flag is still set while a handler below shows its message.
  struct Applying {
    bool& flag;
    explicit Applying(bool& f) : flag(f) { flag = true; }
    ~Applying() { flag = false; }
  } applying(applying_);
  try {
    // Either pointer may be null; the steps that write through one test it first and are otherwise
    // skipped.
    TTextSettings* ts = GETTEXTSETTINGS();
    TConcSaveRec* conc = GETCONCSAVEREC();

    // 1. Colours.
    for (int i = 0; i < 14; ++i) {
      // The first 14 colours have the same index in both arrays, but the second 14 start at a
      // different offset in each.
      DefaultColoursCopy.Colours[i] = WorkingColours[static_cast<std::size_t>(i)];
      DefaultColoursCopy.Colours[kRecordBackground + i] = WorkingColours[static_cast<std::size_t>(kWorkingBackground + i)];
    }
    SETDEFAULTCOLOURS(&DefaultColoursCopy);

    // 2. Directories.
    for (TRememberCombo* c : {KWCombo, TextsCombo, WLCombo, LinescanCombo}) c->SetText(TrimBlanks(c->Text()));
    // A folder that MakeSurePathExists turns down is passed over without stopping the apply, and
    // LEXPOOL keeps the one it had. The first argument picks the folder: 0 for WLCombo, 1 for
    // LinescanCombo, 2 for KWCombo.
    if (std::string d = KWCombo->Text(); MakeSurePathExists(d)) SETDEFAULTDIR(2, d.c_str());
    if (std::string d = LinescanCombo->Text(); MakeSurePathExists(d)) SETDEFAULTDIR(1, d.c_str());
    if (std::string d = TextsCombo->Text(); MakeSurePathExists(d)) {
      SETDEFAULTTEXTDIR(d.c_str());
      // The dialog is given the folder as LEXPOOL now holds it, so this must follow the setter.
      dialogs::ChooseTextsSetDirectory(GETDEFAULTTEXTDIR());
    }
    if (std::string d = WLCombo->Text(); MakeSurePathExists(d)) SETDEFAULTDIR(0, d.c_str());

    // 3, 4. A heading selected in the formats refuses the apply.
    const QListWidgetItem* format_item = codepageLB->currentItem();
    // With no current entry the text is empty, has no "(" and is refused just like a heading.
    // Colours and folders are stored by then.
    const std::string format_text = format_item ? msg::FromWidgetText(format_item->text()) : std::string();
    if (format_text.find('(') == std::string::npos) {
      ShowHeadingChosen();
      return false;
    }
    // 5. The code page of the entry; while the user has not picked another
    // entry, the code page loaded stays (it may be one the list lacks).
    if (code_page_changed_ || CodePageListed(loaded_code_page_))
      CodePageChoice = CodePageOfItem(format_text).value_or(CodePageChoice);
    else
      CodePageChoice = loaded_code_page_;
    // If 437 was loaded, which no entry names, and the user picked nothing else, 437 is written
    // back here, although CodePageItemIndex gives the entry of 1252 for it.
    if (ts) ts->CodePage = CodePageChoice;

    // 6. Text format.
    if (conc) {
      // With none of the three buttons checked the stored format stays.
      if (PlainTextRadio->isChecked()) conc->TextFormat = 0;
      else if (HTMLRadio->isChecked()) conc->TextFormat = 1;
      else if (SGMLRadio->isChecked()) conc->TextFormat = 2;
    }

    // 7. Language.
    if (ts && LanguageListBox->currentItem() && LanguageListBox->currentItem()->isSelected())
      ts->Language = static_cast<uint8_t>(LanguageListBox->currentRow());

    // 8. Code page, family and language reconciled.
    SetTextCodePage(CodePageChoice);
    {
      // Reads the language that step 7 has just stored, so that step must come first. Without text
      // settings the language is 0.
      uint8_t family = CodePageToFamily(CodePageChoice);
      uint8_t language = ts ? ts->Language : 0;
      uint16_t code_page = CodePageChoice;
      SetLanguageAndCodePage(family, language, code_page);
    }

    // 9. Font.
    {
      // Name and size go into one string, such as "Arial,10".
      std::string family = TextOf(FontNameLabel) + "," + std::to_string(PointsSpinEdit->value());
      SETFONTFAMILY(family.c_str());
      TLogFont16 lf{};
      // The record is read first, so the fields not set below go back as they were.
      GETLOGFONT(&lf, 0);
      lf.lfCharSet = CodePageToCharset(ts ? ts->CodePage : CodePageChoice);
      std::string face = FontNameFromSetting();
      std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
      // One byte less than the field is copied, so the cleared field always keeps a closing zero.
      std::memcpy(lf.lfFaceName, face.data(), std::min<std::size_t>(face.size(), sizeof lf.lfFaceName - 1));
      lf.lfHeight = FontHeightFromPoints(FontSizeFromSetting());
      SETLOGFONT(0, &lf);
    }

    // 10, 11.
    SETDEFAULTTEXTSPECS(TextSpecCombo->Text().c_str());
    if (ts) {
      ts->HyphenSeparatesWords = HyphensChB->isChecked() ? 1 : 0;
      ts->NumbersIncluded = NumbersIncludedChb->isChecked() ? 1 : 0;
    }

    // 12. Markers in stored form, 20 characters at most.
    if (ts) {
      // The result is copied into a std::string at once, while the temporary text passed to
      // DisplayToMarker still exists.
      auto stored = [](const QLineEdit* e) { return std::string(DisplayToMarker(TextOf(e).c_str())); };
      StoreSlot(ts->EndOfParagraph, stored(EndOfParaEdit));
      StoreSlot(ts->EndOfHeading, stored(EndOfHeadingEdit));
      StoreSlot(ts->StartOfParagraph, stored(StartOfParaEdit));
      StoreSlot(ts->StartOfHeading, stored(StartOfHeadingEdit));
      // "auto" is stored as an empty slot, not as the word itself.
      StoreSlot(ts->EndOfSentence, IsAuto(TextOf(EndOfSentenceEdit)) ? std::string() : stored(EndOfSentenceEdit));
      StoreSlot(ts->StartOfSentence, IsAuto(TextOf(StartOfSentenceEdit)) ? std::string() : stored(StartOfSentenceEdit));
      // This text is stored as typed, without the marker conversion used above.
      StoreSlot(ts->AcceptableLetters, TextOf(CharsWithinWordEdit));
    }

    // 13.
    ShowHelpAutomatically = ShowHelpCheckBox->isChecked();
    SETDEFAULTNUMBERING(1);
    SETRETRIEVELASTFILE(RetainLastFileCB->isChecked() ? 1 : 0);

    // 14. The browser, when it names a file.
    if (std::string browser = InternetBrowserCombo->Text(); !browser.empty() && IsFile(browser))
      SETINTERNETBROWSER(browser.c_str());

    // 15. Tallyrex numbers: a text that is no number of its setting's range
    // stops the apply here.
    SETMINIMUMWORDLENGTH(static_cast<uint16_t>(NumberOf(WordLengthMinCB, 0, 65535)));
    // A refusal here comes after the minimum length has been stored, and nothing from this line on
    // is done. The ranges match the types cast to, so no accepted number is changed by its cast.
    SETMAXIMUMWORDLENGTH(static_cast<uint16_t>(NumberOf(WordLengthMaxCB, 0, 65535)));
    SETMINIMUMWORDFREQUENCY(static_cast<uint16_t>(NumberOf(FreqMinCB, 0, 65535)));
    SETMAXIMUMWORDFREQUENCY(static_cast<int32_t>(NumberOf(FreqMaxCB, INT32_MIN, INT32_MAX)));
    SETTOKENLIMIT(static_cast<uint16_t>(NumberOf(TypeTokenCB, 0, 65535)));
    SETISDOUBLINGWORDS(ClustersActivatedChkb->isChecked() ? 1 : 0);
    SETWORDCLUSTERSIZE(static_cast<uint16_t>(NumberOf(ClusterCombo, 0, 65535)));
    SETTALLYREXCASESENSITIVE(TallyrexSensitiveCheckBox->isChecked() ? 1 : 0);

    // 16. Stop lists: Linescan, Tallyrex, Salienta.
    for (uint8_t list : {uint8_t{1}, uint8_t{0}, uint8_t{2}}) {
      // The list number is also the index of the edit and check box arrays. A name that is no file
      // only switches its list off; the name in LEXPOOL is not replaced.
      const std::string name = TextOf(StopFileEdits[list]);
      if (IsFile(name)) {
        SETSTOPFILENAME(list, name.c_str());
        SETSTOPWANTED(list, StopFileCheckBoxes[list]->isChecked() ? 1 : 0);
      } else {
        SETSTOPWANTED(list, 0);
      }
    }

    // 17, 18. Tags.
    if (ts) ts->IgnoreTags = IgnoreTagsActivatedChkB->isChecked() ? 1 : 0;
    // Both tag files follow the rule of the stop lists: the box counts only when the name is a
    // file, otherwise the list is switched off.
    if (std::string name = TagIncludeCombo->Text(); IsFile(name)) {
      SETTAGFILENAME(name.c_str());
      SETTAGWANTED(TagActiveChkB->isChecked() ? 1 : 0);
    } else {
      SETTAGWANTED(0);
    }
    if (std::string name = TagTranslateCombo->Text(); IsFile(name)) {
      SETTAGTRANSLATEFILENAME(name.c_str());
      SETTAGTRANSLATEWANTED(TagTranslateActiveCheckBox->isChecked() ? 1 : 0);
    } else {
      SETTAGTRANSLATEWANTED(0);
    }

    // 19.
    if (ts) StoreSlot(ts->TagsToIgnore, TagsIgnoreCombo->Text());

    // 20. Lemma file.
    if (std::string name = TextOf(LemmaMatchEdit); IsFile(name)) {
      // The action is 0 when the file exists and 4 when it does not; LoadLemmaList stores the same
      // 4 when it finds no lemmas.
      SETLEMMAMATCHACTIONWANTED(0);
      SETLEMMAFILENAME(LowerAZ(name).c_str());
    } else {
      SETLEMMAMATCHACTIONWANTED(4);
    }

    // 21. Match action.
    {
      // The position in this array is the number stored, so the order must not change:
      // MatchNowRadio gives 0 and IgnoreMatchingRadio 4, the value LoadMatchList stores to switch
      // matching off.
      QRadioButton* actions[] = {MatchNowRadio, DelMatchesRadio, DelNonMatchesRadio, RemoveMatchRadio, IgnoreMatchingRadio};
      for (uint8_t i = 0; i < 5; ++i)
        if (actions[i]->isChecked()) {
          SETMATCHACTIONWANTED(i);
          break;
        }
    }

    // 22. Match list file, template and basis.
    if (std::string name = TextOf(MatchListFileLabel); IsFile(name)) SETMATCHLISTFILENAME(LowerAZ(name).c_str());
    SETMATCHFIFTYCHAR(TextOf(MatchEdit).c_str());
    // Basis 0 is also what LoadEditedLists tests before it loads the match list file.
    SETMATCHBASIS(MatchFileRadio->isChecked() ? 0 : 1);

    // 23. Linescan.
    SETDEFAULTCONCLINESWANTED(WordOf(MaxConcEntriesSpinEdit));
    SETPRINTBLACKANDWHITE(MonoPrintRadioButton->isChecked() ? 1 : 0);
    if (conc) {
      // A Qt list can have a current row that is not selected, so both are tested. Without a
      // selection the stored sort stays; otherwise the row number is the value.
      if (MainSortLB->currentItem() && MainSortLB->currentItem()->isSelected())
        conc->MainSort = static_cast<uint8_t>(MainSortLB->currentRow());
      if (SecondSortLB->currentItem() && SecondSortLB->currentItem()->isSelected())
        conc->SecondSort = static_cast<uint8_t>(SecondSortLB->currentRow());
    }
    SETDEFAULTSEEKCOLLOCATES(CollocCheckBox->isChecked() ? 1 : 0);
    if (THorizons* h = GETDEFAULTCOLLOCHORIZONS()) {
      // A horizon list without a selection keeps the horizon loaded.
      if (CollocSpanLLB->currentItem() && CollocSpanLLB->currentItem()->isSelected())
        h->Left = static_cast<uint16_t>(CollocSpanLLB->currentRow());
      if (CollocSpanRLB->currentItem() && CollocSpanRLB->currentItem()->isSelected())
        h->Right = static_cast<uint16_t>(CollocSpanRLB->currentRow());
    }
    SETCONCCHARSINSAVEAS(WordOf(ConcSaveAsTextSpinEdit));
    SETDEFAULTCOLLOCMINFREQ(WordOf(CollMinFreqSpinEdit));
    // The setting is a single byte; without the limit 256 would be stored as 0.
    SETDEFAULTCOLLOCMINLENGTH(static_cast<uint8_t>(std::min(CollMinLenSpinEdit->value(), 255)));
    SETRANDOMISING(ConcRandomiseCheckBox->isChecked() ? 1 : 0);
    SETRANDOMRANGE(WordOf(RandomInSpinEdit));

    // 24. Salienta.
    SETKEYNESSPROC(ChiSqRadioB->isChecked() ? 0 : 1);
    // A text that does not read as a number leaves the stored value alone, without a message.
    if (std::optional<double> p = ParseIniReal(TextOf(PValueCombo))) SETMIN_X2(*p);
    SETMAXKEYWORDS(WordOf(KWMaxSpinEd));
    SETMINKEYWORDSFREQ(WordOf(KWMinFreqSpinEd));
    SETMINKWDBFREQ(WordOf(KWDBMinFreqSpinEd));
    SETMINIMUMASSOCIATEFREQUENCY(WordOf(AssocMinSpinEd));
    SETEXACTWORDLENGTH(ExactWLCheckBox->isChecked() ? 0 : 1);

    // 25. Indexing.
    SETTALLYREXINDEXHIGHFREQNUM(WordOf(IndexHighFreqSpinEdit));
    SETSAVINGFILEORDERINDEX(IndexFileOrderCheckBox->isChecked() ? 1 : 0);
    // Off unless the name below is usable, which takes more than one character and a colon.
    // "C:\news" has no dot, so it becomes "C:\news.wdx" in the box as well as in LEXPOOL. Any
    // other name leaves the stored file name as it was.
    SETSAVINGTALLYREXINDEX(0);
    if (std::string name = SaveTallyrexIndexFNComboBox->Text(); name.size() > 1 && name.find(':') != std::string::npos) {
      if (name.find('.') == std::string::npos) {
        name += ".wdx";
        SaveTallyrexIndexFNComboBox->SetText(name);
      }
      SETTALLYREXINDEXFILENAME(name.c_str());
      SETSAVINGTALLYREXINDEX(SaveTallyrexIndexCheckBox->isChecked() ? 1 : 0);
    }

    // 26. Mutual information; a text that is no number keeps its field.
    {
      // Filled from LEXPOOL first, because a list without a selection or a text that is no number
      // leaves its field untouched and the whole record is written back.
      TMutualInfoSettings mi{};
      GETMUTUALINFOSETTINGS(&mi);
      mi.Procedure = 0;
      mi.ComputeLog2 = MILogCheckBox->isChecked() ? 1 : 0;
      mi.IgnoreBreaks = MISentParaHeadIgnoreCheckBox->isChecked() ? 1 : 0;
      if (MILeftHorzListBox->currentItem() && MILeftHorzListBox->currentItem()->isSelected())
        mi.LeftHorizon = static_cast<int16_t>(MILeftHorzListBox->currentRow());
      if (MIRightHorzListBox->currentItem() && MIRightHorzListBox->currentItem()->isSelected())
        mi.RightHorizon = static_cast<int16_t>(MIRightHorzListBox->currentRow());
      mi.MinFrequency = MIMinFreqSpinEdit->value();
      const std::string min_mutual = MIMinMutualCombo->Text();
      // Unlike the numbers of step 15, a bad text here is reported and the apply goes on.
      if (std::optional<double> v = ParseIniReal(min_mutual)) mi.MinMutualInfo = static_cast<float>(*v);
      else ShowNotANumber(min_mutual);
      const std::string max_percent = MIMaxPercentCombo->Text();
      if (std::optional<double> v = ParseIniReal(max_percent)) mi.MaxPercent = static_cast<float>(*v);
      else ShowNotANumber(max_percent);
      SETMUTUALINFOSETTINGS(&mi);
    }

    // 27. qdeck.ini.
    if (SaveDefaultsCheckBox->isChecked()) {
      // Saving comes after every page is stored. If it fails or has no folder, the new values stay
      // in LEXPOOL, but the steps after this one are left out; only a failure is reported here.
      SaveDefaultsResult saved = SaveDefaults();
      if (saved.status == SaveDefaultsResult::kFailed) {
        msg::MessageDlg(saved.Error, msg::TMsgDlgType::Error, msg::mbOK, 0);
        return false;
      }
      if (saved.status == SaveDefaultsResult::kNoFolder) return false;
    }

    // 28. The markers join the tag list.
    CHECKADDITIONSTOTAGCOLL();

    // 29. The running tools are told, each in turn.
    for (TToolNumber id = 0; id <= kLastTool; ++id) {
      if (id == kControllerTool || id == kFileManagerTool) continue;
      // A tool without a window is not running and gets no message.
      if (GETWND(id) == 0) continue;
      NotifyTool(id, cmdShowGeneralPage);
      NotifyTool(id, cmdSettingsApplied);
      // Only the answer to this last of the three notices decides whether the tool is reported
      // inactive. The loop then goes on to the next tool, and the apply still succeeds.
      if (!NotifyTool(id, cmdSettingsApplyDone))
        msg::MessageDlg(std::string(ToolNames[id].data()) + " inactive", msg::TMsgDlgType::Error, msg::mbAbort, 0);
    }
    // 30.
    return true;
  } catch (const RefusedNumber&) {
    // Needs its own handler, since RefusedNumber is no std::exception. NumberOf has shown the
    // message already.
    return false;
  } catch (const std::exception& e) {
    msg::MessageDlg(e.what(), msg::TMsgDlgType::Error, msg::mbOK, 0);
    return false;
  }
}

}  // namespace quill::qdeck
