// The text collection's exports.
#include <cstring>

#include "lexpool/collection/TextCollection.h"
#include "lexpool/include/lexpool.h"
#include "lexpool/settings/Settings.h"

using quill::lexpool::SettingsGuard;
namespace lp = quill::lexpool;

namespace {

// The last full name of this program: process memory, so another program's
// call never changes it while this one reads it.
char g_full_name[lp::kMaxFullName + 1];

// Taking the guard as a parameter makes the caller hold it while the entry is looked up and used.
const lp::TFileDetailsHolder* Entry(const SettingsGuard& g, int16_t n) {
  const lp::TFileDetailsHolderList* texts = g.S().TextCollection.Texts;
  return texts ? texts->Entry(n) : nullptr;
}

// Find counts from 1 and answers 0 for no match, which becomes -1 here. Size, directory number and
// name must all agree, with a to z matching their capitals.
int16_t TextNum(const SettingsGuard& g, const TFileDetails* details) {
  const lp::TFileDetailsHolderList* texts = g.S().TextCollection.Texts;
  if (!texts || !details) return -1;
  int32_t n = texts->Find(details->FileSize, details->DirNum, details->ShortName);
  return n > 0 ? static_cast<int16_t>(n) : int16_t{-1};
}

}  // namespace

void INITTEXTCOLLECTIONS(void) {
  SettingsGuard g;
  lp::InitTextCollections(g.S());
}

// Removes both lists rather than emptying them: counts are then 0 and texts are refused until
// INITTEXTCOLLECTIONS makes new ones.
void CLEARTEXTCOLLECTIONS(void) {
  SettingsGuard g;
  lp::ClearTextCollections(g.S());
}

// The directory has to be added first, since DirNum must lie between 1 and the directory count.
// Success also adds FileSize to the store's total bytes.
uint8_t ADDTOTEXTNAMECOLLECTION(const TFileDetails* Details) {
  if (!Details) return 0;
  SettingsGuard g;
  return lp::AddText(g.S(), *Details) ? 1 : 0;
}

int16_t GETTEXTCOLLNUM(const TFileDetails* Details) {
  SettingsGuard g;
  return TextNum(g, Details);
}

uint8_t ALREADYINTEXTNAMECOLLECTION(const TFileDetails* Details) {
  SettingsGuard g;
  return TextNum(g, Details) > 0 ? 1 : 0;
}

int16_t GETTEXTCOLLCOUNT(void) {
  SettingsGuard g;
  const lp::TFileDetailsHolderList* texts = g.S().TextCollection.Texts;
  return texts ? static_cast<int16_t>(texts->Count) : int16_t{0};
}

TFileDetails* GETTEXTCOLLFILEDETAILS(int16_t N) {
  SettingsGuard g;
  auto* h = const_cast<lp::TFileDetailsHolder*>(Entry(g, N));
  if (!h) return nullptr;
  // Rewrites size, directory and name from the holder's own copies, undoing changes a caller made
  // through an earlier pointer. FileWords has no such copy, so a change to it stays.
  h->Refresh();
  return &h->Details;
}

int32_t GETTEXTCOLLFILESIZE(int16_t N) {
  SettingsGuard g;
  const lp::TFileDetailsHolder* h = Entry(g, N);
  return h ? h->Size : -1;
}

int32_t GETTEXTCOLLFILEWORDS(int16_t N) {
  SettingsGuard g;
  const lp::TFileDetailsHolder* h = Entry(g, N);
  return h ? h->Details.FileWords : -1;
}

char* GETTEXTCOLLSHORTFILENAME(int16_t N) {
  SettingsGuard g;
  const lp::TFileDetailsHolder* h = Entry(g, N);
  return h ? h->Name : nullptr;
}

// The name is joined under the guard in a local buffer and copied out once the guard is released.
// Directory and name are joined without a separator, so the directory text must end in its own.
// Each success overwrites the previous result; a failure returns null and leaves it alone.
char* GETTEXTCOLLFULLFILENAME(int16_t N) {
  char name[lp::kMaxFullName + 1];
  {
    SettingsGuard g;
    if (!lp::FullFileName(g.S(), N, name)) return nullptr;
  }
  std::memcpy(g_full_name, name, sizeof name);
  return g_full_name;
}

// Null, empty and already listed directories are not added, and the caller isn't told;
// GETTEXTDIRNUM gives the number afterwards.
void ADDTOTEXTDIRCOLLECTION(const char* Dir) {
  SettingsGuard g;
  if (lp::TDir_Info_List* dirs = g.S().TextCollection.Dirs) dirs->AddDir(Dir);
}

// Numbers start at 1 and are the ones DirNum takes; -1 means the directory is not listed.
int16_t GETTEXTDIRNUM(const char* Dir) {
  SettingsGuard g;
  const lp::TDir_Info_List* dirs = g.S().TextCollection.Dirs;
  int32_t n = dirs ? dirs->Find(Dir) : 0;
  return n > 0 ? static_cast<int16_t>(n) : int16_t{-1};
}

int16_t GETTEXTDIRCOUNT(void) {
  SettingsGuard g;
  const lp::TDir_Info_List* dirs = g.S().TextCollection.Dirs;
  return dirs ? static_cast<int16_t>(dirs->Count) : int16_t{0};
}

char* GETTEXTDIRNAME(int16_t N) {
  SettingsGuard g;
  const lp::TDir_Info_List* dirs = g.S().TextCollection.Dirs;
  // Points at the stored text itself. It must not be written to, because the index was hashed from
  // it and Find would miss the changed name.
  return dirs ? const_cast<char*>(dirs->Name(N)) : nullptr;
}
