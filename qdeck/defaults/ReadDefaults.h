// Reading the defaults file into LEXPOOL's store and the Controller's globals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/profile/Profile.h"

namespace quill::qdeck {

// Reads DefaultsFileName once at start-up (it may switch to the network
// path). A bad number, pair or colour leaves its setting and the reading
// goes on; it never ends the reading.
void ReadDefaults();

// The key list of one section of an open defaults file.
class DefaultsSection {
 public:
  DefaultsSection(const profile::ProfileFile& file, std::string name) : file_(file), name_(std::move(name)) {}
  // The value of a key (a name of the string table, or a fixed name); nullopt
  // when missing or empty.
  std::optional<std::string> Value(uint16_t key_id) const;
  std::optional<std::string> Value(const char* key) const;
  // The value when it is a valid integer; nullopt when missing, empty or
  // not a number (after ShowNotANumber).
  std::optional<int32_t> Integer(uint16_t key_id) const;
  // The same for a real with "." as the decimal separator.
  std::optional<double> Real(uint16_t key_id) const;
  // Booleans: nullopt when missing, else whether the value is exactly "YES".
  std::optional<bool> Boolean(uint16_t key_id) const;

 private:
  const profile::ProfileFile& file_;
  std::string name_;
};

}  // namespace quill::qdeck
