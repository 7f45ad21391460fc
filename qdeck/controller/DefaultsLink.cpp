/*
 * Thin forwarding layer through which the main window sets up, loads and queries the defaults
 * units' globals without including their headers.
 */
#include "qdeck/controller/DefaultsLink.h"

#include "qdeck/controller/ConnectPeers.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/defaults/ReadDefaults.h"

namespace quill::qdeck {

void StartDefaultsUnit(const std::string& program_path) {
  // Clearing both makes a repeated call drop earlier entries.
  ProhibitedDrives.clear();
  LimitedDirectory.clear();
  InitDefaultsFileName(program_path);
  InitColourPalette();
}

void ReadDefaultsFile() {
  ConnectDefaultsPeers();
  ReadDefaults();
}

bool AutomatedModeOn() { return AutomatedMode; }

bool ShowHelpAutomaticallyOn() { return ShowHelpAutomatically; }

}  // namespace quill::qdeck
