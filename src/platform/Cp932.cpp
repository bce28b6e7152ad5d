// CP932 conversions through glibc iconv "CP932" (not "SHIFT_JIS", which maps 0x5C to the yen
// sign and would corrupt every backslash of a path).
#include "platform/Cp932.h"

#include <cerrno>
#include <iconv.h>

namespace {

// One iconv conversion; bytes that do not convert are replaced by `replacement` and skipped
// (a whole pair when they start with a lead byte).
std::string Convert(const char* to, const char* from, std::string_view in, bool fromCp932,
                    std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            size_t used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: skip the unconvertible unit.
        size_t skip = 1;
        if (fromCp932) {
            if (IsLeadByte(static_cast<unsigned char>(*inPtr)) && inLeft >= 2) skip = 2;
        } else {
            skip = 2; // UTF-16 code unit
            if (inLeft >= 4) {
                unsigned short unit = static_cast<unsigned char>(inPtr[0]) |
                                      (static_cast<unsigned char>(inPtr[1]) << 8);
                if (unit >= 0xD800 && unit <= 0xDBFF) skip = 4;
            }
            if (skip > inLeft) skip = inLeft;
        }
        inPtr += skip;
        inLeft -= skip;
        if (outLeft < replacement.size()) {
            size_t used = outPtr - out.data();
            out.resize(out.size() * 2 + replacement.size());
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        for (char c : replacement) *outPtr++ = c;
        outLeft -= replacement.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(outPtr - out.data());
    iconv_close(cd);
    return out;
}

} // namespace

QString Cp932ToQString(std::string_view bytes) {
    // U+FFFD in UTF-16LE.
    static const char kReplacement[] = {char(0xFD), char(0xFF)};
    std::string utf16 = Convert("UTF-16LE", "CP932", bytes, true, std::string_view(kReplacement, 2));
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size() / 2));
}

std::string QStringToCp932(const QString& text) {
    std::string_view utf16(reinterpret_cast<const char*>(text.utf16()),
                           static_cast<size_t>(text.size()) * 2);
    return Convert("CP932", "UTF-16LE", utf16, false, "?");
}

std::string Cp932Literal(const char* utf8) { return QStringToCp932(QString::fromUtf8(utf8)); }

size_t Cp932CutLength(std::string_view bytes, size_t maxBytes) {
    if (maxBytes >= bytes.size()) return bytes.size();
    size_t i = 0;
    while (i < maxBytes) {
        size_t step = IsLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return i;
}

size_t Cp932Find(std::string_view bytes, char c, size_t from) {
    size_t i = 0;
    while (i < bytes.size()) {
        if (i >= from && bytes[i] == c) return i;
        i += IsLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}
