// What the main window asks of the defaults file's units.
#pragma once

#include <string>

namespace quill::qdeck {

// Unit start-up of the defaults file's globals: DefaultsFileName from the
// program's path, ProhibitedDrives and LimitedDirectory empty, the palette.
void StartDefaultsUnit(const std::string& program_path);
// ReadDefaults, with its peers (the message dialog, the support routines,
// the sort orders) connected first.
void ReadDefaultsFile();
bool AutomatedModeOn();
bool ShowHelpAutomaticallyOn();

}  // namespace quill::qdeck
