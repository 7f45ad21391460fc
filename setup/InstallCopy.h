// One file of an installation: the source is opened and its expanded name
// read, the target is made as a temporary file in the target folder, and the
// copy puts it in place under the expanded name only when it is whole, so a
// failed copy never leaves a cut-off file (nor removes the one it replaces).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "setup/SzddExpand.h"

namespace quill::setup {

inline constexpr int32_t kLzErrorBadOutHandle = -2;  // the target could not be put in place

class TInstallCopy {
 public:
  TInstallCopy() = default;
  ~TInstallCopy();
  TInstallCopy(const TInstallCopy&) = delete;
  TInstallCopy& operator=(const TInstallCopy&) = delete;

  // Opens a source file (a DOS path); false when it cannot be read.
  bool OpenSource(std::string_view dos_source);
  // The name the source installs under (from its real name and its header).
  const std::string& ExpandedName() const { return expanded_name_; }

  // Makes the temporary target in a folder (a DOS path); false when it
  // cannot be made.
  bool OpenTarget(std::string_view dos_folder);

  // Expands or copies the source into the target, gives it the source's
  // permission bits and renames it into place. The result is the copy's:
  // the bytes written, or a kLzError code below 0.
  ExpandResult Copy();

 private:
  int source_fd_ = -1;
  unsigned source_mode_ = 0;
  std::string expanded_name_;
  int target_fd_ = -1;
  std::string target_folder_;  // Linux
  std::string temp_path_;      // removed unless the copy succeeded
};

// Makes a write past the file-size limit fail with EFBIG instead of ending
// the program (the copy calls it too).
void IgnoreFileSizeSignal();

// The message of a failed copy, after the target's name.
std::string_view CopyFailureText(int32_t result);

}  // namespace quill::setup
