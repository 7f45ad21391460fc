/*
 * Answers a help request by logging it, finding an HTML page for it and handing that page to the
 * desktop. WinHelp drives the rest: Record writes the log line, PageName turns help file and
 * command into a page name, and FindPage turns that into an existing Linux file. For a context
 * number the contents page is looked up first, because contexts.txt is read from its folder;
 * PageForContext then picks page and section from that table. No state is kept between calls, so a
 * changed table or page takes effect at the next request.
 */
#include "platform/help/Help.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <optional>

#include "platform/dosfs/DosFs.h"
#include "platform/shell/Shell.h"
#include "platform/shell/ShellPath.h"

namespace quill::help {

namespace {

// A tab or line feed in a caller's text would break the tab-separated, one-line record. The
// backslash is escaped too, so a literal \x09 in the text cannot be taken for an escaped tab.
// Bytes from 0x80 up pass unchanged.
void AppendEscaped(std::string& out, const char* text) {
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7f || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Reads data as an address only for the two commands that pass one; 0 then gives an empty text for
// the key and "null" for the placement.
std::string DataText(uint16_t command, uintptr_t data) {
  std::string out;
  switch (command) {
    case HELP_CONTEXT:
      return std::to_string(static_cast<uint32_t>(data));
    case HELP_PARTIALKEY:
      if (data) AppendEscaped(out, reinterpret_cast<const char*>(data));
      return out;
    case HELP_SETWINPOS: {
      if (!data) return "null";
      const auto* info = reinterpret_cast<const HelpWinInfo*>(data);
      out = std::to_string(info->wStructSize);
      for (int16_t v : {info->x, info->y, info->dx, info->dy, info->wMax}) out += "," + std::to_string(v);
      out += ",";
      char member[3] = {info->rgchMember[0], info->rgchMember[1], 0};
      AppendEscaped(out, member);
      return out;
    }
    default:
      return std::to_string(data);
  }
}

// A log that is not set or cannot be opened is passed over in silence, so logging does not decide
// the outcome of a request.
void Record(const char* help_file, uint16_t command, uintptr_t data) {
  const char* log = std::getenv(kHelpLogVariable);
  if (!log || !*log) return;
  std::string line = std::to_string(getpid()) + "\t";
  AppendEscaped(line, help_file ? help_file : "");
  line += "\t" + std::to_string(command) + "\t" + DataText(command, data) + "\n";
  int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write: appends of several programs stay whole lines.
  ssize_t written = write(fd, line.data(), line.size());
  (void)written;
  close(fd);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The Linux file of a page name, when it exists: in the current folder, or
// for a help file without a folder, beside the running program too.
std::optional<std::string> FindPage(const std::string& help_file, const std::string& page_name) {
  std::optional<std::string> page = shell::ResolvePath(page_name);
  if (page && IsRegularFile(*page)) return page;
  // A name with a folder or drive already states its place, so the program's folder is not tried
  // for it.
  if (help_file.find_first_of("\\/:") != std::string::npos) return std::nullopt;
  const std::string program = dosfs::ProgramFileName();
  const size_t cut = program.find_last_of('\\');
  if (cut == std::string::npos) return std::nullopt;
  // cut + 1 keeps the backslash: C:\Q\QDECK.EXE and qdeck-help\480.html give
  // C:\Q\qdeck-help\480.html.
  page = shell::ResolvePath(program.substr(0, cut + 1) + page_name);
  if (page && IsRegularFile(*page)) return page;
  return std::nullopt;
}

std::string FolderOf(const std::string& path) {
  const size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

}  // namespace

std::vector<ContextPage> ReadContextTable(const std::string& contexts_file) {
  std::vector<ContextPage> table;
  std::ifstream in(contexts_file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string number, target;
    if (!(words >> number >> target)) continue;
    // Nine digits reach at most 999999999, which fits uint32_t and keeps stoul from throwing.
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) continue;
    ContextPage entry;
    entry.context = static_cast<uint32_t>(std::stoul(number));
    const size_t hash = target.find('#');
    entry.page = target.substr(0, hash);
    if (hash != std::string::npos) entry.section = target.substr(hash + 1);
    // A page is a plain file name of the folder.
    if (entry.page.empty() || entry.page.find('/') != std::string::npos || entry.page.find('\\') != std::string::npos ||
        entry.page == "." || entry.page == "..")
      continue;
    table.push_back(entry);
  }
  return table;
}

// An exact match wins, the first one if a context is listed twice. Otherwise, with 100 and 200
// listed, 150 is 50 away from both and takes 100; if that entry's page is settings.html, the
// result is contents.html at section "settings".
std::optional<ContextPage> PageForContext(const std::vector<ContextPage>& table, uint32_t context) {
  const ContextPage* nearest = nullptr;
  uint32_t best = 0;
  for (const ContextPage& entry : table) {
    if (entry.context == context) return entry;
    // Subtracts the smaller from the larger, since an unsigned difference would wrap instead of
    // going negative.
    const uint32_t distance = entry.context > context ? entry.context - context : context - entry.context;
    if (!nearest || distance < best || (distance == best && entry.context < nearest->context)) {
      nearest = &entry;
      best = distance;
    }
  }
  if (!nearest) return std::nullopt;
  ContextPage contents;
  contents.context = context;
  contents.page = "contents.html";
  const size_t dot = nearest->page.rfind('.');
  contents.section = nearest->page.substr(0, dot);
  return contents;
}

std::string PageName(const std::string& help_file, uint16_t command, uintptr_t data) {
  std::string page;
  switch (command) {
    case HELP_CONTEXT:
      page = std::to_string(static_cast<uint32_t>(data)) + ".html";
      break;
    case HELP_CONTENTS:
      page = "contents.html";
      break;
    case HELP_PARTIALKEY:
      page = "index.html";
      break;
    case HELP_HELPONHELP:
      page = "helponhelp.html";
      break;
    default:
      return {};
  }
  if (help_file.empty()) return {};
  // A Linux path keeps '/', a DOS name gets '\'.
  char separator = help_file[0] == '/' ? '/' : '\\';
  size_t name_start = help_file.find_last_of(separator == '/' ? "/" : "\\/:");
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  // The dot counts only inside the file name: A.B\QDECK has no extension to drop and gives
  // A.B\QDECK-help.
  size_t dot = help_file.rfind('.');
  std::string stem = dot != std::string::npos && dot > name_start ? help_file.substr(0, dot) : help_file;
  return stem + "-help" + separator + page;
}

bool WinHelp(uint16_t window, const char* help_file, uint16_t command, uintptr_t data) {
  (void)window;
  // Comes before the checks, so refused requests are in the log as well.
  Record(help_file, command, data);
  std::string file = help_file ? help_file : "";
  switch (command) {
    case HELP_QUIT:
      return true;  // a page already open is the desktop's; nothing to close
    case HELP_SETWINPOS: {
      const auto* info = reinterpret_cast<const HelpWinInfo*>(data);
      // The six 16-bit fields before rgchMember take 12 bytes, so a size that leaves out the
      // member name is accepted.
      return !file.empty() && info && info->wStructSize >= 12;
    }
    case HELP_CONTEXT:
    case HELP_CONTENTS:
    case HELP_PARTIALKEY:
    case HELP_HELPONHELP:
      break;
    default:
      return false;
  }
  if (file.empty()) return false;
  std::string section;
  std::optional<std::string> page;
  if (command == HELP_CONTEXT) {
    // The folder's table of contexts, when it has one, names the page.
    if (std::optional<std::string> contents = FindPage(file, PageName(file, HELP_CONTENTS, 0))) {
      const std::string folder = FolderOf(*contents);
      // An absent or empty table gives nullopt, and the search goes on below with the page named
      // by the context number.
      if (std::optional<ContextPage> entry =
              PageForContext(ReadContextTable(folder + "/contexts.txt"), static_cast<uint32_t>(data))) {
        page = folder + "/" + entry->page;
        section = entry->section;
        // The table's answer is final: when its page is missing, the page named by the number is
        // not tried.
        if (!IsRegularFile(*page)) return true;  // no such topic
      }
    }
  }
  if (!page) page = FindPage(file, PageName(file, command, data));
  if (!page) return true;  // no such topic
  return shell::Succeeded(shell::OpenWithDesktop(*page, section).code);
}

}  // namespace quill::help
