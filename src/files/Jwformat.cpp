// The JW_CAD byte layout: templates, far pointers, header lines, record codecs and the checked
// parse of a whole file.
#include "files/Jwformat.h"

#include "platform/TextFile.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

// Turns the bytes of a drawing or figure file into plain records and turns records back into
// bytes. Reading runs from LoadJwFile through ParseJwFile, which takes the common header blocks
// and hands its cursor to ParseFigure or ParseDrawing; these first prove from the counts that the
// file is long enough and then run the record readers, which test no lengths themselves. Header
// tokens and text strings are views into TJwFile::Bytes, so that string must stay put while they
// are used. The Put functions append to a growing string and mirror the readers field by field, so
// a change of layout has to be made on both sides.
const std::string_view kJwDrawingHeaderF = "jw_cad(c)data.......a.f.m...............";
// Byte 22 is '.' here, which ParseJwFile takes as variant 1, with group scales as 16-bit integers.
const std::string_view kJwDrawingHeader = "jw_cad(c)data.......a...m...............";
// Figure files end their header with a zero byte, where drawings have '.'.
const std::string_view kJwFigureHeader("jw_cad(c)sym...........................\0", 40);

namespace {

// The readers depend on this because Get copies raw bytes into a value; the Put functions build
// their bytes by shifts and do not.
static_assert(std::endian::native == std::endian::little, "records are read as they lie");

QString Damaged(const QString& what) {
    return QStringLiteral("JW_CADファイルが壊れています（") + what +
           QStringLiteral("）。読み込みを中止しました。");
}

// A cursor over the file's bytes; every read is checked against the end.
class TByteReader {
  public:
    explicit TByteReader(std::string_view bytes) : bytes_(bytes) {}
    size_t Position() const { return at_; }
    size_t Left() const { return bytes_.size() - at_; }
    // Take, Get, Copy and Skip advance without testing the length, so a caller must first cover
    // their bytes with Has or with a sum compared to Left.
    bool Has(size_t n) const { return n <= Left(); }
    std::string_view Take(size_t n) {
        std::string_view part = bytes_.substr(at_, n);
        at_ += n;
        return part;
    }
    // The copy goes through memcpy because records are packed at sizes such as 22 bytes, so a
    // float may lie at an address not aligned for it.
    template <class T> T Get() {
        T value;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    template <size_t N> void Copy(std::array<char, N>& out) {
        std::memcpy(out.data(), bytes_.data() + at_, N);
        at_ += N;
    }
    void Skip(size_t n) { at_ += n; }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// Callers with fewer than four values fill the rest with 0, which passes.
bool Finite(float a, float b, float c, float d) {
    return JwUsableValue(a) && JwUsableValue(b) && JwUsableValue(c) && JwUsableValue(d);
}

// A count token: a decimal number from 0 up to what the bytes left could hold.
bool ReadCount(std::string_view token, size_t recordSize, size_t left, size_t& count) {
    // strtoll needs a terminating zero, which a view into the header line does not have.
    const std::string text(token);
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || value < 0) return false;
    // With 1000 bytes left and 22-byte records the highest count accepted is 45. A number too big
    // for strtoll comes back as the largest long long and fails here too. The bound also keeps the
    // callers' products from overflowing and the reserve calls from asking for more than the file
    // could justify.
    if (static_cast<unsigned long long>(value) > left / recordSize) return false;
    count = static_cast<size_t>(value);
    return true;
}

// Appends to `out`, and relies on the caller having checked that count x 22 bytes are left. Each
// record is 16 bytes of coordinates, three attribute bytes and three bytes passed over.
bool ReadLines(TByteReader& in, size_t count, std::vector<TJwLineRecord>& out) {
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TJwLineRecord r;
        r.X1 = in.Get<float>(), r.Y1 = in.Get<float>();
        r.X2 = in.Get<float>(), r.Y2 = in.Get<float>();
        r.Type = in.Get<TByte>(), r.Color = in.Get<TByte>(), r.Layer = in.Get<TByte>();
        in.Skip(3);
        if (!Finite(r.X1, r.Y1, r.X2, r.Y2)) return false;
        out.push_back(r);
    }
    return true;
}

bool ReadArcs(TByteReader& in, size_t count, std::vector<TJwArcRecord>& out) {
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TJwArcRecord r;
        r.X = in.Get<float>(), r.Y = in.Get<float>(), r.R = in.Get<float>();
        // The angles follow a 16-bit field directly, without padding, so the fields must be read
        // one by one and in this order.
        r.Flatness = in.Get<std::uint16_t>();
        r.Start = in.Get<std::uint32_t>(), r.End = in.Get<std::uint32_t>();
        r.Tilt = in.Get<std::uint32_t>();
        r.Type = in.Get<TByte>(), r.Color = in.Get<TByte>(), r.Layer = in.Get<TByte>();
        in.Skip(3);
        if (!Finite(r.X, r.Y, r.R, 0)) return false;
        out.push_back(r);
    }
    return true;
}

bool ReadPoints(TByteReader& in, size_t count, std::vector<TJwPointRecord>& out) {
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TJwPointRecord r;
        r.X = in.Get<float>(), r.Y = in.Get<float>();
        // The layer comes before the colour here, the reverse of the line and arc records.
        r.Layer = in.Get<TByte>(), r.Color = in.Get<TByte>();
        in.Skip(2);
        if (!Finite(r.X, r.Y, 0, 0)) return false;
        out.push_back(r);
    }
    return true;
}

// The text records, each with its string found in the area: the bytes from the reference's low
// 16 bits up to a zero byte or a line feed, at most kJwMaxStringBytes, never past the area.
bool ReadTexts(TByteReader& in, size_t count, std::string_view area,
               std::vector<TJwTextRecord>& out) {
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TJwTextRecord r;
        r.X1 = in.Get<float>(), r.Y1 = in.Get<float>();
        r.X2 = in.Get<float>(), r.Y2 = in.Get<float>();
        const size_t offset = in.Get<std::uint32_t>() & 0xFFFFu;
        r.Kind = in.Get<TByte>(), r.Layer = in.Get<TByte>(), r.Flags = in.Get<TByte>();
        in.Skip(1);
        // An offset equal to the area's size is refused as well, so with an empty area no text
        // record can be read.
        if (!Finite(r.X1, r.Y1, r.X2, r.Y2) || offset >= area.size()) return false;
        std::string_view rest = area.substr(offset, kJwMaxStringBytes);
        // The length 2 is given because the literal would otherwise end at its leading zero byte.
        // Without a terminator `end` is npos and the whole piece is kept, up to 1000 bytes.
        const size_t end = rest.find_first_of(std::string_view("\0\n", 2));
        r.Text = rest.substr(0, end);
        out.push_back(r);
    }
    return true;
}

// The file has no markers between the five tables, so their order here is the format; together
// they must take exactly kJwLayerFlagsSize, 560 bytes.
void CopyLayerStates(TByteReader& in, TLayerStates& s) {
    auto take = [&in](auto& table) {
        std::memcpy(table.data(), in.Take(table.size()).data(), table.size());
    };
    take(s.SearchGroup);
    take(s.SearchLayer);
    take(s.ShowGroup);
    take(s.ShowLayer);
    take(s.WriteLayer);
}

bool ParseFigure(TByteReader& in, TJwFile& f, QString& message) {
    const std::string_view line = HeaderLineText(in.Take(kJwLineSize));
    f.Tokens[0] = SplitHeaderTokens(line);
    const auto& t = f.Tokens[0];
    size_t lines = 0, arcs = 0, points = 0, texts = 0;
    // A figure lists its counts as lines, arcs, points, texts, whereas a drawing puts texts before
    // points. Each count is first held against all the bytes left, and their sum is tested below.
    if (t.size() < 4 || !ReadCount(t[0], kJwLineRecordSize, in.Left(), lines) ||
        !ReadCount(t[1], kJwArcRecordSize, in.Left(), arcs) ||
        !ReadCount(t[2], kJwPointRecordSize, in.Left(), points) ||
        !ReadCount(t[3], kJwTextRecordSize, in.Left(), texts)) {
        message = Damaged(QStringLiteral("要素数"));
        return false;
    }
    // ReadCount has limited each product to the bytes left, so the sum of four cannot wrap.
    const unsigned long long need = lines * kJwLineRecordSize + arcs * kJwArcRecordSize +
                                    points * kJwPointRecordSize + texts * kJwTextRecordSize;
    if (need > in.Left()) {
        message = Damaged(QStringLiteral("ファイルが途中で切れています"));
        return false;
    }
    // The string area is all that follows the text records.
    const size_t areaAt = in.Position() + static_cast<size_t>(need);
    // The area is cut out before the records are read, because ReadTexts resolves each string
    // while the cursor is still among the records.
    const std::string_view area = std::string_view(f.Bytes).substr(areaAt);
    if (!ReadLines(in, lines, f.Lines) || !ReadArcs(in, arcs, f.Arcs) ||
        !ReadPoints(in, points, f.Points)) {
        message = Damaged(QStringLiteral("数値が正しくありません"));
        return false;
    }
    if (!ReadTexts(in, texts, area, f.Texts)) {
        message = Damaged(QStringLiteral("文字列の位置または数値が正しくありません"));
        return false;
    }
    return true;
}

bool ParseDrawing(TByteReader& in, TJwFile& f, QString& message) {
    std::array<std::string_view, 3> lines;
    for (size_t i = 0; i < 3; ++i) {
        lines[i] = HeaderLineText(in.Take(kJwLineSize));
        f.Tokens[i] = SplitHeaderTokens(lines[i]);
    }
    size_t areaLength = 0;
    if (f.Tokens[0].size() < 4 || !StringAreaLength(lines[2], areaLength)) {
        message = Damaged(QStringLiteral("ヘッダー"));
        return false;
    }
    // The scales' width depends on the variant, 64 or 32 bytes, and shifts everything after them.
    const size_t scalesSize = f.Variant == 2 ? 16 * 4 : 16 * 2;
    const size_t fixedSize = kJwTablesSize + kJwTextKindsSize + scalesSize + kJwLayerFlagsSize;
    // This one test covers all the fixed tables, so the reads down to the layer flags need none of
    // their own.
    if (!in.Has(fixedSize)) {
        message = Damaged(QStringLiteral("ファイルが途中で切れています"));
        return false;
    }
    in.Skip(kJwTablesSize);
    for (auto& row : f.TextKinds)
        for (auto& value : row)
            value = in.Get<std::int16_t>();
    if (f.Variant == 2) {
        for (float& scale : f.GroupScales) {
            scale = in.Get<float>();
            if (!std::isfinite(scale)) {
                message = Damaged(QStringLiteral("縮尺"));
                return false;
            }
        }
    } else {
        for (auto& scale : f.GroupScalesInt)
            scale = in.Get<std::int16_t>();
    }
    CopyLayerStates(in, f.LayerStates);

    const auto& t = f.Tokens[0];
    size_t lineCount = 0, arcCount = 0, textCount = 0, pointCount = 0;
    // The counts are judged only now, after the fixed tables, so that Left holds just the records,
    // strings and names.
    if (!ReadCount(t[0], kJwLineRecordSize, in.Left(), lineCount) ||
        !ReadCount(t[1], kJwArcRecordSize, in.Left(), arcCount) ||
        !ReadCount(t[2], kJwTextRecordSize, in.Left(), textCount) ||
        !ReadCount(t[3], kJwPointRecordSize, in.Left(), pointCount)) {
        message = Damaged(QStringLiteral("要素数"));
        return false;
    }
    const unsigned long long records =
        lineCount * kJwLineRecordSize + arcCount * kJwArcRecordSize + textCount * kJwTextRecordSize;
    // Points and names lie behind the string area, so a wrong area length would misplace them; the
    // length is therefore part of the sum.
    const unsigned long long need =
        records + areaLength + pointCount * kJwPointRecordSize + kJwNamesSize;
    if (need > in.Left()) {
        message = Damaged(QStringLiteral("ファイルが途中で切れています"));
        return false;
    }
    // The area's end pointer is the byte count of its strings, as JW_CAD writes it; older writers
    // put one zero byte more after the strings and counted it. One spare byte that is zero, with
    // nothing else after the names, is that byte.
    const size_t areaAt = in.Position() + static_cast<size_t>(records);
    size_t areaSize = areaLength;
    // The index is in range because the first condition proves one byte beyond `need`. Counting
    // the byte also lets a text that refers to it read as an empty string instead of being
    // refused.
    if (in.Left() == need + 1 && f.Bytes[areaAt + areaLength] == '\0') ++areaSize;
    const std::string_view area = std::string_view(f.Bytes).substr(areaAt, areaSize);

    if (!ReadLines(in, lineCount, f.Lines) || !ReadArcs(in, arcCount, f.Arcs)) {
        message = Damaged(QStringLiteral("数値が正しくありません"));
        return false;
    }
    if (!ReadTexts(in, textCount, area, f.Texts)) {
        message = Damaged(QStringLiteral("文字列の位置または数値が正しくありません"));
        return false;
    }
    // ReadTexts moved the cursor over the records only. Skipping areaSize, not areaLength, takes
    // the spare byte along; otherwise points and names would be read one byte early.
    in.Skip(areaSize);
    if (!ReadPoints(in, pointCount, f.Points)) {
        message = Damaged(QStringLiteral("数値が正しくありません"));
        return false;
    }
    for (auto& name : f.LayerNames)
        in.Copy(name);
    for (auto& name : f.GroupNames)
        in.Copy(name);
    return true;
}

} // namespace

// A NaN compares false and an infinity is too large, so both are refused without a separate test.
bool JwUsableValue(float v) {
    return std::fabs(v) <= 1e30f;
}

std::string_view HeaderLineText(std::string_view field) {
    return field.substr(0, field.find_first_of(std::string_view("\0\n", 2)));
}

// "3,,5," gives "3" and "5": the second comma yields an empty piece, which is dropped. A missing
// value therefore moves later tokens forward, and callers must check the number of tokens. The
// tokens are views into `line`.
std::vector<std::string_view> SplitHeaderTokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t at = 0;
    while (at < line.size()) {
        const size_t comma = line.find(',', at);
        const size_t end = comma == std::string_view::npos ? line.size() : comma;
        if (end > at) tokens.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return tokens;
}

// With the offset masked to 16 bits the text is nine characters, for example 62B5:0010 for 16.
std::string FarPointerText(unsigned offset) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", kJwSegment, offset & 0xFFFFu);
    return text;
}

// Each pointer is worth 16 x segment + offset. "62B5:0000" followed by one separator and
// "62B5:0010" gives a length of 16, and so would an end of 62B6:0000, since one segment step is 16
// bytes.
bool StringAreaLength(std::string_view line3, size_t& length) {
    auto hexAt = [line3](size_t column, long long& value) {
        if (column >= line3.size()) return false;
        value = 0;
        size_t i = column;
        // At most eight digits are taken, so the value stays below 2^32 and the address sum below
        // fits a long long.
        for (; i < line3.size() && i < column + 8; ++i) {
            const char c = line3[i];
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (digit < 0) break;
            value = value * 16 + digit;
        }
        return i > column;
    };
    long long s1 = 0, o1 = 0, s2 = 0, o2 = 0;
    if (!hexAt(0, s1) || !hexAt(5, o1) || !hexAt(10, s2) || !hexAt(15, o2)) return false;
    const long long difference = (16 * s2 + o2) - (16 * s1 + o1);
    if (difference < 0) return false;
    length = static_cast<size_t>(difference);
    return true;
}

// `f` should be freshly made, because the record readers append to its vectors without clearing
// them.
bool ParseJwFile(std::string bytes, TJwFile& f, QString& message) {
    // The bytes move into `f` before the cursor is made, since the views taken from it must point
    // into the string that `f` keeps.
    f.Bytes = std::move(bytes);
    TByteReader in(f.Bytes);
    // This is 400 bytes, the part both kinds share: header, three blocks and one header line. A
    // drawing's two further lines are tested once the kind is known.
    if (!in.Has(kJwHeaderSize + 2 * kJwCommentSize + kJwReservedSize + kJwLineSize)) {
        message = QStringLiteral("JW_CADのファイルではありません。");
        return false;
    }
    const std::string_view header = in.Take(kJwHeaderSize);
    if (header.starts_with(kJwDrawingMagic)) {
        f.Kind = TJwKind::Drawing;
        f.Variant = header[22] == 'f' ? 2 : 1;
    } else if (header.starts_with(kJwFigureMagic)) {
        f.Kind = TJwKind::Figure;
    } else {
        message = QStringLiteral("JW_CADのファイルではありません。");
        return false;
    }
    in.Copy(f.Comment1);
    in.Copy(f.Comment2);
    in.Copy(f.Reserved);
    if (f.Kind == TJwKind::Figure) return ParseFigure(in, f, message);
    if (!in.Has(3 * kJwLineSize)) {
        message = Damaged(QStringLiteral("ファイルが途中で切れています"));
        return false;
    }
    return ParseDrawing(in, f, message);
}

bool LoadJwFile(const std::string& path, TJwFile& file, QString& message) {
    std::string bytes;
    if (!LoadFileBytes(path, bytes)) {
        message = QStringLiteral("ファイルを開けません。");
        return false;
    }
    return ParseJwFile(std::move(bytes), file, message);
}

void PutU8(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFFu));
}
// The low byte goes first; PutU32 does the same with halves, so 0x12345678 is stored as 78 56 34
// 12.
void PutU16(std::string& out, unsigned value) {
    PutU8(out, value);
    PutU8(out, value >> 8);
}
void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFFu);
    PutU16(out, value >> 16);
}
void PutF32(std::string& out, float value) {
    PutU32(out, std::bit_cast<std::uint32_t>(value));
}

void PutLineRecord(std::string& out, const TJwLineRecord& r) {
    PutF32(out, r.X1), PutF32(out, r.Y1), PutF32(out, r.X2), PutF32(out, r.Y2);
    PutU8(out, r.Type), PutU8(out, r.Color), PutU8(out, r.Layer);
    out.append(3, '\0');
}

void PutArcRecord(std::string& out, const TJwArcRecord& r) {
    PutF32(out, r.X), PutF32(out, r.Y), PutF32(out, r.R);
    PutU16(out, r.Flatness);
    PutU32(out, r.Start), PutU32(out, r.End), PutU32(out, r.Tilt);
    PutU8(out, r.Type), PutU8(out, r.Color), PutU8(out, r.Layer);
    out.append(3, '\0');
}

// The record holds only where its string starts, so r.Text is not written here; the caller places
// the string in the area and passes the reference. ReadTexts uses just its low 16 bits.
void PutTextRecord(std::string& out, const TJwTextRecord& r, std::uint32_t reference) {
    PutF32(out, r.X1), PutF32(out, r.Y1), PutF32(out, r.X2), PutF32(out, r.Y2);
    PutU32(out, reference);
    PutU8(out, r.Kind), PutU8(out, r.Layer), PutU8(out, r.Flags);
    out.push_back('\0');
}

void PutPointRecord(std::string& out, const TJwPointRecord& r) {
    PutF32(out, r.X), PutF32(out, r.Y);
    // The third byte is written as 1, though ReadPoints passes over it.
    PutU8(out, r.Layer), PutU8(out, r.Color), PutU8(out, 1);
    out.push_back('\0');
}

void PutHeaderLine(std::string& out, std::string_view text) {
    const size_t at = out.size();
    out.append(kJwLineSize, '\0');
    // The address is taken after the append, which may have moved the buffer. At most 199 bytes
    // are copied, so a longer text is cut and the closing line feed keeps its place.
    std::memcpy(out.data() + at, text.data(), std::min(text.size(), kJwLineSize - 1));
    out[at + kJwLineSize - 1] = '\n';
}
