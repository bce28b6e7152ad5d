// CP932 conversions through glibc iconv "CP932" (not "SHIFT_JIS", which maps 0x5C to the yen
// sign and would corrupt every backslash of a path), and the pair-aware byte scans.
#include "platform/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace {

// An iconv descriptor opened once per thread and direction: opening one costs far more than
// converting a short model string, and every text drawn passes through here.
class TConverter {
  public:
    TConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~TConverter() { iconv_close(cd_); }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;
    iconv_t Handle() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return cd_;
    }

  private:
    iconv_t cd_;
};

// How many input bytes an unconvertible unit spans. A lead byte swallows its trail only when
// that is a possible trail byte, so an ASCII character after a stray lead byte stays visible.
size_t Cp932BadUnit(const char* in, size_t left) {
    if (left >= 2 && IsLeadByte(static_cast<unsigned char>(in[0])) &&
        IsTrailByte(static_cast<unsigned char>(in[1])))
        return 2;
    return 1;
}

size_t Utf16BadUnit(const char* in, size_t left) {
    auto unitAt = [in](size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(in[i])) |
               (static_cast<unsigned>(static_cast<unsigned char>(in[i + 1])) << 8);
    };
    if (left < 2) return left;
    unsigned first = unitAt(0);
    if (first >= 0xD800 && first <= 0xDBFF && left >= 4) {
        unsigned second = unitAt(2);
        if (second >= 0xDC00 && second <= 0xDFFF) return 4; // a whole surrogate pair
    }
    return 2;
}

// A character of a single-byte code page is one byte.
size_t SingleByteBadUnit(const char*, size_t) {
    return 1;
}

// The double-byte code pages (GBK, UHC, Big5) lead a pair with 0x81..0xFE.
size_t DoubleByteBadUnit(const char* in, size_t left) {
    return left >= 2 && static_cast<unsigned char>(in[0]) >= 0x81 ? 2 : 1;
}

// One conversion; each unit that does not convert becomes `replacement`, counted in *replaced
// when given.
std::string Convert(TConverter& converter, std::string_view in,
                    size_t (*badUnit)(const char*, size_t), std::string_view replacement,
                    size_t* replaced = nullptr) {
    iconv_t cd = converter.Handle();
    std::string out(in.size() * 2 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    size_t used = 0;
    auto grow = [&out, &used](size_t need) {
        if (out.size() - used < need) out.resize(out.size() * 2 + need);
    };
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        used = static_cast<size_t>(outPtr - out.data());
        if (result != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            grow(in.size() + 16);
            continue;
        }
        // EILSEQ, or EINVAL for a unit cut off at the end.
        size_t skip = badUnit(inPtr, inLeft);
        inPtr += skip;
        inLeft -= skip;
        grow(replacement.size());
        out.replace(used, replacement.size(), replacement);
        used += replacement.size();
        if (replaced) ++*replaced;
        cd = converter.Handle();
    }
    out.resize(used);
    return out;
}

bool IsAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

QString Cp932ToQString(std::string_view bytes) {
    // Plain ASCII is the same in both encodings, and most model strings are plain ASCII.
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    thread_local TConverter converter("UTF-16LE", "CP932");
    static const char kReplacement[] = {char(0xFD), char(0xFF)}; // U+FFFD in UTF-16LE
    std::string utf16 = Convert(converter, bytes, Cp932BadUnit, std::string_view(kReplacement, 2));
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size() / 2));
}

namespace {

// Unicode to bytes, each character CP932 lacks as '?', counted in *replaced when given.
std::string Utf16ToCp932(const QString& text, size_t* replaced) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text.toLatin1().toStdString();
    thread_local TConverter converter("CP932", "UTF-16LE");
    std::string_view utf16(reinterpret_cast<const char*>(text.utf16()),
                           static_cast<size_t>(text.size()) * 2);
    return Convert(converter, utf16, Utf16BadUnit, "?", replaced);
}

} // namespace

std::string QStringToCp932(const QString& text) {
    return Utf16ToCp932(text, nullptr);
}

std::string Utf8ToCp932(std::string_view utf8) {
    // QString turns each byte sequence that is no UTF-8 into U+FFFD, which CP932 lacks.
    return QStringToCp932(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string Utf8ToCp932(std::string_view utf8, size_t& replaced) {
    return Utf16ToCp932(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                        &replaced);
}

std::string Cp932ToUtf8(std::string_view bytes) {
    return Cp932ToQString(bytes).toUtf8().toStdString();
}

std::string CodePageToCp932(std::string_view bytes, const char* charset, size_t& replaced) {
    if (IsAscii(bytes)) return std::string(bytes);
    // A file's texts all come in one code page: one descriptor per thread and code page.
    struct TCached {
        std::string Charset;
        std::unique_ptr<TConverter> Converter;
    };
    thread_local TCached cached;
    if (!cached.Converter || cached.Charset != charset) {
        cached.Converter = std::make_unique<TConverter>("CP932", charset);
        cached.Charset = charset;
    }
    const std::string_view name(charset);
    const bool doubleByte = name == "CP936" || name == "CP949" || name == "CP950";
    return Convert(*cached.Converter, bytes, doubleByte ? DoubleByteBadUnit : SingleByteBadUnit,
                   "?", &replaced);
}

namespace {

// The width of the character at i, and whether CP932 lacks it.
qsizetype CharacterAt(const QString& text, qsizetype i, bool& lacking) {
    const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    // The converter writes '?' for what CP932 lacks; '?' itself is ASCII.
    lacking = text.at(i).unicode() >= 0x80 && QStringToCp932(text.mid(i, width)) == "?";
    return width;
}

} // namespace

qsizetype FirstNonCp932(const QString& text) {
    bool lacking = false;
    for (qsizetype i = 0, width = 0; i < text.size(); i += width) {
        width = CharacterAt(text, i, lacking);
        if (lacking) return i;
    }
    return -1;
}

QStringList CharactersCp932Lacks(const QString& text) {
    QStringList characters;
    bool lacking = false;
    for (qsizetype i = 0, width = 0; i < text.size(); i += width) {
        width = CharacterAt(text, i, lacking);
        if (lacking) characters << text.mid(i, width);
    }
    return characters;
}

std::string Cp932Literal(const char* utf8) {
    return QStringToCp932(QString::fromUtf8(utf8));
}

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
    // Scans from the start, because only there is it known which bytes are trail bytes.
    size_t i = 0;
    while (i < bytes.size()) {
        if (i >= from && bytes[i] == c) return i;
        i += IsLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}

bool Cp932SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    size_t i = 0;
    while (i < a.size()) {
        if (IsLeadByte(static_cast<unsigned char>(a[i]))) {
            // A pair compares byte for byte: its trail byte may look like a letter.
            if (a[i] != b[i]) return false;
            if (i + 1 < a.size() && a[i + 1] != b[i + 1]) return false;
            i += 2;
            continue;
        }
        if (lower(a[i]) != lower(b[i])) return false;
        ++i;
    }
    return true;
}

bool Cp932ReplaceAll(std::string& text, std::string_view search, std::string_view replacement,
                     bool ignoreCase, size_t maxBytes) {
    if (search.empty()) return false;
    const std::string_view source(text);
    const auto matchesAt = [&](size_t i) {
        if (source.size() - i < search.size()) return false;
        const std::string_view here = source.substr(i, search.size());
        return ignoreCase ? Cp932SameText(here, search) : here == search;
    };
    std::string out;
    bool replaced = false;
    for (size_t i = 0; i < source.size() && out.size() <= maxBytes;) {
        if (matchesAt(i)) {
            out.append(replacement);
            i += search.size();
            replaced = true;
            continue;
        }
        const size_t step =
            IsLeadByte(static_cast<unsigned char>(source[i])) && i + 1 < source.size() ? 2 : 1;
        out.append(source, i, step);
        i += step;
    }
    if (!replaced) return false;
    if (out.size() > maxBytes) out.resize(Cp932CutLength(out, maxBytes));
    text = std::move(out);
    return true;
}
