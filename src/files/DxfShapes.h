// What the DXF reader and writer share about turning DXF entities into shapes of the canvas
// and back: the colour and line-type mappings, plane transforms of block references, arcs
// and ellipses under a transform, polyline bulges, text alignment and MTEXT format codes, and
// the sink that adds the shapes to the canvas and measures their extent.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TScaleCanvas;

// The DXF colour numbers that are no colour of their own.
inline constexpr int kDxfByBlock = 0;
inline constexpr int kDxfByLayer = 256;

// The DXF colour (1..255) of the canvas colour index, and back. The two are inverse for every
// index 1..255: DXF colour c is index c + 1 up to 239, 240 is index 1 and 241..255 keep their
// numbers. Index 0, the background, is written as "by block" and comes back as DXF colour 7's
// index. DXF colours outside 1..255 are read as colour 7.
int DxfColorToCanvas(int aci);
int CanvasColorToDxf(int color);

// The line-type names the writer uses, by canvas line type 0..10 (outside: "CONTINUOUS").
std::string_view DxfLineTypeName(int lineType);
// The canvas line type of one of those names given in capitals (not "CONTINUOUS"), or -1.
int DxfOwnLineType(std::string_view upperName);

struct TDxfVertex {
    double X = 0, Y = 0, Bulge = 0;
};

// A plane affine map: x' = A x + B y + E, y' = C x + D y + F.
struct TDxfAffine {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    std::pair<double, double> Apply(double x, double y) const {
        return {A * x + B * y + E, C * x + D * y + F};
    }
    // The direction, in degrees, that the direction given in degrees takes under the map.
    double Direction(double degrees) const;
    // This map after the other: (this * other)(p) = this(other(p)).
    TDxfAffine operator*(const TDxfAffine& o) const {
        return {A * o.A + B * o.C, A * o.B + B * o.D,     C * o.A + D * o.C,
                C * o.B + D * o.D, A * o.E + B * o.F + E, C * o.E + D * o.F + F};
    }
    static TDxfAffine Translate(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static TDxfAffine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static TDxfAffine Rotate(double degrees);
    static TDxfAffine MirrorX() { return {-1, 0, 0, 1, 0, 0}; }
};

// An arc as the canvas keeps it: centre + rotate(Tilt) (R cos t, R Flatness sin t) for t from
// SA counter-clockwise to EA, in degrees; a full turn when Full.
struct TDxfArc {
    double X = 0, Y = 0, R = 0, Flatness = 1, SA = 0, EA = 0, Tilt = 0;
    bool Full = false;
};

// The arc of the points centre + M (cos t, sin t), t from start to end degrees counter-
// clockwise, for any 2x2 matrix M = [a b; c d]: a mirroring M reverses the direction, a
// non-uniform one makes an ellipse. False when the result is beyond the float range.
bool DxfArcOfMatrix(double a, double b, double c, double d, double cx, double cy, double start,
                    double end, bool full, TDxfArc& arc);
// A circle or circular arc (angles in degrees) mapped by t.
bool DxfCircularArc(const TDxfAffine& t, double cx, double cy, double r, double start, double end,
                    bool full, TDxfArc& arc);
// The map of object coordinates of an entity with the (unit) extrusion direction n, at the
// height z above its plane, to the drawing's plane: the arbitrary axis rule gives the object x
// and y axes in the world, and the drawing takes their world x and y (a plane seen at an
// angle is projected onto the drawing).
TDxfAffine DxfObjectPlane(const std::array<double, 3>& n, double z);
// An ELLIPSE: centre, major axis end relative to it (world coordinates), minor/major ratio,
// parameters in radians; the minor axis lies ratio x (extrusion x major) from the centre.
bool DxfEllipseArc(const TDxfAffine& t, double cx, double cy, const std::array<double, 3>& major,
                   double ratio, double start, double end, const std::array<double, 3>& extrusion,
                   TDxfArc& arc);
// The circular arc a polyline segment with a bulge makes between two points, in their plane.
TDxfArc DxfBulgeArc(const TDxfVertex& from, const TDxfVertex& to);

// The points a polyline makes on the canvas: its vertices and the chord points of its bulges.
long long DxfPolylinePoints(std::span<const TDxfVertex> vertices, bool closed);

// Text anchors (0 top-left .. 8 centre) of TEXT's alignment groups 72 and 73 and of MTEXT's
// attachment point (71).
int DxfTextAnchor(int horizontal, int vertical);
int DxfMTextAnchor(int attachment);
// The readable text of TEXT (the %% codes replaced) and of MTEXT (format codes and braces
// removed, paragraph breaks as blanks); both work on model bytes.
std::string DxfTextPlain(std::string_view text);
std::string DxfMTextPlain(std::string_view text);
// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, unsigned code);
// A text value's caret forms, on model bytes. Writing: "^ " for a caret, "^I" for a tab, and
// the other control bytes, which a value line cannot hold, as "\U+0001" and so on, as a
// backslash that an escape's "U+" follows ("\U+005C"), so that the reader gives each back.
// Reading takes only what writers mean by the caret form and a text needs: a line break ("^J",
// "^M") as a blank, as the canvas's texts have one line, "^I" as a tab and "^ " as a caret;
// every other caret stays as written ("(^^)", "2^N").
std::string DxfCaretEncoded(std::string_view text);
std::string DxfCaretDecoded(std::string_view text);
// The value of a TEXT that the reader gives back as the text: every percent sign as DXF's
// "%%%", so that nothing the text holds reads as a %% code ("%%c", "%%u", "%%065" ...), in the
// caret forms above.
std::string DxfTextValue(std::string_view text);
// The key by which DXF tells names apart: ASCII letters folded to capitals, outside double-byte
// pairs (on model bytes).
std::string DxfNameKey(std::string_view name);

// Layer, resolved colour and line type of one entity.
struct TDxfStyle {
    int Layer = 0; // position in the file's layer list
    int Aci = 7;   // DXF colour after "by layer" and "by block"
    int Color = 8; // canvas colour index
    int LineType = 1;
};

struct TDxfText {
    std::string Body;
    int Anchor = 2;
    int Kind = 3;
    int Vertical = 0; // 1: written top to bottom
    double X = 0, Y = 0, Angle = 0;
};

// Gives the layer names of the file to the canvas: position i names layer i (the first 8
// bytes, never half a double-byte character); "Defpoints" starts hidden.
void DxfApplyLayers(TScaleCanvas& sc, const std::vector<std::string>& names);
// The code of the smallest sheet whose width holds width and whose height holds height (the
// sheets lie landscape); the largest sheet for anything larger, or for sizes that are no
// numbers. Chosen from both sides, not from the frame's top edge alone.
int SmallestPaperHolding(double width, double height);
// The paper frame and the smallest paper that holds it.
void DxfSetPaper(TScaleCanvas& sc, double x1, double y1, double x2, double y2);

struct TDxfCounts;

// Adds shapes to the canvas, counting them and measuring their extent. A shape with a
// coordinate beyond the float range is left out and counted as skipped.
class TDxfShapeSink {
  public:
    explicit TDxfShapeSink(TScaleCanvas& sc);

    void Line(const TDxfStyle& style, double x1, double y1, double x2, double y2);
    void Point(const TDxfStyle& style, double x, double y);
    void Arc(const TDxfStyle& style, bool made, const TDxfArc& arc);
    void Text(const TDxfStyle& style, const TDxfText& text);
    // An open polyline becomes lines and arcs. A closed one keeps its closing segment: all of
    // arcs it becomes those arcs (one full circle when they turn once round one circle);
    // otherwise an unfilled polygon whose bulges are replaced by chords of 5.625 degrees, of
    // as many vertices as it has (none, one or two included).
    void Polyline(const TDxfStyle& style, const TDxfAffine& t, std::span<const TDxfVertex> vertices,
                  bool closed);

    int Lines() const { return lines_; }
    int Arcs() const { return arcs_; }
    int Texts() const { return texts_; }
    int Points() const { return points_; }
    int Polygons() const { return polygons_; }
    int Skipped() const { return skipped_; }
    bool HasExtent() const { return minX_ <= maxX_; }
    double MinX() const { return minX_; }
    double MinY() const { return minY_; }
    double MaxX() const { return maxX_; }
    double MaxY() const { return maxY_; }

  private:
    void ClosedOutline(const TDxfStyle& style, const TDxfAffine& t,
                       std::span<const TDxfVertex> vertices);
    void Extend(double x, double y);
    static int CanvasLayer(const TDxfStyle& style);

    TScaleCanvas& sc_;
    std::string font_;
    int lines_ = 0, arcs_ = 0, texts_ = 0, points_ = 0, polygons_ = 0, skipped_ = 0;
    double minX_ = 1, minY_ = 1, maxX_ = 0, maxY_ = 0;
    std::vector<std::array<float, 2>> scratch_;
};
