/*
 * Holds the globals that belong to the defaults file and converts between its colour texts and
 * colour numbers, which keep red in the low byte, green in the next and blue in the third. Item
 * colours live in two arrays whose backgrounds start at different entries, 18 in the record and 20
 * in WorkingColours. TextToColours writes both arrays, but MakeColoursReadable changes just the
 * record it is given, so WorkingColoursFrom has to run after it to bring the working copy into
 * line.
 */
#include "qdeck/defaults/DefaultsFile.h"

#include <optional>

#include "base/Genutils.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/defaults/ValueForms.h"

namespace quill::qdeck {

std::string DefaultsFileName;
std::string ProhibitedDrives;
std::string LimitedDirectory;
bool AutomatedMode = false;
bool ShowHelpAutomatically = true;
TDefaultColours DefaultColoursCopy{};
std::array<uint32_t, kWorkingColourCount> WorkingColours{};
std::array<TPaletteEntry, kPaletteSize> ColourPalette{};

namespace {

// Index of the first character after the last separator or drive colon: 9 for C:\QDECK\X.EXE, 0
// for a bare name.
size_t NameStart(const std::string& path) {
  size_t p = path.find_last_of("\\/:");
  return p == std::string::npos ? 0 : p + 1;
}

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

std::string ReplaceExtension(const std::string& dos_path, const std::string& ext) {
  size_t start = NameStart(dos_path);
  size_t dot = dos_path.rfind('.');
  // A dot before the last name belongs to a folder. In C:\A.B\PROG the dot is at 4 and the name
  // starts at 7, so the extension is appended and the folder stays whole.
  if (dot == std::string::npos || dot < start) return dos_path + ext;
  return dos_path.substr(0, dot) + ext;
}

void InitDefaultsFileName(const std::string& program_path) { DefaultsFileName = ReplaceExtension(program_path, ".INI"); }

std::string FolderPart(const std::string& dos_path) {
  std::string folder = dos_path.substr(0, NameStart(dos_path));
  if (!folder.empty() && folder.back() == '/') folder.back() = '\\';
  // A bare drive such as C: becomes C:\, its root, since in DOS the drive alone means its current
  // folder. A path without drive or folder stays empty.
  if (!folder.empty() && folder.back() == ':') folder.push_back('\\');
  return folder;
}

void TextToColours(TDefaultColours& Colours, uint8_t Index, const std::string& Text) {
  if (Index >= 14) return;
  std::string t = TrimBlanks(Text);
  size_t c1 = t.find(',');
  if (c1 == std::string::npos) return;
  // Red, green, and the rest (blue, maybe " on " and the background).
  auto split3 = [](const std::string& s, std::string& r, std::string& g, std::string& rest) {
    size_t a = s.find(',');
    if (a == std::string::npos) return false;
    r = s.substr(0, a);
    size_t b = s.find(',', a + 1);
    if (b == std::string::npos) return false;
    g = s.substr(a + 1, b - a - 1);
    rest = s.substr(b + 1);
    return true;
  };
  // Blanks may stand before a number, as the integer conversion allows.
  auto number = [](const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    return ParseIniInteger(first == std::string::npos ? std::string_view() : std::string_view(s).substr(first));
  };
  std::string r, g, rest;
  if (!split3(t, r, g, rest)) return;
  std::string b = rest, back;
  bool has_back = false;
  // The search starts after the second comma. "255,0,0 on 0,0,128" leaves "0 on 0,0,128" in rest,
  // which gives blue "0" and background "0,0,128".
  if (size_t on = rest.find(" on "); on != std::string::npos) {
    b = rest.substr(0, on);
    back = rest.substr(on + 4);
    // A background text without any comma is ignored and the foreground still counts; one with a
    // single comma makes the whole text fail below.
    has_back = back.find(',') != std::string::npos;
  }
  auto fr = number(r), fg = number(g), fb = number(b);
  if (!fr || !fg || !fb) return;
  // Each number is cut to its low byte, so 256 counts as 0.
  uint32_t fore = Rgb(uint8_t(*fr), uint8_t(*fg), uint8_t(*fb));
  std::optional<uint32_t> background;
  if (has_back) {
    std::string br, bg, bb;
    // Red and green before the first two commas, blue the remainder; a
    // background with one comma only has no blue.
    if (!split3(back, br, bg, bb)) return;
    auto xr = number(br), xg = number(bg), xb = number(bb);
    if (!xr || !xg || !xb) return;
    background = Rgb(uint8_t(*xr), uint8_t(*xg), uint8_t(*xb));
  }
  // Every return for a bad text lies above this first write, so a faulty background cannot leave
  // the foreground changed on its own. Without a background the old one stays.
  Colours.Colours[Index] = fore;
  WorkingColours[Index] = fore;
  if (background) {
    Colours.Colours[kRecordBackground + Index] = *background;
    WorkingColours[kWorkingBackground + Index] = *background;
  }
}

// The separator has to stay exactly " on ", blanks included, because TextToColours searches for
// it. Fore 0x0000FF on Back 0xFFFFFF gives "255,0,0 on 255,255,255".
std::string ColoursToText(uint32_t Fore, uint32_t Back) {
  auto part = [](uint32_t c) {
    return std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string((c >> 16) & 0xFF);
  };
  return part(Fore) + " on " + part(Back);
}

// Entries 0-14 are fixed, 15-18 come from the system and 19-82 are computed. The system ones are
// read at the time of the call, so a later change of system colours needs another call.
void InitColourPalette() {
  ColourPalette.fill({0, 0, 0});
  static constexpr TPaletteEntry kNamed[15] = {
      {0, 0, 0},     {128, 128, 128}, {192, 192, 192}, {0, 0, 128},   {0, 0, 255},
      {0, 255, 255}, {0, 128, 0},     {0, 255, 0},     {128, 128, 0}, {0, 128, 128},
      {128, 0, 128}, {255, 0, 0},     {128, 0, 0},     {255, 0, 255}, {255, 255, 0},
  };
  for (int i = 0; i < 15; ++i) ColourPalette[i] = kNamed[i];
  auto system = [](int index) {
    uint32_t c = sysinfo::GetSysColor(index);
    return TPaletteEntry{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
  };
  ColourPalette[15] = system(sysinfo::COLOR_WINDOW);
  ColourPalette[16] = system(sysinfo::COLOR_HIGHLIGHTTEXT);
  ColourPalette[17] = system(sysinfo::COLOR_SCROLLBAR);
  ColourPalette[18] = system(sysinfo::COLOR_APPWORKSPACE);
  static constexpr uint8_t kLevels[9] = {0, 32, 64, 96, 128, 160, 192, 224, 255};
  for (int k = 0; k < 64; ++k) {
    int e = 19 + k;
    // Red is 0 for the first eight entries, then climbs one level every seven: k = 8 gives level 1
    // (32), k = 63 gives level 8 (255), the last in kLevels.
    uint8_t red = k <= 7 ? 0 : kLevels[1 + (k - 8) / 7];
    uint8_t green = kLevels[e % 9];
    // Triangular numbers wrapped at 256 spread the blues: k = 23 gives 253, k = 24 gives 276 and
    // so 20.
    uint8_t blue = uint8_t((k * (k - 1) / 2) % 256);
    ColourPalette[e] = {red, green, blue};
  }
}

// A row's position is the colour item's index in both colour arrays, so rows cannot be reordered
// by themselves.
const std::array<TItemColours, 14> kBuiltInItemColours = {{
    {Rgb(0, 0, 0), Rgb(255, 255, 255)},        // text
    {Rgb(255, 255, 255), Rgb(0, 0, 128)},      // highlight
    {Rgb(255, 0, 0), Rgb(255, 255, 255)},      // search word
    {Rgb(0, 0, 128), Rgb(255, 255, 255)},      // main sort word
    {Rgb(0, 128, 0), Rgb(255, 255, 255)},      // second sort word
    {Rgb(128, 0, 128), Rgb(255, 255, 255)},    // context word
    {Rgb(128, 128, 128), Rgb(255, 255, 255)},  // deleted
    {Rgb(128, 128, 0), Rgb(255, 255, 255)},    // not numbered
    {Rgb(255, 255, 255), Rgb(128, 0, 0)},      // centre highlighted word
    {Rgb(255, 255, 255), Rgb(0, 0, 128)},      // main sort highlighted
    {Rgb(255, 255, 255), Rgb(0, 128, 0)},      // second sort highlighted
    {Rgb(255, 255, 255), Rgb(128, 0, 128)},    // context word highlighted
    {Rgb(0, 0, 255), Rgb(255, 255, 255)},      // most frequent collocate
    {Rgb(0, 0, 0), Rgb(255, 255, 255)},        // viewing texts
}};

void MakeColoursReadable(TDefaultColours& Colours) {
  for (int i = 0; i < 14; ++i) {
    // Both halves must be 0. Black on any other background is a valid choice and is kept.
    if (Colours.Colours[i] == 0 && Colours.Colours[kRecordBackground + i] == 0) {
      Colours.Colours[i] = kBuiltInItemColours[i].Fore;
      Colours.Colours[kRecordBackground + i] = kBuiltInItemColours[i].Back;
    }
  }
}

// Moves backgrounds from offset 18 to offset 20, so item 13 goes from entry 31 to entry 33. The
// working entries outside the two ranges of 14 are left as they were.
void WorkingColoursFrom(const TDefaultColours& Colours) {
  for (int i = 0; i < 14; ++i) {
    WorkingColours[i] = Colours.Colours[i];
    WorkingColours[kWorkingBackground + i] = Colours.Colours[kRecordBackground + i];
  }
}

}  // namespace quill::qdeck
