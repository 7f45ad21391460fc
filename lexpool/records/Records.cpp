/*
 * Supplies the start-up contents of the settings records and keeps their texts within their
 * fields. Each default function zeroes the whole record first, so a field it doesn't name is 0 or
 * empty. The Sanitise functions change a record in place and touch only terminators or length
 * bytes, leaving valid texts as they were.
 */
#include "lexpool/records/Records.h"

#include <cstring>

namespace quill::lexpool {

// Each row holds one marker in the three formats, so row 3 in format 1 is entry 3 x 3 + 1 = 10,
// "</p>".
const char* const kDefaultMarkerTexts[kMarkerRows * kTextFormats] = {
    "",             "",       "<s *>",      // start of sentence
    "auto",         "auto",   "</s>",       // end of sentence
    "",             "<p>",    "<p>",        // start of paragraph
    "<Enter><Tab>", "</p>",   "</p>",       // end of paragraph
    "",             "<h#>",   "<head>",     // start of heading
    "",             "</h#>",  "</head>",    // end of heading
    "",             "<body>", "</header>",  // end of header
};

char* TextSlot(TTextSettings& s, int number) {
  if (number < 25 || number > 32) return nullptr;
  // The slots lie 21 bytes apart: number 25 gives offset 8, TagsToIgnore, and number 32 gives 155,
  // AcceptableLetters.
  return reinterpret_cast<char*>(&s) + (21 * number - 517);
}

void SanitiseTextSettings(TTextSettings& s) {
  for (int n = 25; n <= 32; ++n) TextSlot(s, n)[kTextSlotSize - 1] = '\0';
}

// An excessive length byte is lowered to the field's maximum; the characters stay.
void SanitiseConcSaveRec(TConcSaveRec& r) {
  if (r.SearchWord[0] > kSearchWordMax) r.SearchWord[0] = kSearchWordMax;
  if (r.ExclusionWord[0] > kExclusionWordMax) r.ExclusionWord[0] = kExclusionWordMax;
  if (r.ContextWord[0] > kContextWordMax) r.ContextWord[0] = kContextWordMax;
}

void SanitiseLogFont(TLogFont16& f) { f.lfFaceName[sizeof f.lfFaceName - 1] = '\0'; }

// memmove lets text lie inside the field itself. max must not exceed 255, as the length has one
// byte; bytes after the new text keep their old values.
void StorePString(unsigned char* field, std::size_t max, std::string_view text) {
  std::size_t n = text.size() < max ? text.size() : max;
  std::memmove(field + 1, text.data(), n);
  field[0] = static_cast<unsigned char>(n);
}

namespace {
template <std::size_t N>
void SetText(char (&slot)[N], const char* text) {
  std::size_t n = strnlen(text, N - 1);
  std::memcpy(slot, text, n);
  slot[n] = '\0';
}
}  // namespace

TTextSettings DefaultTextSettings() {
  TTextSettings s{};
  s.CodePage = 1252;
  s.Language = 12;
  s.CodePageFamily = 0;
  s.IgnoreTags = 1;
  s.HyphenSeparatesWords = 1;
  s.NumbersIncluded = 0;
  SetText(s.TagsToIgnore, "<*>");
  SetText(s.AcceptableLetters, "'");
  return s;
}

TConcSaveRec DefaultConcSaveRec() {
  TConcSaveRec r{};
  r.Unnamed242 = 12;
  r.CollocHorizons = {5, 5};
  r.ContextHorizons = {5, 5};
  r.TextFormat = 0;
  r.SeekCollocates = 1;
  r.CollocMinLength = 3;
  r.CollocMinFreq = 5;
  r.MainSort = 13;
  r.SecondSort = 13;
  return r;
}

TMutualInfoSettings DefaultMutualInfoSettings() {
  TMutualInfoSettings m{};
  m.Procedure = 0;
  m.ComputeLog2 = 1;
  m.IgnoreBreaks = 0;
  m.LeftHorizon = 5;
  m.RightHorizon = 5;
  m.MinFrequency = 5;
  m.MinMutualInfo = 3.0f;
  m.MaxPercent = 0.5f;
  return m;
}

// Filled by position: Word0 is 3, Word2 is 5, Byte4 is 1 and the last two are 0.
TPhraseOptions DefaultPhraseOptions() { return TPhraseOptions{3, 5, 1, 0, 0}; }

TColumnsShown DefaultColumnsShown() {
  TColumnsShown c{};
  for (int i = 0; i <= 10; ++i) c.Shown[i] = 1;
  return c;
}

TKWDisplay DefaultKWDisplay() { return TKWDisplay{{1, 1, 1, 1, 1, 1}}; }

TLogFont16 DefaultLogFont() {
  TLogFont16 f{};
  // In a Windows font record a negative height measures the characters rather than the line cell;
  // weight 400 is normal.
  f.lfHeight = -13;
  f.lfWeight = 400;
  f.lfCharSet = 0;
  f.lfQuality = 0;
  SetText(f.lfFaceName, "Arial");
  return f;
}

}  // namespace quill::lexpool
