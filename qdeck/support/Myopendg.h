// TMyOpenDialog: the Controller's file-open dialog. It lists the files of a
// folder through the DOS view, matches its filters case-blind with the DOS
// wildcard rules, offers the names of the last files opened through it (its
// history, newest first) in the file-name combo box and opens again in the
// folder of the last file chosen.
//
// The window (objectName "OpenDialog") holds: FolderLabel (the current
// folder), FileNameCombo (the name typed; its list is the history),
// FileList (the files), DirList (".." and the sub-folders), DriveCombo,
// FilterCombo, OKBtn, CancelBtn and HelpBtn (shown with ofShowHelp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quill::qdeck {

// Option bits.
enum TOpenOption : uint32_t {
  ofReadOnly = 1u << 0,
  ofHideReadOnly = 1u << 2,
  ofShowHelp = 1u << 4,
  ofAllowMultiSelect = 1u << 9,
  ofPathMustExist = 1u << 11,
  ofFileMustExist = 1u << 12,
  // Saving: a chosen file that exists is replaced only when the user agrees.
  ofOverwritePrompt = 1u << 1,
};

class TMyOpenDialog {
 public:
  TMyOpenDialog();
  ~TMyOpenDialog();
  TMyOpenDialog(const TMyOpenDialog&) = delete;
  TMyOpenDialog& operator=(const TMyOpenDialog&) = delete;

  // Runs the dialog (through the dialog hook when it is active, see
  // MessageDialog.h); false when it is cancelled. On OK the chosen names
  // (lower case, A-Z only) are in FileName and Files, InitialDir becomes the
  // chosen file's folder and the history takes its name. A chosen name
  // longer than 79 characters is refused ("Failed to read" + the name) and
  // the dialog stays open: cutting it would name another file.
  bool Execute();

  // What Execute does with a chosen name; false (and the message) for a name
  // longer than 79 characters.
  bool TakeChosen(const std::vector<std::string>& names);

  int16_t MaxStrings = 10;
  std::string Title;
  std::string Filter;  // "description|patterns|description|patterns...", patterns split by ';'
  int FilterIndex = 1;  // 1-based
  std::string DefaultExt;
  std::string InitialDir;
  std::string FileName;
  std::vector<std::string> Files;
  uint32_t Options = ofHideReadOnly;
  int16_t HelpContext = 0;

  const std::vector<std::string>& History() const { return history_; }

  // The names of a DOS folder that a filter's patterns list, lower case,
  // in byte order (a helper of the window, for its file list).
  static std::vector<std::string> ListFiles(const std::string& dos_folder, const std::string& patterns);

  static constexpr std::size_t kMaxNameLength = 79;

 private:
  std::vector<std::string> history_;
};

}  // namespace quill::qdeck
