#include "qdeck/controller/DefaultsLink.h"

namespace quill::qdeck {

void StartDefaultsUnit(const std::string&) {}

void ReadDefaultsFile() {}

bool AutomatedModeOn() { return false; }

bool ShowHelpAutomaticallyOn() { return true; }

}  // namespace quill::qdeck
