// The value forms of the defaults file: how a value is read and written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill::qdeck {

// Booleans: True only for exactly "YES".
inline bool IsYes(std::string_view v) { return v == "YES"; }
inline const char* YesNo(bool b) { return b ? "YES" : "NO"; }

// A decimal integer with an optional sign and nothing else, within 32 bits
// ("+5" and "-7" are numbers; "0x10", "5 ", "2147483648" are not).
std::optional<int32_t> ParseIniInteger(std::string_view v);
// A finite real with "." as the decimal separator, fixed or scientific
// ("1.", ".5", "1E-15"); no "inf", "nan", hex or out-of-range magnitudes.
std::optional<double> ParseIniReal(std::string_view v);

// A 16-bit setting written as a signed 16-bit number (65535 as -1).
std::string SignedWordText(uint16_t v);

// "max. p value": 14 decimals, trailing "0" characters removed ("0.05",
// "1.", "0.000001"); a value that form cannot keep is written in the
// shortest form that reads back to it ("1E-15").
std::string PValueText(double v);
// "plot grey %": one decimal ("12.5").
std::string OneDecimalText(double v);
// The shortest text of at most `digits` significant digits: fixed notation
// when 1E-5 <= |v| < 1E15, else scientific ("3", "0.5", "1E-6", "1.5E20").
std::string GeneralText(double v, int digits = 15);

// Text format: "ASCII" 0, "HTML" 1, "SGML" 2 (case counts).
std::optional<uint8_t> ParseTextFormat(std::string_view v);
const char* TextFormatText(uint8_t format);

}  // namespace quill::qdeck
