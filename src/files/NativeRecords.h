// The element sections of the native drawing file ("LINE", "ARC", "TEXT", "POINT", "IMAGE",
// "POLYGON"), one data line per shape. Each kind's record is a table of fields that drives both
// the writer and the reader. The records serve the drawing's lists and, in the shapes file,
// the work buffers: every function takes the list or the target it works on.
//
// Reading is staged like the header: a section's data lines are converted into plain records
// first (TParsedShapes); only when the whole file converted are they added to the canvas
// through its add operations (AddParsedShapes), so a damaged file adds nothing.
#pragma once

#include "engine/Polygon.h"
#include "engine/RecordMemory.h"
#include "engine/ScaleCanvas.h"
#include "engine/ShapeList.h"
#include "engine/ShapeRecords.h"

#include <array>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TFieldList;
class TNativeFile;

enum class TElementKind { Line, Arc, Text, Point, Image, Polygon };

// The section tags in writing and reading order, indexed by TElementKind.
inline constexpr std::array<const char*, 6> kElementTags = {"LINE",  "ARC",   "TEXT",
                                                            "POINT", "IMAGE", "POLYGON"};
inline const char* ElementTag(TElementKind kind) {
    return kElementTags[static_cast<size_t>(kind)];
}

// How records are written. The drawing file writes them as they stand; the shapes file writes
// real-world lengths: coordinates (and texture sizes) multiplied by Scale in double precision,
// and a texture file beginning "./" with those two characters replaced by TextureFolder.
struct TRecordWriteOptions {
    double Scale = 1;
    std::string TextureFolder; // empty: texture names as they stand
};

// One data line, without its line end.
void AppendLineRecord(std::string& out, const TALine& line, const TRecordWriteOptions& o = {});
void AppendArcRecord(std::string& out, const TAArc& arc, const TRecordWriteOptions& o = {});
void AppendTextRecord(std::string& out, const TAText& text, const TRecordWriteOptions& o = {});
void AppendPointRecord(std::string& out, const TAPoint& point, const TRecordWriteOptions& o = {});
void AppendImageRecord(std::string& out, const TAGazou& image, const TRecordWriteOptions& o = {});
void AppendPolygonRecord(std::string& out, const TAPolygon& polygon,
                         const TRecordWriteOptions& o = {});

// The same by the record's type, for code written once for every kind.
inline void AppendRecord(std::string& out, const TALine& r, const TRecordWriteOptions& o) {
    AppendLineRecord(out, r, o);
}
inline void AppendRecord(std::string& out, const TAArc& r, const TRecordWriteOptions& o) {
    AppendArcRecord(out, r, o);
}
inline void AppendRecord(std::string& out, const TAText& r, const TRecordWriteOptions& o) {
    AppendTextRecord(out, r, o);
}
inline void AppendRecord(std::string& out, const TAPoint& r, const TRecordWriteOptions& o) {
    AppendPointRecord(out, r, o);
}
inline void AppendRecord(std::string& out, const TAGazou& r, const TRecordWriteOptions& o) {
    AppendImageRecord(out, r, o);
}
inline void AppendRecord(std::string& out, const TAPolygon& r, const TRecordWriteOptions& o) {
    AppendPolygonRecord(out, r, o);
}

// A run of a list's records as one part of its section: records [First, End), with the start
// tag before them when Opens and the end tag after them when Closes. A writer that formats a
// large section on several threads cuts it into such parts.
struct TSectionPart {
    size_t First = 0, End = 0;
    bool Opens = false, Closes = false;
};
// The part's records in list order, empty slots passed over (for TALine ... TAPolygon).
template <class T>
void WriteSectionPart(std::string& out, const TShapeList<T>& list, const TSectionPart& part,
                      const TRecordWriteOptions& o = {});
// True when the list holds a record, so that its section is written at all.
template <class T> bool HasRecord(const TShapeList<T>& list) {
    for (const auto& record : list)
        if (record) return true;
    return false;
}

// A whole section for a list (the drawing's or a work buffer), records in list order, empty
// slots passed over; nothing at all when the list holds no record.
void WriteSection(std::string& out, const TShapeList<TALine>& list,
                  const TRecordWriteOptions& o = {});
void WriteSection(std::string& out, const TShapeList<TAArc>& list,
                  const TRecordWriteOptions& o = {});
void WriteSection(std::string& out, const TShapeList<TAText>& list,
                  const TRecordWriteOptions& o = {});
void WriteSection(std::string& out, const TShapeList<TAPoint>& list,
                  const TRecordWriteOptions& o = {});
void WriteSection(std::string& out, const TShapeList<TAGazou>& list,
                  const TRecordWriteOptions& o = {});
void WriteSection(std::string& out, const TShapeList<TAPolygon>& list,
                  const TRecordWriteOptions& o = {});

inline constexpr float kNoExtent = std::numeric_limits<float>::infinity();

// Records read and not yet added, by kind, each in its own allocation so that the drawing
// reader can hand the very records to the lists. A text record holds its base point in X1, Y1
// and the anchor code of that point in Anchor; its angle as the file gives it (the record keeps
// whole degrees) stands at the same index of TextAngles.
struct TParsedShapes {
    // Where the records are made: the heap, unless the reader reserved a block for them.
    TRecordSlots Records;
    std::vector<std::unique_ptr<TALine>> Lines;
    std::vector<std::unique_ptr<TAArc>> Arcs;
    std::vector<std::unique_ptr<TAText>> Texts;
    std::vector<float> TextAngles;
    std::vector<std::unique_ptr<TAPoint>> Points;
    std::vector<std::unique_ptr<TAGazou>> Images;
    std::vector<std::unique_ptr<TAPolygon>> Polygons;
    // The box over the records made so far (MakeParsedShapes); empty (inverted) at first.
    TFloatRect Box{kNoExtent, kNoExtent, -kNoExtent, -kNoExtent};
};

struct TRecordReadOptions {
    // The drawing reader takes a bad mode, layer or flag of an image as its default; the shapes
    // file reads them strictly.
    bool StrictImageFields = false;
};

// Slots for the records of a kind's section converted in parts of counts[i] lines each, one
// per part, all in one block (TParsedShapes::Records): a large drawing's records then come in
// a few large allocations instead of one each. A line that gives no record leaves its slot
// unused.
std::vector<TRecordSlots> RecordSlotsForParts(TElementKind kind,
                                              std::span<const std::size_t> counts);

// Converts one data line into a record appended to `into`. Missing fields keep the reader's
// defaults, extra fields are ignored; a strict field with bad text throws EConvertError. A
// polygon line of 17 fields or fewer gives no record; one whose vertex count is negative or
// exceeds the pairs on the line throws.
void ParseLineRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o);
void ParseArcRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o);
void ParseTextRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o);
void ParsePointRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o);
void ParseImageRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o);
void ParsePolygonRecord(const TFieldList& fields, TParsedShapes& into, const TRecordReadOptions& o);

// Every data line of the kind's section. On EConvertError `line` holds the 0-based number of
// the line that failed.
void ParseElementSection(const TNativeFile& file, TElementKind kind, TParsedShapes& into,
                         const TRecordReadOptions& o, int& line);
// The given data lines of a kind's section (a part of what ClosedSectionLines gives).
void ParseElementLines(const TNativeFile& file, TElementKind kind, std::span<const int> lines,
                       TParsedShapes& into, const TRecordReadOptions& o, int& line);

enum class TShapeTarget { Drawing, Buffer };

// Adds the records through the canvas's add operations for the drawing's lists (AddLine ...)
// or the work buffers (AddLineToBuffer ...), then gives each new record, now the current one
// of its kind, what the add does not take (name, hatch bit, texture, part bits, formula). A
// record the canvas refuses (a text that measures 0 wide) is passed over whole. With extents,
// the box is widened over every shape added. The parsed records are emptied.
void AddParsedShapes(TScaleCanvas& canvas, TParsedShapes& shapes, TShapeTarget target,
                     TFloatRect* extents);

// The same for the drawing's lists in two steps, so that the records can be made on several
// threads. MakeParsedShapes turns the parsed records into the records the adds would store
// (TScaleCanvas::MakeNewLine ...), empties the slots of refused ones and widens Box over the
// others; it only reads the canvas. Texts take the text kinds and palette the canvas has when
// they are made, so `step` makes them alone or every other kind. Pictures are left for the
// adding step. AdoptParsedShapes then hands the parts' records to the lists in the parts' order
// (pictures added there through AddImage), widens `extents` over them as AddParsedShapes would,
// and empties the parts.
enum class TMakeStep { AllButTexts, Texts };
void MakeParsedShapes(const TScaleCanvas& canvas, TParsedShapes& shapes, TMakeStep step);
void AdoptParsedShapes(TScaleCanvas& canvas, std::span<TParsedShapes* const> parts,
                       TFloatRect* extents);
