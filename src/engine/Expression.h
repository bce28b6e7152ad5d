// The expression evaluator: every number typed by the user or read from a text of the drawing
// is a CP932 line evaluated here. Also the rounding helpers shared with the property dialog and
// the substring helpers of the text renderers.
#pragma once

#include <string>
#include <string_view>

// The key every caller passes to EvaluateExpression; any other key gives 0.
inline constexpr int kExpressionKey = 221;
// Bytes of a text taken into an evaluation; the rest is ignored (a pair is never split).
inline constexpr size_t kExpressionMaxBytes = 4095;

// The value of an arithmetic expression with comparisons, Japanese operator signs, unit suffixes
// and a small function library. Never fails loudly: a wrong key, an empty text, a syntax error,
// a domain error, a division by zero or an overflow gives 0; the result is always finite.
long double EvaluateExpression(std::string_view text, int key);

// x rounded half-up to n decimals. 0 when 10^n is 0 or the result is not finite.
long double RoundToDecimals(int n, long double x);
// x rounded down to n decimals. 0 when 10^n is 0 or the result is not finite.
long double RoundDownToDecimals(int n, long double x);
// x rounded down to n significant digits; 0 for x not above 0 and for a result not finite.
long double RoundDownSignificant(int n, long double x);

// Replaces every occurrence of find in buffer, scanning on after each inserted replacement (an
// occurrence inside an inserted replacement is not replaced again). Occurrences are matched at
// character boundaries only, so a trail byte of a double-byte pair never matches. An empty find
// changes nothing.
void StrReplaceAll(std::string& buffer, std::string_view find, std::string_view replacement);

// The first position of find in text (bytes compared as they are, matched at character
// boundaries only), or npos when there is none or find is empty.
size_t FindSubstring(std::string_view text, std::string_view find);
