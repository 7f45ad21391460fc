// The shared settings records: layouts checked field by field, their
// default contents, the 6-byte real and the table of default markers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lexpool/include/lexpool.h"

namespace quill::lexpool {

// THorizons
static_assert(offsetof(THorizons, Left) == 0);
static_assert(offsetof(THorizons, Right) == 2);

// TTextSettings
static_assert(offsetof(TTextSettings, CodePage) == 0);
static_assert(offsetof(TTextSettings, Language) == 2);
static_assert(offsetof(TTextSettings, CodePageFamily) == 3);
static_assert(offsetof(TTextSettings, Reserved) == 4);
static_assert(offsetof(TTextSettings, IgnoreTags) == 5);
static_assert(offsetof(TTextSettings, HyphenSeparatesWords) == 6);
static_assert(offsetof(TTextSettings, NumbersIncluded) == 7);
static_assert(offsetof(TTextSettings, TagsToIgnore) == 8);
static_assert(offsetof(TTextSettings, StartOfSentence) == 29);
static_assert(offsetof(TTextSettings, EndOfSentence) == 50);
static_assert(offsetof(TTextSettings, StartOfParagraph) == 71);
static_assert(offsetof(TTextSettings, EndOfParagraph) == 92);
static_assert(offsetof(TTextSettings, StartOfHeading) == 113);
static_assert(offsetof(TTextSettings, EndOfHeading) == 134);
static_assert(offsetof(TTextSettings, AcceptableLetters) == 155);

// TConcSaveRec
static_assert(offsetof(TConcSaveRec, SearchWord) == 0);
static_assert(offsetof(TConcSaveRec, ExclusionWord) == 81);
static_assert(offsetof(TConcSaveRec, ContextWord) == 162);
static_assert(offsetof(TConcSaveRec, Unnamed242) == 242);
static_assert(offsetof(TConcSaveRec, CollocHorizons) == 243);
static_assert(offsetof(TConcSaveRec, ContextHorizons) == 247);
static_assert(offsetof(TConcSaveRec, TextFormat) == 251);
static_assert(offsetof(TConcSaveRec, Blanking) == 252);
static_assert(offsetof(TConcSaveRec, SeekCollocates) == 253);
static_assert(offsetof(TConcSaveRec, Unnamed254) == 254);
static_assert(offsetof(TConcSaveRec, Unnamed255) == 255);
static_assert(offsetof(TConcSaveRec, Unnamed256) == 256);
static_assert(offsetof(TConcSaveRec, CollocMinLength) == 258);
static_assert(offsetof(TConcSaveRec, Unnamed259) == 259);
static_assert(offsetof(TConcSaveRec, CollocMinFreq) == 260);
static_assert(offsetof(TConcSaveRec, Unnamed262) == 262);
static_assert(offsetof(TConcSaveRec, Unnamed264) == 264);
static_assert(offsetof(TConcSaveRec, Unnamed266) == 266);
static_assert(offsetof(TConcSaveRec, MainSort) == 268);
static_assert(offsetof(TConcSaveRec, SecondSort) == 269);

// TMutualInfoSettings
static_assert(offsetof(TMutualInfoSettings, Procedure) == 0);
static_assert(offsetof(TMutualInfoSettings, ComputeLog2) == 1);
static_assert(offsetof(TMutualInfoSettings, IgnoreBreaks) == 2);
static_assert(offsetof(TMutualInfoSettings, LeftHorizon) == 3);
static_assert(offsetof(TMutualInfoSettings, RightHorizon) == 5);
static_assert(offsetof(TMutualInfoSettings, MinFrequency) == 7);
static_assert(offsetof(TMutualInfoSettings, MinMutualInfo) == 11);
static_assert(offsetof(TMutualInfoSettings, MaxPercent) == 15);
static_assert(sizeof(float) == 4);

// TPhraseOptions
static_assert(offsetof(TPhraseOptions, Word0) == 0);
static_assert(offsetof(TPhraseOptions, Word2) == 2);
static_assert(offsetof(TPhraseOptions, Byte4) == 4);
static_assert(offsetof(TPhraseOptions, Byte5) == 5);
static_assert(offsetof(TPhraseOptions, Byte6) == 6);

// The arrays
static_assert(offsetof(TDefaultColours, Colours) == 0);
static_assert(offsetof(TColumnsShown, Shown) == 0);
static_assert(offsetof(TKWDisplay, Shown) == 0);
static_assert(offsetof(TButtonOptions, Bits) == 0);

// TLogFont16
static_assert(offsetof(TLogFont16, lfHeight) == 0);
static_assert(offsetof(TLogFont16, lfWidth) == 2);
static_assert(offsetof(TLogFont16, lfEscapement) == 4);
static_assert(offsetof(TLogFont16, lfOrientation) == 6);
static_assert(offsetof(TLogFont16, lfWeight) == 8);
static_assert(offsetof(TLogFont16, lfItalic) == 10);
static_assert(offsetof(TLogFont16, lfUnderline) == 11);
static_assert(offsetof(TLogFont16, lfStrikeOut) == 12);
static_assert(offsetof(TLogFont16, lfCharSet) == 13);
static_assert(offsetof(TLogFont16, lfOutPrecision) == 14);
static_assert(offsetof(TLogFont16, lfClipPrecision) == 15);
static_assert(offsetof(TLogFont16, lfQuality) == 16);
static_assert(offsetof(TLogFont16, lfPitchAndFamily) == 17);
static_assert(offsetof(TLogFont16, lfFaceName) == 18);

// A text slot of TTextSettings holds at most 20 characters.
inline constexpr std::size_t kTextSlotSize = 21;
inline constexpr std::size_t kSearchWordMax = 80;
inline constexpr std::size_t kExclusionWordMax = 80;
inline constexpr std::size_t kContextWordMax = 79;

// Slot number 25..32 of a TTextSettings text (offset = 21 x number - 517);
// nullptr for another number.
char* TextSlot(TTextSettings& s, int number);

// A text slot read within its field, whatever its bytes.
inline std::string_view SlotText(const char* slot, std::size_t size) {
  std::size_t n = 0;
  while (n < size && slot[n] != '\0') ++n;
  return {slot, n};
}
// A length-prefixed text read within its field: the length byte is taken
// at most as max.
inline std::string_view PStringText(const unsigned char* field, std::size_t max) {
  std::size_t n = field[0] < max ? field[0] : max;
  return {reinterpret_cast<const char*>(field + 1), n};
}

// Terminate every text slot, clamp every length byte: what a record copied
// in (or written in place) must hold before the library reads it.
void SanitiseTextSettings(TTextSettings& s);
void SanitiseConcSaveRec(TConcSaveRec& r);
void SanitiseLogFont(TLogFont16& f);

// Stores the first max characters of text as a length-prefixed field.
void StorePString(unsigned char* field, std::size_t max, std::string_view text);

// The records as the library holds them at load. TTextSettings comes with
// code page 1252 and an empty end-of-paragraph marker: start-up fills both.
TTextSettings DefaultTextSettings();
TConcSaveRec DefaultConcSaveRec();
TMutualInfoSettings DefaultMutualInfoSettings();
TPhraseOptions DefaultPhraseOptions();
TColumnsShown DefaultColumnsShown();
TKWDisplay DefaultKWDisplay();
TLogFont16 DefaultLogFont();

// The default markers by text format (0 plain text, 1 HTML, 2 SGML), in
// display form, row by row: rows 0 start of sentence, 1 end of sentence,
// 2 start of paragraph, 3 end of paragraph, 4 start of heading, 5 end of
// heading, 6 end of header.
inline constexpr int kMarkerRows = 7;
inline constexpr int kTextFormats = 3;
extern const char* const kDefaultMarkerTexts[kMarkerRows * kTextFormats];
inline const char* DefaultMarkerText(int row, int format) {
  if (row < 0 || row >= kMarkerRows || format < 0 || format >= kTextFormats) return "";
  return kDefaultMarkerTexts[row * kTextFormats + format];
}

}  // namespace quill::lexpool
