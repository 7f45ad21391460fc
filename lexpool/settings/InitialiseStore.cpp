#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>

#include "base/Markers.h"
#include "lexpool/records/Records.h"
#include "lexpool/registry/Registry.h"
#include "lexpool/settings/Settings.h"
#include "platform/profile/Profile.h"

namespace quill::lexpool {

namespace {

constexpr uint16_t kStartCodePage = 1252;
constexpr int32_t kNoCodePage = 437;

// The DOS code page named in SYSTEM.INI, read once per process before the
// store's lock is ever taken.
uint16_t g_boot_code_page = kNoCodePage;
std::atomic<bool> g_boot_code_page_read{false};

// Registered when the library is loaded, so that every way of attaching
// (an export or an early lexpool_attach) makes the settings.
[[maybe_unused]] const bool g_registered = [] {
  SetStoreInitialiser(&InitialiseStore);
  return true;
}();

uint16_t ReadBootCodePage() {
  int32_t cp = profile::GetSystemIniInt("boot.description", "codepage", kNoCodePage);
  if (cp < 0 || cp > 0xffff) return kNoCodePage;
  return static_cast<uint16_t>(cp);
}

void SetDefaultsOfValues(TStoreState& s) {
  s.PrintBlackAndWhite = 1;
  s.RetrieveLastFile = 1;
  s.DefaultNumbering = 1;
  s.CloseStatWindow = 1;
  s.KeynessProc = 1;
  s.LemmaMatchActionWanted = 4;
  s.MatchActionWanted = 4;
  s.MatchBasis = 0;
  s.CurrentList = 25;
  s.CallingTool = 3;
  s.TagTranslateLead = '&';

  s.TallyrexIndexHighFreqNum = 500;
  s.TokenLimit = 1000;
  s.MinKwdbFreq = 1;
  s.MaxKeywords = 500;
  s.MinKeywordsFreq = 3;
  s.MinimumAssociateFrequency = 5;
  s.MinimumWordFrequency = 1;
  s.MinimumWordLength = 1;
  s.MaximumWordLength = 14;
  s.ConcCharsInSaveAs = 100;
  s.RandomRange = 3;
  s.CutStartOfTextLine = 0;
  s.DefaultConcLinesWanted = 16000;
  s.WordClusterSize = 2;

  s.CurrentEntries = 0;
  s.MaximumPrintFrequency = 2147483647;
  s.MinimumPrintFrequency = 0;
  s.MaximumWordFrequency = 2147483647;

  s.KWPlotGreyPercent = DoubleToReal48(1.0);
  s.MinX2 = DoubleToReal48(1.0E-6);
}

void SetDefaultsOfTexts(TStoreState& s) {
  // Every heap text absent first; the two heap defaults then go through
  // the same code as their SET operations.
  char** plain[] = {&s.TallyrexIndexFileName, &s.FavouriteTextFilesFileName, &s.DefaultFileManager,
                    &s.DefaultTextDir,        &s.LemmaFileName,              &s.MatchListFileName,
                    &s.InternetBrowser,       &s.LastFileName,               &s.TagTranslateFileName,
                    &s.TagFileName,           &s.DefaultTextSpecs,           &s.ParseInputPChar};
  for (char** p : plain) *p = nullptr;
  for (int i = 0; i < kSelectStrings; ++i) {
    s.TextSelectAtAllString[i] = nullptr;
    s.TextSelectWithinStartString[i] = nullptr;
    s.TextSelectWithinEndString[i] = nullptr;
  }
  for (char*& p : s.StopFileName) p = nullptr;
  SetHeapText(s.DefaultFileManager, "WINFILE.EXE");
  SetHeapText(s.DefaultTextSpecs, "*.*", TextRule::AppendPoint);

  SetFixedText(s.MatchFiftyChar, kMatchTemplateCapacity, "");
  SetFixedText(s.SectionCutStart[0], kSectionCutCapacity, "start of file");
  SetFixedText(s.SectionCutStart[1], kSectionCutCapacity, "");
  SetFixedText(s.SectionCutEnd[0], kSectionCutCapacity, "");
  SetFixedText(s.SectionCutEnd[1], kSectionCutCapacity, "");
  SetFixedText(s.CleavonEotMarker, kCleavonEotCapacity, "[FF]");
  SetFixedText(s.FontFamily, kFontFamilyCapacity, "Arial,8");
  SetFixedText(s.KwdbExtension, kExtensionCapacity, ".KDB");
}

void SetDefaultsOfRecords(TStoreState& s) {
  s.TextSettings = DefaultTextSettings();
  s.TextSettings.CodePage = kStartCodePage;  // with the other text settings, for now
  s.ConcSaveRec = DefaultConcSaveRec();
  s.MutualInfoSettings = DefaultMutualInfoSettings();
  s.PhraseOptions = DefaultPhraseOptions();
  s.DefaultColours = TDefaultColours{};
  s.KWDisplay = DefaultKWDisplay();
  s.ButtonOptions = TButtonOptions{};
  s.ColumnsLinescan = DefaultColumnsShown();
  s.ColumnsSalienta = DefaultColumnsShown();
  s.ColumnsTallyrex = DefaultColumnsShown();

  // The end-of-paragraph marker through the marker compiler.
  SetFixedText(s.TextSettings.EndOfParagraph, kTextSlotSize - 1,
               DisplayToMarker(DefaultMarkerText(3, 0)));
  // Then the machine's DOS code page replaces 1252 (at the first export
  // when this process has not read it yet).
  if (g_boot_code_page_read.load(std::memory_order_acquire))
    s.TextSettings.CodePage = g_boot_code_page;
  else
    s.CodePagePending = 1;
}

void SetDefaultsOfReferences(TStoreState& s) {
  s.GridHeadings = nullptr;
  s.MatchColl = nullptr;
  s.LemmaColl = nullptr;
  SetRegistryDefaults(s.Registry);
  // The text collections: made absent, then cleared (total bytes 0).
  s.TextCollection = TTextCollectionState{};
  ClearTextCollections(s);
}

void LoadFonts(TStoreState& s) {
  s.LogFonts[0] = DefaultLogFont();
  s.LogFonts[1] = s.LogFonts[0];
  LoadRegistryBitmaps(s.Registry);
}

}  // namespace

void PrepareSettings() {
  if (g_boot_code_page_read.load(std::memory_order_acquire)) return;
  static std::once_flag once;
  std::call_once(once, [] {
    g_boot_code_page = ReadBootCodePage();
    g_boot_code_page_read.store(true, std::memory_order_release);
  });
}

TStoreState* SettingsGuard::CheckedRoot(void* root) {
  auto* s = static_cast<TStoreState*>(root);
  if (s == nullptr || s->Magic != kStoreStateMagic || s->Size != sizeof(TStoreState)) {
    std::fprintf(stderr, "lexpool: the shared store holds no settings of this library's build\n");
    std::abort();
  }
  if (s->CodePagePending) {
    s->TextSettings.CodePage = g_boot_code_page;
    s->CodePagePending = 0;
  }
  // From here on this process's GETs need no lock.
  if (StoreReadRoot() != s) SetStoreReadRoot(s);
  return s;
}

void InitialiseStore(void** root) {
  auto* s = static_cast<TStoreState*>(StoreAlloc(sizeof(TStoreState)));
  *root = s;
  if (s == nullptr) return;
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  s->Magic = kStoreStateMagic;
  s->Size = sizeof(TStoreState);
  SetDefaultsOfValues(*s);
  SetDefaultsOfTexts(*s);
  SetDefaultsOfRecords(*s);
  SetDefaultsOfReferences(*s);
  LoadFonts(*s);
}

}  // namespace quill::lexpool
