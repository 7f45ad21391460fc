/*
 * Maps code pages, languages and sort families onto each other from constant tables. A language
 * leads to its family through kRows, a family leads to its preferred page through
 * FamilyToCodePage, and CodePageSuitsLanguage decides whether a chosen page may stay. The one
 * changing input is LangInfoCodePage, which settles the matter for languages without a fixed set
 * of pages. Numbers past a table fall back to a default entry instead of being refused.
 */
#include "qdeck/sortorders/Languages.h"

#include "qdeck/sortorders/SortOrders.h"

namespace quill::qdeck {

// The position is the language number and also indexes kRows, so both arrays must keep the same
// order. LoadLine searches the language file for these exact texts; a changed spelling no longer
// finds its line.
const char* const LanguageNames[kLanguageCount] = {
    "language unknown", "Albanian", "Anglo-Saxon", "Basque", "Bosnian", "Bulgarian", "ByeloRussian",
    "Catalan", "Croatian", "Czech", "Danish", "Dutch", "English", "Estonian", "Finnish", "French",
    "German", "Greek", "Hungarian", "Icelandic", "Italian", "Latvian", "Lithuanian", "Macedonian",
    "Middle English", "Norwegian", "Old Norse", "Polish", "Portuguese", "Romanian", "Russian",
    "Serbian (1250)", "Serbian (1251)", "Slovak", "Slovene", "Upper Sorbian", "Lower Sorbian",
    "Spanish", "Swedish", "Turkish", "Ukrainian", "Other 1", "Other 2", "Other 3", "Other 4",
    "Other 5", "Other 6", "Other 7", "Other 8", "Other 9", "Other 10", "Other 11", "Other 12",
};

namespace {

// Which code pages suit a language besides LangInfoCodePage.
enum class Suits : uint8_t { LangInfoOnly, Western, Central, Cyrillic, Greek, Estonian, Latvian, Lithuanian, Turkish };

struct LanguageRow {
  // Family and page set are separate because languages of one family can differ: Latvian and
  // Lithuanian are both family 4, yet page 771 suits Lithuanian alone.
  uint8_t family;
  Suits suits;
};

constexpr LanguageRow kRows[kLanguageCount] = {
    {0, Suits::LangInfoOnly},                                                // language unknown
    {3, Suits::Central},  {0, Suits::Western},  {0, Suits::Western},         // Albanian, Anglo-Saxon, Basque
    {3, Suits::Central},  {2, Suits::Cyrillic}, {2, Suits::Cyrillic},        // Bosnian, Bulgarian, ByeloRussian
    {0, Suits::Western},  {3, Suits::Central},  {3, Suits::Central},         // Catalan, Croatian, Czech
    {0, Suits::Western},  {0, Suits::Western},  {0, Suits::Western},         // Danish, Dutch, English
    {4, Suits::Estonian}, {0, Suits::Western},  {0, Suits::Western},         // Estonian, Finnish, French
    {0, Suits::Western},  {1, Suits::Greek},    {3, Suits::Central},         // German, Greek, Hungarian
    {0, Suits::Western},  {0, Suits::Western},  {4, Suits::Latvian},         // Icelandic, Italian, Latvian
    {4, Suits::Lithuanian}, {2, Suits::Cyrillic}, {0, Suits::Western},       // Lithuanian, Macedonian, Middle English
    {0, Suits::Western},  {0, Suits::Western},  {3, Suits::Central},         // Norwegian, Old Norse, Polish
    {0, Suits::Western},  {3, Suits::Central},  {2, Suits::Cyrillic},        // Portuguese, Romanian, Russian
    {3, Suits::Central},  {2, Suits::Cyrillic}, {3, Suits::Central},         // Serbian (1250), Serbian (1251), Slovak
    {3, Suits::Central},  {3, Suits::Central},  {3, Suits::Central},         // Slovene, Upper Sorbian, Lower Sorbian
    {0, Suits::Western},  {0, Suits::Western},  {5, Suits::Turkish},         // Spanish, Swedish, Turkish
    {2, Suits::Cyrillic},                                                    // Ukrainian
    {0, Suits::LangInfoOnly}, {0, Suits::LangInfoOnly}, {0, Suits::LangInfoOnly}, {0, Suits::LangInfoOnly},
    {0, Suits::LangInfoOnly}, {0, Suits::LangInfoOnly}, {0, Suits::LangInfoOnly}, {0, Suits::LangInfoOnly},
    {0, Suits::LangInfoOnly}, {0, Suits::LangInfoOnly}, {0, Suits::LangInfoOnly}, {0, Suits::LangInfoOnly},
};

}  // namespace

// Answers constant text, so a caller may keep the pointer and must not free it.
const char* LanguageName(uint8_t language) {
  return language < kLanguageCount ? LanguageNames[language] : LanguageNames[kLanguageUnknown];
}

// Pages without a case of their own, such as 437, 850 and 1252, count as family 0.
uint8_t CodePageToFamily(uint16_t code_page) {
  switch (code_page) {
    case 1254: return 5;
    case 1253: case 737: return 1;
    case 8: case 1251: case 866: return 2;
    case 1250: return 3;
    case 1257: case 771: return 4;
    default: return 0;
  }
}

void GetCodePageFamily(uint8_t& family, uint16_t code_page) { family = CodePageToFamily(code_page); }

uint8_t LanguageToFamily(uint8_t language) { return language < kLanguageCount ? kRows[language].family : 0; }

uint16_t FamilyToCodePage(uint8_t family) {
  // In family order. Each page leads back to its family through CodePageToFamily: family 2 gives
  // 1251, and 1251 gives 2.
  static constexpr uint16_t kPages[kFamilyCount] = {1252, 1253, 1251, 1250, 1257, 1254};
  return family < kFamilyCount ? kPages[family] : 1252;
}

// A false answer makes SetLanguageAndCodePage replace the page. Turkish with 1252 is refused, for
// example, and its family 5 then yields 1254.
bool CodePageSuitsLanguage(uint16_t cp, uint8_t language) {
  Suits s = language < kLanguageCount ? kRows[language].suits : Suits::LangInfoOnly;
  switch (s) {
    // LangInfoCodePage follows the language line last put in force, so the same question can be
    // answered differently after another line is loaded.
    case Suits::LangInfoOnly: return cp == LangInfoCodePage;
    case Suits::Western:
      return cp == 0 || cp == 437 || cp == 850 || cp == 860 || cp == 863 || cp == 865 || cp == 1252;
    case Suits::Central: return cp == 1250 || cp == 852;
    case Suits::Cyrillic: return cp == 8 || cp == 866 || cp == 1251;
    case Suits::Greek: return cp == 737 || cp == 1253;
    case Suits::Estonian: return cp == 1257;
    case Suits::Latvian: return cp == 1257;
    case Suits::Lithuanian: return cp == 1257 || cp == 771;
    case Suits::Turkish: return cp == 1254;
  }
  // Each enumerator returns above; this covers a value outside the enumeration.
  return false;
}

}  // namespace quill::qdeck
