// Moved to the test-support library: link quill_testsupport_settings.
#include "../../support/SettingsTestEnv.cpp"
