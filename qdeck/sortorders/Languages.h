// The language table and the rules that tie code pages, languages and sort
// families together.
//
// Sort family: 0 Western, 1 Greek, 2 Cyrillic, 3 Central European, 4 Baltic,
// 5 Turkish.
#pragma once

#include <cstdint>

namespace quill::qdeck {

inline constexpr int kLanguageCount = 53;     // indexes 0..52
inline constexpr uint8_t kFamilyCount = 6;    // families 0..5
inline constexpr uint8_t kLanguageUnknown = 0;
inline constexpr uint8_t kLanguageEnglish = 12;
inline constexpr uint8_t kFirstOtherLanguage = 41;  // "Other 1" .. "Other 12" are 41..52

extern const char* const LanguageNames[kLanguageCount];

// The name of a language; an index past the table counts as "language unknown".
const char* LanguageName(uint8_t language);

uint8_t CodePageToFamily(uint16_t code_page);
void GetCodePageFamily(uint8_t& family, uint16_t code_page);
// An index past the table counts as family 0.
uint8_t LanguageToFamily(uint8_t language);
// A family past 5 counts as 0.
uint16_t FamilyToCodePage(uint8_t family);
// Language 0, 41..52 (and any index past the table) suit only LangInfoCodePage.
bool CodePageSuitsLanguage(uint16_t code_page, uint8_t language);

}  // namespace quill::qdeck
