/*
 * Gathers the naming, font and file-dialog rules that several windows share. ConfigureOpenDialog
 * combines a data kind's name and extension with the tool's registry texts to fill a
 * TMyOpenDialog, which the caller then runs. The font functions split one "name,points" setting
 * and turn points into a pixel height through ScreenPixelsPerInch, which a stored override can
 * replace. AskSaveFoundAsFavourites passes the user's answer on to LEXPOOL.
 */
#include "qdeck/support/SharedDialogs.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "lexpool.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/RegistryBridge.h"

namespace quill::qdeck {

namespace {

// Indexed directly by TDataKind, so the order is fixed: the case numbers in DataKindExtension
// refer to the same positions, such as 3 for the keywords database.
constexpr const char* kDataKindNames[kDataKindCount] = {
    "wordlist",           "batch wordlist",       "keywords",
    "keywords database",  "simple consistency",   "detailed consistency",
    "collocates",         "keywords as wordlist", "kw database as wordlist",
    "associates as wordlist", "clumps as wordlist", "concordance",
    "keywords plot",      "dispersion plot",      "clusters",
    "patterns",           "associates",           "clumps",
    "filenames",          "links",                "statistics",
    "ratio statistics",   "twinliner",            "text",
    "wordlist index",     "no data in use",
};

// While empty, ScreenPixelsPerInch asks the screen; a value here wins over it.
std::optional<int> g_ppi;

// The three characters after the leading dot (".KDB" gives "KDB").
std::string ThreeLetters(const std::string& ext) {
  std::string e = !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
  return e.substr(0, 3);
}

std::string LowerAZ(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A whole number in decimal with an optional sign, nothing else.
std::optional<int> WholeNumber(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // A text that is empty, blank or only a sign has no digits and is no number.
  if (i == s.size()) return std::nullopt;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    // Has no overflow check of its own; FontSizeFromText passes at most three characters, so v
    // stays at 999 or below.
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

std::string FontSetting() {
  const char* s = GETFONTFAMILY();
  return s ? s : "";
}

}  // namespace

std::string DataKindName(TDataKind kind) { return kind < kDataKindCount ? kDataKindNames[kind] : ""; }

std::string DataKindExtension(TDataKind kind, TToolNumber tool) {
  switch (kind) {
    case 3: return ThreeLetters(KwdbExtension());
    case 5: return "DCL";
    case 23: return "TXT";
    case 24: return "WDX";
    default: return ThreeLetters(ToolExtension(tool));
  }
}

void ConfigureOpenDialog(TMyOpenDialog& dialog, TDataKind kind, TToolNumber tool, int16_t max_count) {
  // Clamped before the name and extension are looked up, so both describe the same kind.
  if (kind >= kDataKindCount) kind = kDataKindCount - 1;
  dialog.Options = ofHideReadOnly | ofShowHelp | ofPathMustExist | ofFileMustExist;
  dialog.HelpContext = 373;
  const std::string name = DataKindName(kind);
  // Zero and negative counts fall through to the last branch and give a dialog for a single file.
  if (max_count > 2) {
    dialog.Options |= ofAllowMultiSelect;
    dialog.Title = "Open up to " + std::to_string(max_count) + " " + name + " files";
  } else if (max_count == 2) {
    dialog.Options |= ofAllowMultiSelect;
    dialog.Title = "Open 2 " + name + " files";
  } else {
    dialog.Title = "Open a " + name + " file";
  }
  const std::string ext = DataKindExtension(kind, tool);
  dialog.DefaultExt = ext;
  dialog.Filter = name + " (*." + ext + ")|*." + ext + "|Shortcuts (*.LNK)|*.LNK|All files (*.*)|*.*";
  // A folder already set, such as the one Execute leaves after a choice, is kept; the tool's
  // default only fills an empty one.
  if (dialog.InitialDir.empty()) dialog.InitialDir = ToolDefaultDir(tool);
}

std::string ToolDisplayName(TToolNumber id) {
  switch (id) {
    case 0: return "Tallyrex";
    case 1: return "Linescan";
    case 2: return "Salienta";
    case 4: return "Cleavon";
    case 5: return "Recaster";
    case 9: return "Glancer";
    default: return "";
  }
}

// Without a comma, find answers npos and the whole setting is the name.
std::string FontNameFromText(const std::string& setting) { return setting.substr(0, setting.find(',')); }

uint16_t FontSizeFromText(const std::string& setting) {
  std::size_t comma = setting.find(',');
  if (comma == std::string::npos) return 10;
  // Only the three characters after the comma are read: "Arial,12" gives 12, "Arial,-8" gives 8
  // after abs, and "Arial,1" is raised to 2. "Arial,12,x" reads "12,", which is no whole number,
  // and so falls back to 10.
  std::optional<int> n = WholeNumber(setting.substr(comma + 1, 3));
  if (!n) return 10;
  return static_cast<uint16_t>(std::max(2, std::abs(*n)));
}

std::string FontNameFromSetting() { return FontNameFromText(FontSetting()); }
uint16_t FontSizeFromSetting() { return FontSizeFromText(FontSetting()); }

int16_t FontHeightFromPoints(uint16_t points, int pixels_per_inch) {
  // Doubling the product and adding 72 before dividing by 144 rounds points * ppi / 72 in whole
  // numbers: 10 points at 96 gives 1992 / 144 = 13, and the result is -13.
  int64_t p = std::min<int64_t>(points, 999);
  int64_t ppi = std::clamp(pixels_per_inch, 1, 2400);
  // Nearest whole number, halves away from zero; at most 999 * 2400 / 72.
  int64_t height = (p * ppi * 2 + 72) / 144;
  return static_cast<int16_t>(-height);
}

int16_t FontHeightFromPoints(uint16_t points) { return FontHeightFromPoints(points, ScreenPixelsPerInch()); }

void SetScreenPixelsPerInch(std::optional<int> ppi) { g_ppi = ppi; }

int ScreenPixelsPerInch() {
  if (g_ppi) return *g_ppi;
  // Without an application object, or with one that has no GUI, there is no screen to ask and the
  // answer is 96.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) return static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
  }
  return 96;
}

void AskSaveFoundAsFavourites() {
  const std::string file = LowerAZ(ToolDefaultDir(9) + "\\favour.txt");
  std::string text = std::string("Save any filenames meeting these requirements") + '\r' + "in " + file + '\r' +
                     "to \"Get as Favourites\" later?";
  msg::TModalResult answer = msg::MessageDlg(text, msg::TMsgDlgType::Confirmation, msg::mbYes | msg::mbNo | msg::mbHelp, 464);
  // Any answer other than Yes switches saving off. On Yes the file name is handed over before
  // saving is switched on.
  if (answer == msg::TModalResult::Yes) {
    SETFAVOURITETEXTFILESFILENAME(file.c_str());
    SETSAVINGFOUNDTEXTFILESASFAVOURITES(1);
  } else {
    SETSAVINGFOUNDTEXTFILESASFAVOURITES(0);
  }
}

}  // namespace quill::qdeck
