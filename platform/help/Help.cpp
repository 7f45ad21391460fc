#include "platform/help/Help.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/shell/Shell.h"
#include "platform/shell/ShellPath.h"

namespace quill::help {

namespace {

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

}  // namespace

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
  size_t dot = help_file.rfind('.');
  std::string stem = dot != std::string::npos && dot > name_start ? help_file.substr(0, dot) : help_file;
  return stem + "-help" + separator + page;
}

bool WinHelp(uint16_t window, const char* help_file, uint16_t command, uintptr_t data) {
  (void)window;
  Record(help_file, command, data);
  std::string file = help_file ? help_file : "";
  switch (command) {
    case HELP_QUIT:
      return true;  // a page already open is the desktop's; nothing to close
    case HELP_SETWINPOS: {
      const auto* info = reinterpret_cast<const HelpWinInfo*>(data);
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
  std::optional<std::string> page = shell::ResolvePath(PageName(file, command, data));
  struct stat st;
  if (!page || stat(page->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;  // no such topic
  return shell::Succeeded(shell::OpenWithDesktop(*page).code);
}

}  // namespace quill::help
