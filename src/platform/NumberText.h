// Numbers to text and back in the fixed C notation ('.' decimal point), whatever the process
// locale: the forms the settings files, the drawing files and the user's displays rely on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A text that is not a number of the kind asked for.
class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum TFloatFormat {
    ffGeneral,  // shortest of fixed and exponent form, trailing zeros dropped
    ffExponent, // d.ddd...E+dd with `precision` digits and at least `digits` exponent digits
    ffFixed,    // ddd.dd with `digits` decimals
    ffNumber,   // like ffFixed with thousands commas: d,ddd.dd
};

// The general form with 15 significant digits: "0.1", "1.52587890625E-5", "1E15".
std::string FloatToStr(double value);
// `precision` significant digits (1..18). ffGeneral and ffExponent take `digits` as the least
// number of exponent digits (0..4), ffFixed and ffNumber as the number of decimals (0..18); these
// two fall back to the general form when the integer part has more than `precision` digits.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);

std::string IntToStr(std::int64_t value);

// Blanks around the number are allowed; anything else that is not a number throws. A number too
// small to hold is 0; one too large throws, except up to 2E308: that is what the largest double
// may be written as ("1.79769313486232E308"), and it reads as the largest double.
double StrToFloat(std::string_view text);
double StrToFloatDef(std::string_view text, double defaultValue);
bool TryStrToFloat(std::string_view text, double& value);

// Decimal or hexadecimal after '$' or "0x" (up to 8 hex digits, taken as 32-bit two's
// complement: "$FFFFFFFF" is -1); leading blanks allowed, nothing after the number.
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int defaultValue);
bool TryStrToInt(std::string_view text, int& value);
