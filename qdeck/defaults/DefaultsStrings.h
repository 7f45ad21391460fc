// The section and key names of the defaults file: entries of the
// Controller's string table. Ids 100-102 and 110 are also the display names
// of tools 0-2 and 10, with the same texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/resources/StringTable.h"

namespace quill::qdeck {

enum DefaultsStringId : uint16_t {
  // [GENERAL SETTINGS]
  sGeneralSettings = 1,
  sRestoreLastFile = 2,
  sNumbering = 4,
  sInternetBrowser = 6,
  sShowHelpAutomatically = 7,
  sFileManager = 110,
  // [PRINTING]
  sPrinting = 10,
  sInColour = 11,
  sConfirmPrinting = 12,
  // [COLOURS]: item i is sFirstColourItem + i
  sColours = 20,
  sFirstColourItem = 21,
  // [DIRECTORIES], [FONT], [STOP LISTS]
  sDirectories = 40,
  sTexts = 41,
  sTallyrex = 100,
  sLinescan = 101,
  sSalienta = 102,
  sFont = 50,
  sStopLists = 60,
  // [TAGS]
  sTags = 70,
  sHeaderStart = 69,
  sTagFileName = 71,
  sTagsToIgnore = 72,
  sSelectWithin = 73,
  sSelectBetween = 74,
  sTagsToIgnoreActivated = 75,
  sTagTranslateFileName = 76,
  sTagTranslateActivated = 77,
  sCutHeader = 78,
  sHeaderEnd = 79,
  // [TEXT CHARACTERISTICS]
  sTextCharacteristics = 80,
  sCharacterSet = 81,
  sHyphenSeparates = 82,
  sNumbersIncluded = 83,
  sAcceptableLetters = 84,
  sEndOfHeading = 85,
  sEndOfParagraph = 86,
  sTextFileSpecs = 87,
  sEndOfSentence = 88,
  sStartOfSentence = 89,
  sStartOfParagraph = 90,
  sStartOfHeading = 91,
  sTextFormat = 92,
  sLanguage = 93,
  // [LINESCAN]
  sLinescanSection = 120,
  sShowWordNoColumn = 112,
  sShowFileColumn = 113,
  sShowPercentColumn = 114,
  sShowSetColumn = 117,
  sShowTagColumn = 118,
  sLinescanExtension = 121,
  sSearchWord = 122,
  sExcluding = 123,
  sContextWord = 124,
  sConcEntriesWanted = 125,
  sConcSort = 126,
  sConcBlanking = 128,
  sComputeCollocates = 129,
  sMinCollocLength = 130,
  sMinCollocFrequency = 131,
  sCollocHorizons = 132,
  sContextHorizons = 133,
  sCharsInSaveAs = 135,
  // [SALIENTA]
  sSalientaSection = 140,
  sShowKeynessColumn = 115,
  sShowPValueColumn = 116,
  sKeywordsExtension = 141,
  sMaxKeywords = 142,
  sMinKeywordsFrequency = 143,
  sMaxPValue = 144,
  sPlotGreyPercent = 145,
  sKeywordsProcedure = 146,
  sLogLikelihood = 147,
  sChiSquare = 148,
  sDatabaseExtension = 151,
  sMinDatabaseFrequency = 152,
  sMinAssociatesFrequency = 153,
  sMatchingWordsFileName = 171,
  // [TALLYREX]
  sTallyrexSection = 160,
  sTallyrexExtension = 161,
  sMinWordLength = 162,
  sMaxWordLength = 163,
  sMinWordFrequency = 164,
  sMaxWordFrequency = 165,
  sTypeTokenBasis = 166,
  sClusterSize = 167,
  sCloseStatsWindow = 168,
  sCapitalisedOnly = 169,
  sComputeWordClusters = 172,
  // [CLEAVON]
  sCleavon = 180,
  sCaseSensitiveWordlisting = 173,
  sEndOfTextMarker = 181,
  // [INDEXING]
  sIndexing = 190,
  sComputeLog2 = 191,
  sIgnoreBreaks = 192,
  sIndexingHorizons = 193,
  sMinimumFrequency = 194,
  sMinimumMutualInfo = 195,
  sMaximumPercent = 196,
};

inline constexpr int kColourItemCount = 14;

// Fixed texts (not in the string table).
inline constexpr const char* kNetworkSection = "NETWORK";
inline constexpr const char* kProhibitedDrivesKey = "prohibited drives";
inline constexpr const char* kLimitedDirectoryKey = "limited directory";
inline constexpr const char* kNetworkDirectoryKey = "network-read/write directory";
inline constexpr const char* kAutomatedKey = "Kestrane Automated";
inline constexpr const char* kFontKey = "Name,Points";

// The entries, for the Controller's string table.
std::span<const resources::StringEntry> DefaultsStringEntries();

// A name of the table through the program's string table (LoadResourceText).
std::string DefaultsName(uint16_t id);

}  // namespace quill::qdeck
