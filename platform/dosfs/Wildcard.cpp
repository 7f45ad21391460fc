// The DOS wildcard matcher.
#include <vector>

#include "platform/dosfs/DosFs.h"
#include "platform/dosfs/Internal.h"

namespace quill::dosfs {

namespace {

enum class Tok : uint8_t { kLit, kStar, kDosStar, kDosQm, kDosDot };
struct Token {
  Tok kind;
  char c;
};

// Picks each token from a character and the one after it. "*.TXT" gives kDosStar and then
// literals; the dot of "A.*" becomes kDosDot, so the pattern also matches plain "A". "*.*" is a
// single kStar, so names without a dot match too.
std::vector<Token> Compile(std::string_view p) {
  std::vector<Token> out;
  if (p == "*.*") return {{Tok::kStar, 0}};
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    char next = i + 1 < p.size() ? p[i + 1] : 0;
    if (c == '?') out.push_back({Tok::kDosQm, 0});
    else if (c == '*') out.push_back({next == '.' ? Tok::kDosStar : Tok::kStar, 0});
    else if (c == '.' && (next == 0 || next == '?' || next == '*')) out.push_back({Tok::kDosDot, 0});
    else out.push_back({Tok::kLit, internal::FoldAscii(c)});
  }
  return out;
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  std::vector<Token> toks = Compile(pattern);
  const size_t P = toks.size(), N = name.size();
  size_t last_dot = name.rfind('.');
  // ok[p][n]: tokens p.. match name n..; filled from the end.
  std::vector<uint8_t> ok((P + 1) * (N + 1), 0);
  auto at = [&](size_t p, size_t n) -> uint8_t& { return ok[p * (N + 1) + n]; };
  at(P, N) = 1;
  for (size_t p = P; p-- > 0;) {
    // Row p needs row p + 1 and the cells to its own right, hence both loops run down. n starts at
    // N because tokens such as kStar can match an empty rest.
    for (size_t n = N + 1; n-- > 0;) {
      const Token& t = toks[p];
      bool more = n < N;
      bool r = false;
      switch (t.kind) {
        case Tok::kLit: r = more && internal::FoldAscii(name[n]) == t.c && at(p + 1, n + 1); break;
        case Tok::kStar: r = at(p + 1, n) || (more && at(p, n + 1)); break;
        // Cannot step over the last dot: in "A.B.TXT" the star of "*.TXT" takes "A.B", and "*."
        // rejects "A.TXT".
        case Tok::kDosStar: r = at(p + 1, n) || (more && n != last_dot && at(p, n + 1)); break;
        case Tok::kDosQm: r = (!more || name[n] == '.') ? at(p + 1, n) : at(p + 1, n + 1); break;
        case Tok::kDosDot: r = !more ? at(p + 1, n) : (name[n] == '.' && at(p + 1, n + 1)); break;
      }
      at(p, n) = r;
    }
  }
  return at(0, 0);
}

}  // namespace quill::dosfs
