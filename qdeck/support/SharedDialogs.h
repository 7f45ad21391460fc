// Small pieces the Controller's windows share: the kinds of data and the
// open dialog prepared for one, the display names of the tools, the font
// setting, and the question about saving found texts as favourites.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "qdeck/support/Myopendg.h"

namespace quill::qdeck {

// The kind of data an analysis program holds or opens (0..25).
using TDataKind = uint8_t;
inline constexpr TDataKind kDataKindCount = 26;
using TToolNumber = uint8_t;

// The display name of a kind; "" for a value above 25.
std::string DataKindName(TDataKind kind);
// The three-letter extension ConfigureOpenDialog gives a kind: "DCL", "TXT",
// "WDX", the keywords-database extension for 3, else the tool's.
std::string DataKindExtension(TDataKind kind, TToolNumber tool);

// Prepares dialog for opening max_count files of a kind (a kind above 25 is
// taken as 25, "no data in use").
void ConfigureOpenDialog(TMyOpenDialog& dialog, TDataKind kind, TToolNumber tool, int16_t max_count);

// 0 "Tallyrex", 1 "Linescan", 2 "Salienta", 4 "Cleavon", 5 "Recaster",
// 9 "Glancer"; "" for every other id.
std::string ToolDisplayName(TToolNumber id);

// The shared font setting "name,points" (GETFONTFAMILY).
std::string FontNameFromSetting();
uint16_t FontSizeFromSetting();
// The same from a given setting text.
std::string FontNameFromText(const std::string& setting);
uint16_t FontSizeFromText(const std::string& setting);

// The character height (negative: without internal leading) of a font of
// points at the screen's pixels per inch, in full width. Points above 999,
// the largest size the setting can give, count as 999.
int16_t FontHeightFromPoints(uint16_t points);
int16_t FontHeightFromPoints(uint16_t points, int pixels_per_inch);
// The screen's pixels per inch (the primary screen's logical figure; 96
// without a screen) unless set.
void SetScreenPixelsPerInch(std::optional<int> ppi);
int ScreenPixelsPerInch();

// Asks whether the texts found by the select-between settings go to
// favour.txt in the defaults file's folder, and tells LEXPOOL.
void AskSaveFoundAsFavourites();

}  // namespace quill::qdeck
