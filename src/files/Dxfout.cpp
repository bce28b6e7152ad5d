// TDXFout: the DXF writer. The whole file is assembled in memory and handed to the platform's
// file-replace routine, so a failed save leaves the old file as it was.
#include "files/Dxfout.h"

#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "files/CommaText.h"
#include "files/DxfShapes.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// The handles of the table and block records every file has; entities number on from
// kFirstEntityHandle.
constexpr unsigned kModelSpaceRecord = 0x1F;
constexpr unsigned kPaperSpaceRecord = 0x1E;
constexpr unsigned kFirstLayerHandle = 0x100;
constexpr unsigned kFirstEntityHandle = 0x200;

struct TLineTypePattern {
    int LineType; // the canvas's line type written under this name
    const char* Utf8Description;
    std::vector<double> Elements; // dash lengths, gaps negative
};

// The line types of the table after the standard three (ByBlock, ByLayer, Continuous).
const std::vector<TLineTypePattern>& LineTypePatterns() {
    static const std::vector<TLineTypePattern> patterns = {
        {2, "点線", {1.25, -1.25}},
        {3, "破線１", {2.5, -2.5}},
        {4, "破線２", {3.75, -1.25}},
        {5, "１点鎖線１", {6.25, -1.25, 1.25, -1.25}},
        {6, "１点鎖線２", {12.5, -2.5, 2.5, -2.5}},
        {7, "２点鎖線１", {3.25, -1.25, 1.25, -1.25, 1.25, -1.25}},
        {8, "２点鎖線２", {10.0, -2.5, 1.25, -2.5, 1.25, -2.5}},
        {9, "補助線", {0.625, -1.875}},
        // Lines that the canvas does not draw: all gap.
        {10, "表示しない線", {-1.0}},
    };
    return patterns;
}

// Characters no DXF symbol name may hold; they become '_'.
bool IsForbiddenInName(char c) {
    return std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos;
}

class TWriter {
  public:
    explicit TWriter(std::string& out) : out_(out) {}

    // The numbers are made with to_chars in the forms printf gives them ("%3d", "%f", "%6lld",
    // "%X"): an array of references writes hundreds of thousands of entities, and printf's
    // reading of its format each time cost several times the file's other work.
    void Group(int code, std::string_view value) {
        AppendPadded(code, 3);
        out_ += "\r\n";
        out_ += value;
        out_ += "\r\n";
    }
    void Real(int code, double value) {
        // Room for the largest double in full; printf's buffer of 64 kept its first 63
        // characters.
        char buffer[400];
        const char* end =
            std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(value) ? value : 0.0,
                          std::chars_format::fixed, 6)
                .ptr;
        Group(code, std::string_view(buffer, std::min<size_t>(size_t(end - buffer), 63)));
    }
    void Integer(int code, long long value) {
        AppendPadded(code, 3);
        out_ += "\r\n";
        AppendPadded(value, 6);
        out_ += "\r\n";
    }
    void Handle(int code, unsigned handle) {
        char buffer[16];
        char* end = std::to_chars(buffer, buffer + sizeof buffer, handle, 16).ptr;
        std::transform(buffer, end, buffer,
                       [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
        Group(code, std::string_view(buffer, size_t(end - buffer)));
    }
    // An entity's head: its kind, handle, owner, layer, line type and colour.
    void Entity(std::string_view kind, std::string_view layer, int lineType, int color) {
        Group(0, kind);
        Handle(5, next_++);
        Handle(330, kModelSpaceRecord);
        Group(100, "AcDbEntity");
        Group(8, layer);
        Group(6, DxfLineTypeName(lineType));
        Integer(62, CanvasColorToDxf(color));
    }
    unsigned NextHandle() const { return next_; }

  private:
    // The number right-aligned in `width` characters at the least.
    void AppendPadded(long long value, size_t width) {
        char buffer[24];
        const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        const size_t length = size_t(end - buffer);
        if (length < width) out_.append(width - length, ' ');
        out_.append(buffer, length);
    }

    std::string& out_;
    unsigned next_ = kFirstEntityHandle;
};

// A layer's name as the reader gives it back: the canvas name up to its first zero byte, in the
// form a drawing file carries, with the characters no DXF name may hold and control bytes as
// '_' and without the leading and trailing blanks the reader drops; the layer number when
// nothing is left.
std::string PlainLayerName(const TScaleCanvas& sc, size_t layer) {
    const auto& slot = sc.Layers().LayerNames[layer];
    std::string name = CarriedText(
        std::string_view(slot.data(), std::find(slot.begin(), slot.end(), '\0') - slot.begin()));
    for (size_t i = 0; i < name.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(name[i]))) {
            ++i;
            continue;
        }
        if (IsForbiddenInName(name[i]) || static_cast<unsigned char>(name[i]) < 0x20) name[i] = '_';
    }
    name.erase(0, name.find_first_not_of(' '));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty()) name = std::to_string(layer);
    return name;
}

// Layer names as written: unique by what the reader compares (the name it gives back, without
// regard to case), in the caret form, so that each comes back as the name it was made (names
// such as "(^ ^)" and "(^^)", "A^JB" and "A B" stay layers of their own).
std::vector<std::string> LayerNamesOf(const TScaleCanvas& sc) {
    std::vector<std::string> names;
    std::unordered_set<std::string> taken;
    for (size_t layer = 0; layer < sc.Layers().LayerNames.size(); ++layer) {
        std::string name = PlainLayerName(sc, layer);
        if (taken.count(DxfNameKey(name))) {
            name += '_';
            name += std::to_string(layer);
        }
        while (taken.count(DxfNameKey(name)))
            name += "_";
        taken.insert(DxfNameKey(name));
        names.push_back(DxfCaretEncoded(name));
    }
    return names;
}

void Header(TWriter& w, const TScaleCanvas& sc, unsigned handleSeed) {
    w.Group(999, "KorvelShaper");
    w.Group(0, "SECTION");
    w.Group(2, "HEADER");
    w.Group(9, "$ACADVER");
    w.Group(1, "AC1015");
    w.Group(9, "$DWGCODEPAGE");
    w.Group(3, "ANSI_932");
    w.Group(9, "$HANDSEED");
    char seed[16];
    std::snprintf(seed, sizeof seed, "%X", handleSeed);
    w.Group(5, seed);
    w.Group(9, "$INSUNITS");
    w.Integer(70, 4); // millimetres
    w.Group(9, "$EXTMIN");
    w.Real(10, sc.DocumentSettings().PaperFrame.X1);
    w.Real(20, sc.DocumentSettings().PaperFrame.Y1);
    w.Real(30, 0);
    w.Group(9, "$EXTMAX");
    w.Real(10, sc.DocumentSettings().PaperFrame.X2);
    w.Real(20, sc.DocumentSettings().PaperFrame.Y2);
    w.Real(30, 0);
    w.Group(0, "ENDSEC");
}

void TableHead(TWriter& w, std::string_view name, unsigned handle, int count) {
    w.Group(0, "TABLE");
    w.Group(2, name);
    w.Handle(5, handle);
    w.Handle(330, 0);
    w.Group(100, "AcDbSymbolTable");
    w.Integer(70, count);
}

void Record(TWriter& w, std::string_view kind, unsigned handle, unsigned table,
            std::string_view subclass) {
    w.Group(0, kind);
    w.Handle(5, handle);
    w.Handle(330, table);
    w.Group(100, "AcDbSymbolTableRecord");
    w.Group(100, subclass);
}

// A table record with its name and no flags, as most records of the tables are written.
void NamedRecord(TWriter& w, std::string_view kind, unsigned handle, unsigned table,
                 std::string_view subclass, std::string_view name) {
    Record(w, kind, handle, table, subclass);
    w.Group(2, name);
    w.Integer(70, 0);
}

void LineType(TWriter& w, unsigned handle, std::string_view name, std::string_view description,
              const std::vector<double>& elements) {
    NamedRecord(w, "LTYPE", handle, 0x05, "AcDbLinetypeTableRecord", name);
    w.Group(3, description);
    w.Integer(72, 65);
    w.Integer(73, static_cast<long long>(elements.size()));
    double total = 0;
    for (double e : elements)
        total += std::fabs(e);
    w.Real(40, total);
    for (double e : elements) {
        w.Real(49, e);
        w.Integer(74, 0);
    }
}

void Tables(TWriter& w, const std::vector<std::string>& layers) {
    w.Group(0, "SECTION");
    w.Group(2, "TABLES");

    TableHead(w, "VPORT", 0x08, 1);
    NamedRecord(w, "VPORT", 0x29, 0x08, "AcDbViewportTableRecord", "*Active");
    w.Group(0, "ENDTAB");

    const auto& patterns = LineTypePatterns();
    TableHead(w, "LTYPE", 0x05, 3 + static_cast<int>(patterns.size()));
    LineType(w, 0x14, "ByBlock", "", {});
    LineType(w, 0x15, "ByLayer", "", {});
    LineType(w, 0x16, "CONTINUOUS", Cp932Literal("実線"), {});
    unsigned handle = 0x30;
    for (const TLineTypePattern& p : patterns)
        LineType(w, handle++, DxfLineTypeName(p.LineType), Cp932Literal(p.Utf8Description),
                 p.Elements);
    w.Group(0, "ENDTAB");

    TableHead(w, "LAYER", 0x02, static_cast<int>(layers.size()));
    handle = kFirstLayerHandle;
    for (const std::string& name : layers) {
        NamedRecord(w, "LAYER", handle++, 0x02, "AcDbLayerTableRecord", name);
        w.Integer(62, 7);
        w.Group(6, "CONTINUOUS");
    }
    w.Group(0, "ENDTAB");

    TableHead(w, "STYLE", 0x03, 1);
    NamedRecord(w, "STYLE", 0x11, 0x03, "AcDbTextStyleTableRecord", "Standard");
    w.Real(40, 0);
    w.Real(41, 1);
    w.Real(50, 0);
    w.Integer(71, 0);
    w.Real(42, 2.5);
    w.Group(3, "txt");
    w.Group(4, "");
    w.Group(0, "ENDTAB");

    TableHead(w, "VIEW", 0x06, 0);
    w.Group(0, "ENDTAB");
    TableHead(w, "UCS", 0x07, 0);
    w.Group(0, "ENDTAB");

    TableHead(w, "APPID", 0x09, 1);
    NamedRecord(w, "APPID", 0x12, 0x09, "AcDbRegAppTableRecord", "ACAD");
    w.Group(0, "ENDTAB");

    TableHead(w, "DIMSTYLE", 0x0A, 1);
    w.Group(100, "AcDbDimStyleTable");
    w.Group(0, "DIMSTYLE");
    w.Handle(105, 0x27);
    w.Handle(330, 0x0A);
    w.Group(100, "AcDbSymbolTableRecord");
    w.Group(100, "AcDbDimStyleTableRecord");
    w.Group(2, "Standard");
    w.Integer(70, 0);
    w.Group(0, "ENDTAB");

    TableHead(w, "BLOCK_RECORD", 0x01, 2);
    Record(w, "BLOCK_RECORD", kModelSpaceRecord, 0x01, "AcDbBlockTableRecord");
    w.Group(2, "*Model_Space");
    Record(w, "BLOCK_RECORD", kPaperSpaceRecord, 0x01, "AcDbBlockTableRecord");
    w.Group(2, "*Paper_Space");
    w.Group(0, "ENDTAB");

    w.Group(0, "ENDSEC");
}

// The opening of a block's begin or end entity, on layer 0 of its block record.
void BlockEntity(TWriter& w, std::string_view kind, unsigned handle, unsigned record,
                 std::string_view subclass) {
    w.Group(0, kind);
    w.Handle(5, handle);
    w.Handle(330, record);
    w.Group(100, "AcDbEntity");
    w.Group(8, "0");
    w.Group(100, subclass);
}

void Blocks(TWriter& w) {
    w.Group(0, "SECTION");
    w.Group(2, "BLOCKS");
    const struct {
        const char* Name;
        unsigned Record, Block, End;
    } blocks[] = {{"*Model_Space", kModelSpaceRecord, 0x20, 0x21},
                  {"*Paper_Space", kPaperSpaceRecord, 0x1C, 0x1D}};
    for (const auto& b : blocks) {
        BlockEntity(w, "BLOCK", b.Block, b.Record, "AcDbBlockBegin");
        w.Group(2, b.Name);
        w.Integer(70, 0);
        w.Real(10, 0);
        w.Real(20, 0);
        w.Real(30, 0);
        w.Group(3, b.Name);
        w.Group(1, "");
        BlockEntity(w, "ENDBLK", b.End, b.Record, "AcDbBlockEnd");
    }
    w.Group(0, "ENDSEC");
}

void Objects(TWriter& w) {
    w.Group(0, "SECTION");
    w.Group(2, "OBJECTS");
    w.Group(0, "DICTIONARY");
    w.Handle(5, 0x0C);
    w.Handle(330, 0);
    w.Group(100, "AcDbDictionary");
    w.Integer(281, 1);
    w.Group(3, "ACAD_GROUP");
    w.Handle(350, 0x0D);
    w.Group(0, "DICTIONARY");
    w.Handle(5, 0x0D);
    w.Handle(330, 0x0C);
    w.Group(100, "AcDbDictionary");
    w.Integer(281, 1);
    w.Group(0, "ENDSEC");
}

std::string_view LayerOf(const std::vector<std::string>& layers, int layer) {
    return layers[static_cast<size_t>(((layer % 256) + 256) % 256)];
}

void Arc(TWriter& w, const std::vector<std::string>& layers, const TAArc& arc) {
    const bool full = std::fabs(arc.SA - std::fmod(arc.EA, 360.0f)) < 0.00001f;
    const std::string_view layer = LayerOf(layers, arc.LAYAR);
    if (arc.Flatness == 1 && std::fabs(arc.TA) < 0.00001f) {
        w.Entity(full ? "CIRCLE" : "ARC", layer, arc.STYLE, arc.COLOR);
        w.Group(100, "AcDbCircle");
        w.Real(10, arc.X);
        w.Real(20, arc.Y);
        w.Real(40, std::fabs(arc.R));
        if (!full) {
            w.Group(100, "AcDbArc");
            w.Real(50, arc.SA);
            w.Real(51, arc.EA);
        }
        return;
    }
    // An elliptic or tilted arc: an ELLIPSE whose major axis is the arc's own x axis, or its
    // y axis when the flatness exceeds 1 (the ratio of an ELLIPSE is at most 1).
    double major = std::fabs(arc.R), ratio = std::fabs(arc.Flatness);
    double axis = arc.TA, start = arc.SA, end = arc.EA;
    if (arc.Flatness < 0) {
        // A negative flatness mirrors the arc in its own x axis.
        start = -arc.EA;
        end = -arc.SA;
    }
    if (ratio > 1) {
        major *= ratio;
        ratio = 1 / ratio;
        axis += 90;
        start -= 90, end -= 90;
    }
    ratio = std::max(ratio, 1e-6);
    const double rad = std::numbers::pi / 180;
    w.Entity("ELLIPSE", layer, arc.STYLE, arc.COLOR);
    w.Group(100, "AcDbEllipse");
    w.Real(10, arc.X);
    w.Real(20, arc.Y);
    w.Real(30, 0);
    w.Real(11, major * std::cos(axis * rad));
    w.Real(21, major * std::sin(axis * rad));
    w.Real(31, 0);
    w.Real(40, ratio);
    w.Real(41, full ? 0 : start * rad);
    w.Real(42, full ? 2 * std::numbers::pi : end * rad);
}

void Step(TFileProgress* progress) {
    if (progress) progress->Step();
}

// The steps the bar has left for the write of the bytes: the bar's range holds eight, and the
// formatting takes the first five.
constexpr int kWriteSteps = 3;

// The bytes through the platform's file-replace routine in kWriteSteps pieces, a step after
// each, so that the bar goes on while a large file is written and stands at its end as the
// last piece has gone: false, with the reason in error, when the file could not be written.
bool WriteInSteps(const std::string& path, std::string_view bytes, TFileProgress* progress,
                  std::string& error) {
    TReplacingFile file(path);
    const size_t piece = bytes.size() / kWriteSteps + 1;
    bool written = true;
    for (int i = 0; written && i < kWriteSteps; ++i) {
        written = file.Write(bytes.substr(std::min(bytes.size(), size_t(i) * piece), piece));
        if (written) Step(progress);
    }
    if (written && file.Commit()) return true;
    error = ErrorText(file.Error());
    return false;
}

void Entities(TWriter& w, const TScaleCanvas& sc, const std::vector<std::string>& layers,
              TFileProgress* progress) {
    w.Group(0, "SECTION");
    w.Group(2, "ENTITIES");
    Step(progress);
    for (const auto& line : sc.Lines) {
        if (!line) continue;
        w.Entity("LINE", LayerOf(layers, line->LAYAR), line->STYLE, line->COLOR);
        w.Group(100, "AcDbLine");
        w.Real(10, line->X1);
        w.Real(20, line->Y1);
        w.Real(11, line->X2);
        w.Real(21, line->Y2);
    }
    for (const auto& polygon : sc.Polygons) {
        if (!polygon) continue;
        w.Entity("LWPOLYLINE", LayerOf(layers, polygon->LAYAR), polygon->LStyle, polygon->LColor);
        w.Group(100, "AcDbPolyline");
        w.Integer(90, polygon->Count());
        w.Integer(70, 1);
        for (const PolyPoint& v : polygon->Vertices) {
            w.Real(10, v.x);
            w.Real(20, v.y);
        }
    }
    Step(progress);
    for (const auto& point : sc.Points) {
        if (!point) continue;
        w.Entity("POINT", LayerOf(layers, point->LAYAR), 1, point->COLOR);
        w.Group(100, "AcDbPoint");
        w.Real(10, point->X);
        w.Real(20, point->Y);
        w.Real(30, 0);
    }
    Step(progress);
    for (const auto& arc : sc.Arcs)
        if (arc) Arc(w, layers, *arc);
    Step(progress);
    for (const auto& text : sc.Texts) {
        if (!text) continue;
        int color = text->COLOR;
        float width = text->WIDTH, height = text->HEIGHT, spacing = text->DISTANCE;
        sc.GetTextKind(text->NO, color, width, height, spacing);
        if (!(height > 0)) height = text->HEIGHT > 0 ? text->HEIGHT : 1.0f;
        w.Entity("TEXT", LayerOf(layers, text->LAYAR), 1, text->COLOR);
        w.Group(100, "AcDbText");
        w.Real(10, text->X1);
        w.Real(20, text->Y1);
        w.Real(30, 0);
        w.Real(40, height);
        // The text as a drawing file carries it (line breaks as blanks), in the forms that a
        // value line can hold and the reader gives back.
        w.Group(1, DxfTextValue(CarriedText(text->TEXT)));
        w.Real(50, text->Angle);
        w.Real(41, width / height);
        w.Group(7, "Standard");
        w.Group(100, "AcDbText");
    }
    w.Group(0, "ENDSEC");
}

} // namespace

QString DxfWriteCaption() {
    return QStringLiteral("DXF ファイルの保存");
}

std::string TDXFout::DxfBytes() const {
    return Bytes(nullptr);
}

std::string TDXFout::Bytes(TFileProgress* progress) const {
    const std::vector<std::string> layers = LayerNamesOf(canvas_);
    // The entities first, so that the header can name the next free handle.
    std::string entities;
    TWriter entityWriter(entities);
    Entities(entityWriter, canvas_, layers, progress);

    std::string out;
    out.reserve(entities.size() + 64 * 1024);
    TWriter w(out);
    Header(w, canvas_, entityWriter.NextHandle());
    Tables(w, layers);
    Blocks(w);
    out += entities;
    Objects(w);
    w.Group(0, "EOF");
    return out;
}

int TDXFout::WriteDxf(const std::string& path) {
    message_.clear();
    bool saved = false;
    std::string error;
    try {
        TFileProgress* progress = ShowProgress ? Progress : nullptr;
        if (progress) BeginFileProgress(*progress, path, kSavingProgress);
        saved = WriteInSteps(path, Bytes(progress), progress, error);
    } catch (const std::bad_alloc&) {
        error = ErrorText(ENOMEM);
    }
    if (saved) return 0;
    message_ = SaveFailedText(path, error);
    if (ShowMessages) UserQuestions().ShowMessage(DxfWriteCaption(), message_, TMessageKind::Error);
    return -1;
}
