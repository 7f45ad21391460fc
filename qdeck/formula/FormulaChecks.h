// The checks the formula dialog makes on OK: the bracket count, and the
// brackets it offers so that multiplication and division bind before
// addition and subtraction.
#pragma once

#include <string>
#include <string_view>

namespace quill::qdeck {

// The formula language's own signs (bytes of the code page).
inline constexpr char kFormulaTimes = '\xD7';
inline constexpr char kFormulaDivide = '\xF7';
inline constexpr char kFormulaPoint = '\xB7';

// True when "(" and "[" counted up and ")" and "]" counted down end at 0.
bool BracketsBalanced(std::string_view formula);

struct TPrecedenceOffer {
  bool offered = false;  // the box is shown with `formula`
  std::string formula;   // the formula with the brackets inserted
};

// Brackets each product or quotient that follows a "+" or "-". The offer
// is made only when every bracket pair lands around plain numbers: the
// left side reaches back over a number to that "+" or "-", the operator is
// followed by a blank, a digit or a point, and the right side runs over a
// number up to "+", "-", ")", "]" or the end, where the ")" goes. A result
// longer than 255 characters is not offered either.
TPrecedenceOffer PrecedenceBrackets(std::string_view formula);

}  // namespace quill::qdeck
