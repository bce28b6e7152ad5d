// TScaleCanvas: the layer and group tables, the document settings of a new drawing and the
// operations on every shape of one layer.
#include "engine/ScaleCanvas.h"

#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/LineStyleState.h"
#include "engine/PrintSettings.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// Must be exactly as long as JwHeader, 40 bytes: NewDocument copies JwHeader.size() bytes from
// here, so a shorter text would be read past its end. No closing zero is copied.
constexpr std::string_view kJwHeaderTemplate = "jw_cad(c)data.......a...m...............";
static_assert(kJwHeaderTemplate.size() == 40);

constexpr TFloatRect kA3Landscape = {0, 0, 420, 297};

constexpr TDimensionSettings kNewDimensionSettings = {{0, 0, 2.0f, 15.0f}, {0, 0, 0, 0, 0, 1, 0}};

// NewDocument assigns the result over the whole of JwValues, so a field not named here goes back
// to zero and keeps nothing from the previous drawing.
TJwHeaderValues NewJwHeaderValues() {
    TJwHeaderValues v; // zero everywhere else
    v.AfterTextNo = {3, 1, 1};
    v.AfterPrintSettings = {0, 0, 0, 0, 1, 2, 3};
    v.PaperDivisions = 518;
    v.Head3Tail = {1.0f, 10.0f, 100.0f, 200.0f, 300.0f, 400.0f, 0, 0, 1.0f};
    for (auto& text : v.Head3Texts)
        std::memcpy(text.data(), "0000:0000", 10); // with its zero
    v.Head4Kept = {36.0f, -23.45f, 0};
    v.Head4Ints = {0, -1, 200};
    return v;
}

// The records of one kind on a layer, skipping empty slots.
template <class T, class F> void ForEachOnLayer(const TShapeList<T>& list, int layer, F&& f) {
    // The list is const but its records are not: f gets each one by reference and may change it in
    // place.
    for (const auto& record : list)
        if (record && record->LAYAR == layer) f(*record);
}

// Stops at the first match and points cursor at it; the list still owns the record. With no match
// cursor keeps its old value.
template <class T> bool AnyOnLayer(const TShapeList<T>& list, int layer, T*& cursor) {
    for (const auto& record : list) {
        if (record && record->LAYAR == layer) {
            cursor = record.get();
            return true;
        }
    }
    return false;
}

// The product is formed in double and rounded to float once, on storing.
inline void Scale(float& value, double factor) {
    value = static_cast<float>(value * factor);
}

} // namespace

void TScaleCanvas::NewDocument() {
    DiscardBuffers();
    ClearShapes();
    // The fold clears every pool in the detached_ tuple, whatever its element type.
    std::apply([](auto&... pool) { (pool.clear(), ...); }, detached_);
    // The pictures decoded for the old drawing would only hold memory.
    decodedPictures_.clear();
    uncachedPicture_ = TDecodedPicture();
    picturesWaitedFor_.clear();

    DocumentSettings().PaperFrame = kA3Landscape;
    DocumentSettings().LastView = {};
    JwHeaderState().ElementCounts = {};
    // Kind 2 makes GroupScales the table in force. Both scale tables are filled with 1 further
    // down, so they agree whichever one the kind selects later.
    Layers().GroupScaleKind = 2;
    std::memcpy(JwHeaderState().JwHeader.data(), kJwHeaderTemplate.data(),
                JwHeaderState().JwHeader.size());
    JwHeaderState().Comment1 = {};
    JwHeaderState().Comment2 = {};
    JwHeaderState().JwReserved = {};

    TextStyle().TextNo = 3;
    Layers().CurrentScale = 1.0f;
    Layers().CurrentLayer = 0;
    DocumentSettings().PaperSize = 3;
    DocumentSettings().CurrentColor = 7;
    DocumentSettings().CurrentLineType = 1;
    DocumentSettings().CurrentBrushColor = 1;
    DocumentSettings().CurrentBrushStyle = 1;
    PrintSettings().PrintFramePos = {};
    // Dot and dash lengths are each set twice: as the document's setting and in LinePattern, which
    // is where LinePatternOf takes them from when lines are drawn.
    DocumentSettings().DocumentDot = 1.5f;
    LinePattern().Dot = 1.5;
    DocumentSettings().DocumentDash = 5.0f;
    LinePattern().Dash = 5.0;
    View().Grid_dx = View().Grid_dy = 10.0f;
    View().Grid_x0 = View().Grid_y0 = 0;
    DocumentSettings().DimensionSettings = kNewDimensionSettings;
    JwHeaderState().JwValues = NewJwHeaderValues();
    DocumentSettings().OffsetDistance = 1.0f;
    DocumentSettings().OffsetPresets = {10, 100, 200, 300, 400};

    // The name has to be set before the loop below, which copies it to the text kinds from 1 up;
    // entry 0 is not touched there.
    TextStyle().FontName = Cp932Literal("ＭＳ ゴシック");
    FillDefaultTextKinds();
    SelectTextKind(TextStyle().TextNo);
    for (size_t kind = 1; kind < TextStyle().TextKindFont.size(); ++kind)
        TextStyle().TextKindFont[kind] = TextStyle().FontName;

    Layers().GroupScalesInt.fill(1);
    Layers().GroupScales.fill(1.0f);
    Layers().CurrentGroup = 0;

    Layers().SearchGroup.fill(1);
    Layers().SearchLayer.fill(1);
    Layers().ShowGroup.fill(1);
    Layers().ShowLayer.fill(1);
    // Each group starts by writing to the first of its 16 layers: group 3 gets layer 48 and group
    // 15 gets 240, which still fits a byte.
    for (size_t group = 0; group < Layers().WriteLayer.size(); ++group)
        Layers().WriteLayer[group] = static_cast<TByte>(group * 16);
    // Comes after the five tables are filled; the saved copy would otherwise still hold the flags
    // of the previous drawing.
    Layers().SaveLayerStates();

    Layers().LayerNames = {};
    Layers().GroupNames = {};
    // Cleared last, so that nothing done during the reset can leave the new drawing marked as
    // changed.
    Modified = false;
}

// Besides answering, this moves one cursor: the search ends at the first kind found, and only that
// kind's Current pointer changes. On a layer with arcs and texts but no lines, CurrentArc is set
// and CurrentText stays as it was.
bool TScaleCanvas::LayerHasShapes(int layer) {
    return AnyOnLayer(Lines, layer, CurrentLine) || AnyOnLayer(Arcs, layer, CurrentArc) ||
           AnyOnLayer(Texts, layer, CurrentText) || AnyOnLayer(Points, layer, CurrentPoint) ||
           AnyOnLayer(Images, layer, CurrentImage) || AnyOnLayer(Polygons, layer, CurrentPolygon);
}

// Covers every layer, whatever its show and search flags. Only the selection bit is masked out of
// Flags, so the other bits survive; lines also lose the caught marks of both ends.
void TScaleCanvas::DeselectAll() {
    constexpr TByte keep = static_cast<TByte>(~kSelectedFlag);
    for (const auto& line : Lines) {
        if (!line) continue;
        line->Flags &= keep;
        line->Ends &= static_cast<TByte>(~(kEnd1Caught | kEnd2Caught));
    }
    // Generic because each list holds a different record type; lines are handled apart for their
    // Ends byte.
    auto clear = [keep](const auto& list) {
        for (const auto& record : list)
            if (record) record->Flags &= keep;
    };
    clear(Arcs);
    clear(Texts);
    clear(Points);
    clear(Images);
    clear(Polygons);
}

// Writes the flags carried by the shapes themselves. The ShowLayer and SearchLayer tables are not
// changed here, nor is Modified.
void TScaleCanvas::SetLayerShapeFlags(int layer, TByte show, TByte search) {
    auto set = [show, search](auto& record) {
        record.Show = show;
        record.Search = search;
    };
    ForEachOnLayer(Lines, layer, set);
    ForEachOnLayer(Arcs, layer, set);
    ForEachOnLayer(Texts, layer, set);
    ForEachOnLayer(Points, layer, set);
    ForEachOnLayer(Images, layer, set);
    ForEachOnLayer(Polygons, layer, set);
}

// Scales about the drawing's origin, not the layer's own middle: with factor 2 a point at (10, -5)
// moves to (20, -10).
void TScaleCanvas::ScaleLayer(int layer, double factor) {
    // A factor that is not a number or infinite would wipe out every coordinate of the layer.
    if (!std::isfinite(factor)) return;
    // Set even when the layer turns out to be empty; a refused factor has already returned and
    // leaves it alone.
    Modified = true;
    Lines.Pack();
    Arcs.Pack();
    Texts.Pack();
    Points.Pack();
    Images.Pack();
    ForEachOnLayer(Lines, layer, [factor](TALine& l) {
        Scale(l.X1, factor), Scale(l.Y1, factor), Scale(l.X2, factor), Scale(l.Y2, factor);
    });
    ForEachOnLayer(Arcs, layer, [factor](TAArc& a) {
        Scale(a.X, factor), Scale(a.Y, factor), Scale(a.R, factor);
        Scale(a.SX, factor), Scale(a.SY, factor), Scale(a.EX, factor), Scale(a.EY, factor);
    });
    // A text keeps its character sizes; its box is measured and built again at the moved base
    // corner, so a box that no longer fitted its text is put right on the way.
    ForEachOnLayer(Texts, layer, [this, factor](TAText& t) {
        // Only the first corner is scaled, since the other three are rebuilt from it. With factor
        // 2 a base at (10, 20) goes to (20, 40), while the box keeps the measured width and the
        // unscaled HEIGHT.
        Scale(t.X1, factor), Scale(t.Y1, factor);
        const float angle = static_cast<float>(t.Angle);
        const float width = MeasureTextWidth(t.TEXT, t.WIDTH, t.HEIGHT, t.DISTANCE, angle);
        const TTextCorners box = ComputeTextBox(2, t.X1, t.Y1, width, t.HEIGHT, angle);
        t.X1 = box[0].X, t.Y1 = box[0].Y, t.X2 = box[1].X, t.Y2 = box[1].Y;
        t.X3 = box[2].X, t.Y3 = box[2].Y, t.X4 = box[3].X, t.Y4 = box[3].Y;
    });
    ForEachOnLayer(Points, layer, [factor](TAPoint& p) { Scale(p.X, factor), Scale(p.Y, factor); });
    ForEachOnLayer(Images, layer, [factor](TAGazou& g) {
        Scale(g.X1, factor), Scale(g.Y1, factor), Scale(g.X2, factor), Scale(g.Y2, factor);
    });
    ForEachOnLayer(Polygons, layer, [factor](TAPolygon& p) {
        for (PolyPoint& v : p.Vertices)
            Scale(v.x, factor), Scale(v.y, factor);
        // The texture's size takes the same factor as the vertices, so it keeps its proportion to
        // the polygon.
        Scale(p.TextureWidth, factor), Scale(p.TextureHeight, factor);
    });
}
