// TScaleCanvas: the polygon family. The pattern and part passes, storing (with whole copies,
// box and frame polygons), reads, containment picks from the end of the list, edge picks,
// range selections by vertices, highlights, work-buffer copies, pastes whose textures follow the
// scale and turn, previews and the conversion of polygons into lines.
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "shapes/ShapeFamily.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace ShapeFamily;

namespace {

// The fill kind and colours a polygon that is not searchable is drawn with.
constexpr int kNoSearchFillKind = 2;
// The pen of a highlight outline and of an erase.
constexpr int kHighlightLineType = 1;
constexpr int kEraseLineType = 0;
constexpr int kBackground = 0;
constexpr int kSolidFill = 0;

bool IsPart(const TAPolygon& polygon) {
    return (polygon.PartFlags & kPartPolygonFlag) != 0;
}

// How a polygon is drawn: outline colour and line type, fill colour and kind.
struct TPolygonStyle {
    int LineColor = 0, LineType = 0, FillColor = 0, FillKind = 0;
};

TPolygonStyle OwnStyle(const TAPolygon& p) {
    return {p.LColor, p.LStyle, p.BColor, p.BStyle};
}

// The passes draw a polygon that cannot be searched in one colour with a hatched fill.
TPolygonStyle PassStyle(const TScaleCanvas& sc, const TAPolygon& p) {
    if (IsSearchable(p)) return OwnStyle(p);
    return {sc.NoSearchShapeColor, p.LStyle, sc.NoSearchShapeColor, kNoSearchFillKind};
}

void ApplyStyle(TScaleCanvas& sc, TScaleCanvas::TDrawTarget target, const TPolygonStyle& s) {
    sc.SetTargetPenStyle(target, s.LineType);
    sc.SetTargetPenColor(target, s.LineColor, 0);
    sc.SetTargetBrushStyle(target, s.FillKind);
    sc.SetTargetBrushColor(target, s.FillColor, 0);
}

// While it lives, the polygon paints as a plain brush fill: its texture and fill density are
// set aside and given back afterwards.
class TPlainPainting {
  public:
    TPlainPainting(TAPolygon& polygon, bool dropTexture) : polygon_(polygon) {
        saved_ = {polygon.ImageIndex, polygon.BAlpha};
        polygon.ImageIndex = -1;
        polygon.BAlpha = 0;
        if (dropTexture) texture_.swap(polygon.TextureFile);
    }
    ~TPlainPainting() {
        polygon_.ImageIndex = saved_.first;
        polygon_.BAlpha = saved_.second;
        if (!texture_.empty()) polygon_.TextureFile.swap(texture_);
    }
    TPlainPainting(const TPlainPainting&) = delete;
    TPlainPainting& operator=(const TPlainPainting&) = delete;

  private:
    TAPolygon& polygon_;
    std::pair<int, int> saved_;
    std::string texture_;
};

// Whether the polygon's outline holds the point; cells is scratch reused from one polygon to
// the next.
bool Contains(const TAPolygon& polygon, const PolyPoint& point, std::vector<PolyPoint>& cells) {
    const int n = polygon.Count();
    if (n == 0) return false;
    cells.resize(static_cast<size_t>(n) + 2);
    std::copy(polygon.Vertices.begin(), polygon.Vertices.end(), cells.begin() + 1);
    return PointInPolygon(cells.data(), n, point) == 1;
}

// The list from its end to its start; the cursor, when given, follows every polygon visited.
// The first polygon considered and hit is returned.
template <class Considered, class Hit>
TAPolygon* WalkFromEnd(const TShapeList<TAPolygon>& list, TAPolygon** cursor,
                       Considered&& considered, Hit&& hit) {
    for (int i = list.Count() - 1; i >= 0; --i) {
        TAPolygon* polygon = list[i];
        if (!polygon) continue;
        if (cursor) *cursor = polygon;
        if (considered(*polygon) && hit(*polygon)) return polygon;
    }
    return nullptr;
}

TRect Union(const TRect& a, const TRect& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

TALine EdgeOf(const TAPolygon& polygon, int i) {
    const PolyPoint& from = polygon.Vertices[static_cast<size_t>(i)];
    const PolyPoint& to = polygon.Vertices[static_cast<size_t>((i + 1) % polygon.Count())];
    return MakeLine(from.x, from.y, to.x, to.y);
}

// Vertices by coverage of the box: all inside, none, or some.
struct TPolygonTraits : TKindTraitsBase {
    static constexpr int kNoneInside = 0;
    static constexpr int kSomeInside = 2;
    // Polygons that cannot be searched keep their selection in every variant.
    static constexpr bool kClearsAll = false;
    static int Coverage(const TAPolygon& polygon, const TABox& box) {
        int inside = 0;
        for (const PolyPoint& v : polygon.Vertices) {
            TAPoint p;
            p.X = v.x, p.Y = v.y;
            if (PointInBox(p, box)) ++inside;
        }
        if (inside == 0) return kNoneInside;
        return inside == polygon.Count() ? kAllInside : kSomeInside;
    }
    // A polygon lies outside only when none of its vertices lies inside.
    static bool OutsideSelects(int coverage, int) { return coverage == kNoneInside; }
};

// A pasted polygon is selected and keeps only the part flag of its flag bytes.
void MarkPasted(TAPolygon& polygon) {
    polygon.Flags = kSelectedFlag;
    polygon.PartFlags = static_cast<TByte>(polygon.PartFlags & kPartPolygonFlag);
}

// The width (x) or height (y) of the vertices' extent.
float Extent(const TAPolygon& polygon, float PolyPoint::*axis) {
    if (polygon.Vertices.empty()) return 0;
    const auto [low, high] = std::minmax_element(
        polygon.Vertices.begin(), polygon.Vertices.end(),
        [axis](const PolyPoint& a, const PolyPoint& b) { return a.*axis < b.*axis; });
    return (*high).*axis - (*low).*axis;
}

// The attributes a new polygon and a changed one both take from the caller.
void SetPolygonAttributes(TAPolygon& p, int lineColor, int lineType, int fillColor, int fillKind,
                          int layer, int visible, int searchable, const std::string& textureFile,
                          float textureWidth, float textureHeight, float textureAngle,
                          TByte flags) {
    p.LColor = lineColor, p.LStyle = lineType;
    p.BColor = fillColor, p.BStyle = fillKind;
    // The spare colours start as the fill colour and the spare value as 0, whatever polygon the
    // record was built from.
    p.ExtraColor1 = p.ExtraColor2 = fillColor;
    p.ExtraValue = 0;
    p.LAYAR = layer;
    p.Show = static_cast<TByte>(visible);
    p.Search = static_cast<TByte>(searchable);
    p.Flags = flags;
    p.PartFlags = 0;
    p.TextureFile = textureFile;
    p.TextureWidth = textureWidth, p.TextureHeight = textureHeight;
    p.TextureAngle = textureAngle;
}

// Builds a polygon record from the first count vertices. False when count does not fit them.
bool FillPolygon(TAPolygon& p, std::span<const PolyPoint> vertices, int count, int lineColor,
                 int lineType, int fillColor, int fillKind, int layer, int visible, int searchable,
                 const std::string& textureFile, float textureWidth, float textureHeight,
                 float textureAngle, TByte flags) {
    if (count < 0 || static_cast<size_t>(count) > vertices.size()) return false;
    p.Vertices.reserve(static_cast<size_t>(count));
    for (const PolyPoint& v : vertices.first(static_cast<size_t>(count)))
        p.AddVertex(v.x, v.y);
    SetPolygonAttributes(p, lineColor, lineType, fillColor, fillKind, layer, visible, searchable,
                         textureFile, textureWidth, textureHeight, textureAngle, flags);
    p.Name.clear();
    p.ImageIndex = -1;
    p.BAlpha = 0;
    return true;
}

} // namespace

// --- Drawing -------------------------------------------------------------------------------

void TScaleCanvas::PaintPolygonOnControlAndBackBuffer(const TAPolygon& polygon, int lineColor,
                                                      int lineType, int fillColor, int fillKind) {
    const TPolygonStyle style{lineColor, lineType, fillColor, fillKind};
    SetPenMode(pmCopy);
    ApplyStyle(*this, ControlTarget(), style);
    DrawPolygon(polygon);
    SetBitmapPenMode(&BackBuffer, pmCopy);
    ApplyStyle(*this, BitmapTarget(&BackBuffer), style);
    DrawPolygonToBitmap(&BackBuffer, polygon);
    Invalidate();
}

int TScaleCanvas::PolygonPass(TBitmap* bitmap, bool part) {
    const TABox view = ViewBox(*this);
    SetBitmapPenMode(bitmap, pmCopy);
    return RunPass(
        *this, Polygons, CurrentPolygon,
        [&](const TAPolygon& p) {
            return IsVisible(p) && IsPart(p) == part && PolygonMeetsBox(p, view);
        },
        [&](const TAPolygon& p) {
            ApplyStyle(*this, BitmapTarget(bitmap), PassStyle(*this, p));
            DrawPolygonToBitmap(bitmap, p);
        });
}

int TScaleCanvas::LayerPolygonPass(int layer, bool part) {
    const TABox view = ViewBox(*this);
    const TPen pen = ControlCanvas().Pen;
    const TBrush brush = ControlCanvas().Brush;
    const int result = RunPass(
        *this, Polygons, CurrentPolygon,
        [&](const TAPolygon& p) {
            return p.LAYAR == layer && IsPart(p) == part && PolygonMeetsBox(p, view);
        },
        [&](const TAPolygon& p) {
            ApplyStyle(*this, LayerBitmapTarget(), PassStyle(*this, p));
            DrawPolygonToLayerBitmap(p);
        });
    if (result == kDone) {
        ControlCanvas().Pen.Color = pen.Color;
        ControlCanvas().Pen.Style = pen.Style;
        ControlCanvas().Brush = brush;
    }
    return result;
}

int TScaleCanvas::DrawPatternPolygons(TBitmap* bitmap) {
    // Layer order is drawing order: after every full redraw the list is in it.
    SortPolygonsByLayer();
    return PolygonPass(bitmap, false);
}
int TScaleCanvas::DrawPartPolygons(TBitmap* bitmap) {
    return PolygonPass(bitmap, true);
}
int TScaleCanvas::DrawPatternPolygonsOfLayer(int layer) {
    return LayerPolygonPass(layer, false);
}
int TScaleCanvas::DrawPartPolygonsOfLayer(int layer) {
    return LayerPolygonPass(layer, true);
}

int TScaleCanvas::RedrawPolygon(TAPolygon* polygon, int lineColor, int fillColor) {
    if (!polygon || Polygons.Empty()) return 0;
    const TPenMode mode = ControlCanvas().Pen.Mode;
    const bool drawn = DrawnToTheEnd([&] {
        PaintPolygonOnControlAndBackBuffer(*polygon, lineColor, polygon->LStyle, fillColor,
                                           polygon->BStyle);
    });
    ControlCanvas().Pen.Mode = mode;
    return drawn ? 0 : -1;
}

int TScaleCanvas::ShowCurrentPolygonSelection(int color) {
    if (!CurrentPolygon) return 0;
    const TAPolygon& p = *CurrentPolygon;
    const TColor penColor = ControlCanvas().Pen.Color;
    const int lineColor = IsSelected(p) ? color : p.LColor;
    SetPenMode(pmCopy);
    SetPenStyle(p.LStyle);
    SetPenColor(lineColor, 0);
    DrawPolyline(p);
    SetBitmapPenStyle(&BackBuffer, p.LStyle);
    SetBitmapPenColor(&BackBuffer, lineColor, 0);
    SetBitmapBrushColor(&BackBuffer, p.BColor, 0);
    if (TDrawCanvas* back = TargetCanvas(BitmapTarget(&BackBuffer))) back->Brush.Style = bsClear;
    DrawPolygonToBitmap(&BackBuffer, p);
    ControlCanvas().Pen.Color = penColor;
    Invalidate();
    return 0;
}

// --- Storing -------------------------------------------------------------------------------

int TScaleCanvas::AddPolygon(std::span<const PolyPoint> vertices, int count, int lineColor,
                             int lineType, int fillColor, int fillKind, int layer, int visible,
                             int searchable, const std::string& textureFile, float textureWidth,
                             float textureHeight, float textureAngle) {
    Modified = true;
    return AddRecord(Polygons, CurrentPolygon, [&](TAPolygon& p) {
        if (!FillPolygon(p, vertices, count, lineColor, lineType, fillColor, fillKind, layer,
                         visible, searchable, textureFile, textureWidth, textureHeight,
                         textureAngle, NewShapeFlags(*this)))
            throw std::length_error("vertex count");
    });
}

bool TScaleCanvas::MakeNewPolygon(TAPolygon& p) const {
    // The vertices move over as they are; the fill gives everything else as AddPolygon does,
    // then the vertex cursor stands where appending them one by one would leave it.
    TAPolygon made;
    if (!FillPolygon(made, {}, 0, p.LColor, p.LStyle, p.BColor, p.BStyle, p.LAYAR, p.Show, p.Search,
                     std::string(), 0, 0, 0, NewShapeFlags(*this)))
        return false;
    made.Vertices = std::move(p.Vertices);
    made.CurrentVertex = made.Count() - 1;
    p = std::move(made);
    return true;
}

void TScaleCanvas::AdoptNew(std::span<std::unique_ptr<TAPolygon>> records) {
    if (AdoptRecords(Polygons, CurrentPolygon, records) > 0) Modified = true;
}

int TScaleCanvas::AddPolygonToBuffer(std::span<const PolyPoint> vertices, int count, int lineColor,
                                     int lineType, int fillColor, int fillKind, int layer,
                                     int visible, int searchable, const std::string& textureFile,
                                     float textureWidth, float textureHeight, float textureAngle) {
    Modified = true;
    return AddRecord(PolygonBuffer, CurrentBufferPolygon, [&](TAPolygon& p) {
        if (!FillPolygon(p, vertices, count, lineColor, lineType, fillColor, fillKind, layer,
                         visible, searchable, textureFile, textureWidth, textureHeight,
                         textureAngle, kSelectedFlag))
            throw std::length_error("vertex count");
    });
}

int TScaleCanvas::AddPolygonCopy(const TAPolygon& polygon) {
    Modified = true;
    return AddRecord(Polygons, CurrentPolygon, [&](TAPolygon& p) { p = polygon; });
}

int TScaleCanvas::SetPolygon(TAPolygon* polygon, int lineColor, int lineType, int fillColor,
                             int fillKind, int layer, int visible, int searchable,
                             const std::string& name, const std::string& textureFile,
                             float textureWidth, float textureHeight, float textureAngle) {
    Modified = true;
    if (!polygon) return kRefused;
    TAPolygon& p = *polygon;
    if (textureFile != p.TextureFile) p.ImageIndex = -1; // the cached cell is the old picture
    SetPolygonAttributes(p, lineColor, lineType, fillColor, fillKind, layer, visible, searchable,
                         textureFile, textureWidth, textureHeight, textureAngle, 0);
    p.Name = name;
    return kStored;
}

int TScaleCanvas::AddPolygonAndDraw(std::span<const PolyPoint> vertices, int count, int lineColor,
                                    int lineType, int fillColor, int fillKind, int layer,
                                    int visible, int searchable, const std::string& textureFile,
                                    float textureWidth, float textureHeight, float textureAngle) {
    Modified = true;
    if (count < 3) return kRefused;
    if (AddPolygon(vertices, count, lineColor, lineType, fillColor, fillKind, layer, visible,
                   searchable, textureFile, textureWidth, textureHeight, textureAngle) != kStored)
        return kRefused;
    PaintPolygonOnControlAndBackBuffer(*CurrentPolygon, lineColor, lineType, fillColor, fillKind);
    return kStored;
}

int TScaleCanvas::AddPolygonCopyAndDraw(const TAPolygon& polygon) {
    if (AddPolygonCopy(polygon) != kStored) return kRefused;
    PaintPolygonOnControlAndBackBuffer(*CurrentPolygon, polygon.LColor, polygon.LStyle,
                                       polygon.BColor, polygon.BStyle);
    return kStored;
}

int TScaleCanvas::AddBoxPolygonAndDraw(int lineColor, int lineType, float x1, float y1, float x2,
                                       float y2, float angle, int fillColor, int fillKind,
                                       int layer, int visible, int searchable,
                                       const std::string& textureFile, float textureWidth,
                                       float textureHeight, float textureAngle) {
    if (!(Distance(x1, y1, x2, y2) >= kMinLength)) return kRefused;
    const auto corners = RotatedBoxCorners(x1, y1, x2, y2, angle);
    std::array<PolyPoint, 4> cells{};
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].x = corners[i].X, cells[i].y = corners[i].Y;
    return AddPolygonAndDraw(cells, 4, lineColor, lineType, fillColor, fillKind, layer, visible,
                             searchable, textureFile, textureWidth, textureHeight, textureAngle);
}

int TScaleCanvas::AddFramePolygonAndDraw(int anchor, int lineColor, float x, float y, float width,
                                         float height, float angle, int lineType, int fillColor,
                                         int fillKind, int layer, int visible, int searchable,
                                         const std::string& textureFile, float textureWidth,
                                         float textureHeight, float textureAngle) {
    const auto corners = AnchoredFrameCorners(anchor, x, y, width, height, angle, View().DirY);
    if (!(Distance(corners[0].X, corners[0].Y, corners[1].X, corners[1].Y) >= kMinLength))
        return kRefused;
    std::array<PolyPoint, 4> cells{};
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].x = corners[i].X, cells[i].y = corners[i].Y;
    return AddPolygonAndDraw(cells, 4, lineColor, lineType, fillColor, fillKind, layer, visible,
                             searchable, textureFile, textureWidth, textureHeight, textureAngle);
}

// --- Reading and removing ------------------------------------------------------------------

int TScaleCanvas::GetPolygonCount() {
    return PackedCount(Polygons);
}
TAPolygon* TScaleCanvas::GetPolygon(int position) {
    return GetAt(Polygons, position, CurrentPolygon);
}
TAPolygon* TScaleCanvas::GetBufferPolygon(int position) {
    return GetAt(PolygonBuffer, position, CurrentBufferPolygon);
}

std::unique_ptr<TAPolygon> TScaleCanvas::DeletePolygon(TAPolygon* polygon) {
    Modified = true;
    if (!polygon || Polygons.IndexOf(polygon) < 0) return nullptr;
    {
        // Erased to the background whatever its texture or density would paint.
        TPlainPainting plain(*polygon, true);
        PaintPolygonOnControlAndBackBuffer(*polygon, kBackground, kEraseLineType, kBackground,
                                           kSolidFill);
    }
    return Unlink(*this, Polygons, polygon);
}

int TScaleCanvas::DeleteSelectedPolygons() {
    Modified = true;
    return DeleteWhere(*this, Polygons, [](const TAPolygon& p) { return IsSelected(p); });
}

int TScaleCanvas::ClearPolygonBuffer() {
    Modified = true;
    return ClearList(*this, PolygonBuffer);
}

void TScaleCanvas::NameSelectedPolygons(const std::string& name) {
    Modified = true;
    NameSelected(Polygons, CurrentPolygon, name);
}

// --- Picking and finding -------------------------------------------------------------------

bool TScaleCanvas::PickPolygon(int x, int y) {
    PolyPoint click;
    PixelToWorld(*this, x, y, click.x, click.y);
    std::vector<PolyPoint> cells;
    TAPolygon* hit = WalkFromEnd(Polygons, &CurrentPolygon, IsSearchable<TAPolygon>,
                                 [&](const TAPolygon& p) { return Contains(p, click, cells); });
    if (!hit) return false;
    SetSelected(*hit, !IsSelected(*hit));
    return true;
}

bool TScaleCanvas::FindPolygonAt(int x, int y) {
    PolyPoint click;
    PixelToWorld(*this, x, y, click.x, click.y);
    std::vector<PolyPoint> cells;
    const auto contains = [&](const TAPolygon& p) { return Contains(p, click, cells); };
    // Part polygons are drawn over pattern polygons, so they are found first.
    for (const bool part : {true, false}) {
        const auto considered = [part](const TAPolygon& p) {
            return IsVisible(p) && IsPart(p) == part;
        };
        if (TAPolygon* hit = WalkFromEnd(Polygons, nullptr, considered, contains)) {
            FoundPolygon = hit;
            return true;
        }
    }
    return false;
}

bool TScaleCanvas::WalkToPolygonEdge(int x, int y, TALine& line) {
    float px = 0, py = 0;
    PixelToWorld(*this, x, y, px, py);
    const float reach = PickTolerance(*this, kLinePixels);
    int edge = -1;
    TAPolygon* hit =
        WalkFromEnd(Polygons, &CurrentPolygon, IsSearchable<TAPolygon>, [&](const TAPolygon& p) {
            for (int i = 0; i < p.Count(); ++i) {
                if (NearLine(EdgeOf(p, i), px, py, reach).Class != -1) {
                    edge = i;
                    return true;
                }
            }
            return false;
        });
    if (!hit) return false;
    const TALine found = EdgeOf(*hit, edge);
    line.X1 = found.X1, line.Y1 = found.Y1, line.X2 = found.X2, line.Y2 = found.Y2;
    line.COLOR = hit->LColor;
    line.STYLE = hit->LStyle;
    return true;
}

bool TScaleCanvas::PickPolygonEdge(int x, int y, TALine& line) {
    return WalkToPolygonEdge(x, y, line);
}

bool TScaleCanvas::FindPolygonEdgeAt(int x, int y, TALine& line) {
    return WalkToPolygonEdge(x, y, line);
}

// --- Rectangle selections ------------------------------------------------------------------

void TScaleCanvas::SelectPolygonsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TPolygonTraits>(Polygons, CurrentPolygon, SelectionBox(*this, x1, y1, x2, y2),
                                TRectOp::Select);
}

void TScaleCanvas::SelectPolygonsOutsideRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TPolygonTraits>(Polygons, CurrentPolygon, SelectionBox(*this, x1, y1, x2, y2),
                                TRectOp::Outside);
}

void TScaleCanvas::IncludePolygonsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TPolygonTraits>(Polygons, CurrentPolygon, SelectionBox(*this, x1, y1, x2, y2),
                                TRectOp::Include);
}

void TScaleCanvas::ExcludePolygonsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TPolygonTraits>(Polygons, CurrentPolygon, SelectionBox(*this, x1, y1, x2, y2),
                                TRectOp::Exclude);
}

void TScaleCanvas::SelectPolygonsInRectByAttributes(int lineColor, int lineType, float x1, float y1,
                                                    float x2, float y2, int layer) {
    // The corners come as pixels with fractions; the box is built as from whole pixels.
    TABox box;
    box.X1 = x1, box.Y1 = y1, box.X2 = x2, box.Y2 = y2;
    View().ScreenToWorld(box.X1, box.Y1);
    View().ScreenToWorld(box.X2, box.Y2);
    SelectInBox<TPolygonTraits>(
        Polygons, CurrentPolygon, box, TRectOp::Filtered, [&](const TAPolygon& p) {
            return p.LColor == lineColor || p.LStyle == lineType || p.LAYAR == layer;
        });
}

// --- Highlighting --------------------------------------------------------------------------

void TScaleCanvas::HighlightPolygon(TAPolygon& p, int color) {
    // A blend or a cached texture would cover the mark (no outline follows them): the highlight
    // paints the polygon plain, and an erase drops its texture too.
    TPlainPainting plain(p, color < 0);
    const TPolygonStyle style =
        color >= 0 ? TPolygonStyle{color, kHighlightLineType, kBackground, kSolidFill}
                   : TPolygonStyle{kBackground, kEraseLineType, kBackground, kSolidFill};
    ApplyStyle(*this, BitmapTarget(&BackBuffer), style);
    DrawPolygonToBitmap(&BackBuffer, p);
}

void TScaleCanvas::HighlightSelectedPolygons(int penMode, int color) {
    Polygons.Pack();
    for (const bool part : {false, true}) {
        ForEachRecord(Polygons, CurrentPolygon, [&](TAPolygon& p) {
            if (!IsVisible(p) || !IsSelected(p) || IsPart(p) != part) return;
            // The mode goes to the control; the back buffer paints with its own pen's mode.
            SetPenMode(penMode);
            HighlightPolygon(p, color);
        });
    }
}

void TScaleCanvas::UnhighlightSelectedPolygons() {
    Polygons.Pack();
    // A polygon painted over its highlight would not take it off everywhere: a cached texture
    // and a blend paint no outline over the marked one, and the fill would cover the shapes that
    // the later passes draw on it. The area of the selected polygons is drawn afresh instead, as
    // a full redraw draws it.
    std::optional<TRect> area;
    ForEachRecord(Polygons, CurrentPolygon, [&](const TAPolygon& p) {
        if (!IsVisible(p) || !IsSelected(p) || p.Vertices.empty()) return;
        const TRect box = PolygonPaintArea(p);
        area = area ? Union(*area, box) : box;
    });
    if (area) RedrawArea(*area, true, false);
}

// --- Work buffer ---------------------------------------------------------------------------

namespace {

// Appends a copy of every selected polygon, flags included, to the buffer; adjust may move it.
// 0, or -1 after an exception.
template <class Adjust> int CopySelectedPolygons(TScaleCanvas& sc, Adjust&& adjust) {
    return RanWithinMemory([&] {
        ForEachRecord(sc.Polygons, sc.CurrentPolygon, [&](const TAPolygon& p) {
            if (!IsSelected(p)) return;
            auto copy = std::make_unique<TAPolygon>(p);
            adjust(*copy);
            sc.CurrentBufferPolygon = sc.PolygonBuffer.Add(std::move(copy));
        });
    })
               ? kDone
               : kStopped;
}

// The transforming pastes: each buffer polygon placed, its texture scaled and turned with it,
// given its attributes by the variant, and selected.
template <class Attributes>
int PasteTransformed(TScaleCanvas& sc, const TPlacement& placement, Attributes&& attributes) {
    return PasteEach(sc.PolygonBuffer, sc.Polygons, sc.CurrentPolygon,
                     [&](const TAPolygon&, TAPolygon& c) {
                         for (PolyPoint& v : c.Vertices)
                             placement.Apply(v.x, v.y);
                         c.TextureWidth *= placement.Sx;
                         c.TextureHeight *= placement.Sy;
                         c.TextureAngle += placement.Angle;
                         MarkPasted(c);
                         attributes(c);
                     });
}

} // namespace

int TScaleCanvas::CopySelectedPolygonsToBuffer() {
    Modified = true;
    return CopySelectedPolygons(*this, [](TAPolygon&) {});
}

int TScaleCanvas::CopySelectedPolygonsToBufferOffset(float& minX, float& minY, float dx, float dy,
                                                     float& maxX, float& maxY) {
    Modified = true;
    return CopySelectedPolygons(*this, [&](TAPolygon& c) {
        for (PolyPoint& v : c.Vertices) {
            MovePoint(v.x, v.y, dx, dy);
            minX = std::min(minX, v.x), minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x), maxY = std::max(maxY, v.y);
        }
    });
}

int TScaleCanvas::PastePolygonBuffer(float dx, float dy, float cx, float cy, float angle, float sx,
                                     float sy) {
    return PastePolygonBuffer(TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PastePolygonBuffer(const TPlacement& place) {
    Modified = true;
    return PasteTransformed(*this, place, [](TAPolygon&) {});
}

int TScaleCanvas::PastePolygonBufferToLayer(int layer, float dx, float dy, float cx, float cy,
                                            float angle, float sx, float sy) {
    return PastePolygonBufferToLayer(layer, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PastePolygonBufferToLayer(int layer, const TPlacement& place) {
    Modified = true;
    return PasteTransformed(*this, place, [&](TAPolygon& c) { PutOnLayer(*this, c, layer); });
}

int TScaleCanvas::PastePolygonBufferWithAttributes(int lineColor, int lineType, float dx, float dy,
                                                   float cx, float cy, float angle, float sx,
                                                   float sy, int layer,
                                                   const std::string& textureFile) {
    Modified = true;
    const TPlacement place = TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy);
    return PasteTransformed(*this, place, [&](TAPolygon& c) {
        if (lineColor >= 0) c.LColor = lineColor;
        if (lineType >= 0) c.LStyle = lineType;
        if (layer >= 0) c.LAYAR = layer;
        TakeLayerState(*this, c);
        // A tile shrunk below a millimetre takes the polygon's new size instead.
        if (c.TextureWidth < 1) c.TextureWidth = Extent(c, &PolyPoint::x) + 1;
        if (c.TextureHeight < 1) c.TextureHeight = Extent(c, &PolyPoint::y) + 1;
        if (!textureFile.empty() && textureFile != c.TextureFile) {
            c.TextureFile = textureFile;
            c.ImageIndex = -1; // the cached cell is the old picture
        }
    });
}

int TScaleCanvas::PastePolygonBufferMirrored(const TALine& axis) {
    Modified = true;
    return PasteEach(PolygonBuffer, Polygons, CurrentPolygon,
                     [&](const TAPolygon& b, TAPolygon& c) {
                         for (size_t i = 0; i < c.Vertices.size(); ++i)
                             MirrorPoint(axis, c.Vertices[i].x, c.Vertices[i].y, b.Vertices[i].x,
                                         b.Vertices[i].y);
                         MarkPasted(c);
                     });
}

namespace {

// The closed outline of every buffer polygon placed, on the control, in the pen pen sets for it.
// The placed vertices go through one scratch polygon.
template <class Pen>
void PreviewOutlines(TScaleCanvas& sc, const TPlacement& placement, Pen&& pen) {
    sc.Modified = true;
    TAPolygon scratch;
    for (const auto& slot : sc.PolygonBuffer) {
        if (!slot) continue;
        scratch.Vertices.assign(slot->Vertices.begin(), slot->Vertices.end());
        for (PolyPoint& v : scratch.Vertices)
            placement.Apply(v.x, v.y);
        pen(*slot);
        sc.DrawPolygonOutline(scratch);
    }
    sc.Invalidate();
}

} // namespace

void TScaleCanvas::PreviewPolygonBuffer(int penMode, int lineType, float cx, float cy, float angle,
                                        float sx, float sy, int color) {
    PreviewPolygonBuffer(penMode, lineType, TPlacement::MoveFirst(0, 0, cx, cy, angle, sx, sy),
                         color);
}

void TScaleCanvas::PreviewPolygonBuffer(int penMode, int lineType, const TPlacement& place,
                                        int color) {
    PreviewOutlines(*this, place, [&](const TAPolygon& p) {
        SetPenMode(penMode);
        SetPenStyle(lineType == 0 ? p.LStyle : lineType);
        SetPenColor(color == 0 ? p.LColor : color, 0);
    });
}

void TScaleCanvas::PreviewPolygonBufferMoved(int penMode, float dx, float dy, float cx, float cy,
                                             float angle, float sx, float sy, int color) {
    PreviewPolygonBufferMoved(penMode, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy), color);
}

void TScaleCanvas::PreviewPolygonBufferMoved(int penMode, const TPlacement& place, int color) {
    PreviewOutlines(*this, place, [&](const TAPolygon&) {
        SetPenMode(penMode);
        SetPenColor(color, 0);
    });
}

// --- Polygons to lines ---------------------------------------------------------------------

int TScaleCanvas::ConvertPolygonEdgesToLines(bool selectedOnly) {
    Modified = true;
    Polygons.Pack();
    int result = kDone;
    ForEachRecord(Polygons, CurrentPolygon, [&](const TAPolygon& p) {
        if (selectedOnly && !IsSelected(p)) return;
        for (int i = 0; i < p.Count(); ++i) {
            const TALine edge = EdgeOf(p, i);
            if (AddLine(p.LColor, p.LStyle, edge.X1, edge.Y1, edge.X2, edge.Y2, p.LAYAR, p.Show,
                        p.Search) != kStored)
                result = kStopped;
        }
    });
    return result;
}

int TScaleCanvas::ConvertPolygonsToLines() {
    return ConvertPolygonEdgesToLines(false);
}

int TScaleCanvas::ConvertSelectedPolygonsToLines() {
    return ConvertPolygonEdgesToLines(true);
}
