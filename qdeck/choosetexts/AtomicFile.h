// Writing a small file of the Choose Texts dialog whole or not at all: the
// bytes go to a temporary file in the same folder, which then replaces the
// old one; on any failure the old file stays as it was.
#pragma once

#include <string>

namespace quill::qdeck {

// Writes content to the DOS path; false with *error (an errno) set when it
// could not, the old file then unchanged.
bool WriteFileWhole(const std::string& dos_path, const std::string& content, int* error);

}  // namespace quill::qdeck
