// Shared pieces of the sort-order tests: a temporary folder, a recording
// message sink and a fresh start of the tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/dosfs/DosFs.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/LexpoolAccess.h"
#include "qdeck/sortorders/SortMessages.h"
#include "qdeck/sortorders/SortOrders.h"
#include "testsupport/TempFolder.h"

namespace quill::qdeck::test {

// A temporary folder, seen as drive T: through a drive table of its own.
class TempDir {
 public:
  TempDir() {
    path_ = quill::testing::MakeTempFolder("sortorders", 0700);
    std::filesystem::create_directory(path_ / "t");
    AddDrive('T', (path_ / "t").string());
  }
  // Adds a drive to the table and reads the table again.
  void AddDrive(char letter, const std::string& folder) {
    drives_ += std::string(1, letter) + " = " + folder + "\n";
    std::ofstream(path_ / "drives.ini", std::ios::binary) << "[drives]\n" << drives_;
    setenv("QUILLARET_DRIVES", (path_ / "drives.ini").c_str(), 1);
    dosfs::ReloadDriveTable();
  }
  ~TempDir() { quill::testing::RemoveTree(path_.string()); }
  // The folder of drive T:, and its DOS form.
  std::filesystem::path path() const { return path_ / "t"; }
  static std::string Dos(const std::string& name) { return "T:\\" + name; }
  // Writes a file in T:\ and answers its DOS path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path() / name, std::ios::binary) << bytes;
    return Dos(name);
  }

 private:
  std::filesystem::path path_;
  std::string drives_;
};

// Records every message and answers OK.
class RecordingSink {
 public:
  RecordingSink() {
    old_ = msg::SetMessageSink([this](const msg::Message& m) {
      messages.push_back(m);
      return msg::TModalResult::OK;
    });
  }
  ~RecordingSink() { msg::SetMessageSink(old_); }
  std::vector<msg::Message> messages;

 private:
  msg::MessageSink old_;
};

// A suite of this test program's own, named before the library attaches.
inline void UseOwnSuite() {
  static bool named = false;
  if (named) return;
  named = true;
  setenv("QUILLARET_SUITE", ("qdeck-sortorders-" + std::to_string(getpid())).c_str(), 1);
}

// The program-start state: text settings (code page, language), then the
// unit initialisations in their order.
inline void StartTables(uint16_t code_page = 1252, uint8_t language = kLanguageEnglish) {
  UseOwnSuite();
  lexpool_access::SetTextCodePage(code_page);
  lexpool_access::SetTextLanguage(language);
  lexpool_access::SetTextCodePageFamily(0);
  InitCharTables();
  InitSpecialSort();
}

// Keys of a text with the current units.
inline std::vector<int> KeysOf(std::string text, uint8_t family) {
  TextToSortKeys(text.data(), KeyTables[family], SortUnits);
  std::vector<int> out;
  for (unsigned char c : text) out.push_back(c);
  return out;
}

}  // namespace quill::qdeck::test
