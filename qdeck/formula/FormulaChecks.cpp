/*
 * Checks a formula as plain text, without parsing it: one function counts brackets, the other puts
 * brackets around products that follow a sum sign and judges whether the result may be offered.
 */
#include "qdeck/formula/FormulaChecks.h"

namespace quill::qdeck {

namespace {

constexpr std::size_t kMaxFormula = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsProduct(char c) { return c == '*' || c == '/' || c == kFormulaTimes || c == kFormulaDivide; }
bool InLeftRun(char c) { return c == ' ' || c == '.' || IsDigit(c) || c == kFormulaPoint; }
bool InRightRun(char c) {
  return c == ' ' || c == '*' || c == '.' || c == '/' || IsDigit(c) || c == ';' || c == kFormulaPoint ||
         c == kFormulaTimes || c == kFormulaDivide;
}
bool FollowsOperator(char c) { return c == ' ' || IsDigit(c) || c == '.' || c == kFormulaPoint; }
bool EndsRightRun(char c) { return c == '+' || c == '-' || c == ')' || c == ']'; }

}  // namespace

// Only the total counts, not order or kind, so ")(" and "(]" pass too.
bool BracketsBalanced(std::string_view formula) {
  long count = 0;
  for (char c : formula) {
    if (c == '(' || c == '[') ++count;
    else if (c == ')' || c == ']') --count;
  }
  return count == 0;
}

// One pass that edits the copy as it goes: "1+2*3" becomes "1+(2*3" at the "*" and then "1+(2*3)".
// A bracket clears the pending sign, so a product right after one is left alone.
TPrecedenceOffer PrecedenceBrackets(std::string_view formula) {
  std::string s(formula);
  bool pending = false, changed = false, sound = true;
  std::size_t pending_at = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '(' || c == ')' || c == '[' || c == ']') {
      pending = false;
    } else if (c == '+' || c == '-') {
      pending = true;
      pending_at = i;
    } else if (IsProduct(c) && pending) {
      // Cleared because the inserted "(" moves the operator to i + 1, where the loop meets it
      // again and must not bracket it twice.
      pending = false;
      // Left over the number to the first other character; "(" goes behind it.
      std::size_t open = i;
      bool left_digit = false;
      while (open > 0 && InLeftRun(s[open - 1])) {
        left_digit = left_digit || IsDigit(s[open - 1]);
        --open;
      }
      // Fails when something other than a number stands before the operator, as in "1+a*3", where
      // the scan stops at once.
      const bool left_ok = left_digit && open > 0 && open - 1 == pending_at;
      s.insert(open, 1, '(');
      changed = true;
      const std::size_t op = i + 1;
      // Right from two places after the operator; ")" before the stop, or
      // appended once the run reaches the last character.
      std::size_t close = op + 2;
      while (close + 1 < s.size() && InRightRun(s[close])) ++close;
      const bool appended = close + 1 >= s.size();
      // Where a sound ")" goes: after the number that follows the operator.
      std::size_t stop = op + 1;
      bool right_digit = false;
      while (stop < s.size() && InRightRun(s[stop])) {
        right_digit = right_digit || IsDigit(s[stop]);
        ++stop;
      }
      const bool after_ok = op + 1 < s.size() && FollowsOperator(s[op + 1]);
      // close, where the ")" really goes, comes from a scan of its own, so the place is sound only
      // when it agrees with stop.
      const bool right_ok = right_digit && (stop == s.size() ? appended : EndsRightRun(s[stop]) && !appended && close == stop);
      sound = sound && left_ok && after_ok && right_ok;
      if (appended) s.push_back(')');
      else s.insert(close, 1, ')');
    }
  }
  TPrecedenceOffer offer;
  // One unsound pair withdraws the whole offer; the edited formula is still returned, and stays
  // empty only when nothing was inserted.
  offer.offered = changed && sound && s.size() <= kMaxFormula;
  if (changed) offer.formula = std::move(s);
  return offer;
}

}  // namespace quill::qdeck
