// The defaults file qdeck.ini: the Controller's globals that belong to it,
// the colour texts of its [COLOURS] section and the Colours page's palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lexpool.h"

namespace quill::qdeck {

// Full DOS path of the defaults file (the program's own path with ".INI";
// the reading may switch it to the network path).
extern std::string DefaultsFileName;
// From [NETWORK]; the Choose Texts dialog hands them to its folder outline.
extern std::string ProhibitedDrives;
extern std::string LimitedDirectory;
extern bool AutomatedMode;           // False at start
extern bool ShowHelpAutomatically;   // True at start

// Entry i the foreground, 18 + i the background of colour item i (0-13).
extern TDefaultColours DefaultColoursCopy;
// Entry i the foreground, 20 + i the background of colour item i (0-13).
inline constexpr int kWorkingColourCount = 40;
inline constexpr int kWorkingBackground = 20;
inline constexpr int kRecordBackground = 18;
extern std::array<uint32_t, kWorkingColourCount> WorkingColours;

// Red, green, blue.
struct TPaletteEntry {
  uint8_t Red, Green, Blue;
};
inline constexpr int kPaletteSize = 83;
extern std::array<TPaletteEntry, kPaletteSize> ColourPalette;

// Sets DefaultsFileName from the program's DOS path: its extension (the part
// from the last "." of the last name) replaced by ".INI".
void InitDefaultsFileName(const std::string& program_path);
// The same path with its extension replaced (".BAK" for the backup).
std::string ReplaceExtension(const std::string& dos_path, const std::string& ext);
// The folder part of a DOS path: drive and folders, ending in "\".
std::string FolderPart(const std::string& dos_path);

// Parses "R,G,B" or "R,G,B on R,G,B" into entry Index of Colours and of
// WorkingColours (the background into 18 + Index and 20 + Index); a text that
// does not parse changes nothing. An Index above 13 changes nothing.
void TextToColours(TDefaultColours& Colours, uint8_t Index, const std::string& Text);
// "R,G,B on R,G,B", foreground first.
std::string ColoursToText(uint32_t Fore, uint32_t Back);

// Fills ColourPalette; entries 15-18 are the system colours as they stand.
void InitColourPalette();

// Readable colours of the items, foreground and background, for items that
// neither the store nor the file gives (black on black).
struct TItemColours {
  uint32_t Fore, Back;
};
extern const std::array<TItemColours, 14> kBuiltInItemColours;

// Items left black on black in Colours get their built-in colours.
void MakeColoursReadable(TDefaultColours& Colours);
// WorkingColours of items 0-13 from a record.
void WorkingColoursFrom(const TDefaultColours& Colours);

}  // namespace quill::qdeck
