// The found-texts file: the favourites file into which the reader writes the
// names of the texts that pass select-between-texts. It belongs to the
// program that opened it (its descriptor and "open" flag are this process's,
// not the store's) and is closed, flushed, when the program exits.
#pragma once

#include <string>
#include <string_view>

namespace quill::lexpool {

// Creates (or empties) the file at the DOS path dos_name for writing, after
// closing one this program opened before. False when it cannot be opened.
bool OpenFoundTextsFile(const std::string& dos_name);
void CloseFoundTextsFile();
bool FoundTextsFileOpen();
// Writes name and CR LF when the file is open; false on a write error.
bool WriteFoundTextName(std::string_view name);

}  // namespace quill::lexpool
