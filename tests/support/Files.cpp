/*
 * Reads and writes whole files as raw bytes and splits recorded text into lines, tab fields or
 * NUL-ended items.
 */
#include "testsupport/Files.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace quill::testing {

namespace fs = std::filesystem;

// A file that cannot be opened gives "", the same as an empty one.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& bytes, std::optional<fs::perms> perms) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  // The temporary stream above is closed by now, so the bytes are written before the permissions
  // change.
  if (perms) fs::permissions(path, *perms, ec);
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> out;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream s(line);
  for (std::string p; std::getline(s, p, '\t');) f.push_back(p);
  // getline yields no field after a final tab, so "a\t" needs this to give "a" and "".
  if (!line.empty() && line.back() == '\t') f.emplace_back();
  return f;
}

// A NUL ends an item: "a\0\0b" gives "a", "" and "b", while "a\0" gives just "a".
std::vector<std::string> SplitNul(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

}  // namespace quill::testing
