// Each test program attaches to a suite of its own, named before the first
// call of an export, with a drive table whose Windows folder is a fresh
// temporary folder (so SYSTEM.INI is absent unless a test writes one).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quill::lexpool::test {

// The temporary folder of this test process (made on first use).
const std::string& TempDir();
// The Windows folder of the test drive table (inside TempDir()).
const std::string& WindowsDir();
// A DOS path on the test drive C: for a file name in TempDir().
std::string DosPathInTemp(const std::string& name);
std::string LinuxPathInTemp(const std::string& name);

// Moves this process to a new suite of its own: the next export attaches to
// a store with the defaults (the old one goes with its last program).
void FreshStore();

// Every case starts on a fresh store.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshStore(); }
};

}  // namespace quill::lexpool::test
