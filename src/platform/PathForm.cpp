// The path form: escapes in the CP932 user-defined area for what CP932 cannot hold.
#include "platform/PathForm.h"

#include "platform/Cp932.h"

#include <QStringDecoder>
#include <algorithm>
#include <vector>

namespace {

// The escapes of the path form: a code point c is the two user-defined characters of the indexes
// c / kEscapeBase and c % kEscapeBase; an index is a lead byte 0xF0-0xF9 and a trail 0x80-0xFC.
constexpr unsigned kEscapeTrails = 0xFC - 0x80 + 1;
constexpr unsigned kEscapeBase = 10 * kEscapeTrails;
constexpr char32_t kUserAreaFirst = 0xE000, kUserAreaLast = 0xE757; // CP932 0xF040-0xF9FC
// A raw byte b of a name that is no UTF-8 is the escape of kRawByteFirst + b, past every code
// point.
constexpr char32_t kRawByteFirst = 0x110000;
constexpr char32_t kLastEscape = kRawByteFirst + 0xFF;

static_assert(kEscapeBase * kEscapeBase > kLastEscape, "two indexes hold every escape");

void AppendEscapeIndex(std::string& out, unsigned index) {
    out += char(0xF0 + index / kEscapeTrails);
    out += char(0x80 + index % kEscapeTrails);
}

// The index of an escape character at bytes[i], or -1 when none starts there.
int EscapeIndexAt(std::string_view bytes, size_t i) {
    if (i + 1 >= bytes.size()) return -1;
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const auto trail = static_cast<unsigned char>(bytes[i + 1]);
    if (lead < 0xF0 || lead > 0xF9 || trail < 0x80 || trail > 0xFC) return -1;
    return int((lead - 0xF0) * kEscapeTrails + (trail - 0x80));
}

void AppendEscape(std::string& out, char32_t code) {
    AppendEscapeIndex(out, unsigned(code / kEscapeBase));
    AppendEscapeIndex(out, unsigned(code % kEscapeBase));
}

// The escape starting at path[i] (a code point or a raw byte), or -1 when none starts there.
long EscapeAt(std::string_view path, size_t i) {
    const int high = EscapeIndexAt(path, i);
    const int low = high < 0 ? -1 : EscapeIndexAt(path, i + 2);
    if (low < 0) return -1;
    const char32_t code = char32_t(high) * kEscapeBase + char32_t(low);
    return code > kLastEscape ? -1 : long(code);
}

// Calls each(at, length, code) for each character of a model path, in order: a plain CP932
// character (one byte or a double-byte pair; code -1) or an escape (four bytes; its code point or
// raw byte).
template <class Each> void ForEachCharacter(std::string_view path, Each each) {
    for (size_t i = 0; i < path.size();) {
        const long code = EscapeAt(path, i);
        size_t length = 4;
        if (code < 0) length = IsLeadByte(static_cast<unsigned char>(path[i])) ? 2 : 1;
        each(i, std::min(length, path.size() - i), code);
        i += length;
    }
}

// Calls plain(bytes) for each run of plain CP932 bytes and escape(code) for each escape, in order.
template <class Plain, class Escape>
void ForEachPart(std::string_view path, Plain plain, Escape escape) {
    size_t from = 0; // start of the bytes not yet handed on
    ForEachCharacter(path, [&](size_t at, size_t length, long code) {
        if (code < 0) return;
        if (at > from) plain(path.substr(from, at - from));
        escape(char32_t(code));
        from = at + length;
    });
    if (from < path.size()) plain(path.substr(from));
}

// The byte of the system's name that one character of a model path is, or -1 when it is other
// than one byte there: a raw byte, an ASCII character, an escaped backslash are one.
int SystemByteOf(std::string_view character, long code) {
    if (code >= long(kRawByteFirst)) return int(code - long(kRawByteFirst));
    if (code >= 0) return code < 0x80 ? int(code) : -1;
    const auto byte = static_cast<unsigned char>(character[0]);
    return character.size() == 1 && byte < 0x80 ? byte : -1;
}

QString CodePointText(char32_t code) {
    if (!QChar::requiresSurrogates(code)) return QString(QChar(char16_t(code)));
    const QChar pair[] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
    return QString(pair, 2);
}

// The length of the valid UTF-8 character at bytes[i] (no overlong form, no surrogate, nothing
// past U+10FFFF), or 0.
size_t Utf8LengthAt(std::string_view bytes, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    else
        return 0;
    if (i + length > bytes.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

// The text of UTF-8 bytes of a name. A byte-order mark at their start is a character of the name
// like any other: QString::fromUtf8 would take it for a mark and drop it, and the name would then
// be another file's.
QString Utf8NameText(std::string_view bytes) {
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool IsUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8LengthAt(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// One part of a name (no '/') by its bytes: UTF-8, else CP932 where every byte reads, else UTF-8
// with U+FFFD for the bytes that do not read.
QString NamePartText(std::string_view bytes) {
    if (IsUtf8(bytes)) return Utf8NameText(bytes);
    const QString cp932 = Cp932ToQString(bytes);
    if (!cp932.contains(QChar::ReplacementCharacter) && QStringToCp932(cp932) == bytes)
        return cp932;
    return Utf8NameText(bytes);
}

// True when CP932 holds the character so that it reads back as itself: '¥' becomes 0x5C, which
// reads back as a backslash, a separator.
bool Cp932Keeps(const QString& character, std::string& bytes) {
    bytes = QStringToCp932(character);
    return Cp932ToQString(bytes) == character;
}

std::string PathFormOf(const QString& path, bool backslashIsCharacter) {
    bool escaped = false;
    for (QChar c : path)
        if ((c.unicode() >= kUserAreaFirst && c.unicode() <= kUserAreaLast) ||
            (backslashIsCharacter && c == u'\\'))
            escaped = true;
    std::string whole;
    if (!escaped && Cp932Keeps(path, whole)) return whole; // the usual name: no escape needed
    std::string out;
    std::string bytes;
    for (qsizetype i = 0; i < path.size();) {
        const qsizetype length =
            path[i].isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QString character = path.mid(i, length);
        const char32_t code = length == 2 ? QChar::surrogateToUcs4(path[i], path[i + 1])
                                          : char32_t(path[i].unicode());
        i += length;
        const bool kept = (code < kUserAreaFirst || code > kUserAreaLast) &&
                          !(backslashIsCharacter && code == U'\\') && Cp932Keeps(character, bytes);
        if (kept)
            out += bytes;
        else
            AppendEscape(out, code);
    }
    return out;
}

} // namespace

std::string PathFromQString(const QString& path) {
    return PathFormOf(path, true);
}

std::string DrawingPathFromQString(const QString& path) {
    return PathFormOf(path, false);
}

std::string PathFromSystemBytes(std::string_view bytes) {
    std::string out;
    size_t from = 0; // start of the UTF-8 characters not yet converted
    const auto flush = [&](size_t to) {
        if (to > from) out += PathFromQString(Utf8NameText(bytes.substr(from, to - from)));
    };
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8LengthAt(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        flush(i);
        AppendEscape(out, kRawByteFirst + static_cast<unsigned char>(bytes[i]));
        from = ++i;
    }
    flush(bytes.size());
    return out;
}

std::string SystemPathBytes(std::string_view path) {
    std::string out;
    const auto append = [&out](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        out.append(bytes.constData(), size_t(bytes.size()));
    };
    ForEachPart(
        path, [&](std::string_view plain) { append(Cp932ToQString(plain)); },
        [&](char32_t code) {
            if (code >= kRawByteFirst)
                out += char(code - kRawByteFirst);
            else
                append(CodePointText(code));
        });
    return out;
}

QString PathToQString(std::string_view path) {
    if (PathHasRawBytes(path)) {
        // Part by part: the UTF-8 folders above a Shift-JIS name read as UTF-8.
        const std::string bytes = SystemPathBytes(path);
        QString out;
        size_t from = 0;
        for (size_t slash; (slash = bytes.find('/', from)) != std::string::npos; from = slash + 1)
            out += NamePartText(std::string_view(bytes).substr(from, slash - from)) + u'/';
        return out + NamePartText(std::string_view(bytes).substr(from));
    }
    QString out;
    ForEachPart(
        path, [&](std::string_view plain) { out += Cp932ToQString(plain); },
        [&](char32_t code) { out += CodePointText(code); });
    return out;
}

bool PathHasEscapes(std::string_view path) {
    bool escapes = false;
    ForEachPart(
        path, [](std::string_view) {}, [&](char32_t) { escapes = true; });
    return escapes;
}

bool PathHasRawBytes(std::string_view path) {
    bool raw = false;
    ForEachPart(
        path, [](std::string_view) {}, [&](char32_t code) { raw |= code >= kRawByteFirst; });
    return raw;
}

std::vector<size_t> PathCharacterEnds(std::string_view path) {
    std::vector<size_t> ends;
    bool rawLead = false; // the last character is a raw byte that leads a CP932 pair
    ForEachCharacter(path, [&](size_t at, size_t length, long code) {
        const int byte = SystemByteOf(path.substr(at, length), code);
        if (rawLead && byte >= 0 && IsTrailByte(static_cast<unsigned char>(byte))) {
            ends.back() = at + length;
            rawLead = false;
            return;
        }
        ends.push_back(at + length);
        rawLead = code >= long(kRawByteFirst) && IsLeadByte(static_cast<unsigned char>(byte));
    });
    return ends;
}

std::string_view PathStartWithin(std::string_view path, size_t maxBytes) {
    if (path.size() <= maxBytes) return path;
    size_t cut = 0;
    for (const size_t end : PathCharacterEnds(path)) {
        if (end > maxBytes) break;
        cut = end;
    }
    return path.substr(0, cut);
}
