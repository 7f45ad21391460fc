/*
 * Takes a defaults file apart as raw bytes, without the reader under test, so that a save can be
 * checked down to its blanks and line ends. SplitLines cuts the bytes into text and line end, and
 * the other functions walk those lines, using Header to tell where a section starts. Names are
 * compared with ASCII case folded, but what is returned keeps the spelling of the file.
 */
#include "SavedFile.h"

#include <algorithm>

namespace quill::qdeck::test {

namespace {

std::string Fold(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Sets name only when it returns true. Text after the first ']' is ignored, so " [ FONT ] x" gives
// "FONT".
bool Header(const std::string& text, std::string* name) {
  std::string t = Trim(text);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

}  // namespace

std::vector<RawLine> SplitLines(const std::string& bytes) {
  std::vector<RawLine> out;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t e = bytes.find_first_of("\r\n", i);
    if (e == std::string::npos) {
      out.push_back({bytes.substr(i), ""});
      break;
    }
    // CR LF counts as one line end of two bytes; a lone CR or LF is an end of one byte. "a\r\n\nb"
    // gives "a", an empty line and "b", the last with no end.
    size_t n = (bytes[e] == '\r' && e + 1 < bytes.size() && bytes[e + 1] == '\n') ? 2 : 1;
    out.push_back({bytes.substr(i, e - i), bytes.substr(e, n)});
    i = e + n;
  }
  return out;
}

std::vector<std::string> SectionNames(const std::string& bytes) {
  std::vector<std::string> out;
  std::string name;
  for (const RawLine& l : SplitLines(bytes))
    if (Header(l.text, &name)) out.push_back(name);
  return out;
}

std::optional<std::string> RawValue(const std::string& bytes, const std::string& section, const std::string& key) {
  std::string current, name;
  bool seen = false, in = false;
  for (const RawLine& l : SplitLines(bytes)) {
    if (Header(l.text, &name)) {
      // The next header ends the search, so a key that stands only in a later section of the same
      // name counts as absent.
      if (in) return std::nullopt;  // only the first section of the name
      in = !seen && Fold(name) == Fold(section);
      seen = seen || in;
      continue;
    }
    size_t eq = l.text.find('=');
    if (in && eq != std::string::npos && Fold(Trim(l.text.substr(0, eq))) == Fold(key)) return l.text.substr(eq + 1);
  }
  return std::nullopt;
}

std::vector<RawLine> LinesOutside(const std::string& bytes, const std::vector<std::string>& written) {
  std::vector<std::string> folded;
  for (auto& w : written) folded.push_back(Fold(w));
  std::vector<RawLine> out;
  std::string section, name;
  for (const RawLine& l : SplitLines(bytes)) {
    if (Header(l.text, &name)) section = name;
    size_t eq = l.text.find('=');
    // A line with '=' has at least that character left after trimming, so index 0 exists. Comment
    // lines are kept even when they contain a written key.
    if (!Header(l.text, &name) && eq != std::string::npos && Trim(l.text)[0] != ';') {
      std::string id = Fold(section + "\n" + Trim(l.text.substr(0, eq)));
      if (std::find(folded.begin(), folded.end(), id) != folded.end()) continue;
    }
    out.push_back(l);
  }
  return out;
}

}  // namespace quill::qdeck::test
