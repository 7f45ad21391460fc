// The directory dialog that setup opens when the target folder cannot be
// made: a folder typed or picked from the folders of the DOS view. For a
// folder that does not exist the user is asked whether to make it (Yes:
// made, or the dialog stays open when it cannot be; No: taken as it is).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill::setup {

// The folder chosen (a DOS path, as typed), or nullopt when the user
// cancelled. The dialog (objectName "SelectDirDlg", title "Select
// Directory") holds the edit FileNameCombo, the folder list DirectoryList
// and the buttons OKBtn and CancelBtn; the dialog test hook records it as an
// open dialog and types into FileNameCombo.
std::optional<std::string> SelectDirectory(std::string_view start);

// Makes a folder (a DOS path) and its missing parents; true when the folder
// exists at the end.
bool ForceDirectories(std::string_view dos_path);
// True when a DOS path names a folder.
bool DirectoryExists(std::string_view dos_path);

}  // namespace quill::setup
