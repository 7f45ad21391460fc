// The lemma list and the match list as one line, each text's bytes in hex:
// "lemma N key:forms ... | match M key ...", N or M -1 for no list. The
// lists test and its second program describe what LEXPOOL offers this way.
#pragma once

#include <cstdio>
#include <string>

#include "base/LemmaStringList.h"
#include "qdeck/sortorders/MatchStringList.h"

namespace quill::qdeck::test {

inline std::string Hex(const char* s) {
  std::string out;
  char b[3];
  for (; *s; ++s) {
    std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(*s));
    out += b;
  }
  return out;
}

inline std::string ListsLine(const TLemmaStringList* lemmas, const TMatchStringList* matches) {
  std::string out = "lemma " + std::to_string(lemmas ? lemmas->Count : -1);
  for (int i = 0; lemmas && i < lemmas->Count; ++i)
    out += " " + Hex(lemmas->Items[i].Text) + ":" + std::to_string(lemmas->Items[i].Forms->Count);
  out += " | match " + std::to_string(matches ? matches->Count : -1);
  for (int i = 0; matches && i < matches->Count; ++i) out += " " + Hex(matches->Items[i]);
  return out;
}

}  // namespace quill::qdeck::test
