/*
 * Works out the path names of the suite's runtime files and checks that their folder is private to
 * this user. SuiteFile joins the folder, the cleaned suite name and a suffix; when RuntimeFolder
 * refuses, its empty result is passed on and the reason is already in *error.
 */
#include "platform/runtime/RuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quill::runtime {

std::string SuiteName() {
  const char* env = std::getenv("QUILLARET_SUITE");
  std::string name = (env && *env) ? env : "default";
  for (char& c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) c = '_';
  }
  // Only ASCII is left by now, so the cut cannot split a multi-byte character.
  if (name.size() > 100) name.resize(100);
  // Dots pass the filter above, so these two special names need their own step: ".." becomes
  // "_..".
  if (name == "." || name == "..") name = "_" + name;
  return name;
}

static bool CheckPrivateFolder(const std::string& path, std::string* error) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link fails the folder test below even if it points
  // to a folder.
  if (lstat(path.c_str(), &st) != 0) {
    if (error) *error = "cannot inspect " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (error) *error = path + " is not a folder";
    return false;
  }
  if (st.st_uid != geteuid()) {
    if (error) *error = path + " belongs to another user";
    return false;
  }
  if ((st.st_mode & 0777) != 0700) {
    if (error) *error = path + " must have mode 0700";
    return false;
  }
  return true;
}

std::string RuntimeFolder(std::string* error) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (xdg && *xdg) {
    folder = std::string(xdg) + "/quillaret";
  } else {
    folder = "/tmp/quillaret-" + std::to_string(geteuid());
  }
  if (mkdir(folder.c_str(), 0700) == 0) {
    // The umask may have taken bits away (0277 gives 0500): the folder must
    // be 0700 to be used, so its mode is set outright.
    if (chmod(folder.c_str(), 0700) != 0) {
      if (error) *error = "cannot set the mode of " + folder + ": " + std::strerror(errno);
      return {};
    }
  } else if (errno != EEXIST) {
    if (error) *error = "cannot create " + folder + ": " + std::strerror(errno);
    return {};
  }
  // Also needed after EEXIST, when whatever stood there may have another type, owner or mode.
  if (!CheckPrivateFolder(folder, error)) return {};
  return folder;
}

std::string SuiteFile(const std::string& what, std::string* error) {
  std::string folder = RuntimeFolder(error);
  if (folder.empty()) return {};
  return folder + "/" + SuiteName() + "." + what;
}

}  // namespace quill::runtime
