// The program group of an installation in the desktop's menus: a directory
// entry names the group ($XDG_DATA_HOME/desktop-directories/), a desktop
// entry starts each item ($XDG_DATA_HOME/applications/), and a menu file
// ($XDG_CONFIG_HOME/menus/applications-merged/) puts the items into the
// group. The names go into the files as values, escaped, never as commands;
// a second run with the same names writes the same files again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::setup {

class TProgramGroup {
 public:
  // Makes (or makes again) the group's directory entry and menu file and
  // makes it the group that AddItem adds to. The name is UTF-8. False when a
  // file cannot be written.
  bool CreateGroup(std::string_view name);
  // Adds an item that runs the program (an absolute Linux path) under the
  // title. False when no group was made or a file cannot be written.
  bool AddItem(std::string_view program, std::string_view title);

  // The files of the group last made (Linux paths), for the tests.
  std::string DirectoryFile() const;
  std::string MenuFile() const;
  std::string ItemFile(std::string_view program) const;

 private:
  bool WriteMenu() const;

  std::string name_;
  std::string id_;  // file name stem of the group
  std::vector<std::string> items_;  // desktop file names in the group
};

// $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults below $HOME when
// unset or not absolute.
std::string DataHome();
std::string ConfigHome();

// A value of a desktop entry as the desktop entry rules escape it.
std::string EscapeDesktopValue(std::string_view value);
// An argument of an Exec key: quoted, with '"', '`', '$' and '\' escaped and
// '%' doubled (before the value itself is escaped).
std::string QuoteExecArgument(std::string_view argument);
// Text for XML character data and attribute values.
std::string EscapeXml(std::string_view text);

}  // namespace quill::setup
