// The field forms of the native text files: numbers written as the readers expect them and
// read back strictly. A field that is not the number its place asks for raises EConvertError
// with a message for the user; the callers say which line it stood on.
#pragma once

#include "platform/NumberText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The general form with 15 significant digits of the value: the same text as FloatToStr
// ("0.100000001490116" for 0.1 held as a float, "1.52587890625E-5", "420"), built without
// allocating, since a drawing writes millions of them.
void AppendFloat(std::string& out, double value);
void AppendInt(std::string& out, std::int64_t value);
// The same texts written at `to`, which has room for kNumberTextSize characters; the end of the
// text is returned. For writers that build a line in a buffer of their own.
inline constexpr size_t kNumberTextSize = 40;
char* FormatFloat(char* to, double value);
char* FormatInt(char* to, std::int64_t value);

// Strict conversions. A float must also fit a 32-bit float, where drawings keep their values.
double FieldDouble(std::string_view field);
float FieldFloat(std::string_view field);
int FieldInt(std::string_view field);
// An integer that must lie within [least, most], where the value is kept: beyond it the field
// is refused like a float beyond a float's range.
int FieldIntWithin(std::string_view field, int least, int most);
// The value, or `fallback` when the text is not an integer.
int FieldIntOr(std::string_view field, int fallback);
// The value of a number or of an arithmetic expression (100+28); 0 for an empty text or one the
// evaluator cannot read.
long double FieldExpression(std::string_view field);
// A float field read as an expression, kept within the range of a 32-bit float (0 beyond it).
float FieldExpressionFloat(std::string_view field);
// A colour: a decimal number, a hexadecimal number after "$", or a colour name (clRed ...);
// of a number only its low 24 bits.
std::uint32_t FieldColor(std::string_view field);
