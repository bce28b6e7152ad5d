// The path form: escapes in the CP932 user-defined area for what CP932 cannot hold.
#include "platform/PathForm.h"

#include "platform/Cp932.h"

#include <algorithm>

namespace {

// The escapes of the path form: a code point c is the two user-defined characters of the indexes
// c / kEscapeBase and c % kEscapeBase; an index is a lead byte 0xF0-0xF9 and a trail 0x80-0xFC.
constexpr unsigned kEscapeTrails = 0xFC - 0x80 + 1;
constexpr unsigned kEscapeBase = 10 * kEscapeTrails;
constexpr char32_t kUserAreaFirst = 0xE000, kUserAreaLast = 0xE757; // CP932 0xF040-0xF9FC

static_assert(kEscapeBase * kEscapeBase > 0x10FFFF, "two indexes hold every code point");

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

// True when CP932 holds the character so that it reads back as itself: '¥' becomes 0x5C, which
// reads back as a backslash, a separator.
bool Cp932Keeps(const QString& character, std::string& bytes) {
    bytes = QStringToCp932(character);
    return Cp932ToQString(bytes) == character;
}

} // namespace

std::string PathFromQString(const QString& path) {
    bool userArea = false;
    for (QChar c : path)
        if (c.unicode() >= kUserAreaFirst && c.unicode() <= kUserAreaLast) userArea = true;
    std::string whole;
    if (!userArea && Cp932Keeps(path, whole)) return whole; // the usual name: no escape needed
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
        if ((code < kUserAreaFirst || code > kUserAreaLast) && Cp932Keeps(character, bytes)) {
            out += bytes;
            continue;
        }
        AppendEscapeIndex(out, unsigned(code / kEscapeBase));
        AppendEscapeIndex(out, unsigned(code % kEscapeBase));
    }
    return out;
}

QString PathToQString(std::string_view path) {
    QString out;
    size_t plain = 0; // start of the bytes not yet converted
    for (size_t i = 0; i < path.size();) {
        const int high = EscapeIndexAt(path, i);
        const int low = high < 0 ? -1 : EscapeIndexAt(path, i + 2);
        const char32_t code = char32_t(high) * kEscapeBase + char32_t(low);
        if (high < 0 || low < 0 || code > 0x10FFFF) {
            i += IsLeadByte(static_cast<unsigned char>(path[i])) ? 2 : 1;
            continue;
        }
        out += Cp932ToQString(path.substr(plain, i - plain));
        if (QChar::requiresSurrogates(code)) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        i += 4;
        plain = i;
    }
    out += Cp932ToQString(path.substr(std::min(plain, path.size())));
    return out;
}

bool PathHasEscapes(std::string_view path) {
    for (size_t i = 0; i < path.size();) {
        if (EscapeIndexAt(path, i) >= 0 && EscapeIndexAt(path, i + 2) >= 0) return true;
        i += IsLeadByte(static_cast<unsigned char>(path[i])) ? 2 : 1;
    }
    return false;
}
