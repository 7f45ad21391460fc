// The bracket check and the precedence brackets that OK offers.
#include <gtest/gtest.h>

#include <string>

#include "qdeck/formula/FormulaChecks.h"

namespace quill::qdeck {
namespace {

TEST(FormulaChecks, BracketCount) {
  const struct {
    const char* formula;
    bool balanced;
  } cases[] = {{"", true},         {")(", true},   {"((1)", false}, {"[1 + 2] * 3", true},
               {"(1]", true},      {"Abs(3;25)", true}, {"Rel(2", false}, {"2)", false}};
  for (const auto& c : cases) EXPECT_EQ(BracketsBalanced(c.formula), c.balanced) << c.formula;
}

TEST(FormulaChecks, PrecedenceOffers) {
  const struct {
    std::string formula;
    bool offered;
    std::string changed;  // the step's result ("" when it changed nothing)
  } cases[] = {
      // Offered as they stand.
      {"1 + 2 * 3", true, "1 +( 2 * 3)"},
      {"1 - 2 * 3 + 4", true, "1 -( 2 * 3 )+ 4"},
      {"1 + 2 * 3 * 4", true, "1 +( 2 * 3 * 4)"},
      {"1 + 2 * 3 + 4 / 5", true, "1 +( 2 * 3 )+( 4 / 5)"},
      {"1.5 + 2\xB7" "5 \xD7 3", true, "1.5 +( 2\xB7" "5 \xD7 3)"},
      {"10-4\xF7" "2", true, "10-(4\xF7" "2)"},
      // Nothing to do.
      {"(1 + 2) * 3", false, ""},
      {"[1 + 2] * 3", false, ""},
      {"2 * 3 + 4", false, ""},
      {"1 + Rel(2) * 3", false, ""},
      // A bracket clears the "+" before it; later products are still offered.
      {"1 + Sqrt(2) * 3 + 4 * 5", true, "1 + Sqrt(2) * 3 +( 4 * 5)"},
      {"1 + 2 * 3 + Rel(1) * Rel(2)", true, "1 +( 2 * 3 )+ Rel(1) * Rel(2)"},
      {"", false, ""},
      // The step would break these: no offer.
      {"1+2*(3+4)", false, "1+(2*(3)+4)"},
      {"1 + 2 * Rel(3)", false, "1 +( 2 * )Rel(3)"},
      {"1 + 2 * -3", false, "1 +( 2 * )-3"},
      {"1 + 2 * 3 + 4 * Rel(5)", false, "1 +( 2 * 3 )+( 4 * )Rel(5)"},
      {"1 + 2 * 3 -", false, "1 +( 2 * 3 -)"},
      {"1 + x * 3", false, "1 + x( * 3)"},
  };
  for (const auto& c : cases) {
    const TPrecedenceOffer offer = PrecedenceBrackets(c.formula);
    EXPECT_EQ(offer.offered, c.offered) << c.formula;
    if (!c.changed.empty()) {
      EXPECT_EQ(offer.formula, c.changed) << c.formula;
    }
  }
}

TEST(FormulaChecks, NoOfferPastTwoHundredAndFiftyFiveCharacters) {
  // Two characters are inserted: 253 characters still fit, 254 do not.
  for (std::size_t length : {253u, 254u}) {
    std::string formula = "1 + 2 * 3";
    formula.insert(0, length - formula.size(), '1');
    const TPrecedenceOffer offer = PrecedenceBrackets(formula);
    EXPECT_EQ(offer.offered, length == 253) << length;
    if (offer.offered) {
      EXPECT_EQ(offer.formula.size(), 255u);
    }
  }
}

}  // namespace
}  // namespace quill::qdeck
