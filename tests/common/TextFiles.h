// Small file helpers of the tests: whole files, lines and tab-separated
// fields.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quill::testing {

// The file's bytes ("" when it cannot be read).
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes bytes as the whole file, making its folder first.
inline void WriteText(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The file's lines, without their LF.
inline std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The tab-separated fields of a line; a tab at its end gives an empty last
// field.
inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream s(line);
  for (std::string p; std::getline(s, p, '\t');) f.push_back(p);
  if (!line.empty() && line.back() == '\t') f.emplace_back();
  return f;
}

}  // namespace quill::testing
