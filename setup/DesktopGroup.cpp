/*
 * Writes the freedesktop.org files that show an installation as a group in the desktop's menus.
 * CreateGroup must come first: it derives the file name stem that all the group's files share and
 * writes the directory entry and an empty menu. Each AddItem then writes one desktop entry and
 * rewrites the whole menu from the list kept in memory. Every file goes through
 * WriteFileAtomically, so a desktop that reads it meanwhile sees the old or the new contents, not
 * half of them.
 */
#include "setup/DesktopGroup.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quill::setup {

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// A relative value counts as unset. With HOME=/home/u the data folder becomes
// /home/u/.local/share, and with HOME=/ it is /.local/share, without a doubled slash.
std::string BaseFolder(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  if (v && *v == '/') return v;
  std::string home = Home();
  return home + (home.back() == '/' ? "" : "/") + fallback;
}

// Makes a folder and its missing parents (new ones mode 0700).
bool MakeFolders(const std::string& folder) {
  // Starting at 1 skips the leading slash: "/a/b" makes "/a" when at = 2 and "/a/b" when at = 4.
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the end result is checked
  // to be a folder.
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Replaces a file with the bytes, through a temporary file beside it.
bool WriteFileAtomically(const std::string& folder, const std::string& name, const std::string& bytes) {
  if (!MakeFolders(folder)) return false;
  // The temporary file lies in the target folder because rename cannot cross file systems.
  std::string temp = folder + "/." + name + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write has stored nothing and is tried again; short writes simply continue
    // from done.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // mkostemp creates the file readable by its owner only, hence the fchmod. The fsync comes before
  // the rename so that the final name does not point to data not yet on disk.
  ok = ok && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  // close stands first so that it runs even after an earlier failure.
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), (folder + "/" + name).c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// A file name stem for a name: its letters and digits in lower case, runs of
// anything else as one '-', and a checksum of the whole name, so that names
// differing only in punctuation or case get files of their own.
std::string Stem(std::string_view name) {
  // "Quillaret Tools" becomes "quillaret-tools-" plus eight hex digits. A name without ASCII
  // letters or digits becomes "group-" plus the digits. The result holds only a-z, 0-9 and '-', so
  // it can go into paths and XML as it is.
  std::string out;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += ch;
    else if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
    else if (!out.empty() && out.back() != '-') out += '-';
    if (out.size() >= 40) break;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  // A 32-bit FNV-1a hash of the name as given, so names alike in their first 40 characters still
  // get different stems.
  uint32_t h = 2166136261u;
  for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return (out.empty() ? std::string("group") : out) + "-" + hex;
}

// Only the last path component counts, so installing the same program into another folder rewrites
// its existing entry.
std::string ProgramStem(std::string_view program) {
  std::size_t slash = program.rfind('/');
  return Stem(slash == std::string_view::npos ? program : program.substr(slash + 1));
}

// Keeps the slash for a program in the root: "/x" gives "/", while "/opt/q/x" gives "/opt/q".
std::string Folder(std::string_view program) {
  std::size_t slash = program.rfind('/');
  if (slash == std::string_view::npos) return "/";
  return std::string(program.substr(0, slash == 0 ? 1 : slash));
}

std::string ApplicationsFolder() { return DataHome() + "/applications"; }
std::string DirectoriesFolder() { return DataHome() + "/desktop-directories"; }
std::string MenusFolder() { return ConfigHome() + "/menus/applications-merged"; }

}  // namespace

std::string DataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }
std::string ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

std::string EscapeDesktopValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ':
        // Readers skip blanks after the '=', so a leading one must be written as \s. Later blanks
        // are then kept as they are.
        out += i == 0 ? "\\s" : " ";
        break;
      default:
        // Other control characters cannot stand in a desktop entry.
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
  }
  return out;
}

// A '%' would start a field code such as %f, hence the doubling. AddItem escapes the result again
// as a value, so a$b is quoted as a\$b and stands in the file as a\\$b.
std::string QuoteExecArgument(std::string_view argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

std::string EscapeXml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // XML 1.0 has no other control characters.
        out += static_cast<unsigned char>(c) < 0x20 && c != '\t' ? ' ' : c;
    }
  }
  return out;
}

// These three build the same names as CreateGroup, AddItem and WriteMenu do, so a change to the
// pattern has to be made in both places.
std::string TProgramGroup::DirectoryFile() const { return DirectoriesFolder() + "/quillaret-" + id_ + ".directory"; }
std::string TProgramGroup::MenuFile() const { return MenusFolder() + "/quillaret-" + id_ + ".menu"; }
std::string TProgramGroup::ItemFile(std::string_view program) const {
  return ApplicationsFolder() + "/quillaret-" + id_ + "-" + ProgramStem(program) + ".desktop";
}

bool TProgramGroup::CreateGroup(std::string_view name) {
  name_ = std::string(name);
  id_ = Stem(name);
  // A new group starts empty, even under the same name; its items must be added again to stay in
  // the menu.
  items_.clear();
  std::string entry = "[Desktop Entry]\nType=Directory\nName=" + EscapeDesktopValue(name) + "\n";
  if (!WriteFileAtomically(DirectoriesFolder(), "quillaret-" + id_ + ".directory", entry)) return false;
  return WriteMenu();
}

bool TProgramGroup::AddItem(std::string_view program, std::string_view title) {
  if (id_.empty() || program.empty() || program.front() != '/') return false;
  const std::string file = "quillaret-" + id_ + "-" + ProgramStem(program) + ".desktop";
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + EscapeDesktopValue(title) +
                      "\nExec=" + EscapeDesktopValue(QuoteExecArgument(program)) +
                      "\nPath=" + EscapeDesktopValue(Folder(program)) + "\nTerminal=false\n";
  if (!WriteFileAtomically(ApplicationsFolder(), file, entry)) return false;
  bool listed = false;
  // Adding a program twice replaces its entry, title included, but lists it in the menu once.
  for (const std::string& item : items_) listed = listed || item == file;
  if (!listed) items_.push_back(file);
  return WriteMenu();
}

// The outer menu repeats the name Applications so that the desktop merges the inner one into its
// main menu.
bool TProgramGroup::WriteMenu() const {
  std::string menu =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
      "<Menu>\n"
      "  <Name>Applications</Name>\n"
      "  <Menu>\n"
      "    <Name>" + EscapeXml(name_) + "</Name>\n"
      "    <Directory>quillaret-" + id_ + ".directory</Directory>\n"
      "    <Include>\n";
  for (const std::string& item : items_) menu += "      <Filename>" + EscapeXml(item) + "</Filename>\n";
  menu +=
      "    </Include>\n"
      "  </Menu>\n"
      "</Menu>\n";
  return WriteFileAtomically(MenusFolder(), "quillaret-" + id_ + ".menu", menu);
}

}  // namespace quill::setup
