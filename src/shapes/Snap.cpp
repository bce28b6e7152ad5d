// TScaleCanvas: snapping a clicked pixel to a search point. Each finder walks the lists of the
// kinds it looks at, category after category in a fixed order kept in one table per finder, so
// a kind joins a finder with one row; crossings are computed only among shapes within reach.
#include "engine/Containment.h"
#include "engine/DocumentSettings.h"
#include "engine/Intersections.h"
#include "engine/ScaleCanvas.h"
#include "engine/Transforms.h"
#include "engine/ViewState.h"
#include "shapes/ShapeFamily.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

using namespace ShapeFamily;

namespace {

// Below this magnitude the view has no scale to measure pixels with: only exact hits count.
constexpr double kNoScale = 1e-6;
// Division step used when none is given.
constexpr float kDefaultDivisionStep = 90;

// The click in world millimetres and the snap radius t around it.
struct TClick {
    float X = 0, Y = 0;
    float Reach = 0;

    float DistanceTo(float x, float y) const { return Distance(X, Y, x, y); }
    bool Within(float x, float y) const { return DistanceTo(x, y) <= Reach; }
    bool StrictlyWithin(float x, float y) const { return DistanceTo(x, y) < Reach; }
};

TClick ClickAt(const TScaleCanvas& sc, int px, int py) {
    TClick click;
    PixelToWorld(sc, px, py, click.X, click.Y);
    click.Reach =
        std::fabs(sc.View().Fact) < kNoScale ? 0.0f : PickTolerance(sc, kSearchPointPixels);
    return click;
}

// The nearest point offered so far strictly within the radius; on equal distances the point
// offered first stays.
class TNearest {
  public:
    explicit TNearest(const TClick& click) : click_(click), limit_(click.Reach) {}
    void Offer(float x, float y) {
        const float d = click_.DistanceTo(x, y);
        if (!(d < limit_)) return;
        limit_ = d;
        point_ = TFloatPoint{x, y};
    }
    const std::optional<TFloatPoint>& Point() const { return point_; }

  private:
    const TClick& click_;
    float limit_;
    std::optional<TFloatPoint> point_;
};

bool Deliver(const std::optional<TFloatPoint>& point, float& x, float& y) {
    if (!point) return false;
    x = point->X;
    y = point->Y;
    return true;
}

// --- Reach tests ---------------------------------------------------------------------------
// Cheap enough for every shape of a large drawing; they only rule out, never rule in.

// The radius a box is widened by, with room for rounding so that the box never rules out a
// point the exact test would take.
float ReachSlack(const TClick& click) {
    return click.Reach * 1.0001f + 1e-6f;
}

bool ClickInBox(const TClick& click, float minX, float minY, float maxX, float maxY, float slack) {
    return click.X >= minX - slack && click.X <= maxX + slack && click.Y >= minY - slack &&
           click.Y <= maxY + slack;
}

// Nothing of a segment lies within the radius when the click is outside its box widened by it.
bool SegmentInReach(const TALine& line, const TClick& click) {
    return ClickInBox(click, std::min(line.X1, line.X2), std::min(line.Y1, line.Y2),
                      std::max(line.X1, line.X2), std::max(line.Y1, line.Y2), ReachSlack(click));
}

// An arc's curve lies between the circles of its two semi-axes about its centre; the near test
// walks it as chords of 9 degrees, which come no closer to the centre than cos 4.5 degrees of
// the smaller semi-axis.
bool ArcInReach(const TAArc& arc, const TClick& click) {
    const float a = std::fabs(arc.R);
    const float b = std::fabs(arc.R * arc.Flatness);
    const float d = click.DistanceTo(arc.X, arc.Y);
    const float slack = click.Reach * 1.0001f + 1e-6f;
    return d <= std::max(a, b) + slack && d >= std::min(a, b) * 0.99f - slack;
}

// Nothing of a polygon lies within the radius when the click is outside the box of its vertices
// widened by it; a polygon without vertices has nothing to snap to.
bool PolygonInReach(const TAPolygon& polygon, const TClick& click) {
    if (polygon.Vertices.empty()) return false;
    float minX = polygon.Vertices[0].x, maxX = minX;
    float minY = polygon.Vertices[0].y, maxY = minY;
    for (const PolyPoint& v : polygon.Vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    return ClickInBox(click, minX, minY, maxX, maxY, ReachSlack(click));
}

// The four corners of a text box: bottom-left, top-left, top-right, bottom-right; and of a
// picture: its two stored corners, then the other two.
using TCorners = std::array<TFloatPoint, 4>;

TCorners CornersOf(const TAText& t) {
    return {{{t.X1, t.Y1}, {t.X2, t.Y2}, {t.X3, t.Y3}, {t.X4, t.Y4}}};
}
TCorners CornersOf(const TAGazou& g) {
    return {{{g.X1, g.Y1}, {g.X2, g.Y2}, {g.X1, g.Y2}, {g.X2, g.Y1}}};
}

// The click lies in the box of the corners widened by slack.
bool ClickNearCorners(const TCorners& corners, const TClick& click, float slack) {
    float minX = corners[0].X, maxX = minX, minY = corners[0].Y, maxY = minY;
    for (const TFloatPoint& c : corners) {
        minX = std::min(minX, c.X), maxX = std::max(maxX, c.X);
        minY = std::min(minY, c.Y), maxY = std::max(maxY, c.Y);
    }
    return ClickInBox(click, minX, minY, maxX, maxY, slack);
}

// No corner lies within the radius when the click is outside their box widened by it.
bool CornersInReach(const TCorners& corners, const TClick& click) {
    return ClickNearCorners(corners, click, ReachSlack(click));
}

// Whether the four corners of a text enclose the click. The box of the corners rules out
// almost every text before the crossing count; the cells the count reads (corners in cells 1..4
// and room for its closing copies) live on the stack.
bool TextBoxHolds(const TAText& text, const TClick& click) {
    const TCorners corners = CornersOf(text);
    if (!ClickNearCorners(corners, click, 0)) return false;
    std::array<PolyPoint, 6> cells{};
    for (size_t i = 0; i < corners.size(); ++i)
        cells[i + 1] = PolyPoint{corners[i].X, corners[i].Y, 0};
    return PointInPolygon(cells.data(), 4, PolyPoint{click.X, click.Y, 0}) == 1;
}

// Loads edge k (vertex k to vertex k + 1, the last back to vertex 0) into a reused record, so
// walking the edges makes no record per edge.
void LoadEdge(const TAPolygon& polygon, int k, TALine& edge) {
    const PolyPoint& from = polygon.Vertices[static_cast<size_t>(k)];
    const PolyPoint& to = polygon.Vertices[static_cast<size_t>((k + 1) % polygon.Count())];
    edge.X1 = from.x, edge.Y1 = from.y, edge.X2 = to.x, edge.Y2 = to.y;
}

bool LineNear(const TALine& line, const TClick& click) {
    return NearLine(line, click.X, click.Y, click.Reach).Class > 0;
}

// The first edge of a polygon near the click, loaded into edge.
bool FirstNearEdge(const TAPolygon& polygon, const TClick& click, TALine& edge) {
    if (!PolygonInReach(polygon, click)) return false;
    for (int k = 0; k < polygon.Count(); ++k) {
        LoadEdge(polygon, k, edge);
        if (LineNear(edge, click)) return true;
    }
    return false;
}

bool ArcNear(const TAArc& arc, const TClick& click) {
    return ArcInReach(arc, click) && PointNearArc(MakePoint(click.X, click.Y), arc, click.Reach);
}

// Equal start and end angles modulo 360: a whole ellipse, which has no ends.
bool IsFullEllipse(const TAArc& arc) {
    return WrapAngle(arc.SA, 360) == WrapAngle(arc.EA, 360);
}

// The geometry of an arc without its name, for the turned copies of the crossing search.
TAArc ArcGeometry(const TAArc& arc) {
    TAArc g;
    g.X = arc.X, g.Y = arc.Y, g.R = arc.R, g.Flatness = arc.Flatness;
    g.SA = arc.SA, g.EA = arc.EA, g.TA = arc.TA;
    g.SX = arc.SX, g.SY = arc.SY, g.EX = arc.EX, g.EY = arc.EY;
    return g;
}

// The crossing of two arcs' whole curves nearest to the click. The ellipse search wants its
// second curve a circle or an ellipse of tilt 0, so two tilted ellipses are solved in the frame
// of the second and the point turned back.
bool ArcCrossing(const TAArc& a, const TAArc& b, const TClick& click, float& x, float& y) {
    float rx = click.X, ry = click.Y;
    const double tolerance = click.Reach;
    bool found = false;
    if (a.Flatness == 1 && b.Flatness == 1) {
        found = CircleIntersection(rx, ry, a, b);
    } else if (b.Flatness == 1) {
        found = EllipseIntersection(rx, ry, a, b, tolerance);
    } else if (a.Flatness == 1) {
        found = EllipseIntersection(rx, ry, b, a, tolerance);
    } else if (b.TA == 0) {
        found = EllipseIntersection(rx, ry, a, b, tolerance);
    } else {
        TAArc turnedA = ArcGeometry(a), turnedB = ArcGeometry(b);
        RotatePoint(turnedA.X, turnedA.Y, b.X, b.Y, -static_cast<double>(b.TA));
        RotatePoint(rx, ry, b.X, b.Y, -static_cast<double>(b.TA));
        turnedA.TA = a.TA - b.TA;
        turnedB.TA = 0;
        found = EllipseIntersection(rx, ry, turnedA, turnedB, tolerance);
        if (found) RotatePoint(rx, ry, b.X, b.Y, b.TA);
    }
    if (!found) return false;
    x = rx;
    y = ry;
    return true;
}

// The foot of the click on a line. A line too short to have a direction has its foot at its
// one point (the kernel's foot of such a line is the origin, which is no point of the drawing).
TFloatPoint FootOn(const TALine& line, const TClick& click) {
    const float dx = line.X2 - line.X1, dy = line.Y2 - line.Y1;
    if (!(dx * dx + dy * dy >= kGeometryTolerance)) return {line.X1, line.Y1};
    TFloatPoint foot;
    PerpendicularFoot(line, foot.X, foot.Y, click.X, click.Y);
    return foot;
}

// --- Categories shared by the finders -------------------------------------------------------

// A grid point within a third of a grid step (and within the radius) of the click.
bool SnapClickToGrid(const TScaleCanvas& sc, const TClick& click, std::optional<TFloatPoint>& out) {
    if (!sc.View().Grid) return false;
    const double g = std::min({sc.View().Grid_dx / 3, sc.View().Grid_dy / 3, click.Reach});
    double x = click.X, y = click.Y;
    if (!SnapToGrid(x, y, g, sc.View().Grid_x0, sc.View().Grid_y0, sc.View().Grid_dx,
                    sc.View().Grid_dy))
        return false;
    out = TFloatPoint{static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// The visible point shape nearest to the click strictly within the radius. The cursor, when
// given, follows the walk.
bool NearestPointShape(const TScaleCanvas& sc, const TClick& click, TAPoint** cursor,
                       std::optional<TFloatPoint>& out) {
    TNearest nearest(click);
    for (const auto& slot : sc.Points) {
        const TAPoint* p = slot.get();
        if (!p) continue;
        if (cursor) *cursor = slot.get();
        if (IsVisible(*p)) nearest.Offer(p->X, p->Y);
    }
    out = nearest.Point();
    return out.has_value();
}

// The first visible segment near the click: the lines, then the edges of the polygons in list
// order. The line cursor stays; the polygon cursor follows its walk.
std::optional<TALine> FirstNearSegment(TScaleCanvas& sc, const TClick& click) {
    for (const auto& slot : sc.Lines) {
        const TALine* l = slot.get();
        if (l && IsVisible(*l) && LineNear(*l, click)) return MakeLine(l->X1, l->Y1, l->X2, l->Y2);
    }
    TALine edge;
    for (const auto& slot : sc.Polygons) {
        TAPolygon* p = slot.get();
        if (!p) continue;
        sc.CurrentPolygon = p;
        if (IsVisible(*p) && FirstNearEdge(*p, click, edge)) return edge;
    }
    return std::nullopt;
}

// Walks the arcs with the cursor and returns the first visible arc near the click for which
// take says yes.
template <class Take>
const TAArc* WalkNearArcs(TScaleCanvas& sc, const TClick& click, Take&& take) {
    for (const auto& slot : sc.Arcs) {
        TAArc* arc = slot.get();
        if (!arc) continue;
        sc.CurrentArc = arc;
        if (IsVisible(*arc) && ArcNear(*arc, click) && take(*arc)) return arc;
    }
    return nullptr;
}

// --- FindSearchPoint --------------------------------------------------------------------------
// Candidates are offered stage after stage; the nearest strictly within the radius wins and, on
// equal distances, the one offered first.
struct TSearchPointScan {
    explicit TSearchPointScan(const TClick& c) : Click(c), Best(Click) {}
    TSearchPointScan(const TSearchPointScan&) = delete; // Best refers to Click
    TClick Click;
    TNearest Best;
    std::vector<TALine> NearLines; // lines and polygon edges near the click, as segments
    std::vector<const TAArc*> NearArcs;
};

void OfferLineEnds(const TScaleCanvas& sc, TSearchPointScan& scan) {
    for (const auto& slot : sc.Lines) {
        const TALine* l = slot.get();
        if (!l || !IsVisible(*l) || !SegmentInReach(*l, scan.Click)) continue;
        scan.Best.Offer(l->X1, l->Y1);
        scan.Best.Offer(l->X2, l->Y2);
        if (LineNear(*l, scan.Click))
            scan.NearLines.push_back(MakeLine(l->X1, l->Y1, l->X2, l->Y2));
    }
}

// The polygons from the last to the first, edge by edge: both vertices of each edge, and the
// edge among the near lines when it passes near the click.
void OfferPolygonVertices(const TScaleCanvas& sc, TSearchPointScan& scan) {
    TALine edge;
    for (int i = sc.Polygons.Count() - 1; i >= 0; --i) {
        const TAPolygon* p = sc.Polygons[i];
        if (!p || !IsVisible(*p) || !PolygonInReach(*p, scan.Click)) continue;
        for (int k = 0; k < p->Count(); ++k) {
            LoadEdge(*p, k, edge);
            scan.Best.Offer(edge.X1, edge.Y1);
            scan.Best.Offer(edge.X2, edge.Y2);
            if (LineNear(edge, scan.Click)) scan.NearLines.push_back(edge);
        }
    }
}

void OfferArcEnds(const TScaleCanvas& sc, TSearchPointScan& scan) {
    for (const auto& slot : sc.Arcs) {
        const TAArc* arc = slot.get();
        if (!arc || !IsVisible(*arc)) continue;
        if (!IsFullEllipse(*arc)) {
            scan.Best.Offer(arc->SX, arc->SY);
            scan.Best.Offer(arc->EX, arc->EY);
        }
        if (ArcNear(*arc, scan.Click)) scan.NearArcs.push_back(arc);
    }
}

// Crossings of the segments themselves, each pair once.
void OfferLineCrossings(const TScaleCanvas&, TSearchPointScan& scan) {
    const auto& lines = scan.NearLines;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (size_t j = i + 1; j < lines.size(); ++j) {
            float x = 0, y = 0;
            if (SegmentIntersection(x, y, lines[i], lines[j])) scan.Best.Offer(x, y);
        }
    }
}

void OfferLineArcCrossings(const TScaleCanvas&, TSearchPointScan& scan) {
    for (const TALine& line : scan.NearLines) {
        for (const TAArc* arc : scan.NearArcs) {
            float x = scan.Click.X, y = scan.Click.Y;
            if (LineArcIntersection(x, y, line, *arc)) scan.Best.Offer(x, y);
        }
    }
}

// Every ordered pair: the ellipse search is not symmetric in its two curves.
void OfferArcCrossings(const TScaleCanvas&, TSearchPointScan& scan) {
    const auto& arcs = scan.NearArcs;
    for (size_t i = 0; i < arcs.size(); ++i) {
        for (size_t j = 0; j < arcs.size(); ++j) {
            float x = 0, y = 0;
            if (i != j && ArcCrossing(*arcs[i], *arcs[j], scan.Click, x, y)) scan.Best.Offer(x, y);
        }
    }
}

// The corners of every visible text box, then of every visible picture.
template <class T> void OfferCornersOf(const TShapeList<T>& list, TSearchPointScan& scan) {
    for (const auto& slot : list) {
        const T* r = slot.get();
        if (!r || !IsVisible(*r)) continue;
        const TCorners corners = CornersOf(*r);
        if (!CornersInReach(corners, scan.Click)) continue;
        for (const TFloatPoint& c : corners)
            scan.Best.Offer(c.X, c.Y);
    }
}

void OfferTextCorners(const TScaleCanvas& sc, TSearchPointScan& scan) {
    OfferCornersOf(sc.Texts, scan);
}

void OfferImageCorners(const TScaleCanvas& sc, TSearchPointScan& scan) {
    OfferCornersOf(sc.Images, scan);
}

// Whether the frame is drawn or not.
void OfferPaperCorners(const TScaleCanvas& sc, TSearchPointScan& scan) {
    const TFloatRect& f = sc.DocumentSettings().PaperFrame;
    scan.Best.Offer(f.X1, f.Y1);
    scan.Best.Offer(f.X1, f.Y2);
    scan.Best.Offer(f.X2, f.Y1);
    scan.Best.Offer(f.X2, f.Y2);
}

// The stages in the order their candidates rank on equal distances.
using TSearchPointStage = void (*)(const TScaleCanvas&, TSearchPointScan&);
constexpr TSearchPointStage kSearchPointStages[] = {
    OfferLineEnds,      OfferPolygonVertices,  OfferArcEnds,
    OfferLineCrossings, OfferLineArcCrossings, OfferArcCrossings,
    OfferTextCorners,   OfferImageCorners,     OfferPaperCorners,
};

// --- FindSearchPointByPriority ------------------------------------------------------------
// What the categories hand on to each other: an end near the click that waits for the next
// segment to be weighed against, and the first segment near the click by its body.
struct TPriorityWalk {
    TClick Click;
    std::optional<TFloatPoint> Pending;
    std::optional<TALine> Body;
    std::optional<TFloatPoint> Result;
};

// End 1 or end 2 of a segment, by the class of ClassifyNearLine.
TFloatPoint EndOf(const TALine& line, int nearClass) {
    return nearClass == 1 ? TFloatPoint{line.X1, line.Y1} : TFloatPoint{line.X2, line.Y2};
}

// A pending end against the segment that comes next: the segment's end when the click is near
// it and the pending end is not strictly nearer, else the pending end.
TFloatPoint DecidePending(const TFloatPoint& pending, int nearClass, const TALine& line,
                          const TClick& click) {
    if (nearClass != 1 && nearClass != 2) return pending;
    const TFloatPoint end = EndOf(line, nearClass);
    return click.DistanceTo(pending.X, pending.Y) < click.DistanceTo(end.X, end.Y) ? pending : end;
}

bool PriorityGrid(TScaleCanvas& sc, TPriorityWalk& walk) {
    return SnapClickToGrid(sc, walk.Click, walk.Result);
}

bool PriorityPoints(TScaleCanvas& sc, TPriorityWalk& walk) {
    return NearestPointShape(sc, walk.Click, &sc.CurrentPoint, walk.Result);
}

// Ends wait for the next visible line (the last line of the list takes its end at once); lines
// near by their bodies give the crossing with the first of them nearest to the click, each new
// crossing narrowing the radius the later lines are weighed with.
bool PriorityLines(TScaleCanvas& sc, TPriorityWalk& walk) {
    const TClick& click = walk.Click;
    float reach = click.Reach;
    std::optional<TFloatPoint> crossing;
    int last = sc.Lines.Count() - 1;
    while (last >= 0 && !sc.Lines[last])
        --last;
    for (int i = 0; i <= last; ++i) {
        TALine* l = sc.Lines[i];
        if (!l) continue;
        sc.CurrentLine = l;
        if (!IsVisible(*l)) continue;
        const int nearClass = NearLine(*l, click.X, click.Y, reach).Class;
        if (walk.Pending) {
            walk.Result = DecidePending(*walk.Pending, nearClass, *l, click);
            walk.Pending.reset();
            return true;
        }
        if (nearClass == 1 || nearClass == 2) {
            const TFloatPoint end = EndOf(*l, nearClass);
            if (i == last) {
                walk.Result = end;
                return true;
            }
            walk.Pending = end;
        } else if (nearClass == 3) {
            if (!walk.Body) {
                walk.Body = MakeLine(l->X1, l->Y1, l->X2, l->Y2);
                continue;
            }
            float x = 0, y = 0;
            if (!LineIntersection(x, y, *walk.Body, *l)) continue;
            const float d = click.DistanceTo(x, y);
            if (d < reach) {
                crossing = TFloatPoint{x, y};
                reach = d;
            }
        }
    }
    walk.Result = crossing;
    return crossing.has_value();
}

// The polygons from the last to the first, edge by edge within the radius. The first visible
// edge decides an end left pending; an end near the click waits for the next visible edge (the
// last edge of the walk too: the pending-end category right after takes it, which comes to the
// same). The first edge near by its body is kept for the crossings and the rest of its polygon
// passed over; a later one gives the crossing of the two lines when it lies within the radius,
// and passes over the rest of its polygon when parallel.
bool PriorityPolygonEdges(TScaleCanvas& sc, TPriorityWalk& walk) {
    const TClick& click = walk.Click;
    TALine edge;
    for (int i = sc.Polygons.Count() - 1; i >= 0; --i) {
        TAPolygon* p = sc.Polygons[i];
        if (!p) continue;
        sc.CurrentPolygon = p;
        if (!IsVisible(*p) || p->Count() == 0) continue;
        if (!PolygonInReach(*p, click)) {
            // Its first edge is near nothing: it settles a pending end as it stands.
            if (!walk.Pending) continue;
            walk.Result = walk.Pending;
            walk.Pending.reset();
            return true;
        }
        for (int k = 0; k < p->Count(); ++k) {
            LoadEdge(*p, k, edge);
            const int nearClass = NearLine(edge, click.X, click.Y, click.Reach).Class;
            if (walk.Pending) {
                walk.Result = DecidePending(*walk.Pending, nearClass, edge, click);
                walk.Pending.reset();
                return true;
            }
            if (nearClass == 1 || nearClass == 2) {
                walk.Pending = EndOf(edge, nearClass);
                continue;
            }
            if (nearClass != 3) continue;
            if (!walk.Body) {
                walk.Body = edge;
                break;
            }
            float x = 0, y = 0;
            if (!LineIntersection(x, y, *walk.Body, edge)) break;
            if (click.Within(x, y)) {
                walk.Result = TFloatPoint{x, y};
                return true;
            }
        }
    }
    return false;
}

bool PriorityPendingEnd(TScaleCanvas&, TPriorityWalk& walk) {
    walk.Result = walk.Pending;
    return walk.Result.has_value();
}

// An end within the radius; else the crossing of the first arc near the click with the body
// segment; the second arc near the click ends the search with its crossing with the first. When
// those two do not meet the search ends with no point at all: the click itself lies on neither
// curve, and a command must not take it as a point of the drawing.
bool PriorityArcs(TScaleCanvas& sc, TPriorityWalk& walk) {
    const TClick& click = walk.Click;
    const TAArc* first = nullptr;
    for (const auto& slot : sc.Arcs) {
        TAArc* arc = slot.get();
        if (!arc) continue;
        sc.CurrentArc = arc;
        if (!IsVisible(*arc)) continue;
        if (!IsFullEllipse(*arc)) {
            if (click.Within(arc->SX, arc->SY))
                walk.Result = TFloatPoint{arc->SX, arc->SY};
            else if (click.Within(arc->EX, arc->EY))
                walk.Result = TFloatPoint{arc->EX, arc->EY};
            if (walk.Result) return true;
        }
        if (!ArcNear(*arc, click)) continue;
        TFloatPoint p{click.X, click.Y};
        if (!first) {
            first = arc;
            if (walk.Body && LineArcIntersection(p.X, p.Y, *walk.Body, *arc)) {
                walk.Result = p;
                return true;
            }
            continue;
        }
        if (ArcCrossing(*first, *arc, click, p.X, p.Y)) walk.Result = p;
        return true;
    }
    return false;
}

// The first corner within the radius, record by record in list order and corner by corner; the
// cursor follows the walk.
template <class T>
bool FirstCornerWithin(const TShapeList<T>& list, T*& cursor, TPriorityWalk& walk) {
    const TClick& click = walk.Click;
    for (const auto& slot : list) {
        T* r = slot.get();
        if (!r) continue;
        cursor = r;
        if (!IsVisible(*r)) continue;
        const TCorners corners = CornersOf(*r);
        if (!CornersInReach(corners, click)) continue;
        for (const TFloatPoint& c : corners) {
            if (!click.Within(c.X, c.Y)) continue;
            walk.Result = c;
            return true;
        }
    }
    return false;
}

bool PriorityTextCorners(TScaleCanvas& sc, TPriorityWalk& walk) {
    return FirstCornerWithin(sc.Texts, sc.CurrentText, walk);
}

bool PriorityImageCorners(TScaleCanvas& sc, TPriorityWalk& walk) {
    return FirstCornerWithin(sc.Images, sc.CurrentImage, walk);
}

// The corners of the paper and of the sheets laid beside and above it, column by column.
bool PriorityPageCorners(TScaleCanvas& sc, TPriorityWalk& walk) {
    const TFloatRect& f = sc.DocumentSettings().PaperFrame;
    const float w = f.X2 - f.X1, h = f.Y2 - f.Y1;
    for (int k = 0; k <= 4; ++k) {
        const float x = f.X1 + k * w;
        for (const float y : {f.Y1, f.Y2, f.Y2 + h}) {
            if (!walk.Click.StrictlyWithin(x, y)) continue;
            walk.Result = TFloatPoint{x, y};
            return true;
        }
    }
    return false;
}

// The categories in order of priority.
using TPriorityCategory = bool (*)(TScaleCanvas&, TPriorityWalk&);
constexpr TPriorityCategory kPriorityCategories[] = {
    PriorityGrid,         PriorityPoints,       PriorityLines,
    PriorityPolygonEdges, PriorityPendingEnd,   PriorityArcs,
    PriorityTextCorners,  PriorityImageCorners, PriorityPageCorners,
};

// --- FindMidPoint ---------------------------------------------------------------------------
// Every category is searched; a later one that finds a point overwrites the earlier ones.

std::optional<TFloatPoint> MidOfLine(TScaleCanvas& sc, const TClick& click) {
    for (const auto& slot : sc.Lines) {
        TALine* l = slot.get();
        if (!l) continue;
        sc.CurrentLine = l;
        if (IsVisible(*l) && LineNear(*l, click))
            return TFloatPoint{(l->X1 + l->X2) / 2, (l->Y1 + l->Y2) / 2};
    }
    return std::nullopt;
}

// Every polygon in list order: the midpoint of its first edge near the click, a later polygon
// overwriting an earlier one.
std::optional<TFloatPoint> MidOfPolygonEdge(TScaleCanvas& sc, const TClick& click) {
    std::optional<TFloatPoint> found;
    TALine edge;
    for (const auto& slot : sc.Polygons) {
        TAPolygon* p = slot.get();
        if (!p) continue;
        sc.CurrentPolygon = p;
        if (IsVisible(*p) && FirstNearEdge(*p, click, edge))
            found = TFloatPoint{(edge.X1 + edge.X2) / 2, (edge.Y1 + edge.Y2) / 2};
    }
    return found;
}

std::optional<TFloatPoint> CentreOfArc(TScaleCanvas& sc, const TClick& click) {
    const TAArc* arc = WalkNearArcs(sc, click, [](const TAArc&) { return true; });
    if (!arc) return std::nullopt;
    return TFloatPoint{arc->X, arc->Y};
}

// The centre of the first visible text box holding the click: the midpoint of its bottom-left
// and top-right corners. The text cursor stays.
std::optional<TFloatPoint> CentreOfTextBox(TScaleCanvas& sc, const TClick& click) {
    for (const auto& slot : sc.Texts) {
        const TAText* t = slot.get();
        if (t && IsVisible(*t) && TextBoxHolds(*t, click))
            return TFloatPoint{(t->X1 + t->X3) / 2, (t->Y1 + t->Y3) / 2};
    }
    return std::nullopt;
}

// In rising rank.
using TMidPointCategory = std::optional<TFloatPoint> (*)(TScaleCanvas&, const TClick&);
constexpr TMidPointCategory kMidPointCategories[] = {MidOfLine, MidOfPolygonEdge, CentreOfArc,
                                                     CentreOfTextBox};

// --- FindCircleDivisionPoint ------------------------------------------------------------------

// The step and the count of division points of a whole turn. A step that is not finite or has
// no whole degree counts as 90; a negative one steps the other way round to the same points;
// one beyond a whole turn leaves only the point at angle 0.
struct TDivision {
    double Step = kDefaultDivisionStep;
    int Count = 4;
};

TDivision DivisionOf(float step) {
    const double whole = std::trunc(static_cast<double>(step));
    if (!std::isfinite(whole) || whole == 0) return {};
    if (std::fabs(whole) > 360) return {step, 1};
    return {step, 360 / static_cast<int>(std::fabs(whole))};
}

} // namespace

bool TScaleCanvas::FindSearchPoint(int px, int py, float& x, float& y) const {
    const TClick click = ClickAt(*this, px, py);
    std::optional<TFloatPoint> found;
    if (SnapClickToGrid(*this, click, found) || NearestPointShape(*this, click, nullptr, found))
        return Deliver(found, x, y);
    TSearchPointScan scan(click);
    for (const TSearchPointStage stage : kSearchPointStages)
        stage(*this, scan);
    return Deliver(scan.Best.Point(), x, y);
}

bool TScaleCanvas::FindSearchPointByPriority(int px, int py, float& x, float& y) {
    TPriorityWalk walk{ClickAt(*this, px, py), {}, {}, {}};
    for (const TPriorityCategory category : kPriorityCategories)
        if (category(*this, walk)) return Deliver(walk.Result, x, y);
    return false;
}

bool TScaleCanvas::FindMidPoint(int px, int py, float& x, float& y) {
    const TClick click = ClickAt(*this, px, py);
    std::optional<TFloatPoint> found;
    for (const TMidPointCategory category : kMidPointCategories)
        if (auto p = category(*this, click)) found = p;
    return Deliver(found, x, y);
}

bool TScaleCanvas::FindCircleDivisionPoint(int px, int py, float& x, float& y, float step) const {
    const TClick click = ClickAt(*this, px, py);
    const TAArc* arc = nullptr;
    for (const auto& slot : Arcs) {
        const TAArc* a = slot.get();
        if (a && IsVisible(*a) && ArcNear(*a, click)) {
            arc = a;
            break;
        }
    }
    if (!arc) return false;
    const TDivision division = DivisionOf(std::fabs(step) < kNoScale ? kDefaultDivisionStep : step);
    const double tilt = WrapAngle(arc->TA, 360);
    std::optional<TFloatPoint> best;
    float bestDistance = 0;
    for (int i = 0; i < division.Count; ++i) {
        TFloatPoint p;
        PointOnArc(p.X, p.Y, arc->X, arc->Y, arc->R, arc->Flatness, i * division.Step, tilt);
        const float d = click.DistanceTo(p.X, p.Y);
        if (best && !(d < bestDistance)) continue;
        best = p;
        bestDistance = d;
    }
    return Deliver(best, x, y);
}

bool TScaleCanvas::FindPointOnLine(int px, int py, float& x, float& y) {
    const TClick click = ClickAt(*this, px, py);
    const std::optional<TALine> line = FirstNearSegment(*this, click);
    if (!line) return false;
    return Deliver(FootOn(*line, click), x, y);
}

bool TScaleCanvas::FindLineOrArcAt(int px, int py, int& kind, TALine& line, TAArc& arc) {
    const TClick click = ClickAt(*this, px, py);
    if (const std::optional<TALine> near = FirstNearSegment(*this, click)) {
        line.X1 = near->X1, line.Y1 = near->Y1, line.X2 = near->X2, line.Y2 = near->Y2;
        kind = 1;
        return true;
    }
    if (const TAArc* near = WalkNearArcs(*this, click, [](const TAArc&) { return true; })) {
        arc.X = near->X, arc.Y = near->Y, arc.R = near->R, arc.Flatness = near->Flatness;
        arc.SA = near->SA, arc.EA = near->EA, arc.TA = near->TA;
        arc.SX = near->SX, arc.SY = near->SY, arc.EX = near->EX, arc.EY = near->EY;
        kind = 2;
        return true;
    }
    kind = 0;
    return false;
}

bool TScaleCanvas::FindPointOnLineFrom(int px, int py, float refX, float refY, float& x, float& y) {
    const TClick click = ClickAt(*this, px, py);
    if (const std::optional<TALine> line = FirstNearSegment(*this, click))
        return Deliver(FootOn(*line, click), x, y);
    TFloatPoint p;
    const auto meetsRay = [&](const TAArc& arc) {
        p = TFloatPoint{click.X, click.Y};
        return LineArcIntersection(p.X, p.Y, MakeLine(arc.X, arc.Y, refX, refY), arc);
    };
    if (!WalkNearArcs(*this, click, meetsRay)) return false;
    return Deliver(p, x, y);
}

bool TScaleCanvas::FindBufferLineStart(int px, int py, float& x, float& y) {
    const TClick click = ClickAt(*this, px, py);
    for (const auto& slot : LineBuffer) {
        TALine* l = slot.get();
        if (!l) continue;
        CurrentBufferLine = l;
        if (IsVisible(*l) && NearLine(*l, click.X, click.Y, click.Reach).Class == 1)
            return Deliver(TFloatPoint{l->X1, l->Y1}, x, y);
    }
    return false;
}
