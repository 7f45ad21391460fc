/*
 * Supplies marker defaults and list texts and applies the number rules, with no state beyond one
 * constant table. The list makers return fresh texts for the pages to put into their boxes;
 * NumberInsertPosition then finds the place of a further value among such items, and
 * IntegerInRange turns a box's text back into a number.
 */
#include "qdeck/settings/NotebookValues.h"

#include "qdeck/defaults/ValueForms.h"

namespace quill::qdeck {

const char* const DefaultMarkerTexts[kMarkerRowCount][kTextFormatCount] = {
    {"", "", "<s *>"},
    {"auto", "auto", "</s>"},
    {"", "<p>", "<p>"},
    {"<Enter><Tab>", "</p>", "</p>"},
    {"", "<h#>", "<head>"},
    {"", "</h#>", "</head>"},
    {"", "<body>", "</header>"},
};

bool IsCustomMarker(std::string_view text, int row) {
  // A row outside the table has no defaults to compare with, so there any text that is not empty
  // counts as custom.
  if (text.empty() || row < 0 || row >= kMarkerRowCount) return !text.empty();
  for (const char* d : DefaultMarkerTexts[row])
    if (text == d) return false;
  return true;
}

std::optional<std::size_t> NumberInsertPosition(const std::vector<std::string>& items, int32_t value) {
  const std::string text = std::to_string(value);
  for (const std::string& item : items)
    if (item == text) return std::nullopt;
  // An item that is no number counts as 0.
  auto number = [](const std::string& s) -> int64_t { return ParseIniInteger(s).value_or(0); };
  for (std::size_t i = 0; i < items.size(); ++i) {
    // With the items 1, 2, 5 and the value 3 the result is 2, as 5 is greater and 2 is smaller.
    // The -1 before the first item lets 0 go in front of 1.
    int64_t before = i == 0 ? -1 : number(items[i - 1]);
    if (number(items[i]) > value && before < value) return i;
  }
  return items.size();
}

std::vector<std::string> PValueItems() {
  std::vector<std::string> out;
  for (int n = 1; n <= 15; ++n) {
    // Puts 0.05 between 0.1 and 0.01. The loop's own text has n - 1 zeros after the point, so n =
    // 3 gives "0.001".
    if (n == 2) out.push_back("0.05");
    out.push_back("0." + std::string(static_cast<std::size_t>(n - 1), '0') + "1");
  }
  return out;
}

std::vector<std::string> NumberItems(int from, int to, int step) {
  std::vector<std::string> out;
  for (int i = from; i <= to; i += step) out.push_back(std::to_string(i));
  return out;
}

std::vector<std::string> HorizonItems(char side) {
  std::vector<std::string> out;
  for (int i = 0; i <= 25; ++i) out.push_back(std::to_string(i) + side);
  return out;
}

std::vector<std::string> PercentItems() {
  std::vector<std::string> out;
  for (int i = 1; i <= 20; ++i) out.push_back(std::to_string(i) + ".0");
  return out;
}

std::optional<int64_t> IntegerInRange(std::string_view text, int64_t lo, int64_t hi) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::optional<int32_t> n = ParseIniInteger(text);
  if (!n || *n < lo || *n > hi) return std::nullopt;
  return *n;
}

std::string NotAValidInteger(std::string_view text) { return "'" + std::string(text) + "' is not a valid integer value"; }

}  // namespace quill::qdeck
