// Loading a native text file into lines and finding its sections. The lines are indexed once:
// the tag lines are few, so a section's lookup walks them instead of the whole file.
#include "files/NativeSections.h"

#include "files/CommaText.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"

#include <cstring>

bool TNativeFile::Load(const std::string& path) {
    std::string bytes;
    if (!LoadFileBytes(path, bytes)) return false;
    SetBytes(std::move(bytes));
    return true;
}

void TNativeFile::SetBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    lines_.clear();
    // Lines end at CR, LF or CR LF; a break at the very end starts no further line. The scan
    // looks for LF with memchr and takes CR alone as a break only where it stands.
    const std::string_view all(bytes_);
    lines_.reserve(all.size() / 48 + 16);
    const char* const data = all.data();
    const size_t size = all.size();
    size_t start = 0;
    while (start < size) {
        const void* lf = std::memchr(data + start, '\n', size - start);
        const size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : size;
        // [start, end) holds no LF; each CR in it ends a line too, CR LF ends one line.
        size_t from = start;
        bool ended = false;
        while (const void* cr = std::memchr(data + from, '\r', end - from)) {
            const auto at = static_cast<size_t>(static_cast<const char*>(cr) - data);
            lines_.push_back(all.substr(from, at - from));
            from = at + 1;
            if (from == end) {
                ended = true; // CR LF, or a CR at the very end
                break;
            }
        }
        if (!ended && (lf || from < end)) lines_.push_back(all.substr(from, end - from));
        start = end + 1;
    }
    IndexLines();
}

void TNativeFile::IndexLines() {
    tags_.clear();
    names_.clear();
    std::string scratch;
    for (int i = 0; i < LineCount(); ++i) {
        const std::string_view line = Line(i);
        // Only a line whose first non-blank byte is '<' or a quote can hold a tag.
        size_t p = 0;
        while (p < line.size() && line[p] >= 1 && line[p] <= ' ')
            ++p;
        if (p >= line.size() || (line[p] != '<' && line[p] != '"')) continue;
        const std::string_view field = FirstField(line, scratch);
        if (field.size() < 3 || field.front() != '<' || field.back() != '>') continue;
        const bool end = field[1] == '/';
        names_.emplace_back(field.substr(end ? 2 : 1, field.size() - (end ? 3 : 2)));
        tags_.push_back({i, end, names_.size() - 1});
    }
}

std::vector<int> TNativeFile::DataLines(std::string_view tag, int* unterminated) const {
    std::vector<int> data;
    if (unterminated) *unterminated = -1;
    // The tag lines of this section, in order; the first decides whether it opens at all.
    int open = -1, close = -1;
    std::vector<int> repeats; // further start tags inside the open section: not data lines
    for (const TTagLine& t : tags_) {
        if (!Cp932SameText(names_[t.Name], tag)) continue;
        if (t.End) {
            if (open >= 0) close = t.Line;
            break;
        }
        if (open < 0)
            open = t.Line;
        else
            repeats.push_back(t.Line);
    }
    if (open < 0) return data;
    if (close < 0) {
        close = LineCount();
        if (unterminated) *unterminated = open;
    }
    data.reserve(static_cast<size_t>(close - open - 1));
    size_t r = 0;
    for (int i = open + 1; i < close; ++i) {
        if (r < repeats.size() && repeats[r] == i) {
            ++r;
            continue;
        }
        data.push_back(i);
    }
    return data;
}

bool TNativeFile::LooksNative(std::string_view id,
                              const std::vector<std::string_view>& tags) const {
    if (LineCount() > 0 && Line(0).starts_with(id)) return true;
    for (const TTagLine& t : tags_)
        for (std::string_view tag : tags)
            if (Cp932SameText(names_[t.Name], tag)) return true;
    return false;
}

std::vector<int> ClosedSectionLines(const TNativeFile& file, std::string_view tag, int& line) {
    int unterminated = -1;
    std::vector<int> lines = file.DataLines(tag, &unterminated);
    if (unterminated >= 0) {
        line = unterminated;
        throw EConvertError("</" + std::string(tag) +
                            "> がありません（ファイルが途中で切れています）");
    }
    return lines;
}

void AppendStartTag(std::string& out, std::string_view tag) {
    out.append("<").append(tag).append(">\r\n");
}

void AppendEndTag(std::string& out, std::string_view tag) {
    out.append("</").append(tag).append(">\r\n");
}
