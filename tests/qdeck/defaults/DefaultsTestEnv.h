// Shared pieces of the defaults-file tests: a store of each case's own, a
// drive table (C: a fixed drive, N: a remote one, temporary files on N:),
// the Controller's string table, the Controller's units connected, and a
// record of every message shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qdeck/defaults/DefaultsPeers.h"
#include "qdeck/messages/Message.h"

namespace quill::qdeck::test {

struct Shown {
  msg::TMsgDlgType type;
  std::string text;
  uint8_t buttons;
  int16_t help;
};

// The message dialogs shown since the case started (the dialog hook's record).
std::vector<Shown> Messages();
// The texts alone.
std::vector<std::string> MessageTexts();

// Linux folders of the drives (made fresh for each case).
std::string DriveC();
std::string DriveN();
// Writes bytes to a file below drive C: ("QUILL\\QDECK.INI" style name).
void WriteC(const std::string& rel, const std::string& bytes);
std::string ReadC(const std::string& rel);
bool ExistsC(const std::string& rel);

// The program as C:\QUILL\QDECK.EXE (or N:\QUILL\QDECK.EXE on the network):
// DefaultsFileName and the network test follow it.
void ProgramAt(const std::string& dos_path);

// Every case: a fresh store, fresh drives, the program at C:\QUILL\QDECK.EXE,
// the globals at their start values, no messages.
class DefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// A [section] with key=value lines, CR LF ends.
std::string Ini(const std::vector<std::pair<std::string, std::vector<std::string>>>& sections);

}  // namespace quill::qdeck::test
