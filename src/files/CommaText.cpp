// The comma-text splitter and the field forms the native writers use.
#include "files/CommaText.h"

#include "platform/Cp932.h"

#include <array>
#include <atomic>

namespace {

std::atomic<TSplitProbe> splitProbe{nullptr};

inline unsigned char ByteAt(std::string_view s, size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// Bytes 1..32, which separate fields; a zero byte ends the line instead.
inline bool IsSeparatorBlank(unsigned char c) {
    return c >= 1 && c <= 32;
}

// The position after the character at i: a lead byte takes the byte after it along when that
// can end a pair, so a lone lead byte never swallows the quote, comma or blank after it.
inline size_t NextChar(std::string_view s, size_t i) {
    if (IsLeadByte(ByteAt(s, i)) && i + 1 < s.size() && IsTrailByte(ByteAt(s, i + 1))) return i + 2;
    return i + 1;
}

// A lead byte without its trail byte, which the fields give as '?': read as it stands, it would
// pair with whatever a writer puts after it.
inline bool IsLoneLead(std::string_view s, size_t i) {
    return IsLeadByte(ByteAt(s, i)) && NextChar(s, i) == i + 1;
}

// The line up to its first zero byte.
std::string_view UpToZero(std::string_view line) {
    const size_t zero = line.find('\0');
    return zero == std::string_view::npos ? line : line.substr(0, zero);
}

size_t SkipBlanks(std::string_view s, size_t i) {
    while (i < s.size() && IsSeparatorBlank(ByteAt(s, i)))
        ++i;
    return i;
}

// A quoted field starting at the quote at i. Sets `end` past the closing quote (or to the end
// of the line when there is none, or to a zero byte that turned up under the scan) and
// `rewrite` when the field holds doubled quotes or lone lead bytes. Returns the field's bytes
// between the quotes, as they stand.
std::string_view ScanQuoted(std::string_view s, size_t i, size_t& end, bool& rewrite) {
    const size_t begin = i + 1;
    size_t p = begin;
    rewrite = false;
    while (p < s.size()) {
        const char c = s[p];
        if (c == '\0') break;
        if (static_cast<unsigned char>(c) >= 0x80 && IsLoneLead(s, p)) rewrite = true;
        if (c == '"') {
            if (p + 1 < s.size() && s[p + 1] == '"') {
                rewrite = true;
                p += 2;
                continue;
            }
            end = p + 1;
            return s.substr(begin, p - begin);
        }
        p = static_cast<unsigned char>(c) < 0x80 ? p + 1 : NextChar(s, p);
    }
    end = p;
    return s.substr(begin, p - begin);
}

// The bytes of a field with every doubled quote collapsed (quoted fields) and every lone lead
// byte as '?'; never longer than the raw bytes. The scan steps over pairs as the field's scan
// did, so it meets the same quotes.
void RewriteField(std::string_view raw, bool quoted, std::string& out) {
    size_t p = 0;
    while (p < raw.size()) {
        const size_t next = NextChar(raw, p);
        if (IsLoneLead(raw, p))
            out += '?';
        else
            out.append(raw.substr(p, next - p));
        if (quoted && raw[p] == '"' && p + 1 < raw.size() && raw[p + 1] == '"')
            p += 2;
        else
            p = next;
    }
}

// The bytes an unquoted field steps over one by one: every byte from '!' below 0x80 but the
// comma. They are never lead bytes, and they make up most of any file (numbers).
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = '!'; c < 0x80; ++c)
        plain[static_cast<size_t>(c)] = c != ',';
    return plain;
}();

// A field ends at a blank, a control byte or a comma. Bytes from 0x80 on step over a pair by
// the pairing rule.
size_t ScanUnquoted(std::string_view s, size_t i, bool& rewrite) {
    rewrite = false;
    const char* const data = s.data();
    const size_t size = s.size();
    for (;;) {
        while (i < size && kPlainBytes[static_cast<unsigned char>(data[i])])
            ++i;
        if (i >= size || ByteAt(s, i) < 0x80) break;
        if (IsLoneLead(s, i)) rewrite = true;
        i = NextChar(s, i);
    }
    return i;
}

} // namespace

void TFieldList::Split(std::string_view line) {
    fields_.clear();
    buffer_.clear();
    if (line.empty()) {
        fields_.emplace_back();
        return;
    }
    const std::string_view s = UpToZero(line);
    // Rewritten fields are never longer than the line, so with room for the whole line the
    // buffer never moves and the views into it stay valid.
    auto rewritten = [&](std::string_view raw, bool quoted) {
        if (buffer_.capacity() < s.size()) buffer_.reserve(s.size());
        const size_t begin = buffer_.size();
        RewriteField(raw, quoted, buffer_);
        return std::string_view(buffer_).substr(begin);
    };
    if (const TSplitProbe probe = splitProbe.load(std::memory_order_relaxed)) probe(s);
    size_t p = SkipBlanks(s, 0);
    size_t afterComma = std::string_view::npos; // just after the last comma between fields
    while (p < s.size()) {
        // A zero byte here was none when the line was cut at its first one: a mapped file cut
        // short under the reader reads as zeros from then on. It ends the line as the cut
        // would have, a comma just before it adding the empty last field. Every scan below
        // stops at a zero byte too, and a zero is the only byte that can leave the position
        // where it was; so the loop comes here on it next and ends.
        const char first = s[p];
        if (first == '\0') {
            if (p == afterComma) fields_.emplace_back();
            break;
        }
        const bool quoted = first == '"';
        size_t end = p;
        bool rewrite = false;
        const std::string_view raw =
            quoted ? ScanQuoted(s, p, end, rewrite) : s.substr(p, ScanUnquoted(s, p, rewrite) - p);
        if (!quoted) end = p + raw.size();
        fields_.push_back(rewrite ? rewritten(raw, quoted) : raw);
        p = end;
        p = SkipBlanks(s, p);
        if (p < s.size() && s[p] == ',') {
            if (p + 1 == s.size()) fields_.push_back(s.substr(p + 1, 0));
            afterComma = p + 1;
            p = SkipBlanks(s, p + 1);
        }
    }
}

void SetSplitProbe(TSplitProbe probe) {
    splitProbe.store(probe, std::memory_order_relaxed);
}

std::string_view FirstField(std::string_view line, std::string& scratch) {
    const std::string_view s = UpToZero(line);
    const size_t p = SkipBlanks(s, 0);
    if (p >= s.size()) return {};
    const bool quoted = s[p] == '"';
    size_t end = p;
    bool rewrite = false;
    const std::string_view raw =
        quoted ? ScanQuoted(s, p, end, rewrite) : s.substr(p, ScanUnquoted(s, p, rewrite) - p);
    if (!rewrite) return raw;
    scratch.clear();
    RewriteField(raw, quoted, scratch);
    return scratch;
}

namespace {

// A zero byte, a line feed or a carriage return: each ends a line of the file.
inline bool EndsLine(unsigned char c) {
    return c == 0 || c == '\n' || c == '\r';
}

void AppendQuotedBytes(std::string& out, std::string_view text) {
    out += '"';
    // A trail byte is never 0x22, so every quote byte is a quote character.
    size_t start = 0;
    for (size_t quote = text.find('"'); quote != std::string_view::npos;
         quote = text.find('"', quote + 1)) {
        out.append(text.substr(start, quote + 1 - start));
        out += '"';
        start = quote + 1;
    }
    out.append(text.substr(start));
    out += '"';
}

} // namespace

bool IsCarriedText(std::string_view text) {
    for (size_t i = 0; i < text.size(); i = NextChar(text, i))
        if (EndsLine(ByteAt(text, i)) || IsLoneLead(text, i)) return false;
    return true;
}

void CarryText(std::span<char> text) {
    const std::string_view s(text.data(), text.size());
    for (size_t i = 0; i < s.size();) {
        const size_t next = NextChar(s, i);
        if (EndsLine(ByteAt(s, i)))
            text[i] = ' ';
        else if (IsLoneLead(s, i))
            text[i] = '?';
        i = next;
    }
}

std::string CarriedText(std::string_view text) {
    std::string carried(text);
    CarryText(carried);
    return carried;
}

void AppendQuoted(std::string& out, std::string_view text) {
    if (!IsCarriedText(text)) return AppendQuoted(out, CarriedText(text));
    AppendQuotedBytes(out, text);
}

void AppendNameField(std::string& out, std::string_view text) {
    if (!IsCarriedText(text)) return AppendNameField(out, CarriedText(text));
    bool plain = text.empty() || text[0] != '"';
    for (size_t i = 0; plain && i < text.size(); ++i)
        plain = ByteAt(text, i) > ' ' && text[i] != ',';
    if (plain)
        out.append(text);
    else
        AppendQuotedBytes(out, text);
}

std::string_view TrimLine(std::string_view line) {
    size_t begin = 0, end = line.size();
    while (begin < end && ByteAt(line, begin) <= ' ')
        ++begin;
    while (end > begin && ByteAt(line, end - 1) <= ' ')
        --end;
    return line.substr(begin, end - begin);
}
