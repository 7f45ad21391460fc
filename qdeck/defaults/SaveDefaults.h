// Saving the current settings into the defaults file.
#pragma once

#include <string>

namespace quill::qdeck {

struct SaveDefaultsResult {
  enum Status {
    kSaved,     // every key written that could be; "Defaults saved in " was shown
    kNoFolder,  // the folder could not be made (the folder maker reported it)
    kFailed,    // nothing changed on disk; Error holds the text for the user
  };
  Status status = kSaved;
  std::string Error;
};

// Writes the settings into DefaultsFileName after a byte-exact copy of the
// old file to the .BAK file, in one atomic replacement; lines the save does
// not write keep their bytes and order. A key whose value the file cannot
// hold (a line break or NUL, more than 255 bytes) is left out with a
// message that names it; the other keys are saved.
SaveDefaultsResult SaveDefaults();

// The file system's error text for an errno ("File access denied", "Disk full", ...).
std::string FileErrorText(int err);

}  // namespace quill::qdeck
