/*
 * Converts setting values between memory and the text of the defaults file. The parsers check the
 * whole text by hand and return nullopt at the first thing that does not fit, so no partly read
 * number gets out. The writers always give some text, with a fixed fallback for infinities and
 * NaN. PValueText tries a fixed form first and hands over to GeneralText when that would lose the
 * value.
 */
#include "qdeck/defaults/ValueForms.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace quill::qdeck {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> ParseIniInteger(std::string_view v) {
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  // Rejects an empty text as well as a sign standing alone.
  if (i == v.size()) return std::nullopt;
  int64_t n = 0;
  for (; i < v.size(); ++i) {
    if (!IsDigit(v[i])) return std::nullopt;
    n = n * 10 + (v[i] - '0');
    // Lets 2147483648 through for now, since "-2147483648" is valid; the test after the sign is
    // applied rejects the positive one. Testing at each digit also keeps n far from the 64-bit
    // limit, however long the text.
    if (n > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) n = -n;
  if (n > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(n);
}

std::optional<double> ParseIniReal(std::string_view v) {
  size_t i = 0;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  // Counts digits on both sides of the point together, so "1." and ".5" pass but "." and "-" do
  // not.
  size_t digits = 0;
  while (i < v.size() && IsDigit(v[i])) ++i, ++digits;
  if (i < v.size() && v[i] == '.') {
    ++i;
    while (i < v.size() && IsDigit(v[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < v.size() && IsDigit(v[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != v.size()) return std::nullopt;
  // The syntax is checked; strtod in the "C" locale reads it.
  std::string text(v);
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  // The end test fails if strtod stops early, as it would at the "." under a locale with a decimal
  // comma. The finite test catches overflow such as "1E999".
  if (end != text.c_str() + text.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::string SignedWordText(uint16_t v) { return std::to_string(static_cast<int16_t>(v)); }

// Lets snprintf round to the wanted digits in scientific form, then lays out the digits again
// around the exponent. 1234.5 gives the digits "12345" and exponent 3, so four digits stand before
// the point: "1234.5".
std::string GeneralText(double v, int digits) {
  if (!std::isfinite(v)) return "0";
  // Negative zero compares equal too, so "-0" is not written.
  if (v == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
  // buf: [-]d.ddddde[+-]xx
  std::string s(buf);
  size_t e_pos = s.find('e');
  int exponent = std::atoi(s.c_str() + e_pos + 1);
  bool negative = s[0] == '-';
  std::string mantissa;
  for (size_t i = negative ? 1 : 0; i < e_pos; ++i)
    if (s[i] != '.') mantissa.push_back(s[i]);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  std::string out = negative ? "-" : "";
  // The exponent is read from the rounded text, so a value that rounds up to 1E15 is already
  // treated as scientific.
  if (exponent >= -5 && exponent < 15) {
    if (exponent >= 0) {
      std::string whole = mantissa.substr(0, std::min<size_t>(mantissa.size(), size_t(exponent) + 1));
      // Puts back zeros that were trimmed from the digits: 1200 has "12" and exponent 3, so two
      // zeros are added.
      whole.append(size_t(exponent) + 1 - whole.size(), '0');
      out += whole;
      if (mantissa.size() > size_t(exponent) + 1) out += "." + mantissa.substr(size_t(exponent) + 1);
    } else {
      // 0.00123 has exponent -3, which gives two zeros after the point and then "123".
      out += "0." + std::string(size_t(-exponent - 1), '0') + mantissa;
    }
  } else {
    out += mantissa.substr(0, 1);
    if (mantissa.size() > 1) out += "." + mantissa.substr(1);
    out += "E" + std::to_string(exponent);
  }
  return out;
}

std::string PValueText(double v) {
  if (!std::isfinite(v)) return "0.";
  // The store keeps about 11 significant digits; rounding to them first
  // keeps the noise of the last bits out of the 14 decimals.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.11g", v);
  double r = std::strtod(buf, nullptr);
  std::snprintf(buf, sizeof buf, "%.14f", r);
  // Only zeros are trimmed, so the point stays: 1 becomes "1." and 0 becomes "0.".
  std::string fixed(buf);
  while (!fixed.empty() && fixed.back() == '0') fixed.pop_back();
  double back = std::strtod(fixed.c_str(), nullptr);
  // Reads the trimmed text back to see whether 14 decimals were enough. 1E-15 has become "0.",
  // which is too far off, so GeneralText writes "1E-15" instead.
  if (r == 0 || std::fabs(back - r) <= std::fabs(r) * 1e-11) return fixed;
  return GeneralText(r, 11);
}

std::string OneDecimalText(double v) {
  if (!std::isfinite(v)) v = 0;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::optional<uint8_t> ParseTextFormat(std::string_view v) {
  if (v == "ASCII") return 0;
  if (v == "HTML") return 1;
  if (v == "SGML") return 2;
  return std::nullopt;
}

const char* TextFormatText(uint8_t format) {
  switch (format) {
    case 1: return "HTML";
    case 2: return "SGML";
    // A format number other than 1 or 2 is written as ASCII, so the file gets a name that
    // ParseTextFormat accepts.
    default: return "ASCII";
  }
}

}  // namespace quill::qdeck
