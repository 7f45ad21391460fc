/*
 * Collects the current settings from getters and globals and writes them as text into the defaults
 * file. SaveDefaults checks its preconditions, has the folder made, backs up an existing file,
 * opens it, lets WriteAll fill it and then saves it. WriteAll works through a Writer, which
 * remembers the current section, so the order of its calls decides where a key lands. The new
 * values are held in the open file object until Save puts them on disk.
 */
#include "qdeck/defaults/SaveDefaults.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "base/Markers.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "platform/profile/Profile.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/DefaultsPeers.h"
#include "qdeck/defaults/DefaultsStrings.h"
#include "qdeck/defaults/ValueForms.h"
#include "qdeck/messages/Message.h"

namespace quill::qdeck {

namespace {

// A directory of that name does not count as a file, and neither does a path whose attributes
// cannot be read.
bool FileExists(const std::string& dos_path) {
  auto attr = dosfs::GetAttributes(dos_path);
  return attr && !(*attr & dosfs::kAttrDirectory);
}

std::string Text(const char* s) { return s ? s : ""; }
// The first byte holds the length and the text follows it, so the bytes 3, 'c', 'a', 't' give
// "cat". No terminator is needed; null gives an empty string.
std::string ShortText(const unsigned char* s) { return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : ""; }
// A slot filled to its last byte has no terminator. The bounded length stops at 21 bytes, where
// strlen would run on into the next field.
std::string Slot(const char (&slot)[21]) { return std::string(slot, strnlen(slot, sizeof slot)); }

// Puts keys into the section chosen last, so Section must come before the first Put. It keeps only
// a reference to the file, which must outlive it.
class Writer {
 public:
  explicit Writer(profile::ProfileFile& file) : file_(file) {}

  void Section(uint16_t id) { section_ = DefaultsName(id); }
  void Put(uint16_t key_id, const std::string& value) { PutNamed(DefaultsName(key_id), value); }
  void PutNamed(const std::string& key, const std::string& value) {
    // A refused value costs just this key: the user is told its name and the save goes on with the
    // next one.
    if (file_.SetString(section_, key, value)) return;
    msg::ShowMessage({msg::TMsgDlgType::Warning,
                         "\"" + key + "\" of [" + section_ + "] not saved: its value holds a line break or is too long",
                         msg::mbOK, 0});
  }
  void Put(uint16_t key_id, bool value) { Put(key_id, std::string(YesNo(value))); }
  // This overload is needed: without it a const char* would convert to bool before std::string,
  // and a path would be written as "YES".
  void Put(uint16_t key_id, const char* value) { Put(key_id, Text(value)); }

 private:
  profile::ProfileFile& file_;
  std::string section_;
};

void WriteAll(Writer& w) {
  w.Section(sGeneralSettings);
  // A browser path that is empty or names no existing file is not written, so the line already in
  // the file stays as it was.
  if (std::string browser = Text(GETINTERNETBROWSER()); !browser.empty() && FileExists(browser))
    w.Put(sInternetBrowser, browser);
  w.Put(sShowHelpAutomatically, ShowHelpAutomatically);
  w.Put(sRestoreLastFile, GETRETRIEVELASTFILE() != 0);
  w.Put(sNumbering, GETDEFAULTNUMBERING() != 0);

  w.Section(sPrinting);
  // The sense is turned round: the setting holds black and white, the key holds colour, so a
  // nonzero setting is written as "NO".
  w.Put(sInColour, PRINTSBLACKANDWHITE() == 0);

  w.Section(sColours);
  // The key names follow one another from sFirstColourItem in the order of the colour items.
  // WorkingColours holds the item's two colours kWorkingBackground places apart, and both go into
  // one value.
  for (int i = 0; i < kColourItemCount; ++i)
    w.Put(uint16_t(sFirstColourItem + i), ColoursToText(WorkingColours[i], WorkingColours[kWorkingBackground + i]));

  w.Section(sDirectories);
  w.Put(sTexts, GETDEFAULTTEXTDIR());
  // The tool numbers are 0 for Tallyrex, 1 for Linescan and 2 for Salienta, here as in the stop
  // lists and the extensions below. The order of the lines does not follow the numbers.
  w.Put(sLinescan, GETDEFAULTDIR(1));
  w.Put(sSalienta, GETDEFAULTDIR(2));
  w.Put(sTallyrex, GETDEFAULTDIR(0));

  w.Section(sFont);
  w.PutNamed(kFontKey, Text(GETFONTFAMILY()));

  w.Section(sStopLists);
  w.Put(sTallyrex, GETSTOPFILENAME(0));
  w.Put(sSalienta, GETSTOPFILENAME(2));
  w.Put(sLinescan, GETSTOPFILENAME(1));

  const TTextSettings ts = *GETTEXTSETTINGS();
  w.Section(sTags);
  w.Put(sTagFileName, GETTAGFILENAME());
  w.Put(sTagsToIgnore, Slot(ts.TagsToIgnore));
  w.Put(sTagsToIgnoreActivated, ts.IgnoreTags != 0);
  w.Put(sTagTranslateFileName, GETTAGTRANSLATEFILENAME());
  w.Put(sTagTranslateActivated, ARETAGTRANSLATIONSWANTED() != 0);
  w.Put(sHeaderEnd, GETSECTIONCUTEND(1));
  w.Put(sHeaderStart, GETSECTIONCUTSTART(1));
  w.Put(sCutHeader, GETCUTTING_SECTION() != 0);

  w.Section(sTextCharacteristics);
  w.Put(sLanguage, Peers().LanguageName(ts.Language));
  w.Put(sCharacterSet, std::to_string(ts.CodePage));
  w.Put(sHyphenSeparates, ts.HyphenSeparatesWords != 0);
  w.Put(sNumbersIncluded, ts.NumbersIncluded != 0);
  w.Put(sAcceptableLetters, Slot(ts.AcceptableLetters));
  w.Put(sTextFormat, TextFormatText(GETCONCSAVEREC()->TextFormat));
  // The marker is written in its display form, not as stored. Slot ends it with a terminator
  // before the conversion, and Text turns a null result into an empty value.
  w.Put(sEndOfHeading, Text(MarkerToDisplay(Slot(ts.EndOfHeading).c_str())));
  w.Put(sEndOfParagraph, Text(MarkerToDisplay(Slot(ts.EndOfParagraph).c_str())));
  w.Put(sTextFileSpecs, GETDEFAULTTEXTSPECS());

  w.Section(sLinescanSection);
  w.Put(sLinescanExtension, GETTOOLEXTENSION(1));
  w.Put(sSearchWord, ShortText(GETDEFAULTSEARCHWORD()));
  w.Put(sExcluding, ShortText(GETDEFAULTEXCLUSIONWORD()));
  w.Put(sContextWord, ShortText(GETDEFAULTCONTEXTWORD()));
  w.Put(sConcEntriesWanted, SignedWordText(GETDEFAULTCONCLINESWANTED()));
  const uint8_t* sort = GETDEFAULTSORT();
  // Two sort bytes become one word, the first in the low half: 2 and 1 give 0x0102, or 258.
  w.Put(sConcSort, Peers().SortColumnsToText(uint16_t(sort[0] | (sort[1] << 8))));
  w.Put(sConcBlanking, GETDEFAULTBLANKING() != 0);
  w.Put(sComputeCollocates, GETDEFAULTSEEKCOLLOCATES() != 0);
  w.Put(sMinCollocLength, SignedWordText(GETDEFAULTCOLLOCMINLENGTH()));
  w.Put(sMinCollocFrequency, SignedWordText(GETDEFAULTCOLLOCMINFREQ()));
  // Packs two 16-bit horizons into one integer, left in the low half and right in the high half: 5
  // and 4 give 4 * 65536 + 5 = 262149. The shift is done unsigned, so a right value of 32768 or
  // more does not overflow a signed integer.
  auto pair = [](uint16_t left, uint16_t right) { return Peers().IntPairToText(int32_t(uint32_t(left) | (uint32_t(right) << 16))); };
  const THorizons colloc = *GETDEFAULTCOLLOCHORIZONS();
  const THorizons context = *GETDEFAULTCONTEXTHORIZONS();
  w.Put(sCollocHorizons, pair(colloc.Left, colloc.Right));
  w.Put(sContextHorizons, pair(context.Left, context.Right));
  w.Put(sCharsInSaveAs, SignedWordText(GETCONCCHARSINSAVEAS()));

  w.Section(sSalientaSection);
  w.Put(sKeywordsExtension, GETTOOLEXTENSION(2));
  w.Put(sMatchingWordsFileName, GETMATCHLISTFILENAME());
  w.Put(sMaxKeywords, SignedWordText(GETMAXKEYWORDS()));
  w.Put(sMinKeywordsFrequency, SignedWordText(GETMINKEYWORDSFREQ()));
  w.Put(sMaxPValue, PValueText(GETMIN_X2()));
  w.Put(sPlotGreyPercent, OneDecimalText(GETKWPLOTGREYPERCENT()));
  // Only 0 selects chi-square; any other procedure number is saved as log likelihood.
  w.Put(sKeywordsProcedure, DefaultsName(GETKEYNESSPROC() == 0 ? sChiSquare : sLogLikelihood));
  w.Put(sDatabaseExtension, GETKWDBEXTENSION());
  w.Put(sMinDatabaseFrequency, SignedWordText(GETMINKWDBFREQ()));
  w.Put(sMinAssociatesFrequency, SignedWordText(GETMINIMUMASSOCIATEFREQUENCY()));

  w.Section(sTallyrexSection);
  w.Put(sTallyrexExtension, GETTOOLEXTENSION(0));
  // The same key and value as in the Salienta section: both sections share one match list setting.
  w.Put(sMatchingWordsFileName, GETMATCHLISTFILENAME());
  w.Put(sMinWordLength, SignedWordText(GETMINIMUMWORDLENGTH()));
  w.Put(sMaxWordLength, SignedWordText(GETMAXIMUMWORDLENGTH()));
  w.Put(sMinWordFrequency, SignedWordText(GETMINIMUMWORDFREQUENCY()));
  w.Put(sMaxWordFrequency, std::to_string(GETMAXIMUMWORDFREQUENCY()));
  w.Put(sTypeTokenBasis, SignedWordText(GETTOKENLIMIT()));
  w.Put(sComputeWordClusters, ISDOUBLINGWORDS() != 0);
  w.Put(sClusterSize, std::to_string(GETWORDCLUSTERSIZE()));
  w.Put(sCloseStatsWindow, GETCLOSE_STATWINDOW() != 0);
  w.Put(sCapitalisedOnly, GETCUTLOWCASE() != 0);

  TMutualInfoSettings mi;
  GETMUTUALINFOSETTINGS(&mi);
  w.Section(sIndexing);
  w.Put(sComputeLog2, mi.ComputeLog2 != 0);
  w.Put(sIgnoreBreaks, mi.IgnoreBreaks != 0);
  // The casts cut each horizon to 16 bits first, so a negative left value cannot spill into the
  // right half.
  w.Put(sIndexingHorizons, pair(uint16_t(mi.LeftHorizon), uint16_t(mi.RightHorizon)));
  w.Put(sMinimumFrequency, std::to_string(mi.MinFrequency));
  w.Put(sMinimumMutualInfo, GeneralText(double(mi.MinMutualInfo)));
  w.Put(sMaximumPercent, GeneralText(double(mi.MaxPercent)));
}

}  // namespace

// Goes through the DOS error code, so that different errno values with one meaning share a text.
// Codes without a text here fall back to the C library's message.
std::string FileErrorText(int err) {
  switch (dosfs::DosErrorFromErrno(err)) {
    case dosfs::kErrFileNotFound: return "File not found";
    case dosfs::kErrPathNotFound: return "Path not found";
    case dosfs::kErrTooManyOpenFiles: return "Too many open files";
    case dosfs::kErrAccessDenied:
    case dosfs::kErrWriteProtect: return "File access denied";
    case dosfs::kErrDiskFull: return "Disk full";
    default: return std::strerror(err);
  }
}

SaveDefaultsResult SaveDefaults() {
  // Both checks come before any disk access, because WriteAll takes its key names from the string
  // table and several values from Peers(). A failure here is a programming error and throws, while
  // file errors are returned.
  if (!PeersConnected()) throw std::logic_error("SaveDefaults: the Controller's units are not connected");
  if (!DefaultsNamesLoaded()) throw std::logic_error("SaveDefaults: the Controller's string table lacks the defaults file's names");
  const std::string path = DefaultsFileName;
  if (!Peers().MakeSurePathExists(FolderPart(path))) return {SaveDefaultsResult::kNoFolder, {}};

  // On a first save there is no old file, so no backup is made. Otherwise a failed copy ends the
  // save before the defaults file is opened.
  if (FileExists(path)) {
    const std::string backup = ReplaceExtension(path, ".BAK");
    // Cleared so that an error left by an earlier call is not reported for this copy. If the copy
    // fails without setting errno, EIO stands in for it.
    errno = 0;
    if (!dosfs::CopyFile(path, backup, false)) return {SaveDefaultsResult::kFailed, FileErrorText(errno ? errno : EIO)};
  }

  std::string error;
  auto file = profile::ProfileFile::Open(path, &error);
  if (!file) return {SaveDefaultsResult::kFailed, "Unable to write to " + path};
  Writer writer(*file);
  WriteAll(writer);
  if (!file->Save(&error)) return {SaveDefaultsResult::kFailed, "Unable to write to " + path};

  msg::ShowMessage({msg::TMsgDlgType::Information, "Defaults saved in " + path, msg::mbOK, 0});
  // The default result has the status kSaved and no error text. Keys that were refused do not
  // change it.
  return {};
}

}  // namespace quill::qdeck
