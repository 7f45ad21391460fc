// The fixed contents and value rules of the settings notebook that need no
// window: the default markers by text format, the custom-marker test, the
// numbered lists and where a number goes into one, and the number checks of
// the values that OK stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::qdeck {

// The default markers by text format (0 plain text, 1 HTML, 2 SGML) in
// display form. Rows: start and end of sentence, of paragraph, of heading,
// and the end of the header.
enum TMarkerRow : int {
  mrStartOfSentence,
  mrEndOfSentence,
  mrStartOfParagraph,
  mrEndOfParagraph,
  mrStartOfHeading,
  mrEndOfHeading,
  mrEndOfHeader,
};
inline constexpr int kMarkerRowCount = 7;
inline constexpr int kTextFormatCount = 3;
extern const char* const DefaultMarkerTexts[kMarkerRowCount][kTextFormatCount];

// True when text is not empty and is none of the row's three defaults.
bool IsCustomMarker(std::string_view text, int row);

// Where AddNumberToList puts the decimal text of value into a list of
// numbers: nullopt when the text is an item already, else the index to
// insert at (items.size() to append).
std::optional<std::size_t> NumberInsertPosition(const std::vector<std::string>& items, int32_t value);

// The fixed lists of the analysis pages.
std::vector<std::string> PValueItems();          // "0.1", "0.05", "0.01" ... 15 decimals
std::vector<std::string> NumberItems(int from, int to, int step = 1);
std::vector<std::string> HorizonItems(char side);  // "0L".."25L" or "0R".."25R"
std::vector<std::string> PercentItems();         // "1.0" .. "20.0"

// A whole decimal number within [lo, hi] (leading blanks, an optional sign
// and digits); nullopt otherwise.
std::optional<int64_t> IntegerInRange(std::string_view text, int64_t lo, int64_t hi);

// The class library's message for a text that is no valid integer.
std::string NotAValidInteger(std::string_view text);

}  // namespace quill::qdeck
