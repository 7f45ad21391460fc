// The root of the shared store: every setting the library keeps for all
// programs. Plain data only (it lives in the shared segment): heap texts are
// pointers into the store heap (nullptr while absent), fixed texts are char
// arrays with room for their NUL, records keep their byte layout.
//
// New parts of the library add their state at the end (per-tool tables,
// collections, lists, bitmaps).
#pragma once

#include <cstdint>

#include "lexpool/collection/TextCollection.h"
#include "lexpool/include/lexpool.h"
#include "lexpool/lists/Lists.h"
#include "lexpool/records/Real48.h"
#include "lexpool/registry/RegistryState.h"

namespace quill::lexpool {

inline constexpr uint32_t kStoreStateMagic = 0x4c585053;  // "SPXL"

// Capacities of the fixed texts (characters, without the NUL).
inline constexpr std::size_t kMatchTemplateCapacity = 50;
inline constexpr std::size_t kSectionCutCapacity = 50;
inline constexpr std::size_t kCleavonEotCapacity = 30;
inline constexpr std::size_t kFontFamilyCapacity = 50;
inline constexpr std::size_t kExtensionCapacity = 4;

inline constexpr int kSelectStrings = 12;  // indexed 1..12
inline constexpr int kSectionCutPairs = 2;  // indexed 1..2
inline constexpr int kStopLists = 3;       // 0 Tallyrex, 1 Linescan, 2 Salienta
inline constexpr int kLogFonts = 2;

struct TStoreState {
  uint32_t Magic;
  uint32_t Size;  // sizeof(TStoreState) of the build that made the store
  // Set when the store was made before this process had read SYSTEM.INI
  // (an early lexpool_attach); the first export puts the code page in.
  uint8_t CodePagePending;

  // Booleans
  uint8_t Randomising;
  uint8_t TallyrexCaseSensitive;
  uint8_t ExactWordLength;
  uint8_t SavingFoundTextFilesAsFavourites;
  uint8_t SavingTallyrexIndex;
  uint8_t SavingFileOrderIndex;
  uint8_t CuttingSection;
  uint8_t TextSelectingWithin;
  uint8_t TextSelectingAtAll;
  uint8_t CutLowCase;
  uint8_t DoublingWords;
  uint8_t PrintBlackAndWhite;
  uint8_t RetrieveLastFile;
  uint8_t ConcFileNameWanted;
  uint8_t DefaultNumbering;
  uint8_t PrintConfirmation;
  uint8_t CloseStatWindow;
  uint8_t TextRejected;  // written by the reader
  uint8_t ColoursDone;
  uint8_t DefDirDone;
  uint8_t FontDone;
  uint8_t AllSettingsDone;

  // Bytes
  uint8_t LinescanParam;
  uint8_t KeynessProc;
  uint8_t LemmaMatchActionWanted;
  uint8_t MatchActionWanted;
  uint8_t MatchBasis;
  uint8_t CurrentList;  // TDataKind
  uint8_t CallingTool;  // TToolNumber
  char TagTranslateLead;

  // Words
  uint16_t TallyrexIndexHighFreqNum;
  uint16_t TokenLimit;
  uint16_t MinKwdbFreq;
  uint16_t MaxKeywords;
  uint16_t MinKeywordsFreq;
  uint16_t MinimumAssociateFrequency;
  uint16_t MinimumWordFrequency;
  uint16_t MinimumWordLength;
  uint16_t MaximumWordLength;
  uint16_t ConcCharsInSaveAs;
  uint16_t RandomRange;
  uint16_t CutStartOfTextLine;
  uint16_t DefaultConcLinesWanted;
  uint16_t WordClusterSize;

  // Longints
  int32_t CurrentEntries;
  int32_t MaximumPrintFrequency;
  int32_t MinimumPrintFrequency;
  int32_t MaximumWordFrequency;
  int32_t TotalBytes;

  // Reals
  TReal48 KWPlotGreyPercent;
  TReal48 MinX2;

  // Heap texts
  char* TallyrexIndexFileName;
  char* FavouriteTextFilesFileName;
  char* DefaultFileManager;
  char* DefaultTextDir;
  char* LemmaFileName;
  char* MatchListFileName;
  char* InternetBrowser;
  char* LastFileName;
  char* TagTranslateFileName;
  char* TagFileName;
  char* DefaultTextSpecs;
  char* ParseInputPChar;
  char* TextSelectAtAllString[kSelectStrings];
  char* TextSelectWithinStartString[kSelectStrings];
  char* TextSelectWithinEndString[kSelectStrings];
  char* StopFileName[kStopLists];

  // Fixed texts
  char MatchFiftyChar[kMatchTemplateCapacity + 1];
  char SectionCutStart[kSectionCutPairs][kSectionCutCapacity + 1];
  char SectionCutEnd[kSectionCutPairs][kSectionCutCapacity + 1];
  char CleavonEotMarker[kCleavonEotCapacity + 1];
  char FontFamily[kFontFamilyCapacity + 1];
  char KwdbExtension[kExtensionCapacity + 1];

  // Records
  TTextSettings TextSettings;
  TConcSaveRec ConcSaveRec;
  TMutualInfoSettings MutualInfoSettings;
  TPhraseOptions PhraseOptions;
  TDefaultColours DefaultColours;
  TKWDisplay KWDisplay;
  TButtonOptions ButtonOptions;
  TColumnsShown ColumnsLinescan;
  TColumnsShown ColumnsSalienta;
  TColumnsShown ColumnsTallyrex;
  TLogFont16 LogFonts[kLogFonts];

  // Object references kept for other programs; never read through.
  void* GridHeadings;
  void* MatchColl;
  void* LemmaColl;

  // The tool registry: per-tool tables and the bitmap tables.
  TRegistryState Registry;
  // The list files: stop, tag and tag-translate lists, switches, tag table.
  TListsState Lists;
  // The text collection and its directories.
  TTextCollectionState TextCollection;
};

}  // namespace quill::lexpool
