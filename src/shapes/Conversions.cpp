// TScaleCanvas: conversions between shape kinds and the layer sorts of lists. Lines of text into
// texts, the text work buffer into clipboard text in reading order, arcs into chords of the line
// work buffer and into polygon outlines, and the polygon and image lists sorted by layer.
#include "engine/GeometryValues.h"
#include "engine/LayerTables.h"
#include "engine/LineStyleState.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/Transforms.h"
#include "engine/ViewState.h"
#include "platform/Clipboard.h"
#include "shapes/ShapeFamily.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace ShapeFamily;

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// The angle of one chord of an exploded arc and of the arc points of a polyline: 5.625 degrees.
constexpr double kChordStep = std::numbers::pi / 32;
// Spans up to this (radians) count as no span: equal angles mean a full turn.
constexpr double kNoSpan = 1e-6;

// --- Arc outlines --------------------------------------------------------------------------
// The angles of an arc's outline walk, in radians: the start in [0, 2 pi), the span in
// (1e-6, 2 pi + 1e-6], and the number of steps (the last one clamped to the end).
struct TArcWalk {
    double Start = 0, End = 0, Tilt = 0, Step = 0;
    int Steps = 0;

    double Angle(int i) const { return i < Steps ? Start + i * Step : End; }
};

// Whether the arc is large enough to outline at the present zoom: not below 1e-6 mm, nor below
// a pixel. An arc whose radius is not a number has no outline either.
bool HasOutline(const TAArc& arc, double fact) {
    return arc.R >= kMinLength && std::fabs(arc.R * fact) >= 1;
}

// False when an angle is not a finite number, which no step could walk.
bool MakeWalk(const TAArc& arc, double step, TArcWalk& walk) {
    const double start = arc.SA * std::numbers::pi / 180;
    const double end = arc.EA * std::numbers::pi / 180;
    walk.Tilt = arc.TA * std::numbers::pi / 180;
    walk.Start = WrapAngle(start, kTurn);
    double span = WrapAngle(end - start, kTurn);
    if (!std::isfinite(walk.Start) || !std::isfinite(span) || !std::isfinite(walk.Tilt) ||
        !(step > 0))
        return false;
    if (span <= kNoSpan) span += kTurn;
    walk.End = walk.Start + span;
    walk.Step = step;
    // A span of whole steps takes exactly that many: rounding must not add a sliver of a step.
    walk.Steps = std::max(1, static_cast<int>(std::ceil(span / step - 1e-9)));
    return true;
}

TFloatPoint OutlinePoint(const TAArc& arc, const TArcWalk& walk, int i) {
    TFloatPoint p{};
    PointOnArcRadians(p.X, p.Y, arc.X, arc.Y, arc.R, arc.Flatness, walk.Angle(i), walk.Tilt);
    return p;
}

// Start point twice, the points between, then the end point when wanted; a sector's centre
// first. The common walk of the polygon outline and the polyline points of an arc.
void AppendOutline(const TAArc& arc, const TArcWalk& walk, TAPolygon& polygon, bool centre,
                   bool endPoint) {
    polygon.Vertices.reserve(polygon.Vertices.size() + static_cast<size_t>(walk.Steps) + 3);
    if (centre) polygon.AddVertex(arc.X, arc.Y);
    const TFloatPoint start = OutlinePoint(arc, walk, 0);
    polygon.AddVertex(start.X, start.Y);
    polygon.AddVertex(start.X, start.Y);
    for (int i = 1; i < walk.Steps; ++i) {
        const TFloatPoint p = OutlinePoint(arc, walk, i);
        polygon.AddVertex(p.X, p.Y);
    }
    if (endPoint) {
        const TFloatPoint end = OutlinePoint(arc, walk, walk.Steps);
        polygon.AddVertex(end.X, end.Y);
    }
}

// Whether the arc's angles, reduced modulo 360 degrees, are the same: a full turn.
bool IsFullTurn(const TAArc& arc) {
    return WrapAngle(arc.SA, 360) == WrapAngle(arc.EA, 360);
}

// --- Sorts ---------------------------------------------------------------------------------
// Stable, so shapes of one layer keep their order from one redraw to the next; a list already
// in order, as it is after the first redraw, is left alone.
template <class T, class Less> void StableSortList(TShapeList<T>& list, Less less) {
    list.Pack();
    const auto byRecord = [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
        return less(*a, *b);
    };
    if (std::is_sorted(list.begin(), list.end(), byRecord)) return;
    std::vector<std::unique_ptr<T>> records;
    records.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0, n = list.Count(); i < n; ++i)
        records.push_back(list.Extract(i));
    list.Clear(); // keeps its capacity: the adds below cannot fail
    std::stable_sort(records.begin(), records.end(), byRecord);
    for (auto& record : records)
        list.Add(std::move(record));
}

template <class T> void SortByLayerDescending(TShapeList<T>& list) {
    StableSortList(list, [](const T& a, const T& b) { return a.LAYAR > b.LAYAR; });
}

// A coordinate as a sort key; one that is not a number sorts as the given end, so the order
// stays a strict weak ordering.
float SortKey(float v, float nanKey) {
    return std::isnan(v) ? nanKey : v;
}

std::string ExpandTabs(const std::string& line, int tabSpace) {
    const size_t blanks = static_cast<size_t>(std::max(tabSpace, 0));
    std::string out;
    out.reserve(line.size());
    // A tab byte is never the second byte of a CP932 pair, so bytes can be replaced one by one.
    for (const char c : line) {
        if (c == '\t')
            out.append(blanks, ' ');
        else
            out.push_back(c);
    }
    return out;
}

} // namespace

// --- Texts ---------------------------------------------------------------------------------
int TScaleCanvas::PasteTextLines(const std::vector<std::string>* lines, float x, float y,
                                 float pitch) {
    Modified = true;
    if (!lines) return kRefused;
    const bool knownKind = TextStyle().TextNo >= 0 &&
                           TextStyle().TextNo < static_cast<int>(TextStyle().TextKindFont.size());
    // An unknown kind has no font of its own; the text family then takes the kind's default.
    const std::string font = knownKind
                                 ? TextStyle().TextKindFont[static_cast<size_t>(TextStyle().TextNo)]
                                 : std::string();
    for (const std::string& line : *lines) {
        AddTextAndDraw(ExpandTabs(line, TextStyle().TabSpace), 2, std::string(), 0, font, 1, 1,
                       Layers().CurrentLayer, 0, 0, 0, 0, TextStyle().TextNo, TextStyle().FontColor,
                       0, TextStyle().FontWidth, TextStyle().FontHeight, TextStyle().TextSpace, x,
                       y);
        y -= pitch;
    }
    return kStored;
}

void TScaleCanvas::SortTextBuffer() {
    constexpr float kLow = -std::numeric_limits<float>::infinity();
    constexpr float kHigh = std::numeric_limits<float>::infinity();
    StableSortList(TextBuffer, [](const TAText& a, const TAText& b) {
        const float ay = SortKey(a.Y1, kLow), by = SortKey(b.Y1, kLow);
        if (ay != by) return ay > by;
        return SortKey(a.X1, kHigh) < SortKey(b.X1, kHigh);
    });
}

void TScaleCanvas::CopyTextBufferToClipboard(const std::string& separator) {
    SortTextBuffer();
    std::string text;
    bool first = true;
    for (const auto& slot : TextBuffer) {
        if (!first) text += separator;
        text += slot->TEXT;
        first = false;
    }
    SetClipboardText(text);
}

// --- Arcs ----------------------------------------------------------------------------------
void TScaleCanvas::ExplodeArcToLineBuffer(const TAArc& arc) {
    Modified = true;
    TArcWalk walk;
    if (!HasOutline(arc, View().Fact) || !MakeWalk(arc, kChordStep, walk)) return;
    TFloatPoint from = OutlinePoint(arc, walk, 0);
    for (int i = 1; i <= walk.Steps; ++i) {
        const TFloatPoint to = OutlinePoint(arc, walk, i);
        AddLineToBuffer(arc.COLOR, arc.STYLE, from.X, from.Y, to.X, to.Y, arc.LAYAR, arc.Show,
                        arc.Search);
        from = to;
    }
    LinePattern().Offset = 0;
}

void TScaleCanvas::AppendArcToPolygon(const TAArc& arc, TAPolygon& polygon, int segments) {
    // Fewer than one segment per turn would be a step no walk could end.
    if (segments < 1 || !HasOutline(arc, View().Fact)) return;
    TArcWalk walk;
    if (!MakeWalk(arc, kTurn / segments, walk)) return;
    const bool partial = !IsFullTurn(arc);
    AppendOutline(arc, walk, polygon, partial, partial);
    LinePattern().Offset = 0;
}

void TScaleCanvas::AppendArcPointsToPolygon(const TAArc& arc, TAPolygon& polygon) {
    TArcWalk walk;
    if (!HasOutline(arc, View().Fact) || !MakeWalk(arc, kChordStep, walk)) return;
    AppendOutline(arc, walk, polygon, false, true);
    LinePattern().Offset = 0;
}

int TScaleCanvas::AddArcPolygon(int lineColor, int lineType, float cx, float cy, float radius,
                                float start, float end, float flatness, float tilt, int brushColor,
                                int brushStyle, int layer, int visible, int searchable,
                                int segments) {
    Modified = true;
    // The end beyond the start, so that 350 to 10 runs through 0; then each angle within one
    // turn, keeping its sign.
    const double raised = RaiseAngleAbove(end, start, 360);
    const float sa = static_cast<float>(std::fmod(static_cast<double>(start), 360.0));
    const float ea = static_cast<float>(std::fmod(raised, 360.0));
    const float ta = static_cast<float>(std::fmod(static_cast<double>(tilt), 360.0));
    if (!std::isfinite(sa) || !std::isfinite(ea) || !std::isfinite(ta)) return kRefused;
    const TAArc arc = MakeArcFromAngles(cx, cy, radius, sa, ea, flatness, ta);

    TAPolygon polygon;
    polygon.LColor = lineColor, polygon.LStyle = lineType;
    polygon.BColor = brushColor, polygon.BStyle = brushStyle;
    polygon.LAYAR = layer;
    polygon.Show = static_cast<TByte>(visible);
    polygon.Search = static_cast<TByte>(searchable);
    polygon.Flags = 0, polygon.PartFlags = 0;
    polygon.ImageIndex = -1;
    AppendArcToPolygon(arc, polygon, segments);
    // An arc too small to outline leaves no polygon worth storing.
    if (polygon.Count() < 3) return kRefused;
    return AddPolygonCopyAndDraw(polygon);
}

// --- Layer sorts ---------------------------------------------------------------------------
void TScaleCanvas::SortPolygonsByLayer() {
    SortByLayerDescending(Polygons);
}
void TScaleCanvas::SortPolygonBufferByLayer() {
    SortByLayerDescending(PolygonBuffer);
}
void TScaleCanvas::SortImagesByLayer() {
    SortByLayerDescending(Images);
}
