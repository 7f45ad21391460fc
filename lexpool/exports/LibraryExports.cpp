// The found-texts file, the version, the string table and the life cycle.
#include <cstring>
#include <string>

#include "lexpool/include/lexpool.h"
#include "lexpool/settings/FoundTextsFile.h"
#include "lexpool/settings/Settings.h"

using quill::lexpool::SettingsGuard;
namespace lp = quill::lexpool;

namespace {
char kVersion[] = "3.00.00";

struct StringResource {
  unsigned id;
  const char* text;
};
constexpr StringResource kStrings[] = {
    {5555, "3.00.00"},
    {5556, "3.00.00"},
    {10000, "Overwrite?"},
    {10001, "Merge?"},
};
}  // namespace

// The file is opened outside the store's lock; the settings are read under it.
uint8_t OPENEDSAVINGFOUNDTEXTFILE(void) {
  std::string name;
  bool wanted = false;
  {
    SettingsGuard g;
    const char* n = g.S().FavouriteTextFilesFileName;
    wanted = g.S().SavingFoundTextFilesAsFavourites != 0 && n != nullptr;
    if (wanted) name = n;
  }
  lp::CloseFoundTextsFile();
  if (!wanted) return 0;
  return lp::OpenFoundTextsFile(name) ? 1 : 0;
}

// The file and its flag are this program's own: the store is not involved.
void CLOSESAVINGFOUNDTEXTFILE(void) { lp::CloseFoundTextsFile(); }

char* GETLEXPOOLVERSION(void) {
  SettingsGuard g;
  return kVersion;
}

void CLEARUPHEAP(void) {
  SettingsGuard g;
  lp::ClearUpHeap(g.S());
}

int16_t WEP(int16_t ExitCode) {
  (void)ExitCode;
  SettingsGuard g;
  return 1;
}

int lexpool_load_string(unsigned Id, char* Buffer, int Size) {
  if (Buffer == nullptr || Size <= 0) return 0;
  for (const StringResource& r : kStrings) {
    if (r.id != Id) continue;
    std::size_t n = std::strlen(r.text);
    if (n > static_cast<std::size_t>(Size - 1)) n = static_cast<std::size_t>(Size - 1);
    std::memcpy(Buffer, r.text, n);
    Buffer[n] = '\0';
    return static_cast<int>(n);
  }
  Buffer[0] = '\0';
  return 0;
}

const char* lexpool_version(void) { return kVersion; }
