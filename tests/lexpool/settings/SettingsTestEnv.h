// Moved to the test-support library: include "testsupport/SettingsTestEnv.h" and
// link quill_testsupport_settings.
#pragma once

#include "testsupport/SettingsTestEnv.h"
