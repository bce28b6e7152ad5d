// Loading a native text file into lines and finding its sections. The lines are indexed once,
// a large file in parts on several threads: the tag lines are few, so a section's lookup walks
// them instead of the whole file.
#include "files/NativeSections.h"

#include "files/CommaText.h"
#include "files/ParallelWork.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <bit>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool TNativeFile::Load(const std::string& path, bool mapped) {
    bytes_.clear();
    if (!(mapped ? loaded_.LoadMapped(path) : loaded_.Load(path))) {
        IndexBytes({});
        return false;
    }
    IndexBytes(loaded_.View());
    return true;
}

namespace {

// The first CR or LF in data[from, to), or `to`: sixteen bytes a step where the processor
// compares them at once.
size_t FindLineBreak(const char* data, size_t from, size_t to) {
    size_t i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= to; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int breaks =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (breaks != 0) return i + static_cast<size_t>(std::countr_zero(unsigned(breaks)));
    }
#endif
    for (; i < to; ++i)
        if (data[i] == '\r' || data[i] == '\n') return i;
    return to;
}

// The lines of all[from, to), where `from` starts a line and `to` is the end of the bytes or
// follows a LF. Lines end at CR, LF or CR LF; a break at the very end starts no further line.
// Each line is found in one pass over its bytes.
void ScanLines(std::string_view all, size_t from, size_t to, std::vector<std::string_view>& lines) {
    const char* const data = all.data();
    size_t start = from;
    while (start < to) {
        const size_t end = FindLineBreak(data, start, to);
        lines.push_back(all.substr(start, end - start));
        if (end == to) break;
        start = end + 1;
        // A CR LF pair never straddles `to`, which follows a LF.
        if (data[end] == '\r' && start < to && data[start] == '\n') ++start;
    }
}

// Files from this size on are split and indexed in parts on several threads.
constexpr size_t kPartBytes = size_t{4} << 20;

} // namespace

void TNativeFile::SetBytes(std::string bytes) {
    loaded_.Clear();
    bytes_ = std::move(bytes);
    IndexBytes(bytes_);
}

std::string_view TNativeFile::Line(int index) const {
    // The last part that begins at or before the line.
    const auto after =
        std::upper_bound(lineParts_.begin(), lineParts_.end(), index,
                         [](int line, const TLinePart& part) { return line < part.First; });
    const TLinePart& part = *(after - 1);
    return part.Lines[static_cast<size_t>(index - part.First)];
}

void TNativeFile::IndexBytes(std::string_view all) {
    lineParts_.clear();
    lineCount_ = 0;
    tags_.clear();
    names_.clear();
    // Parts start after a LF, where the whole scan would start a line too, so the lines of the
    // parts in order are the lines of the whole.
    struct TPart {
        size_t From = 0, To = 0;
        std::vector<std::string_view> Lines;
        std::vector<TTagLine> Tags;
        std::vector<std::string> Names;
    };
    std::vector<TPart> parts;
    for (size_t from = 0; from < all.size() || parts.empty();) {
        size_t to = std::min(all.size(), from + kPartBytes);
        if (to < all.size()) {
            const size_t lf = all.find('\n', to - 1);
            to = lf == std::string_view::npos ? all.size() : lf + 1;
        }
        parts.push_back({from, to, {}, {}, {}});
        from = to;
    }
    RunInParallel(parts.size(), [&](size_t i) {
        TPart& part = parts[i];
        part.Lines.reserve((part.To - part.From) / 48 + 16);
        ScanLines(all, part.From, part.To, part.Lines);
        IndexLines(part.Lines, part.Tags, part.Names);
    });
    size_t tags = 0;
    for (const TPart& part : parts)
        tags += part.Tags.size();
    tags_.reserve(tags);
    lineParts_.reserve(parts.size());
    for (TPart& part : parts) {
        const int firstLine = LineCount();
        const size_t firstName = names_.size();
        for (TTagLine tag : part.Tags) {
            tag.Line += firstLine;
            tag.Name += firstName;
            tags_.push_back(tag);
        }
        lineCount_ += static_cast<int>(part.Lines.size());
        // A part without lines (an empty file) stays out, so every part holds its first line.
        if (!part.Lines.empty()) lineParts_.push_back({firstLine, std::move(part.Lines)});
        std::move(part.Names.begin(), part.Names.end(), std::back_inserter(names_));
    }
}

void TNativeFile::IndexLines(std::span<const std::string_view> lines, std::vector<TTagLine>& tags,
                             std::vector<std::string>& names) {
    std::string scratch;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Only a line whose first non-blank byte is '<' or a quote can hold a tag.
        size_t p = 0;
        while (p < line.size() && line[p] >= 1 && line[p] <= ' ')
            ++p;
        if (p >= line.size() || (line[p] != '<' && line[p] != '"')) continue;
        const std::string_view field = FirstField(line, scratch);
        if (field.size() < 3 || field.front() != '<' || field.back() != '>') continue;
        const bool end = field[1] == '/';
        names.emplace_back(field.substr(end ? 2 : 1, field.size() - (end ? 3 : 2)));
        tags.push_back({static_cast<int>(i), end, names.size() - 1});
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
