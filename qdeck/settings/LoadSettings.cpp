// Filling every page of the notebook from the store, in a fixed order. A
// check box or radio button the loader changes runs its handler, as a
// user's click does; the "1 in" box of the Linescan page does not.
#include <QFont>

#include "base/Genutils.h"
#include "base/Markers.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/ValueForms.h"
#include "qdeck/settings/CodePages.h"
#include "qdeck/settings/NotebookWidgets.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/support/SharedDialogs.h"

namespace quill::qdeck {

using namespace notebook;

namespace {

// A null pointer from the store becomes an empty string here, because building a std::string from
// null is undefined.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// False for an empty path, for a path whose attributes cannot be read and for a directory. The
// loader uses the answer to decide whether the match list file can stay the match basis.
bool IsFile(const std::string& dos_path) {
  if (dos_path.empty()) return false;
  std::optional<uint8_t> attr = dosfs::GetAttributes(dos_path);
  return attr && !(*attr & dosfs::kAttrDirectory);
}

void SetNumber(QComboBox* combo, int64_t value) { combo->setEditText(QString::number(value)); }

}  // namespace

// Without text settings the row for code page 0 is selected.
void TMultPageDlg::SelectCurrentCodePage() {
  const TTextSettings* ts = GETTEXTSETTINGS();
  codepageLB->setCurrentRow(CodePageItemIndex(ts ? ts->CodePage : 0));
  codepageLB->viewport()->update();
}

void TMultPageDlg::LoadSettingsIntoControls() {
  // The old value is put back at the end instead of a plain false, so a load that runs inside
  // another one leaves the flag set for the outer one.
  const bool was_loading = loading_;
  loading_ = true;
  TTextSettings* ts = GETTEXTSETTINGS();
  // Stands in when there are no text settings, so the reads through t below need no null check.
  const TTextSettings none{};
  const TTextSettings& t = ts ? *ts : none;

  // Cleared before the controls change: a match radio button that goes on during the load reaches
  // MatchRadioClick, which sets the lfMatch entry again.
  ListLoaded.fill(false);

  // Directories.
  TextsCombo->SetText(LowerAZ(Text(GETDEFAULTTEXTDIR())));
  // The directory indexes do not follow the order of these lines: 1 belongs to LinescanCombo, 2 to
  // KWCombo and 0 to WLCombo.
  LinescanCombo->SetText(LowerAZ(Text(GETDEFAULTDIR(1))));
  KWCombo->SetText(LowerAZ(Text(GETDEFAULTDIR(2))));
  WLCombo->SetText(LowerAZ(Text(GETDEFAULTDIR(0))));

  // Font name, sample and points, the installed fonts.
  const std::string font_name = FontNameFromSetting();
  SetTextOf(FontNameLabel, font_name);
  {
    QFont sample(msg::ToWidgetText(font_name));
    uint16_t points = FontSizeFromSetting();
    // QFont takes no point size of 0, so with no stored size the sample keeps its default one.
    if (points > 0) sample.setPointSize(points);
    FontSampleLabel->setFont(sample);
  }
  PointsSpinEdit->setValue(FontSizeFromSetting());
  LoadFontList();

  // Start-up and browser.
  RetainLastFileCB->setChecked(GETRETRIEVELASTFILE() != 0);
  ShowHelpCheckBox->setChecked(ShowHelpAutomatically);
  InternetBrowserCombo->SetText(Text(GETINTERNETBROWSER()));

  // Tallyrex values.
  SetNumber(WordLengthMinCB, GETMINIMUMWORDLENGTH());
  SetNumber(WordLengthMaxCB, GETMAXIMUMWORDLENGTH());
  SetNumber(FreqMinCB, GETMINIMUMWORDFREQUENCY());
  SetNumber(FreqMaxCB, GETMAXIMUMWORDFREQUENCY());
  SetNumber(TypeTokenCB, GETTOKENLIMIT());
  SetNumber(ClusterCombo, GETWORDCLUSTERSIZE());
  ClustersActivatedChkb->setChecked(ISDOUBLINGWORDS() != 0);
  TallyrexSensitiveCheckBox->setChecked(GETTALLYREXCASESENSITIVE() != 0);
  // The numbers shown above also go into the drop-down lists. A minimum length of 25 is beyond the
  // fixed items 1 to 20 and is added at the end; one of 5 is there already and adds nothing.
  AddNumberToList(WordLengthMinCB, GETMINIMUMWORDLENGTH());
  AddNumberToList(WordLengthMaxCB, GETMAXIMUMWORDLENGTH());
  AddNumberToList(FreqMinCB, GETMINIMUMWORDFREQUENCY());
  AddNumberToList(FreqMaxCB, GETMAXIMUMWORDFREQUENCY());
  AddNumberToList(TypeTokenCB, GETTOKENLIMIT());

  // Stop lists, in the order Linescan, Tallyrex, Salienta.
  for (uint8_t list : {uint8_t{1}, uint8_t{0}, uint8_t{2}}) {
    // One index picks the edit, the check box and the store's stop list together, so the loop's
    // order affects only the order in which the controls change.
    SetTextOf(StopFileEdits[list], Text(GETSTOPFILENAME(list)));
    StopFileCheckBoxes[list]->setChecked(GETSTOPWANTED(list) != 0);
  }

  // Tags and tags to ignore.
  IgnoreTagsActivatedChkB->setChecked(t.IgnoreTags != 0);
  TagIncludeCombo->SetText(LowerAZ(Text(GETTAGFILENAME())));
  TagActiveChkB->setChecked(ARETAGSWANTED() != 0);
  TagTranslateCombo->SetText(LowerAZ(Text(GETTAGTRANSLATEFILENAME())));
  TagTranslateActiveCheckBox->setChecked(ARETAGTRANSLATIONSWANTED() != 0);
  // The length is bounded by the array, since a completely filled one need not end in a zero byte.
  TagsIgnoreCombo->SetText(std::string(t.TagsToIgnore, strnlen(t.TagsToIgnore, sizeof t.TagsToIgnore)));

  // Lemma file.
  SetTextOf(LemmaMatchEdit, LowerAZ(Text(GETLEMMAFILENAME())));

  // Match action, match list file, the template and its font.
  QRadioButton* actions[] = {MatchNowRadio, DelMatchesRadio, DelNonMatchesRadio, RemoveMatchRadio, IgnoreMatchingRadio};
  const uint8_t action = GETMATCHACTIONWANTED();
  // Action 2 checks DelNonMatchesRadio. A value of 5 or more has no button, so the five are
  // cleared and none is left over from an earlier load.
  if (action < 5) SetRadio(actions[action], true);
  else
    for (QRadioButton* r : actions) SetRadio(r, false);
  SetTextOf(MatchListFileLabel, LowerAZ(Text(GETMATCHLISTFILENAME())));
  // Must come before the template text is set: it gives MatchEdit its code page, through which
  // SetTextOf then converts the bytes.
  LoadTemplateFont();
  SetTextOf(MatchEdit, Text(GETMATCHFIFTYCHAR()));

  // Match basis: a missing match file makes the template the basis at once.
  if (GETMATCHBASIS() == 0 && !IsFile(TextOf(MatchListFileLabel))) SETMATCHBASIS(1);
  if (GETMATCHBASIS() == 0) {
    SetRadio(TemplateRadio, false);
    SetRadio(MatchFileRadio, true);
    // The enabled states are set here as well as in MatchRadioClick, because SetRadio does nothing
    // when the button already has the wanted state, and then no handler runs.
    ChangeMatchFileBtn->setEnabled(true);
    MatchEdit->setEnabled(false);
  } else {
    SetRadio(TemplateRadio, true);
    SetRadio(MatchFileRadio, false);
    ChangeMatchFileBtn->setEnabled(false);
    MatchEdit->setEnabled(true);
  }

  // Language.
  if (t.Language < LanguageListBox->count()) LanguageListBox->setCurrentRow(t.Language);

  // Text format (its handler fills the default markers; the markers loaded
  // below overwrite them).
  const uint8_t format = GETCONCSAVEREC() ? GETCONCSAVEREC()->TextFormat : 0;
  QRadioButton* formats[] = {PlainTextRadio, HTMLRadio, SGMLRadio};
  if (format < 3) SetRadio(formats[format], true);
  else
    for (QRadioButton* r : formats) SetRadio(r, false);

  // Code page.
  CodePageChoice = t.CodePage;
  loaded_code_page_ = t.CodePage;
  SelectCurrentCodePage();
  // Cleared after the row is selected, so a mark made during the selection does not outlast the
  // load.
  code_page_changed_ = false;

  // Markers and letters.
  auto marker = [](const char (&slot)[21]) { return std::string(MarkerToDisplay(std::string(slot, strnlen(slot, 21)).c_str())); };
  SetTextOf(StartOfSentenceEdit, marker(t.StartOfSentence));
  // An empty end of sentence is shown as the word auto, which is also its entry in
  // DefaultMarkerTexts for plain text and HTML.
  SetTextOf(EndOfSentenceEdit, t.EndOfSentence[0] == 0 ? std::string("auto") : marker(t.EndOfSentence));
  SetTextOf(StartOfParaEdit, marker(t.StartOfParagraph));
  SetTextOf(EndOfParaEdit, marker(t.EndOfParagraph));
  SetTextOf(StartOfHeadingEdit, marker(t.StartOfHeading));
  SetTextOf(EndOfHeadingEdit, marker(t.EndOfHeading));
  SetTextOf(CharsWithinWordEdit, std::string(t.AcceptableLetters, strnlen(t.AcceptableLetters, 21)));

  // Text specifications, hyphens and numbers.
  TextSpecCombo->SetText(Text(GETDEFAULTTEXTSPECS()));
  HyphensChB->setChecked(t.HyphenSeparatesWords != 0);
  NumbersIncludedChb->setChecked(t.NumbersIncluded != 0);

  // Linescan.
  MaxConcEntriesSpinEdit->setValue(GETDEFAULTCONCLINESWANTED());
  ConcRandomiseCheckBox->setChecked(GETRANDOMISING() != 0);
  // The random box above already has its stored state; loading_ keeps this call from ticking it.
  RandomInSpinEdit->setValue(GETRANDOMRANGE());
  ConcSaveAsTextSpinEdit->setValue(GETCONCCHARSINSAVEAS());
  CollMinFreqSpinEdit->setValue(GETDEFAULTCOLLOCMINFREQ());
  CollMinLenSpinEdit->setValue(GETDEFAULTCOLLOCMINLENGTH());

  // Printing.
  const bool mono = PRINTSBLACKANDWHITE() != 0;
  SetRadio(MonoPrintRadioButton, mono);
  SetRadio(ColourPrintRadioButton, !mono);

  // Sort keys.
  if (const TConcSaveRec* r = GETCONCSAVEREC()) {
    // The stored key is used directly as a row number, so the lists must be filled before this, in
    // the order of SortColumnNames. A key beyond the last row leaves the selection alone.
    SelectAtTop(MainSortLB, r->MainSort);
    SelectAtTop(SecondSortLB, r->SecondSort);
  }

  // Collocates.
  CollocCheckBox->setChecked(GETDEFAULTSEEKCOLLOCATES() != 0);
  if (const THorizons* h = GETDEFAULTCOLLOCHORIZONS()) {
    // The lists start at 0, so the row equals the horizon: a left horizon of 5 selects "5L".
    SelectAtTop(CollocSpanLLB, h->Left);
    SelectAtTop(CollocSpanRLB, h->Right);
  }

  // Salienta.
  SetRadio(ChiSqRadioB, GETKEYNESSPROC() == 0);
  SetRadio(LogLikeRadioB, GETKEYNESSPROC() != 0);
  PValueCombo->setEditText(msg::ToWidgetText(PValueText(GETMIN_X2())));
  KWMaxSpinEd->setValue(GETMAXKEYWORDS());
  KWMinFreqSpinEd->setValue(GETMINKEYWORDSFREQ());
  KWDBMinFreqSpinEd->setValue(GETMINKWDBFREQ());
  AssocMinSpinEd->setValue(GETMINIMUMASSOCIATEFREQUENCY());

  // The word-length abbreviation.
  ExactWLCheckBox->setChecked(GETEXACTWORDLENGTH() == 0);

  // Indexing and mutual information.
  const std::string index_file = TrimBlanks(Text(GETTALLYREXINDEXFILENAME()));
  SaveTallyrexIndexFNComboBox->SetText(index_file);
  // Ticked only when the trimmed name has at least two characters and a colon, as a path with a
  // drive has. "c:\a.idx" passes; "a.idx" leaves the box clear even when the store says to save.
  SaveTallyrexIndexCheckBox->setChecked(GETSAVINGTALLYREXINDEX() != 0 && index_file.size() > 1 &&
                                        index_file.find(':') != std::string::npos);
  IndexFileOrderCheckBox->setChecked(GETSAVINGFILEORDERINDEX() != 0);
  IndexHighFreqSpinEdit->setValue(GETTALLYREXINDEXHIGHFREQNUM());
  // Starts at zero, so each field has a defined value before the call.
  TMutualInfoSettings mi{};
  GETMUTUALINFOSETTINGS(&mi);
  MILogCheckBox->setChecked(mi.ComputeLog2 != 0);
  MISentParaHeadIgnoreCheckBox->setChecked(mi.IgnoreBreaks != 0);
  MIMaxPercentCombo->SetText(GeneralText(mi.MaxPercent));
  MIMinMutualCombo->SetText(GeneralText(mi.MinMutualInfo));
  MIMinFreqSpinEdit->setValue(mi.MinFrequency);
  SelectAtTop(MILeftHorzListBox, mi.LeftHorizon);
  SelectAtTop(MIRightHorzListBox, mi.RightHorizon);

  loading_ = was_loading;
}

}  // namespace quill::qdeck
