// The comma-text splitter and the field forms the native writers use.
#include "files/CommaText.h"

#include "platform/Cp932.h"

namespace {

inline unsigned char ByteAt(std::string_view s, size_t i) {
    return static_cast<unsigned char>(s[i]);
}

// Bytes 1..32, which separate fields; a zero byte ends the line instead.
inline bool IsSeparatorBlank(unsigned char c) {
    return c >= 1 && c <= 32;
}

// The position after the character at i: a lead byte takes the byte after it along (when
// there is one that is not zero), as the pair-aware scans of the platform did.
inline size_t NextChar(std::string_view s, size_t i) {
    if (IsLeadByte(ByteAt(s, i)) && i + 1 < s.size() && s[i + 1] != '\0') return i + 2;
    return i + 1;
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
// of the line when there is none) and `doubled` when the field holds doubled quotes. Returns
// the field's bytes between the quotes, doubled quotes still doubled.
std::string_view ScanQuoted(std::string_view s, size_t i, size_t& end, bool& doubled) {
    const size_t begin = i + 1;
    size_t p = begin;
    doubled = false;
    while (p < s.size()) {
        if (s[p] == '"') {
            if (p + 1 < s.size() && s[p + 1] == '"') {
                doubled = true;
                p += 2;
                continue;
            }
            end = p + 1;
            return s.substr(begin, p - begin);
        }
        p = NextChar(s, p);
    }
    end = s.size();
    return s.substr(begin);
}

// The bytes of a quoted field with every doubled quote collapsed. The scan steps over pairs
// as ScanQuoted did, so it meets the same quotes.
void CollapseQuotes(std::string_view raw, std::string& out) {
    size_t p = 0;
    while (p < raw.size()) {
        const size_t next = NextChar(raw, p);
        out.append(raw.substr(p, next - p));
        if (raw[p] == '"' && next == p + 1 && p + 1 < raw.size() && raw[p + 1] == '"')
            p += 2;
        else
            p = next;
    }
}

size_t ScanUnquoted(std::string_view s, size_t i) {
    while (i < s.size() && ByteAt(s, i) > ' ' && s[i] != ',')
        i = NextChar(s, i);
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
    size_t p = SkipBlanks(s, 0);
    while (p < s.size()) {
        if (s[p] == '"') {
            size_t end = p;
            bool doubled = false;
            const std::string_view raw = ScanQuoted(s, p, end, doubled);
            if (doubled) {
                // Collapsed fields are never longer than the line, so with room for the whole
                // line the buffer never moves and the views into it stay valid.
                if (buffer_.capacity() < s.size()) buffer_.reserve(s.size());
                const size_t begin = buffer_.size();
                CollapseQuotes(raw, buffer_);
                fields_.push_back(std::string_view(buffer_).substr(begin));
            } else {
                fields_.push_back(raw);
            }
            p = end;
        } else {
            const size_t end = ScanUnquoted(s, p);
            fields_.push_back(s.substr(p, end - p));
            p = end;
        }
        p = SkipBlanks(s, p);
        if (p < s.size() && s[p] == ',') {
            if (p + 1 == s.size()) fields_.push_back(s.substr(p + 1, 0));
            p = SkipBlanks(s, p + 1);
        }
    }
}

std::string_view FirstField(std::string_view line, std::string& scratch) {
    const std::string_view s = UpToZero(line);
    const size_t p = SkipBlanks(s, 0);
    if (p >= s.size()) return {};
    if (s[p] != '"') return s.substr(p, ScanUnquoted(s, p) - p);
    size_t end = p;
    bool doubled = false;
    const std::string_view raw = ScanQuoted(s, p, end, doubled);
    if (!doubled) return raw;
    scratch.clear();
    CollapseQuotes(raw, scratch);
    return scratch;
}

void AppendQuoted(std::string& out, std::string_view text) {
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

void AppendNameField(std::string& out, std::string_view text) {
    bool plain = text.empty() || text[0] != '"';
    for (size_t i = 0; plain && i < text.size(); ++i)
        plain = ByteAt(text, i) > ' ' && text[i] != ',';
    if (plain)
        out.append(text);
    else
        AppendQuoted(out, text);
}

std::string_view TrimLine(std::string_view line) {
    size_t begin = 0, end = line.size();
    while (begin < end && ByteAt(line, begin) <= ' ')
        ++begin;
    while (end > begin && ByteAt(line, end - 1) <= ' ')
        --end;
    return line.substr(begin, end - begin);
}
