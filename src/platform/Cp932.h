// CP932 (Windows-31J) text: the encoding of every string in the drawing model, the files and
// the macro language. The conversions to and from QString are the only bridge to Unicode.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

// True for a byte that starts a double-byte pair (0x81-0x9F, 0xE0-0xFC).
inline bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True for a byte that may end a double-byte pair (0x40-0x7E, 0x80-0xFC): never a control
// byte, blank, quote or comma.
inline bool IsTrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Bytes to Unicode; a byte sequence that does not convert shows as U+FFFD.
QString Cp932ToQString(std::string_view bytes);
// Unicode to bytes; a character CP932 cannot hold becomes '?'.
std::string QStringToCp932(const QString& text);
// UTF-8 text (of a file that stores it so) as model bytes; what CP932 cannot hold becomes '?',
// and bytes that are no UTF-8 become '?' too.
std::string Utf8ToCp932(std::string_view utf8);
// The same, counting in replaced each character that became '?' (one for a character outside
// the 16-bit range too, as for each byte sequence that is no UTF-8).
std::string Utf8ToCp932(std::string_view utf8, size_t& replaced);
// Model bytes as UTF-8, for text that is assembled in UTF-8 and converted back.
std::string Cp932ToUtf8(std::string_view bytes);
// Text of another code page, named as iconv names it ("CP1252", "CP936" ...), as model bytes:
// a character CP932 lacks, or bytes that are no character, become '?', each counted in
// replaced. Throws std::runtime_error for a code page iconv does not know.
std::string CodePageToCp932(std::string_view bytes, const char* charset, size_t& replaced);
// The position of the first character of text that CP932 lacks (a surrogate pair is one
// character), or -1 when CP932 holds all of it.
qsizetype FirstNonCp932(const QString& text);
// Every character of text that CP932 lacks, in order, as often as it occurs.
QStringList CharactersCp932Lacks(const QString& text);
// A Japanese literal of the UTF-8 source (a default font name, a section text) as model bytes.
std::string Cp932Literal(const char* utf8);

// The longest prefix length <= maxBytes that does not split a double-byte pair.
size_t Cp932CutLength(std::string_view bytes, size_t maxBytes);
// The first position >= from of the ASCII byte c outside double-byte pairs, or npos.
size_t Cp932Find(std::string_view bytes, char c, size_t from = 0);
// Equality that ignores the case of ASCII letters, never of the trail byte of a pair.
bool Cp932SameText(std::string_view a, std::string_view b);
// Every occurrence of search in text replaced by replacement, left to right without overlaps,
// going on after the inserted text; an occurrence starts only at a character, never on the trail
// byte of a pair. With ignoreCase ASCII letters match either case, the rest keeping its own.
// The result is cut (at a whole character) to at most maxBytes. False, and text unchanged, when
// search is empty or does not occur.
bool Cp932ReplaceAll(std::string& text, std::string_view search, std::string_view replacement,
                     bool ignoreCase, size_t maxBytes = std::string::npos);
