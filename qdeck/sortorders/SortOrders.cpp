/*
 * Puts a language's sort order in force. SetLanguageAndCodePage checks the pair and writes the
 * text settings; LoadSpecialSort then finds the language's line, parses it into a TLangLine and
 * commits it to the globals; SetCodePage fills the letter lists and has BuildSortKeyTable derive
 * the keys. The derived tables are valid only after that last step, so a commit must be followed
 * by a rebuild. Parsing leaves the globals alone, so a refused line keeps the previous order.
 */
#include "qdeck/sortorders/SortOrders.h"

#include <cstring>
#include <new>

#include "base/PCharHolder.h"
#include "qdeck/sortorders/LexpoolAccess.h"
#include "qdeck/sortorders/LineReader.h"
#include "qdeck/sortorders/SortMessages.h"
#include "qdeck/sortorders/SortOrderData.h"

namespace quill::qdeck {

// Must name the language file before LoadSpecialSort runs.
std::string LangInfoPath;
uint16_t LangInfoCodePage = 1252;
// The index is the sort position, 1 to 255, and becomes the character's key; a zero entry is an
// empty position.
uint8_t CollationStrings[6][256];
TExpansion Expansions[kMaxExpansions];
// Expansions in sort keys, derived anew from Expansions at each rebuild.
TExpansion ExpansionKeys[kMaxExpansions];
int16_t ExpansionCount = 0;
char PairBases[256];
char PairVariants[256];

namespace ls = lexpool_access;

namespace {

// The pair lists as the line wrote them; BuildSortKeyTable derives the key
// forms in PairBases and PairVariants from these each time, so a rebuild
// never converts keys a second time.
char g_pair_bases_text[256];
char g_pair_variants_text[256];

// What the sort order was last built for (-1: nothing yet).
int g_applied_language = -1;
// Both are int so that -1 can match no language or code page.
int g_applied_code_page = -1;

constexpr std::size_t kLangInfoLineCap = 800;

// Takes an unsigned char so that accented letters, 128 and up, do not count as blanks.
bool IsTrimmed(unsigned char c) { return c <= 32; }

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && IsTrimmed(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Dst must have 256 bytes: at most 255 characters and the NUL. What does not fit is dropped.
void AppendCut(char* dst, const std::string& s) {
  std::size_t n = std::strlen(dst);
  for (std::size_t i = 0; i < s.size() && n < 255; ++i) dst[n++] = s[i];
  dst[n] = 0;
}

// Text[0] is the length and up to 8 characters follow, with no NUL after them.
void SetRecText(TSpecialSortRec& rec, const std::string& item) {
  std::size_t n = item.size() > 8 ? 8 : item.size();
  rec.Text[0] = static_cast<uint8_t>(n);
  std::memcpy(rec.Text + 1, item.data(), n);
}

// Limits the stored length to the 8 characters that Text has room for.
int RecLength(const TSpecialSortRec& r) { return r.Text[0] > 8 ? 8 : r.Text[0]; }

// The order of TSpecial_SortList: by the length of Text until the list's
// first sort, by Text (length-prefixed order) afterwards.
int CompareRecs(const TResortList& list, const void* item) {
  const auto& a = static_cast<const Tspecial_sorts_recHolder*>(item)->Rec;
  const auto& b = static_cast<const Tspecial_sorts_recHolder*>(list.Pivot)->Rec;
  int la = RecLength(a), lb = RecLength(b);
  if (!list.Sorted) return la - lb;
  // The common part decides first, then the length, so "CH" comes before "CHA".
  int n = la < lb ? la : lb;
  int c = std::memcmp(a.Text + 1, b.Text + 1, static_cast<std::size_t>(n));
  return c != 0 ? c : la - lb;
}

struct TSpecialSortOrder {
  void SetPivot(TResortList& list, void* item) { list.Pivot = item; }
  void ShowProgress(int32_t, int32_t) {}
  bool EqualsPivot(const TResortList& l, const void* item) { return CompareRecs(l, item) == 0; }
  bool GreaterOrEqualPivot(const TResortList& l, const void* item) { return CompareRecs(l, item) >= 0; }
  bool LessOrEqualPivot(const TResortList& l, const void* item) { return CompareRecs(l, item) <= 0; }
};

// SortAscending[0] back to True however the sort ends.
struct TAscendingOnExit {
  ~TAscendingOnExit() { SortAscending[0] = true; }
};

// "#" with up to three digits becomes that character (low 8 bits); a "#"
// without digits, or a code 0, ends the text. Every "+" goes first.
std::string DecodeItemText(const std::string& s) {
  std::string plus_free;
  for (char c : s)
    if (c != '+') plus_free += c;
  std::string out;
  for (std::size_t i = 0; i < plus_free.size(); ++i) {
    char c = plus_free[i];
    if (c == 0) break;
    if (c != '#') {
      out += c;
      continue;
    }
    // "#228" gives character 228, and "#2289" gives 228 followed by "9". As the plus signs are
    // gone already, "#2+28" also reads as 228.
    unsigned v = 0;
    int digits = 0;
    while (digits < 3 && i + 1 < plus_free.size() && plus_free[i + 1] >= '0' && plus_free[i + 1] <= '9') {
      v = v * 10 + static_cast<unsigned>(plus_free[i + 1] - '0');
      ++digits;
      ++i;
    }
    v &= 0xFF;
    if (digits == 0 || v == 0) break;
    out += static_cast<char>(v);
  }
  return out;
}

// The four characters before "]" as a decimal number, leading blanks allowed.
bool ReadCodePage(const std::string& four, uint16_t& cp) {
  std::size_t i = 0;
  while (i < four.size() && four[i] == ' ') ++i;
  if (i == four.size()) return false;
  unsigned v = 0;
  for (; i < four.size(); ++i) {
    if (four[i] < '0' || four[i] > '9') return false;
    v = v * 10 + static_cast<unsigned>(four[i] - '0');
  }
  cp = static_cast<uint16_t>(v);
  return true;
}

// Shortens the first run of N copies of Key in S to one key.
void ShortenFirstRun(std::string& s, uint8_t key, int n) {
  if (n < 2) return;
  std::string run(static_cast<std::size_t>(n), static_cast<char>(key));
  std::size_t at = s.find(run);
  if (at != std::string::npos) s.erase(at + 1, static_cast<std::size_t>(n - 1));
}

void PairKeys(const char* text, char* keys, uint8_t family, uint8_t comma_key) {
  char buf[256];
  std::strncpy(buf, text, 255);
  buf[255] = 0;
  // The commas are still in the text at this point, so that neighbouring entries "C,H" cannot be
  // taken for a unit "CH". They are dropped by their key further down.
  TextToSortKeys(buf, KeyTables[family], SortUnits);
  std::string s(buf);
  for (int u = 0; u < SortUnitCount; ++u) ShortenFirstRun(s, SortUnits[u].Key, RecLength(SortUnits[u]));
  std::string out;
  for (char c : s)
    if (static_cast<uint8_t>(c) != comma_key) out += c;
  std::strncpy(keys, out.c_str(), 255);
  keys[255] = 0;
}

void RestoreBuiltInCollation() {
  std::memset(CollationStrings, 0, sizeof CollationStrings);
  for (uint8_t f = 0; f < kFamilyCount; ++f) {
    TByteList b = BuiltInCollation(f);
    // Bytes counts from 0 and positions from 1, so entry 0 stays empty.
    for (int i = 0; i < b.Length && i < 255; ++i) CollationStrings[f][i + 1] = b.Bytes[i];
  }
}

bool CollationHas(const uint8_t* collation, uint8_t ch) {
  for (int i = 1; i < 256; ++i)
    if (collation[i] == ch) return true;
  return false;
}

// Reads the language's line and puts it in force; false with its message.
bool LoadLine(uint8_t language, uint8_t family) {
  // The name is matched against the start of each line; the first line that fits is used.
  const char* name = LanguageName(language);
  if (!FileExists(LangInfoPath)) {
    msg::ShowMessage(CouldntFindMessage(LangInfoPath));
    return false;
  }
  std::string line;
  bool found = false;
  {
    TTextFile file(LangInfoPath);
    TTextLineReader reader(&TTextFile::Read, &file, kLangInfoLineCap);
    for (;;) {
      auto r = reader.Next(line);
      if (r == TTextLineReader::Result::End) break;
      // Unlike the list readers, which skip a bad line, a read error here ends the load, since the
      // line wanted might be the one lost.
      if (r == TTextLineReader::Result::Error) throw EInOutError(reader.LastError(), "Cannot read " + LangInfoPath);
      if (LineNamesLanguage(line, name)) {
        found = true;
        break;
      }
    }
  }
  if (!found) {
    msg::ShowMessage(LanguageInfoNotFoundMessage(language));
    return false;
  }
  TLangLine parsed;
  // The collation in force for this family is the base that the line's letters are laid over.
  if (!ParseLangInfoLine(line, family, CollationStrings[family], LangInfoCodePage, parsed)) {
    msg::ShowMessage(WrongFormatMessage());
    return false;
  }
  CommitLangLine(parsed);
  return true;
}

}  // namespace

// Clears the texts as well as the keys; otherwise the next rebuild would derive the old pairs
// again.
void ClearPairLists() {
  PairBases[0] = PairVariants[0] = 0;
  g_pair_bases_text[0] = g_pair_variants_text[0] = 0;
}

// ---- TSpecial_SortList ----

TSpecial_SortList::TSpecial_SortList() : list_(TResortList::Create(ArenaId::Process)) {
  if (!list_) throw std::bad_alloc();
}

TSpecial_SortList::~TSpecial_SortList() {
  // The list holds pointers to separately allocated holders, so they are freed before it.
  for (int32_t i = 0; i < list_->Count; ++i) static_cast<Tspecial_sorts_recHolder*>(list_->Items[i])->Free();
  list_->Free();
}

void TSpecial_SortList::Add(const TSpecialSortRec& rec) {
  auto* h = Tspecial_sorts_recHolder::Create(ArenaId::Process, rec);
  if (!h) throw std::bad_alloc();
  if (list_->Add(h) < 0) {
    // The list did not take the holder, so it must be freed here.
    h->Free();
    throw std::bad_alloc();
  }
}

void TSpecial_SortList::Sort(int32_t lo, int32_t hi) {
  TSpecialSortOrder order;
  SortWith(*list_, lo, hi, order);
}

const TSpecialSortRec& TSpecial_SortList::Rec(int32_t i) const {
  return static_cast<const Tspecial_sorts_recHolder*>(list_->Get(i))->Rec;
}

// ---- The language line ----

bool LineNamesLanguage(const std::string& line, const char* name) {
  std::size_t n = std::strlen(name);
  if (n == 0) return false;
  for (std::size_t off = 0; off < 5 && off + n <= line.size(); ++off) {
    if (line.compare(off, n, name) != 0) continue;
    // The character after the name must be a blank or "]", so "Other 1" does not match a line for
    // "Other 12". Starting within the first five characters leaves room for the opening bracket.
    if (off + n < line.size() && (line[off + n] == ' ' || line[off + n] == ']')) return true;
  }
  return false;
}

bool ParseLangInfoLine(const std::string& raw, uint8_t family, const uint8_t collation[256], uint16_t code_page,
                       TLangLine& out) {
  if (family >= kFamilyCount) return false;
  out = TLangLine{};
  out.Family = family;
  out.CodePage = code_page;
  std::memcpy(out.Collation, collation, 256);
  std::string s = Trim(raw);
  // Unit keys count up from 1 and would meet the keys of the first positions, so these are
  // repeated from 121 on. The key tables take a character's highest position: one at both 5 and
  // 125 gets key 125.
  for (int i = 1; i <= 48; ++i) out.Collation[120 + i] = collation[i];

  std::size_t close = s.find(']');
  if (close == std::string::npos) return false;
  // In "[Polish 1250]" the bracket closes at 12, so the four characters from 8 are read. If they
  // are no number, the page passed in stays.
  if (close >= 5) ReadCodePage(s.substr(close - 4, 4), out.CodePage);

  std::string text = DecodeItemText(Trim(s.substr(close + 1)));
  if (text.empty()) return false;  // no items at all

  // A unit listed before any single letter is placed after "A".
  int prev_pos = 0;
  for (int i = 1; i < 256; ++i)
    if (out.Collation[i] == 'A') {
      prev_pos = i;
      break;
    }
  int next_pos = 168;
  int item_count = 0;
  std::string prev;
  TSpecial_SortList list;

  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(" ,", pos);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(pos, end - pos);
    pos = end + 1;

    ++item_count;
    // Two separators in a row give an empty item, which refuses the whole line; a single one at
    // the end does not.
    if (item_count > kMaxSortUnits || item.empty() || item.size() > 10) return false;

    std::size_t ob = item.find('{'), cb = item.find('}');
    if (ob != std::string::npos && cb != std::string::npos) {
      item.erase(ob, 1);
      item.erase(item.find('}'), 1);
      std::size_t eq = item.find('=');
      if (eq != std::string::npos) {
        // Expansions have their own table and do not count towards the unit limit.
        --item_count;
        if (out.ExpansionCount >= kMaxExpansions || next_pos > 255) return false;
        TExpansion& e = out.Expansions[out.ExpansionCount++];
        e.Char = static_cast<uint8_t>(item[0]);
        // At most two characters after "=" are kept, plus the NUL: "{x=ab}" stores x and "ab".
        std::string t = item.substr(eq + 1, 2);
        std::memcpy(e.Text, t.c_str(), t.size() + 1);
        out.Collation[next_pos] = e.Char;
      }
      continue;
    }

    std::size_t op = item.find('('), cp = item.find(')');
    if (op != std::string::npos && cp != std::string::npos) {
      item.erase(op, 1);
      item.erase(item.find(')'), 1);
      // Both lists grow by one entry together, which pairs base with variant. Prev is not changed
      // by a variant, so "A (B) (C)" gives bases "A,A," and variants "B,C,". The variant then goes
      // on to get a record of its own.
      AppendCut(out.PairBases, prev + ",");
      AppendCut(out.PairVariants, item + ",");
    } else {
      prev = item;
    }
    if (item.empty()) return false;  // "()"

    TSpecialSortRec rec{};
    if (item.size() == 1) {
      if (next_pos > 255) return false;  // more than 88 letters
      out.Collation[next_pos] = static_cast<uint8_t>(item[0]);
      // The position doubles as the key; prev_pos remembers it for a unit that follows.
      prev_pos = next_pos++;
      rec.Key = static_cast<uint8_t>(prev_pos);
    } else {
      if (item.size() > 8 || prev_pos + 1 > 255) return false;
      // The key the next single letter will get. In "C CH D", C takes 168, CH gets NextLetterKey
      // 169 and unit key 1, and D takes 169.
      rec.NextLetterKey = static_cast<uint8_t>(prev_pos + 1);
      auto first = static_cast<uint8_t>(item[0]);
      if (first < out.FirstLow) out.FirstLow = first;
      if (first > out.FirstHigh) out.FirstHigh = first;
      rec.Key = static_cast<uint8_t>(++out.UnitCount);
    }
    SetRecText(rec, item);
    out.Units[item_count - 1] = rec;
    list.Add(rec);
  }

  {
    TAscendingOnExit restore;
    SortAscending[0] = false;
    // Ordered by length, longest first, the units of two or more characters come ahead of the
    // single letters and fill the first UnitCount places. The sorts below then order each part by
    // text without mixing them.
    list.Sort(0, list.Count() - 1);
    SortAscending[0] = true;
    if (out.UnitCount > 1) {
      list.Sort(0, out.UnitCount - 1);
      list.Sort(out.UnitCount, list.Count() - 1);
    }
  }
  // Slots past RecordCount stay zero; BuildSortKeyTable skips them by their NextLetterKey of 0.
  std::memset(out.Units, 0, sizeof out.Units);
  for (int32_t i = 0; i < list.Count(); ++i) out.Units[i] = list.Rec(i);
  out.RecordCount = static_cast<int16_t>(list.Count());
  return true;
}

void CommitLangLine(const TLangLine& line) {
  std::memcpy(CollationStrings[line.Family], line.Collation, 256);
  LangInfoCodePage = line.CodePage;
  std::memcpy(SortUnits, line.Units, sizeof SortUnits);
  SortUnitCount = line.UnitCount;
  UnitFirstLow = line.FirstLow;
  UnitFirstHigh = line.FirstHigh;
  std::memcpy(Expansions, line.Expansions, sizeof Expansions);
  // Keys of the previous line's expansions must not outlive it; BuildSortKeyTable fills in the new
  // ones.
  std::memset(ExpansionKeys, 0, sizeof ExpansionKeys);
  ExpansionCount = line.ExpansionCount;
  std::memcpy(g_pair_bases_text, line.PairBases, 256);
  std::memcpy(g_pair_variants_text, line.PairVariants, 256);
  g_pair_bases_text[255] = g_pair_variants_text[255] = 0;
}

// ---- Key tables ----

void BuildSortKeyTable() {
  uint8_t f = ls::TextCodePageFamily();
  if (f >= kFamilyCount) f = 0;

  // Characters start with their own code as key, and the collation positions then overwrite it. A
  // character found twice keeps the later position.
  for (int j = 0; j < kFamilyCount; ++j) {
    uint8_t* keys = KeyTables[j];
    keys[0] = 0;
    for (int ch = 32; ch < 256; ++ch) keys[ch] = static_cast<uint8_t>(ch);
    for (int p = 1; p < 256; ++p) {
      uint8_t c = CollationStrings[j][p];
      if (c >= 32) keys[c] = static_cast<uint8_t>(p);
    }
  }

  uint8_t highest[256] = {};
  // Empty positions land in entry 0, which the loop from 32 does not read.
  for (int p = 1; p < 256; ++p) highest[CollationStrings[f][p]] = static_cast<uint8_t>(p);
  for (int ch = 32; ch < 256; ++ch) {
    uint8_t p = highest[ch];
    if (p == 0) continue;
    KeyTables[f][ch] = p;
    // The letter lists pair a letter first; A..Z fold from a..z unless the
    // lists say otherwise (Turkish: I pairs with the dotless i).
    int partner = -1;
    for (int i = 0; i < UpperLetters.Length; ++i)
      if (UpperLetters.Chars[i] == ch) {
        if (i < LowerLetters.Length) partner = LowerLetters.Chars[i];
        break;
      }
    if (partner < 0 && ch >= 'A' && ch <= 'Z') partner = ch + 32;
    // The lower-case partner takes the same key, which folds case: if "A" is at 65, "a" gets 65
    // too. This is done for the text's family f alone.
    if (partner >= 32) KeyTables[f][partner] = p;
  }

  // Control characters (a tab inside a form): the key of the blank, or a
  // key above the units' when the blank's would be one.
  for (int j = 0; j < kFamilyCount; ++j) {
    int ctl = KeyTables[j][32];
    // With 4 units loaded and a blank whose key is 1, control characters get 5.
    if (ctl <= SortUnitCount) ctl = SortUnitCount + 1;
    for (int ch = 1; ch < 32; ++ch) KeyTables[j][ch] = static_cast<uint8_t>(ctl);
  }

  char comma[2] = {',', 0};
  TextToSortKeys(comma, KeyTables[f], SortUnits);
  // Must follow the table changes above, as PairKeys recognises the separators by this key.
  auto comma_key = static_cast<uint8_t>(comma[0]);
  PairKeys(g_pair_variants_text, PairVariants, f, comma_key);
  PairKeys(g_pair_bases_text, PairBases, f, comma_key);

  std::memset(ExpansionKeys, 0, sizeof ExpansionKeys);
  for (int e = 0; e < ExpansionCount && e < kMaxExpansions; ++e) {
    char c[2] = {static_cast<char>(Expansions[e].Char), 0};
    TextToSortKeys(c, KeyTables[f], SortUnits);
    ExpansionKeys[e].Char = static_cast<uint8_t>(c[0]);
    std::memcpy(ExpansionKeys[e].Text, Expansions[e].Text, 3);
    // Ends the text for TextToSortKeys, which needs a NUL.
    ExpansionKeys[e].Text[2] = 0;
    TextToSortKeys(ExpansionKeys[e].Text, KeyTables[f], SortUnits);
  }

  for (auto& r : SortUnits) {
    if (r.NextLetterKey == 0) continue;
    for (const auto& s : SortUnits) {
      if (s.Key != r.NextLetterKey) continue;
      // NextLetterKey was a position when parsed; here it becomes the key that this letter has in
      // the finished table.
      if (s.Text[0] > 0 && CollationHas(CollationStrings[f], s.Text[1])) r.NextLetterKey = KeyTables[f][s.Text[1]];
      break;
    }
  }
}

void SetCodePage(uint16_t code_page) {
  uint8_t f = CodePageToFamily(code_page);
  TCodePageLetters l = CodePageLetters(code_page);
  LowerLetters.Clear();
  LowerLetters.Append(l.Lower.Bytes, l.Lower.Length);
  UpperLetters.Clear();
  UpperLetters.Append(l.Upper.Bytes, l.Upper.Length);
  CurrencySymbols.Clear();
  CurrencySymbols.Append(l.Currency.Bytes, l.Currency.Length);
  // Settings and letter lists must be in place before BuildSortKeyTable, which reads the family
  // from the settings and the case partners from the lists.
  ls::SetTextCodePage(code_page);
  ls::SetTextCodePageFamily(f);
  PaletteSymbols.Clear();
  // The three lists hold at most 50 each, which leaves at least 30 of the 180 places for the
  // family symbols.
  PaletteSymbols.Append(LowerLetters);
  PaletteSymbols.Append(UpperLetters);
  PaletteSymbols.Append(CurrencySymbols);
  TByteList sym = FamilySymbols(f);
  PaletteSymbols.Append(sym.Bytes, sym.Length);
  g_applied_code_page = code_page;
  BuildSortKeyTable();
}

// ---- Language and code page ----

bool SetLanguageAndCodePage(uint8_t& family, uint8_t& language, uint16_t& code_page) {
  // Corrects the caller's family and code page through the references. True means that a reload
  // was run, not that the language line was found.
  if (!CodePageSuitsLanguage(code_page, language)) {
    ls::SetTextLanguage(language);
    family = LanguageToFamily(language);
    code_page = FamilyToCodePage(family);
    ls::SetTextCodePage(code_page);
    msg::ShowMessage(CodepageResetMessage(language, code_page));
  } else if (ls::TextLanguage() == language && ls::TextCodePage() == code_page &&
             g_applied_language == language && g_applied_code_page == code_page) {
    // Settings and this program's own record must both agree: the settings may already hold the
    // pair while the tables here were built for another.
    return false;
  }
  ls::SetTextCodePage(code_page);
  ls::SetTextLanguage(language);
  family = LanguageToFamily(language);
  ls::SetTextCodePageFamily(family);
  LoadSpecialSort(family);
  return true;
}

bool LoadSpecialSort(uint8_t& family) {
  uint8_t language = ls::TextLanguage();
  family = LanguageToFamily(language);
  // Recorded before loading, so a language whose line fails is not tried, and reported, again at
  // each call with the same values.
  g_applied_language = language;
  bool ok = false;
  try {
    ok = LoadLine(language, family);
  } catch (...) {
    // Even when reading throws, the tables are rebuilt for the current page before the exception
    // goes on.
    SetCodePage(ls::TextCodePage());
    throw;
  }
  SetCodePage(ls::TextCodePage());
  return ok;
}

void InitSpecialSort() {
  RestoreBuiltInCollation();
  LangInfoCodePage = 1252;
  ExpansionCount = 0;
  std::memset(Expansions, 0, sizeof Expansions);
  std::memset(ExpansionKeys, 0, sizeof ExpansionKeys);
  // SetCodePage records the page again, but the language stays at -1, so the first
  // SetLanguageAndCodePage loads its line.
  ForgetAppliedSortOrder();
  SetCodePage(ls::TextCodePage());
}

// Makes the next SetLanguageAndCodePage reload even for the same pair. This is needed after
// LangInfoPath changes, because the comparison does not look at the path.
void ForgetAppliedSortOrder() {
  g_applied_language = -1;
  g_applied_code_page = -1;
}

}  // namespace quill::qdeck
