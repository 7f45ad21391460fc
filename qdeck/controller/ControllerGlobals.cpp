/*
 * Keeps values shared across the program and sets them at start-up. ProgramPath finds the
 * program's file on first use and remembers it; the folder, the help file name and the defaults
 * unit's path are derived from it. InitControllerGlobals first makes sure that no other Controller
 * is alive, and then fills the outline bitmaps and the tool names that other units read.
 * SetProgramPath therefore has to come before it to have an effect on those steps.
 */
#include "qdeck/controller/ControllerGlobals.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstring>
#include <iterator>

#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/controller/DefaultsLink.h"
#include "qdeck/controller/ProgramStrings.h"
#include "qdeck/controller/ToolProtocol.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::qdeck {

std::array<std::array<char, 21>, kToolCount> ToolNames{};
std::array<uint16_t, 3> OutlineBitmaps{};
std::function<void(const QString&)> MainHintHandler;

namespace {

constexpr resources::StringEntry kToolNames[] = {
    {100, "Tallyrex"}, {101, "Linescan"}, {102, "Salienta"}, {103, "Hubdeck"},    {104, "Cleavon"},
    {105, "Recaster"}, {107, "Relabeller"}, {109, "Glancer"}, {110, "File Manager"},
};

// A static inside a function is built on first use, so the path can be asked for even while other
// globals are being initialized.
std::string& ProgramPathStore() {
  static std::string path;
  return path;
}

}  // namespace

std::span<const resources::StringEntry> ToolNameEntries() { return kToolNames; }

std::string ProgramPath() {
  if (ProgramPathStore().empty()) ProgramPathStore() = dosfs::ProgramFileName();
  return ProgramPathStore();
}

void SetProgramPath(std::string dos_path) { ProgramPathStore() = std::move(dos_path); }

std::string ProgramFolder() {
  std::string path = ProgramPath();
  std::size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string ProgramPathWith(const std::string& ext) {
  std::string path = ProgramPath();
  std::size_t name = path.find_last_of("\\:");
  std::size_t dot = path.rfind('.');
  // The dot counts only after the last folder mark. "C:\Q\QDECK.EXE" with ".HLP" gives
  // "C:\Q\QDECK.HLP", while in "C:\A.B\QDECK" the dot belongs to the folder and the extension is
  // just appended.
  if (dot != std::string::npos && (name == std::string::npos || dot > name)) path.resize(dot);
  return path + ext;
}

bool InitControllerGlobals() {
  if (LiveToolWindow(kControllerTool) != 0) {
    // The quit is queued, so it takes effect once the event loop handles it.
    if (QCoreApplication::instance())
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return false;
  }
  msg::SetHelpFile(ProgramPathWith(".HLP"));
  StartDefaultsUnit(ProgramPath());
  for (int i = 0; i < 3; ++i) OutlineBitmaps[i] = GETOUTLINEBITMAP(static_cast<int16_t>(i + 1));
  // Rows are cleared first so that an id without a string keeps an empty name; kToolNames has no
  // 106 or 108.
  for (auto& row : ToolNames) row.fill(0);
  resources::ModuleHandle module = UseProgramStrings();
  for (int id = 0; id < kToolCount; ++id)
    resources::LoadString(module, static_cast<uint16_t>(100 + id), ToolNames[id].data(), 21);
  return true;
}

}  // namespace quill::qdeck
