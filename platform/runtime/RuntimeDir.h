// The suite's name and its private runtime folder.
#pragma once

#include <string>

namespace quill::runtime {

// QUILLARET_SUITE, or "default". Only [A-Za-z0-9._-] are kept; anything else
// becomes '_', so a suite name can never make a path name another file.
std::string SuiteName();

// $XDG_RUNTIME_DIR/quillaret, or /tmp/quillaret-<uid> when that variable is
// unset. Created with mode 0700 when missing; refused unless it is a real
// folder (not a link) owned by the user with mode 0700. On refusal the
// result is empty and *error says why.
std::string RuntimeFolder(std::string* error);

// RuntimeFolder()/<suite>.<what>, or empty (with *error) when the folder is refused.
std::string SuiteFile(const std::string& what, std::string* error);

}  // namespace quill::runtime
