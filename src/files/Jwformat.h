// The JW_CAD drawing file (.jwc) and figure file (.jwk) byte for byte: the fixed layout, the
// header templates, the far pointers of the string area, the header-line tokenizer, the record
// codecs and a checked parse of a whole file into plain records. The canvas's reader and writer
// and TFileIO all stand on this unit.
//
// Drawing file: 40-byte header, three blocks of 32, 32 and 96 bytes, three 200-byte header lines,
// 909 bytes of tables, the text-kind table (88), the group scales (64 as float32 or 32 as int16),
// the layer flags (560), then the line (22), arc (32) and text (24) records, the string area, the
// point records (12), 256 layer names of 8 and 16 group names of 16 bytes.
// Figure file: 40-byte header, the three blocks, one 200-byte header line, then the line, arc,
// point and text records and the string area. Numbers are little-endian.
#pragma once

#include "engine/LayerTables.h"
#include "engine/ShapeRecords.h"

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kJwHeaderSize = 40;
inline constexpr size_t kJwCommentSize = 32;
inline constexpr size_t kJwReservedSize = 96;
inline constexpr size_t kJwLineSize = 200; // one header line
inline constexpr size_t kJwTablesSize = 909;
inline constexpr size_t kJwTextKindsSize = 4 * 11 * 2;
inline constexpr size_t kJwLayerFlagsSize = 16 + 256 + 16 + 256 + 16;
inline constexpr size_t kJwLineRecordSize = 22;
inline constexpr size_t kJwArcRecordSize = 32;
inline constexpr size_t kJwTextRecordSize = 24;
inline constexpr size_t kJwPointRecordSize = 12;
inline constexpr size_t kJwNamesSize = 256 * 8 + 16 * 16;
// Where the text-kind table of a drawing file starts.
inline constexpr size_t kJwTextKindsAt =
    kJwHeaderSize + 2 * kJwCommentSize + kJwReservedSize + 3 * kJwLineSize + kJwTablesSize;
static_assert(kJwTextKindsAt == 1709);

inline constexpr std::uint16_t kJwSegment = 0x62B5;
// A string reference keeps its offset in 16 bits.
inline constexpr size_t kJwMaxStringArea = 65535;
// The longest string a reader takes; a text the writer stores must be shorter.
inline constexpr size_t kJwMaxStringBytes = 1000;

// The 40-byte headers: variant 2 carries 'f' in byte 22. Byte 39 is '.' in drawings and 0 in
// figures, as JW_CAD writes them.
extern const std::string_view kJwDrawingHeaderF;
extern const std::string_view kJwDrawingHeader;
extern const std::string_view kJwFigureHeader;
inline constexpr std::string_view kJwDrawingMagic = "jw_cad(c)data";
inline constexpr std::string_view kJwFigureMagic = "jw_cad(c)sym";

enum class TJwKind { Drawing, Figure };

// A coordinate the readers take: finite and within 1e30 file units, so that no paper factor (at
// most a few thousand) takes it beyond the float range once scaled. The writers refuse a drawing
// with any other.
bool JwUsableValue(float v);
// The text of a header line: its bytes up to the first zero byte or line feed.
std::string_view HeaderLineText(std::string_view field);
// The tokens of a header line split at ',' as the standard tokenizer splits them: consecutive
// commas separate like one and no empty token is made.
std::vector<std::string_view> SplitHeaderTokens(std::string_view line);
// "%04X:%04X" of the segment and an offset.
std::string FarPointerText(unsigned offset);
// The length of the string area from the two far pointers at the start of header line 3
// (columns 0, 5, 10 and 15, each read up to the first character that is no hex digit); false
// when they are missing or the end lies before the start.
bool StringAreaLength(std::string_view line3, size_t& length);

struct TJwLineRecord {
    float X1, Y1, X2, Y2;
    TByte Type, Color, Layer;
};
struct TJwArcRecord {
    float X, Y, R;
    std::uint16_t Flatness;         // x 10000
    std::uint32_t Start, End, Tilt; // degrees x 65536
    TByte Type, Color, Layer;
};
struct TJwTextRecord {
    float X1, Y1, X2, Y2;  // bottom-left and bottom-right corners of the box
    std::string_view Text; // into TJwFile::Bytes
    TByte Kind, Layer, Flags;
};
struct TJwPointRecord {
    float X, Y;
    TByte Layer, Color;
};

// A whole file, parsed and checked. Text records point into Bytes, so a TJwFile is not copied.
struct TJwFile {
    TJwKind Kind = TJwKind::Drawing;
    int Variant = 2; // drawing: 2 when header byte 22 is 'f', else 1
    std::string Bytes;
    std::array<char, kJwCommentSize> Comment1{};
    std::array<char, kJwCommentSize> Comment2{};
    std::array<char, kJwReservedSize> Reserved{};
    // Tokens of the header lines (a figure has one line); they point into Bytes.
    std::array<std::vector<std::string_view>, 3> Tokens;
    // Drawing only.
    std::array<std::array<std::int16_t, 11>, 4> TextKinds{}; // pen, width, height, spacing
    std::array<float, 16> GroupScales{};
    std::array<std::int16_t, 16> GroupScalesInt{};
    TLayerStates LayerStates;
    std::array<std::array<char, 8>, 256> LayerNames{};
    std::array<std::array<char, 16>, 16> GroupNames{};

    std::vector<TJwLineRecord> Lines;
    std::vector<TJwArcRecord> Arcs;
    std::vector<TJwTextRecord> Texts;
    std::vector<TJwPointRecord> Points;

    TJwFile() = default;
    TJwFile(const TJwFile&) = delete;
    TJwFile& operator=(const TJwFile&) = delete;
};

// Parses the bytes of a file. Every count, length, pointer and string reference is checked
// against the bytes there are, and every coordinate must be a number within 1e30; on failure false
// with a message for the user (Japanese) and `file` holds nothing to use.
bool ParseJwFile(std::string bytes, TJwFile& file, QString& message);
// Loads and parses; a file that cannot be read gives false and a message too.
bool LoadJwFile(const std::string& path, TJwFile& file, QString& message);

// Little-endian writing of the records into a byte string.
void PutU8(std::string& out, unsigned value);
void PutU16(std::string& out, unsigned value);
void PutU32(std::string& out, std::uint32_t value);
void PutF32(std::string& out, float value);
void PutLineRecord(std::string& out, const TJwLineRecord& r);
void PutArcRecord(std::string& out, const TJwArcRecord& r);
// The text record with its string reference.
void PutTextRecord(std::string& out, const TJwTextRecord& r, std::uint32_t reference);
void PutPointRecord(std::string& out, const TJwPointRecord& r);
// A header line: the text in a zeroed 200-byte field whose last byte is a line feed. The text
// must be shorter than 200 bytes.
void PutHeaderLine(std::string& out, std::string_view text);
