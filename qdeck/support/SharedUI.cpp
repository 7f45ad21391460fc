/*
 * Converts number pairs and sort columns between packed values and text, keeps the column names,
 * creates directory paths and sets the shared start-up state. InitSharedUI runs first: it installs
 * the Controller's strings and then loads SortColumnNames, which both sort-column conversions
 * read. MakeSurePathExists checks the whole path before it touches the disk, then creates the
 * levels from the root down and puts the current drive and folder back.
 */
#include "qdeck/support/SharedUI.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "base/Genutils.h"
#include "base/ResortList.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/support/ControllerStrings.h"
#include "qdeck/support/Messages.h"

namespace quill::qdeck {

// Each non-null entry is owned here and was allocated with new[]; FreeColumnNames releases it, so
// pointers taken from this table end there.
char* SortColumnNames[kSortColumnCount] = {};
user::Hwnd OwnMainWnd = 0;
user::Hwnd LastSenderWnd = 0;
uint8_t LastSenderToolId = 3;
std::string LastWorkPath;

namespace {

char* HeapCopy(const char* s) {
  std::size_t n = std::strlen(s);
  char* copy = new char[n + 1];
  std::memcpy(copy, s, n + 1);
  return copy;
}

// An optional sign and decimal digits, after optional leading blanks.
bool ReadWholeNumber(std::string_view s, int64_t& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Checked after every digit, so v cannot overflow however long the text is.
    if (v > 1'000'000) return false;  // far outside any 16-bit value
  }
  value = negative ? -v : v;
  return true;
}

bool StartsWith(const char* s, const char* name) {
  // Compares only the length of name, so whatever follows it in s is ignored. An empty name would
  // match every text.
  return name && s && std::strncmp(s, name, std::strlen(name)) == 0;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void LoadColumnNames() {
  FreeColumnNames();  // loading again must not lose the old copies
  for (int key = 0; key < kSortColumnCount; ++key) {
    const char* text = LoadResourceText(static_cast<uint16_t>(6000 + key));
    // The blank standing in for an empty text also keeps that key from matching everything in
    // TextToSortColumns.
    SortColumnNames[key] = HeapCopy(*text ? text : " ");
  }
}

void FreeColumnNames() {
  for (char*& name : SortColumnNames) {
    delete[] name;
    name = nullptr;
  }
}

std::string IntPairToText(int32_t pair) {
  // Shifting an unsigned value keeps the sign bit from spreading into the halves: 0x0001FFFF gives
  // "-1,1".
  auto bits = static_cast<uint32_t>(pair);
  auto low = static_cast<int16_t>(bits & 0xFFFF);
  auto high = static_cast<int16_t>(bits >> 16);
  return std::to_string(low) + "," + std::to_string(high);
}

bool TextToIntPair(std::string_view s, int32_t& pair) {
  std::size_t comma = s.find(',');
  int64_t first = 0;
  int64_t second = 0;
  // Takes both the signed and the unsigned way of writing 16 bits, so 65535 and -1 store the same
  // half; "65535,2" becomes 0x0002FFFF, which IntPairToText writes as "-1,2".
  auto in_range = [](int64_t v) { return v >= -32768 && v <= 65535; };
  if (comma != std::string_view::npos && ReadWholeNumber(s.substr(0, comma), first) &&
      ReadWholeNumber(s.substr(comma + 1), second) && in_range(first) && in_range(second)) {
    uint32_t bits = (static_cast<uint32_t>(second) & 0xFFFF) << 16 | (static_cast<uint32_t>(first) & 0xFFFF);
    pair = static_cast<int32_t>(bits);
    return true;
  }
  msg::MessageDlg(std::string(s) + " isn't two valid numbers separated by a comma", msg::TMsgDlgType::Warning,
                  msg::mbOK | msg::mbHelp, 381);
  return false;
}

uint16_t TextToSortColumns(const char* s) {
  if (!s) return 0;
  const char* comma = std::strchr(s, ',');
  const char* second_part = comma ? comma + 1 : nullptr;
  uint16_t main = 0;
  uint16_t second = 0;
  // Runs through all keys without stopping, which lets a later match replace an earlier one. Main
  // key 3 and second key 5 give 3 + 256 * 5 = 1283. Before the names are loaded nothing matches
  // and the result is 0.
  for (uint16_t key = 0; key < kSortColumnCount; ++key) {
    const char* name = SortColumnNames[key];
    if (StartsWith(s, name)) main = key;
    if (second_part && StartsWith(second_part, name)) second = key;
  }
  return static_cast<uint16_t>(main + 256 * second);
}

std::string SortColumnsToText(uint16_t sort) {
  auto name_of = [](unsigned key) -> std::string {
    if (key < kSortColumnCount && SortColumnNames[key]) return SortColumnNames[key];
    return "";
  };
  // Undoes the packing of TextToSortColumns: 1283 % 256 is 3 and 1283 / 256 is 5.
  std::string text = name_of(sort % 256);
  if (SecondSortWanted) text += "," + name_of(sort / 256);
  return text;
}

void SetTextCodePage(uint16_t code_page) {
  // Without live settings the code page is dropped silently.
  if (TTextSettings* settings = GETTEXTSETTINGS()) settings->CodePage = code_page;
}

char* StrToStaticPChar(std::string_view s) {
  static char buffer[257];
  std::memset(buffer, 0, sizeof buffer);
  std::size_t n = s.size() < 255 ? s.size() : 255;
  // At most 255 bytes go into the cleared 257, so a terminating NUL always remains.
  std::memcpy(buffer, s.data(), n);
  return buffer;
}

bool MakeSurePathExists(std::string_view given) {
  if (given.empty()) return false;
  std::string path(given);
  // Drops one trailing separator, so "C:\A\" and "C:\A" are treated alike; "C:\" shrinks to "C:"
  // and gets its root back in whole.
  if (IsSeparator(path.back())) path.pop_back();
  // Only a full DOS path names one folder whatever the current folder is; a
  // longer one than the platform's limit is refused rather than cut.
  auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() < 2 || !is_letter(path[0]) || path[1] != ':' || (path.size() > 2 && !IsSeparator(path[2])) ||
      given.size() > kMaxPathLength) {
    ShowCantMake(path);
    return false;
  }
  // A folder name that a DOS path cannot hold would be made but never listed.
  for (std::size_t start = 3; start < path.size();) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view name(path.data() + start, end - start);
    if (name != "." && name != ".." && !dosfs::IsDosName(name)) {
      ShowCantMake(path);
      return false;
    }
    start = end + 1;
  }
  // Clearing bit 0x20 makes an ASCII letter upper case; this is valid only because path[0] was
  // checked to be a letter above.
  char letter = static_cast<char>(path[0] & ~0x20);
  if (dosfs::GetDriveType(letter) == dosfs::kDriveUnknown) {
    ShowDriveInvalid(letter);
    return false;
  }
  const std::string root = std::string(1, letter) + ":\\";
  const std::string whole = path.size() == 2 ? root : path;
  if (IsExistingDirectory(whole)) return true;
  if (dosfs::GetAttributes(whole)) {  // there, but not a folder
    ShowCantMake(path);
    return false;
  }
  // Noted before SetCurrentFolder changes them. Every return after that change has to call restore
  // first.
  const char noted_drive = dosfs::CurrentDrive();
  const std::string noted_root = noted_drive ? std::string(1, noted_drive) + ":\\" : std::string();
  const std::string noted_folder = dosfs::CurrentFolder();
  auto restore = [&] {
    if (!noted_root.empty()) dosfs::SetCurrentFolder(noted_root);
    if (!noted_folder.empty()) dosfs::SetCurrentFolder(noted_folder);
  };
  if (!dosfs::SetCurrentFolder(root)) {
    restore();
    ShowDriveInvalid(letter);
    return false;
  }
  auto make_level = [&](const std::string& level) {
    if (IsExistingDirectory(level)) return true;
    if (dosfs::MakeDirectory(level)) return true;
    // The folder may have appeared between the check and the attempt to make it; that counts as
    // success if it really is a directory.
    return errno == EEXIST && IsExistingDirectory(level);
  };
  // Starts behind "C:\" and makes each parent at its closing separator: for "C:\A\B" the loop
  // makes "C:\A", and the call after it makes the full path.
  for (std::size_t i = 3; i < path.size(); ++i) {
    if (IsSeparator(path[i]) && !make_level(path.substr(0, i))) {
      restore();
      ShowCantMake(path);
      return false;
    }
  }
  bool made = make_level(whole);
  restore();
  if (!made || !IsExistingDirectory(whole)) {
    ShowCantMake(path);
    return false;
  }
  return true;
}

void InitSharedUI() {
  // Comes before LoadColumnNames, which reads its names as resource texts.
  UseControllerStrings();
  LoadColumnNames();
  InstallHeapErrorHandler();
  msg::UseMessageDialogSink();
  OwnMainWnd = 0;
  LastSenderWnd = 0;
  LastSenderToolId = 3;
  LastWorkPath.clear();
}

}  // namespace quill::qdeck
