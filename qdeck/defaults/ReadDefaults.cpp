/*
 * Loads the defaults file into the shared store, section by section. ReadDefaults first settles
 * which file to use, the program's own or, on a network drive, a personal one whose folder the
 * program's file names. The section readers then look up keys by string-table id through
 * DefaultsSection and pass the values to the store's setters or write them through its record
 * pointers. A lookup answers an empty optional for a missing or unparsable value, and where a
 * reader tests for that, the stored setting stays. Peers, string table and DefaultsFileName must
 * be ready beforehand.
 */
#include "qdeck/defaults/ReadDefaults.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/Genutils.h"
#include "base/Markers.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/DefaultsPeers.h"
#include "qdeck/defaults/DefaultsStrings.h"
#include "qdeck/defaults/ValueForms.h"
#include "qdeck/messages/Message.h"

namespace quill::qdeck {

namespace {

constexpr size_t kSlotText = 20;  // characters of a text slot of TTextSettings

// A folder of that name does not count as a file, nor does a path whose attributes cannot be read.
bool FileExists(const std::string& dos_path) {
  auto attr = dosfs::GetAttributes(dos_path);
  return attr && !(*attr & dosfs::kAttrDirectory);
}

// Zeroing all 21 bytes and copying at most 20 keeps the slot terminated and leaves no rest of a
// longer earlier text.
void CopySlot(char (&slot)[21], const std::string& value) {
  std::memset(slot, 0, sizeof slot);
  std::memcpy(slot, value.data(), std::min(value.size(), kSlotText));
}

std::string FirstChars(const std::string& s, size_t n) { return s.substr(0, std::min(s.size(), n)); }

// Changes A-Z only; bytes of accented letters pass through untouched, whatever the code page.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Directory 9 follows DefaultsFileName, so this has to be called again each time that name
// changes.
void SetDefaultDir9() { SETDEFAULTDIR(9, FolderPart(DefaultsFileName).c_str()); }

// A failure is reported to the user here, so callers just carry on without the file.
std::optional<profile::ProfileFile> OpenDefaults(const std::string& path) {
  std::string error;
  auto file = profile::ProfileFile::Open(path, &error);
  if (!file) msg::ShowMessage({msg::TMsgDlgType::Error, "Failed to read\r" + path, msg::mbOK | msg::mbHelp, 401});
  return file;
}

// The colours of the store, items left black on black started from their
// built-in colours, with the file's items over them: into the store and the
// Colours page's working copy.
void ReadColours(const profile::ProfileFile* file) {
  DefaultColoursCopy = *GETDEFAULTCOLOURS();
  // Has to come before the file's items are laid over: a readable default then stands wherever the
  // file has no valid text for an item.
  MakeColoursReadable(DefaultColoursCopy);
  WorkingColoursFrom(DefaultColoursCopy);
  if (file) {
    DefaultsSection colours(*file, DefaultsName(sColours));
    for (int i = 0; i < kColourItemCount; ++i)
      TextToColours(DefaultColoursCopy, uint8_t(i), colours.Value(uint16_t(sFirstColourItem + i)).value_or(""));
  }
  // Runs without a file too, so built-in colours that replaced black on black reach the store in
  // that case as well. WorkingColours needs no second copy, since TextToColours has already
  // updated it.
  SETDEFAULTCOLOURS(&DefaultColoursCopy);
}

void ReadGeneral(const profile::ProfileFile& f) {
  DefaultsSection s(f, DefaultsName(sGeneralSettings));
  // The settings here without an if are written even when their key is missing, with IsYes judging
  // an empty text; the guarded ones further down keep their stored value.
  AutomatedMode = IsYes(s.Value(kAutomatedKey).value_or(""));
  SETRETRIEVELASTFILE(IsYes(s.Value(sRestoreLastFile).value_or("")));
  // Only the exact text NO turns the help off; a missing key or any other spelling leaves it on.
  ShowHelpAutomatically = s.Value(sShowHelpAutomatically).value_or("") != "NO";
  SETDEFAULTNUMBERING(IsYes(s.Value(sNumbering).value_or("")));
  // A program that is no longer on the disk is passed over, and the store keeps the one it has.
  if (auto v = s.Value(sInternetBrowser); v && FileExists(*v)) SETINTERNETBROWSER(v->c_str());
  if (auto v = s.Value(sFileManager); v && FileExists(*v)) SETDEFAULTFILEMANAGER(v->c_str());

  DefaultsSection p(f, DefaultsName(sPrinting));
  // The file says whether to print in colour while the store holds the opposite, hence the
  // negation.
  SETPRINTBLACKANDWHITE(!IsYes(p.Value(sInColour).value_or("")));
  SETPRINTCONFIRMATION(IsYes(p.Value(sConfirmPrinting).value_or("")));
}

void ReadDirectoriesAndLists(const profile::ProfileFile& f) {
  DefaultsSection d(f, DefaultsName(sDirectories));
  // Sets a folder only when it exists or could be made; otherwise the stored one stays. The path
  // is made from the trimmed, lower-cased text, while the setter receives the text as the file has
  // it.
  auto folder = [&](uint16_t id, auto set) {
    auto v = d.Value(id);
    if (v && Peers().MakeSurePathExists(LowerAscii(TrimBlanks(*v)))) set(v->c_str());
  };
  folder(sTexts, [](const char* v) { SETDEFAULTTEXTDIR(v); });
  folder(sLinescan, [](const char* v) { SETDEFAULTDIR(1, v); });
  folder(sSalienta, [](const char* v) { SETDEFAULTDIR(2, v); });
  folder(sTallyrex, [](const char* v) { SETDEFAULTDIR(0, v); });

  DefaultsSection font(f, DefaultsName(sFont));
  // The value holds name and size together, so one without a comma is incomplete and is skipped.
  if (auto v = font.Value(kFontKey); v && v->find(',') != std::string::npos) SETFONTFAMILY(v->c_str());

  DefaultsSection stop(f, DefaultsName(sStopLists));
  if (auto v = stop.Value(sTallyrex)) SETSTOPFILENAME(0, v->c_str());
  if (auto v = stop.Value(sSalienta)) SETSTOPFILENAME(2, v->c_str());
  if (auto v = stop.Value(sLinescan)) SETSTOPFILENAME(1, v->c_str());
}

void ReadTags(const profile::ProfileFile& f) {
  DefaultsSection s(f, DefaultsName(sTags));
  // Fields set through this pointer go straight into the record, with no setter call afterwards.
  TTextSettings* ts = GETTEXTSETTINGS();
  if (auto v = s.Value(sTagFileName)) SETTAGFILENAME(v->c_str());
  if (auto v = s.Value(sTagsToIgnore)) CopySlot(ts->TagsToIgnore, *v);
  if (auto v = s.Boolean(sTagsToIgnoreActivated)) ts->IgnoreTags = *v;
  if (auto v = s.Value(sTagTranslateFileName)) SETTAGTRANSLATEFILENAME(v->c_str());
  if (auto v = s.Boolean(sTagTranslateActivated)) SETTAGTRANSLATEWANTED(*v);
  if (auto v = s.Value(sHeaderEnd)) SETSECTIONCUTEND(1, v->c_str());
  if (auto v = s.Value(sHeaderStart)) SETSECTIONCUTSTART(1, v->c_str());
  if (auto v = s.Boolean(sCutHeader)) SETCUTTING_SECTION(*v);
  if (auto v = s.Boolean(sSelectWithin)) SETTEXTSELECTINGWITHIN(*v);
  if (auto v = s.Boolean(sSelectBetween)) SETTEXTSELECTINGATALL(*v);
}

// Answers whether "numbers included" stood in this section.
bool ReadTextCharacteristics(const profile::ProfileFile& f) {
  DefaultsSection s(f, DefaultsName(sTextCharacteristics));
  TTextSettings* ts = GETTEXTSETTINGS();
  if (auto v = s.Value(sLanguage)) {
    // The file stores the language by name, the record by number 0-52. A name that matches none of
    // them leaves the language unchanged.
    for (int i = 0; i < 53; ++i) {
      if (Peers().LanguageName(uint8_t(i)) == *v) {
        ts->Language = uint8_t(i);
        break;
      }
    }
  }
  if (auto v = s.Integer(sCharacterSet)) ts->CodePage = uint16_t(*v);
  // The peer takes its arguments by reference and may change all three, so it works on copies. It
  // runs after both the language and the character set have been read, because it settles them
  // against each other.
  uint8_t family = ts->CodePageFamily, language = ts->Language;
  uint16_t code_page = ts->CodePage;
  Peers().SetLanguageAndCodePage(family, language, code_page);
  // The pointer is fetched anew after the peer call, so the writes below do not depend on the
  // earlier one still being valid.
  ts = GETTEXTSETTINGS();
  ts->CodePageFamily = family;
  ts->Language = language;
  ts->CodePage = code_page;

  if (auto v = s.Boolean(sHyphenSeparates)) ts->HyphenSeparatesWords = *v;
  // Written here, so read here; [TALLYREX] is read when this section lacks it.
  auto numbers = s.Boolean(sNumbersIncluded);
  if (numbers) ts->NumbersIncluded = *numbers;
  // Unlike its neighbours this slot is written even when the key is missing, which empties it.
  CopySlot(ts->AcceptableLetters, s.Value(sAcceptableLetters).value_or(""));
  if (auto v = s.Value(sTextFormat))
    if (auto format = ParseTextFormat(*v)) GETCONCSAVEREC()->TextFormat = *format;

  struct Marker {
    uint16_t id;
    char (TTextSettings::*field)[21];
  };
  // Pairs each key with its slot through a member pointer, so one loop serves all six markers.
  static constexpr Marker kMarkers[] = {
      {sEndOfSentence, &TTextSettings::EndOfSentence},     {sStartOfSentence, &TTextSettings::StartOfSentence},
      {sStartOfHeading, &TTextSettings::StartOfHeading},   {sEndOfHeading, &TTextSettings::EndOfHeading},
      {sStartOfParagraph, &TTextSettings::StartOfParagraph}, {sEndOfParagraph, &TTextSettings::EndOfParagraph},
  };
  for (const Marker& m : kMarkers) {
    if (auto v = s.Value(m.id)) {
      // The limit applies to the text as displayed, before conversion; CopySlot limits the
      // converted marker once more.
      std::string cut = FirstChars(*v, kSlotText);
      CopySlot(ts->*m.field, DisplayToMarker(cut.c_str()));
    }
  }
  if (auto v = s.Value(sTextFileSpecs)) SETDEFAULTTEXTSPECS(v->c_str());
  // ReadTallyrexAndCleavon uses this answer to decide whether to look for the setting in its own
  // section.
  return numbers.has_value();
}

// A pair value (only with a comma): TextToIntPair, which reports a bad one.
std::optional<THorizons> Pair(const DefaultsSection& s, uint16_t id) {
  auto v = s.Value(id);
  if (!v || v->find(',') == std::string::npos) return std::nullopt;
  int32_t pair = 0;
  if (!Peers().TextToIntPair(*v, pair)) return std::nullopt;
  // The first number is in the low word: "5,3" arrives as 0x00030005 and is split into 5 and 3.
  return THorizons{uint16_t(uint32_t(pair) & 0xFFFF), uint16_t(uint32_t(pair) >> 16)};
}

void ReadLinescan(const profile::ProfileFile& f) {
  DefaultsSection s(f, DefaultsName(sLinescanSection));
  if (auto v = s.Value(sLinescanExtension)) SETTOOLEXTENSION(1, v->c_str());
  if (auto v = s.Value(sSearchWord)) SETDEFAULTSEARCHWORD(v->c_str());
  if (auto v = s.Value(sExcluding)) SETDEFAULTEXCLUSIONWORD(v->c_str());
  if (auto v = s.Value(sContextWord)) SETDEFAULTCONTEXTWORD(v->c_str());
  if (auto v = s.Integer(sConcEntriesWanted)) SETDEFAULTCONCLINESWANTED(uint16_t(*v));
  // A text without a comma is skipped before parsing, so the stored sort order stays.
  if (auto v = s.Value(sConcSort); v && v->find(',') != std::string::npos)
    SETDEFAULTSORT(Peers().TextToSortColumns(*v));
  // Entries 0 and 1 have no key in this section and keep their values.
  TColumnsShown* cols = DEFAULTCOLUMNSLINESCAN();
  if (auto v = s.Boolean(sShowSetColumn)) cols->Shown[2] = *v;
  if (auto v = s.Boolean(sShowTagColumn)) cols->Shown[3] = *v;
  if (auto v = s.Boolean(sShowWordNoColumn)) cols->Shown[4] = *v;
  if (auto v = s.Boolean(sShowFileColumn)) cols->Shown[5] = *v;
  if (auto v = s.Boolean(sShowPercentColumn)) cols->Shown[6] = *v;
  if (auto v = s.Boolean(sConcBlanking)) SETDEFAULTBLANKING(*v);
  if (auto v = s.Boolean(sComputeCollocates)) SETDEFAULTSEEKCOLLOCATES(*v);
  if (auto v = s.Integer(sMinCollocLength)) SETDEFAULTCOLLOCMINLENGTH(uint8_t(*v));
  if (auto v = s.Integer(sMinCollocFrequency)) SETDEFAULTCOLLOCMINFREQ(uint16_t(*v));
  if (auto h = Pair(s, sCollocHorizons)) SETDEFAULTCOLLOCHORIZONS(*h);
  if (auto h = Pair(s, sContextHorizons)) SETDEFAULTCONTEXTHORIZONS(*h);
  if (auto v = s.Integer(sCharsInSaveAs)) SETCONCCHARSINSAVEAS(uint16_t(*v));
}

void ReadSalienta(const profile::ProfileFile& f) {
  DefaultsSection s(f, DefaultsName(sSalientaSection));
  if (auto v = s.Value(sKeywordsExtension)) SETTOOLEXTENSION(2, v->c_str());
  if (auto v = s.Value(sMatchingWordsFileName)) SETMATCHLISTFILENAME(v->c_str());
  if (auto v = s.Integer(sMaxKeywords)) SETMAXKEYWORDS(uint16_t(*v));
  if (auto v = s.Integer(sMinKeywordsFrequency)) SETMINKEYWORDSFREQ(uint16_t(*v));
  // The setter's name speaks of X2, but what it receives is the number under sMaxPValue,
  // unconverted.
  if (auto v = s.Real(sMaxPValue)) SETMIN_X2(*v);
  if (auto v = s.Real(sPlotGreyPercent)) SETKWPLOTGREYPERCENT(*v);
  // Only the table's exact chi-square name selects 0; any other text, not just the log-likelihood
  // name, selects 1. A missing key changes nothing.
  if (auto v = s.Value(sKeywordsProcedure)) SETKEYNESSPROC(*v == DefaultsName(sChiSquare) ? 0 : 1);
  TColumnsShown* cols = DEFAULTCOLUMNSSALIENTA();
  if (auto v = s.Boolean(sShowKeynessColumn)) cols->Shown[6] = *v;
  if (auto v = s.Boolean(sShowPValueColumn)) cols->Shown[7] = *v;
  if (auto v = s.Value(sDatabaseExtension)) SETKWDBEXTENSION(v->c_str());
  if (auto v = s.Integer(sMinDatabaseFrequency)) SETMINKWDBFREQ(uint16_t(*v));
  if (auto v = s.Integer(sMinAssociatesFrequency)) SETMINIMUMASSOCIATEFREQUENCY(uint16_t(*v));
}

void ReadTallyrexAndCleavon(const profile::ProfileFile& f, bool numbers_read) {
  DefaultsSection s(f, DefaultsName(sTallyrexSection));
  if (!numbers_read)
    if (auto v = s.Boolean(sNumbersIncluded)) GETTEXTSETTINGS()->NumbersIncluded = *v;
  if (auto v = s.Value(sTallyrexExtension)) SETTOOLEXTENSION(0, v->c_str());
  // ReadSalienta sets the same file name from its own section. This section is read later, so its
  // value wins when both give one.
  if (auto v = s.Value(sMatchingWordsFileName)) SETMATCHLISTFILENAME(v->c_str());
  if (auto v = s.Integer(sMinWordLength)) SETMINIMUMWORDLENGTH(uint16_t(*v));
  if (auto v = s.Integer(sMaxWordLength)) SETMAXIMUMWORDLENGTH(uint16_t(*v));
  if (auto v = s.Integer(sMinWordFrequency)) SETMINIMUMWORDFREQUENCY(uint16_t(*v));
  // Passed on at full width, unlike the 16-bit limits around it.
  if (auto v = s.Integer(sMaxWordFrequency)) SETMAXIMUMWORDFREQUENCY(*v);
  if (auto v = s.Boolean(sComputeWordClusters)) SETISDOUBLINGWORDS(*v);
  if (auto v = s.Integer(sTypeTokenBasis)) SETTOKENLIMIT(uint16_t(*v));
  if (auto v = s.Integer(sClusterSize)) SETWORDCLUSTERSIZE(uint16_t(*v));
  if (auto v = s.Boolean(sCloseStatsWindow)) SETCLOSE_STATWINDOW(*v);
  if (auto v = s.Boolean(sCapitalisedOnly)) SETCUTLOWCASE(*v);

  DefaultsSection c(f, DefaultsName(sCleavon));
  if (auto v = c.Boolean(sCaseSensitiveWordlisting)) SETTALLYREXCASESENSITIVE(*v);
  if (auto v = c.Value(sEndOfTextMarker)) SETCLEAVONEOTMARKER(v->c_str());
}

// A real for a 4-byte float field: a value beyond its range is not a number
// for it.
std::optional<float> FloatValue(const DefaultsSection& s, uint16_t id) {
  auto v = s.Value(id);
  if (!v) return std::nullopt;
  auto d = ParseIniReal(*v);
  // 1e39 is a valid double but lies above FLT_MAX, about 3.4e38, and converting such a value to
  // float is undefined in C++. It is therefore reported like a text that is no number.
  if (!d || std::fabs(*d) > double(FLT_MAX)) {
    Peers().ShowNotANumber(*v);
    return std::nullopt;
  }
  return float(*d);
}

void ReadIndexing(const profile::ProfileFile& f) {
  DefaultsSection s(f, DefaultsName(sIndexing));
  // The record is copied out, changed and written back whole, so keys missing from the file keep
  // the values GETMUTUALINFOSETTINGS supplied.
  TMutualInfoSettings mi;
  GETMUTUALINFOSETTINGS(&mi);
  if (auto v = s.Boolean(sComputeLog2)) mi.ComputeLog2 = *v;
  if (auto v = s.Boolean(sIgnoreBreaks)) mi.IgnoreBreaks = *v;
  if (auto h = Pair(s, sIndexingHorizons)) {
    mi.LeftHorizon = int16_t(h->Left);
    mi.RightHorizon = int16_t(h->Right);
  }
  if (auto v = s.Integer(sMinimumFrequency)) mi.MinFrequency = *v;
  if (auto v = FloatValue(s, sMinimumMutualInfo)) mi.MinMutualInfo = *v;
  if (auto v = FloatValue(s, sMaximumPercent)) mi.MaxPercent = *v;
  SETMUTUALINFOSETTINGS(&mi);
}

}  // namespace

std::optional<std::string> DefaultsSection::Value(uint16_t key_id) const { return Value(DefaultsName(key_id).c_str()); }

std::optional<std::string> DefaultsSection::Value(const char* key) const {
  // An empty section or key name counts as a missing value, without asking the file.
  if (name_.empty() || !*key) return std::nullopt;
  return file_.Lookup(name_, key);
}

// A missing key is silent, a text that is no integer brings a message. Both answer empty, so
// callers leave their setting alone either way.
std::optional<int32_t> DefaultsSection::Integer(uint16_t key_id) const {
  auto v = Value(key_id);
  if (!v) return std::nullopt;
  auto n = ParseIniInteger(*v);
  if (!n) Peers().ShowNotANumber(*v);
  return n;
}

std::optional<double> DefaultsSection::Real(uint16_t key_id) const {
  auto v = Value(key_id);
  if (!v) return std::nullopt;
  auto d = ParseIniReal(*v);
  if (!d) Peers().ShowNotANumber(*v);
  return d;
}

// Keeps a missing key (empty) apart from one that is present but not a yes (false), so callers can
// leave a setting unchanged or switch it off.
std::optional<bool> DefaultsSection::Boolean(uint16_t key_id) const {
  auto v = Value(key_id);
  if (!v) return std::nullopt;
  return IsYes(*v);
}

void ReadDefaults() {
  // Both checks throw before anything is changed, since a missing peer or name is a fault in the
  // start-up order and not something the user can mend.
  if (!PeersConnected()) throw std::logic_error("ReadDefaults: the Controller's units are not connected");
  if (!DefaultsNamesLoaded()) throw std::logic_error("ReadDefaults: the Controller's string table lacks the defaults file's names");
  // Done before the file is looked for, so directory 9 is set even when there is no file.
  SetDefaultDir9();
  if (!FileExists(DefaultsFileName)) {
    msg::ShowMessage({msg::TMsgDlgType::Warning, "Can't find defaults file " + DefaultsFileName, msg::mbOK, 0});
    // Without a file only the colours are prepared; the other stored settings stay as they are.
    ReadColours(nullptr);
    return;
  }
  auto program_file = OpenDefaults(DefaultsFileName);
  if (!program_file) {
    ReadColours(nullptr);
    return;
  }
  // Points into one of the two optionals. personal_file is declared outside the if below so that
  // it lives until the last section has been read.
  const profile::ProfileFile* file = &*program_file;

  // Always taken from the program's own file, before any switch, because this section tells where
  // the personal file lies.
  DefaultsSection network(*program_file, kNetworkSection);
  ProhibitedDrives = network.Value(kProhibitedDrivesKey).value_or("");
  LimitedDirectory = network.Value(kLimitedDirectoryKey).value_or("");
  // Without a key the temporary drive is used, as a letter and colon; the file name added later
  // supplies the backslash.
  std::string net_dir = network.Value(kNetworkDirectoryKey).value_or(std::string(1, dosfs::TempDrive()) + ":");

  std::optional<profile::ProfileFile> personal_file;
  if (Peers().IsOnNetworkDrive()) {
    while (!net_dir.empty() && (net_dir.back() == '\\' || net_dir.back() == '/')) net_dir.pop_back();
    DefaultsFileName = net_dir + "\\qdeck.ini";
    SetDefaultDir9();
    if (FileExists(DefaultsFileName)) {
      personal_file = OpenDefaults(DefaultsFileName);
      // If the personal file cannot be opened, file still points to the program's own, which is
      // read instead.
      if (personal_file) file = &*personal_file;
    } else {
      msg::ShowMessage({msg::TMsgDlgType::Information,
                           "Choose Adjust Settings menu option, set Directories etc.\r"
                           "and enable Save to store settings for future use, in\r" +
                               DefaultsFileName,
                           msg::mbOK | msg::mbHelp, 476});
    }
  }

  ReadGeneral(*file);
  ReadColours(file);
  ReadDirectoriesAndLists(*file);
  ReadTags(*file);
  // Has to run before ReadTallyrexAndCleavon, which needs to know whether the numbers setting was
  // found here.
  bool numbers_read = ReadTextCharacteristics(*file);
  ReadLinescan(*file);
  ReadSalienta(*file);
  ReadTallyrexAndCleavon(*file, numbers_read);
  ReadIndexing(*file);
}

}  // namespace quill::qdeck
