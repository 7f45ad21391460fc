// Plain values and values with a rule.
#include <cstring>

#include "lexpool/include/lexpool.h"
#include "lexpool/reader/ReaderState.h"
#include "lexpool/settings/Settings.h"

using quill::lexpool::DoubleToReal48;
using quill::lexpool::Real48ToDouble;
using quill::lexpool::Acquire;
using quill::lexpool::Publish;
using quill::lexpool::ReadGuard;
using quill::lexpool::SettingsGuard;

// A scalar of the root: read without the lock, written under it.
#define LEXPOOL_VALUE(GET, SET, TYPE, FIELD) \
  TYPE GET(void) {                           \
    ReadGuard g;                             \
    return Acquire(g.S().FIELD);             \
  }                                          \
  void SET(TYPE Value) {                     \
    SettingsGuard g;                         \
    Publish(g.S().FIELD, Value);             \
  }

// A field of a packed record: under the lock both ways.
#define LEXPOOL_RECORD_VALUE(GET, SET, TYPE, FIELD) \
  TYPE GET(void) {                                  \
    SettingsGuard g;                                \
    return g.S().FIELD;                             \
  }                                                 \
  void SET(TYPE Value) {                            \
    SettingsGuard g;                                \
    g.S().FIELD = Value;                            \
  }

// The setters store any value of the type, so a Boolean may hold something other than 0 or 1 and
// should be tested against zero. Fields inside ConcSaveRec use LEXPOOL_RECORD_VALUE because a
// packed record promises no alignment, which a read without the lock depends on. A new field of a
// packed record belongs to that macro too.
LEXPOOL_VALUE(GETRANDOMISING, SETRANDOMISING, uint8_t, Randomising)
LEXPOOL_VALUE(GETTALLYREXCASESENSITIVE, SETTALLYREXCASESENSITIVE, uint8_t, TallyrexCaseSensitive)
LEXPOOL_VALUE(GETEXACTWORDLENGTH, SETEXACTWORDLENGTH, uint8_t, ExactWordLength)
LEXPOOL_VALUE(GETSAVINGFOUNDTEXTFILESASFAVOURITES, SETSAVINGFOUNDTEXTFILESASFAVOURITES, uint8_t,
              SavingFoundTextFilesAsFavourites)
LEXPOOL_VALUE(GETSAVINGFILEORDERINDEX, SETSAVINGFILEORDERINDEX, uint8_t, SavingFileOrderIndex)
LEXPOOL_VALUE(GETTEXTSELECTINGWITHIN, SETTEXTSELECTINGWITHIN, uint8_t, TextSelectingWithin)
LEXPOOL_VALUE(GETTEXTSELECTINGATALL, SETTEXTSELECTINGATALL, uint8_t, TextSelectingAtAll)
LEXPOOL_VALUE(GETCUTLOWCASE, SETCUTLOWCASE, uint8_t, CutLowCase)
LEXPOOL_VALUE(ISDOUBLINGWORDS, SETISDOUBLINGWORDS, uint8_t, DoublingWords)
LEXPOOL_VALUE(PRINTSBLACKANDWHITE, SETPRINTBLACKANDWHITE, uint8_t, PrintBlackAndWhite)
LEXPOOL_VALUE(GETRETRIEVELASTFILE, SETRETRIEVELASTFILE, uint8_t, RetrieveLastFile)
LEXPOOL_VALUE(ISCONCFILENAMEWANTED, SETCONCFILENAMEWANTED, uint8_t, ConcFileNameWanted)
LEXPOOL_VALUE(GETDEFAULTNUMBERING, SETDEFAULTNUMBERING, uint8_t, DefaultNumbering)
LEXPOOL_VALUE(GETPRINTCONFIRMATION, SETPRINTCONFIRMATION, uint8_t, PrintConfirmation)
LEXPOOL_VALUE(GETCLOSE_STATWINDOW, SETCLOSE_STATWINDOW, uint8_t, CloseStatWindow)
LEXPOOL_RECORD_VALUE(GETDEFAULTBLANKING, SETDEFAULTBLANKING, uint8_t, ConcSaveRec.Blanking)
LEXPOOL_RECORD_VALUE(GETDEFAULTSEEKCOLLOCATES, SETDEFAULTSEEKCOLLOCATES, uint8_t, ConcSaveRec.SeekCollocates)
LEXPOOL_VALUE(GETLINESCANPARAM, SETLINESCANPARAM, uint8_t, LinescanParam)
LEXPOOL_VALUE(GETKEYNESSPROC, SETKEYNESSPROC, uint8_t, KeynessProc)
LEXPOOL_VALUE(GETLEMMAMATCHACTIONWANTED, SETLEMMAMATCHACTIONWANTED, uint8_t, LemmaMatchActionWanted)
LEXPOOL_VALUE(GETMATCHACTIONWANTED, SETMATCHACTIONWANTED, uint8_t, MatchActionWanted)
LEXPOOL_VALUE(GETMATCHBASIS, SETMATCHBASIS, uint8_t, MatchBasis)

LEXPOOL_VALUE(GETTALLYREXINDEXHIGHFREQNUM, SETTALLYREXINDEXHIGHFREQNUM, uint16_t, TallyrexIndexHighFreqNum)
LEXPOOL_VALUE(GETTOKENLIMIT, SETTOKENLIMIT, uint16_t, TokenLimit)
LEXPOOL_VALUE(GETMINKWDBFREQ, SETMINKWDBFREQ, uint16_t, MinKwdbFreq)
LEXPOOL_VALUE(GETMAXKEYWORDS, SETMAXKEYWORDS, uint16_t, MaxKeywords)
LEXPOOL_VALUE(GETMINKEYWORDSFREQ, SETMINKEYWORDSFREQ, uint16_t, MinKeywordsFreq)
LEXPOOL_VALUE(GETMINIMUMASSOCIATEFREQUENCY, SETMINIMUMASSOCIATEFREQUENCY, uint16_t, MinimumAssociateFrequency)
LEXPOOL_VALUE(GETMINIMUMWORDFREQUENCY, SETMINIMUMWORDFREQUENCY, uint16_t, MinimumWordFrequency)
LEXPOOL_VALUE(GETMINIMUMWORDLENGTH, SETMINIMUMWORDLENGTH, uint16_t, MinimumWordLength)
LEXPOOL_VALUE(GETMAXIMUMWORDLENGTH, SETMAXIMUMWORDLENGTH, uint16_t, MaximumWordLength)
LEXPOOL_VALUE(GETCONCCHARSINSAVEAS, SETCONCCHARSINSAVEAS, uint16_t, ConcCharsInSaveAs)
LEXPOOL_VALUE(GETRANDOMRANGE, SETRANDOMRANGE, uint16_t, RandomRange)
LEXPOOL_VALUE(GETCUTSTARTOFTEXTLINE, SETCUTSTARTOFTEXTLINE, uint16_t, CutStartOfTextLine)
LEXPOOL_VALUE(GETDEFAULTCONCLINESWANTED, SETDEFAULTCONCLINESWANTED, uint16_t, DefaultConcLinesWanted)
LEXPOOL_VALUE(GETWORDCLUSTERSIZE, SETWORDCLUSTERSIZE, uint16_t, WordClusterSize)
LEXPOOL_RECORD_VALUE(GETDEFAULTCOLLOCMINFREQ, SETDEFAULTCOLLOCMINFREQ, uint16_t, ConcSaveRec.CollocMinFreq)

LEXPOOL_VALUE(GETMAXIMUMPRINTFREQUENCY, SETMAXIMUMPRINTFREQUENCY, int32_t, MaximumPrintFrequency)
LEXPOOL_VALUE(GETMINIMUMPRINTFREQUENCY, SETMINIMUMPRINTFREQUENCY, int32_t, MinimumPrintFrequency)
LEXPOOL_VALUE(GETMAXIMUMWORDFREQUENCY, SETMAXIMUMWORDFREQUENCY, int32_t, MaximumWordFrequency)
LEXPOOL_VALUE(GETTOTALBYTES, SETTOTALBYTES, int32_t, TotalBytes)

uint16_t GETDEFAULTCOLLOCMINLENGTH(void) {
  // Written out by hand because the two types differ: the field and the setter use one byte, while
  // the getter answers a word. Widening loses nothing, so 200 comes back as 200.
  SettingsGuard g;
  return g.S().ConcSaveRec.CollocMinLength;
}
void SETDEFAULTCOLLOCMINLENGTH(uint8_t Value) {
  SettingsGuard g;
  g.S().ConcSaveRec.CollocMinLength = Value;
}

// Reals are kept in the 6-byte form; the conversion runs outside the lock.
#define LEXPOOL_REAL(GET, SET, FIELD)      \
  double GET(void) {                       \
    SettingsGuard g;                       \
    return Real48ToDouble(g.S().FIELD);    \
  }                                        \
  void SET(double Value) {                 \
    auto r = DoubleToReal48(Value);        \
    SettingsGuard g;                       \
    g.S().FIELD = r;                       \
  }

// The setter converts first and locks afterwards, while the getter's guard lives until its return
// value has been computed. A value of six bytes is not read in one step, so the getter needs the
// lock as well. The stored form is shorter than a double: 10.0 comes back exactly, but 0.1 may
// differ in its last digits.
LEXPOOL_REAL(GETKWPLOTGREYPERCENT, SETKWPLOTGREYPERCENT, KWPlotGreyPercent)
LEXPOOL_REAL(GETMIN_X2, SETMIN_X2, MinX2)

uint8_t GETSAVINGTALLYREXINDEX(void) {
  // This answers what SETSAVINGTALLYREXINDEX last decided. The file name is not looked at again,
  // so a later change of name does not alter the flag.
  ReadGuard g;
  return Acquire(g.S().SavingTallyrexIndex);
}
void SETSAVINGTALLYREXINDEX(uint8_t Value) {
  SettingsGuard g;
  // The raw pointer can be used directly because SETTALLYREXINDEXFILENAME replaces the text under
  // the same lock, so it stays in place during the checks below.
  const char* name = g.S().TallyrexIndexFileName;
  // The null test must come first, and the length test guarantees that name[1] is inside the text.
  // "C:" has length 2 and fails, "C:\A" passes, and "INDEX" fails for want of a colon. The
  // character before the colon is not checked.
  bool with_drive = name != nullptr && std::strlen(name) > 2 && name[1] == ':';
  // Any nonzero Value is stored as 1. A request that fails the name test stores 0, so it also
  // switches off a flag that was on. Both branches are uint8_t because braces reject a narrowing
  // from int.
  Publish(g.S().SavingTallyrexIndex, uint8_t{Value != 0 && with_drive ? uint8_t{1} : uint8_t{0}});
}

uint8_t GETCUTTING_SECTION(void) {
  ReadGuard g;
  return Acquire(g.S().CuttingSection);
}
// The markers must be stored before this call, since it tests them once and keeps only the result.
void SETCUTTING_SECTION(uint8_t Value) {
  SettingsGuard g;
  const auto& s = g.S();
  // The markers may have been written through their live pointers: look at
  // the first byte only, inside the field.
  bool pair_set = false;
  // Start and end must belong to the same pair. A start in pair 1 with an end in pair 2 leaves
  // pair_set false, while a complete pair 2 is enough even when pair 1 is empty.
  for (int p = 0; p < quill::lexpool::kSectionCutPairs; ++p)
    pair_set = pair_set || (s.SectionCutStart[p][0] != '\0' && s.SectionCutEnd[p][0] != '\0');
  // As with the index flag, the stored value is exactly 0 or 1, and asking for cutting without a
  // complete pair turns it off.
  Publish(g.S().CuttingSection, uint8_t{Value != 0 && pair_set ? uint8_t{1} : uint8_t{0}});
}

// The reading program's own flag: another program's reading cannot change it.
uint8_t GETTHISTEXTFILEWANTED(void) { return quill::lexpool::ReaderTextRejected() ? 0 : 1; }

// This and the three calls below are one-way: they take no value and store 1, so repeating a call
// changes nothing and none of them can clear a flag.
void SETCOLOURSDONE(void) {
  SettingsGuard g;
  g.S().ColoursDone = 1;
}
void SETDEFDIRDONE(void) {
  SettingsGuard g;
  g.S().DefDirDone = 1;
}
void SETFONTDONE(void) {
  SettingsGuard g;
  g.S().FontDone = 1;
}
// This does not set the colours, directory or font flags, so a program that wants those set must
// make their calls as well.
void SETALLSETTINGSDONE(void) {
  SettingsGuard g;
  g.S().AllSettingsDone = 1;
}
