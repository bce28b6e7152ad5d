// The tag reader of marked-up texts. Every scan steps over double-byte pairs, so a trail byte
// never ends a run, a tag or an attribute, and every scan stops at the end of the text.
#include "engine/Tknread.h"

#include "platform/Cp932.h"

#include <algorithm>

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsLead(char c) {
    return IsLeadByte(static_cast<unsigned char>(c));
}

// Bytes in one character at i: a lead byte cut off by the end of the text stands alone.
std::size_t CharLength(std::string_view text, std::size_t i) {
    return IsLead(text[i]) && i + 1 < text.size() ? 2 : 1;
}

// The first c at or after from, outside double-byte pairs; from must start a character.
std::size_t FindChar(std::string_view text, char c, std::size_t from) {
    if (from >= text.size()) return npos;
    std::size_t hit = Cp932Find(text.substr(from), c);
    return hit == npos ? npos : from + hit;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct TEntity {
    std::string_view name;
    char replacement;
};
constexpr TEntity kEntities[] = {{"&lt;", '<'}, {"&#60;", '<'}, {"&gt;", '>'}, {"&#62;", '>'}};

// One pass from left to right gives the same text as replacing each entity in turn over the
// whole run: a replacement is '<' or '>', which no entity contains, so it can neither make nor
// break another match.
void ReplaceEntities(std::string_view run, std::string& out) {
    out.clear();
    out.reserve(run.size());
    std::size_t i = 0;
    while (i < run.size()) {
        if (run[i] == '&') {
            auto entity =
                std::find_if(std::begin(kEntities), std::end(kEntities),
                             [&](const TEntity& e) { return run.substr(i).starts_with(e.name); });
            if (entity != std::end(kEntities)) {
                out.push_back(entity->replacement);
                i += entity->name.size();
                continue;
            }
        }
        std::size_t step = CharLength(run, i);
        out.append(run.substr(i, step));
        i += step;
    }
}

// The attribute text of a tag: between "<" and ">", without the slash of "<.../>". A tag cut
// off by the end of the text keeps all its characters.
std::string_view InnerText(std::string_view tag, bool closed) {
    if (!closed) return tag.substr(1);
    std::string_view inner = tag.substr(1, tag.size() - 2);
    // The slash must be a character of its own, not the second byte of a pair.
    if (!inner.empty() && inner.back() == '/' &&
        Cp932CutLength(inner, inner.size() - 1) == inner.size() - 1)
        inner.remove_suffix(1);
    return inner;
}

// The string at index, emptied, appended when the list is not that long yet: the strings of
// the previous tag keep their capacity.
std::string& StartAttribute(std::vector<std::string>& list, std::size_t index) {
    if (index == list.size()) list.emplace_back();
    list[index].clear();
    return list[index];
}

} // namespace

void TTokenReader::SetSource(std::string_view text) {
    Source.assign(text);
    std::erase(Source, '\n');
    std::erase(Source, '\r');
    Position = 1;
    Kind = kTokenEnd;
    Token = {};
    Attributes.clear();
}

void TTokenReader::NextToken() {
    if (Position == 0 || Position > Source.size()) {
        Kind = kTokenEnd;
        return;
    }
    std::size_t at = Position - 1;
    if (Source[at] == '<')
        ReadTag(at);
    else
        ReadTextRun(at);
}

void TTokenReader::ReadTag(std::size_t at) {
    std::string_view source = Source;
    Kind = at + 1 < source.size() && source[at + 1] == '/' ? kTokenEndTag : kTokenStartTag;
    std::size_t close = FindChar(source, '>', at + 1);
    std::size_t end = close == npos ? source.size() : close + 1;
    Position = end + 1;
    // A tag spanning the whole text is passed over, its kind reported and nothing else: such a
    // text has nothing to draw.
    if (end - at >= source.size()) return;
    Token = source.substr(at, end - at);
    std::string_view inner = InnerText(Token, close != npos);
    if (inner.empty()) return; // the attributes of the previous tag stay
    Delimiters.assign(" ");
    SplitAttributes(inner, Attributes);
}

void TTokenReader::ReadTextRun(std::size_t at) {
    std::string_view source = Source;
    Kind = kTokenText;
    // A "<" that is the last character opens no tag: the run takes it.
    std::size_t next = FindChar(source, '<', at);
    std::size_t end = next == npos || next + 1 == source.size() ? source.size() : next;
    std::string_view run = source.substr(at, end - at);
    Position = end + 1;
    if (run.find('&') == npos) {
        Token = run;
    } else {
        ReplaceEntities(run, runBuffer_);
        Token = runBuffer_;
    }
}

void TTokenReader::SplitAttributes(std::string_view text, std::vector<std::string>& list) const {
    std::size_t count = 0;
    std::string* current = &StartAttribute(list, count);
    bool inQuotes = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (IsLead(c)) {
            std::size_t step = CharLength(text, i);
            current->append(text.substr(i, step));
            i += step;
            continue;
        }
        ++i;
        if (c == '"') {
            // Inside quotes a doubled quote is one quote character; an empty quoted value ""
            // still opens and closes, since its second quote is not followed by a third.
            if (inQuotes && i < text.size() && text[i] == '"') {
                current->push_back('"');
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
        } else if (inQuotes) {
            current->push_back(c);
        } else if (IsDelimiter(c)) {
            if (!current->empty()) current = &StartAttribute(list, ++count);
        } else if (!IsBlank(c)) {
            current->push_back(c);
        }
    }
    // The last attribute is kept even when empty, as after a trailing delimiter.
    list.resize(count + 1);
}
