// The DXF reader on small fixtures: groups in any order, blocks and their references, model
// space only, object coordinates seen from below, bulges, text anchors, layers, the paper
// frame, line types, MTEXT, encodings and colours; damaged files, which give a message and
// leave the drawing as it was; and large sections read in parts, which give what one reading
// gives.
#include "files/Dxfin.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "files/DxfReadInParts.h"
#include "files/DxfShapes.h"
#include "platform/Cp932.h"
#include "support/ScriptedQuestions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

namespace {

// A DXF from a compact list of groups "code value|code value|...".
std::string Groups(std::string_view spec) {
    std::string out;
    while (!spec.empty()) {
        const size_t bar = spec.find('|');
        const std::string_view group = spec.substr(0, bar);
        const size_t space = group.find(' ');
        out += group.substr(0, space);
        out += "\r\n";
        if (space != std::string_view::npos) out += group.substr(space + 1);
        out += "\r\n";
        if (bar == std::string_view::npos) break;
        spec.remove_prefix(bar + 1);
    }
    return out;
}

std::string Entities(std::string_view groups) {
    return Groups("0 SECTION|2 ENTITIES|") + Groups(groups) + Groups("0 ENDSEC|0 EOF");
}

// A canvas read from bytes, with the questions shown while reading.
struct TRead {
    TScriptedQuestions Questions;
    TScaleCanvas Sc;
    int Result = 0;
    QString Message;
    explicit TRead(const std::string& bytes, long long budget = 4'000'000) {
        Sc.NewDocument();
        TDXFin reader(Sc);
        reader.MaxExpandedPoints = budget;
        Result = reader.ReadDxfBytes(bytes, "fixture.dxf");
        Message = reader.Message();
    }
};

TEST(DxfIn, EntityGroupsAreReadInAnyOrder) {
    TRead r(Entities("0 LINE|11 5|21 6|8 Walls|10 1|20 2|62 3|"
                     "0 TEXT|1 Hello|50 90|10 3|20 4|8 Walls"));
    ASSERT_EQ(r.Sc.GetLineCount(), 1);
    const TALine* line = r.Sc.GetLine(1);
    EXPECT_EQ(line->X1, 1);
    EXPECT_EQ(line->Y1, 2);
    EXPECT_EQ(line->X2, 5);
    EXPECT_EQ(line->Y2, 6);
    EXPECT_EQ(line->COLOR, 4); // DXF colour 3
    ASSERT_EQ(r.Sc.GetTextCount(), 1);
    const TAText* text = r.Sc.GetText(1);
    EXPECT_EQ(text->TEXT, "Hello");
    EXPECT_EQ(text->Angle, 90);
    EXPECT_NEAR(text->X1, 3, 1e-4);
    EXPECT_NEAR(text->Y1, 4, 1e-4);
    EXPECT_EQ(r.Sc.GetLine(1)->LAYAR, text->LAYAR);
}

TEST(DxfIn, CoordinatesAreNotDividedByTheLineTypeScale) {
    TRead r(Groups("0 SECTION|2 HEADER|9 $LTSCALE|40 2.0|0 ENDSEC|") +
            Entities("0 LINE|10 0|20 0|11 10|21 8"));
    ASSERT_EQ(r.Sc.GetLineCount(), 1);
    EXPECT_EQ(r.Sc.GetLine(1)->X2, 10);
    EXPECT_EQ(r.Sc.GetLine(1)->Y2, 8);
}

TEST(DxfIn, OnlyModelSpaceIsRead) {
    TRead r(Entities("0 LINE|67 1|10 0|20 0|11 1|21 1|0 LINE|67 0|10 0|20 0|11 2|21 2|"
                     "0 POINT|10 3|20 3"));
    ASSERT_EQ(r.Sc.GetLineCount(), 1);
    EXPECT_EQ(r.Sc.GetLine(1)->X2, 2);
    EXPECT_EQ(r.Sc.GetPointCount(), 1);
}

// Block B (base point 1, 1): a line on layer "0" and a circle on layer K coloured by block.
constexpr std::string_view kBlockB =
    "0 SECTION|2 BLOCKS|0 BLOCK|2 B|8 0|10 1|20 1|70 0|"
    "0 LINE|8 0|10 1|20 1|11 2|21 1|"
    "0 CIRCLE|8 K|62 0|10 1|20 1|40 0.5|"
    "0 ENDBLK|0 BLOCK|2 C|10 0|20 0|0 INSERT|2 B|10 100|20 0|0 ENDBLK|"
    "0 BLOCK|2 *D1|10 0|20 0|0 LINE|8 0|10 0|20 0|11 30|21 0|0 TEXT|8 0|10 10|20 1|1 30|"
    "0 ENDBLK|0 ENDSEC|";

TEST(DxfIn, BlockReferencesBecomeTheShapesOfTheirBlocks) {
    const std::string file = Groups(std::string(kBlockB)) +
                             Entities("0 INSERT|2 B|8 I|62 5|10 10|20 20|41 2|42 3|50 90");
    TRead r(file);
    // The definition itself is not drawn where it stands: one line, one circle.
    ASSERT_EQ(r.Sc.GetLineCount(), 1);
    ASSERT_EQ(r.Sc.GetArcCount(), 1);
    const TALine* line = r.Sc.GetLine(1);
    // (1,1)-(2,1) less the base, scaled by 2 x 3, turned 90 degrees, moved to (10, 20).
    EXPECT_NEAR(line->X1, 10, 1e-5);
    EXPECT_NEAR(line->Y1, 20, 1e-5);
    EXPECT_NEAR(line->X2, 10, 1e-5);
    EXPECT_NEAR(line->Y2, 22, 1e-5);
    const TAArc* circle = r.Sc.GetArc(1);
    EXPECT_NEAR(circle->X, 10, 1e-5);
    EXPECT_NEAR(circle->Y, 20, 1e-5);
    // Scaled 2 x 3: an ellipse of semi-axes 1 and 1.5.
    EXPECT_NEAR(std::max(circle->R, circle->R * circle->Flatness), 1.5, 1e-5);
    EXPECT_NEAR(std::min(circle->R, circle->R * circle->Flatness), 1.0, 1e-5);
    EXPECT_EQ(circle->COLOR, 6); // the reference's DXF colour 5
    // The line of layer "0" takes the reference's layer; the circle keeps its own.
    EXPECT_EQ(std::string(r.Sc.Layers().LayerNames[static_cast<size_t>(line->LAYAR)].data(), 1),
              "I");
    EXPECT_EQ(std::string(r.Sc.Layers().LayerNames[static_cast<size_t>(circle->LAYAR)].data(), 1),
              "K");
}

TEST(DxfIn, ArraysNestingAttributesAndDimensionsAreExpanded) {
    const std::string file =
        Groups(std::string(kBlockB)) + Entities("0 INSERT|2 B|10 0|20 0|70 2|71 3|44 10|45 5|"
                                                "0 INSERT|2 c|10 0|20 50|66 1|"
                                                "0 ATTRIB|10 3|20 3|1 A-1|2 TAG|70 0|"
                                                "0 ATTRIB|10 3|20 6|1 hidden|2 TAG2|70 1|0 SEQEND|"
                                                "0 DIMENSION|2 *D1|8 DIM|10 0|20 0");
    TRead r(file);
    // 6 copies of B, B once more inside C, and the dimension's line.
    EXPECT_EQ(r.Sc.GetLineCount(), 6 + 1 + 1);
    EXPECT_EQ(r.Sc.GetArcCount(), 6 + 1);
    // The visible attribute and the dimension's text.
    ASSERT_EQ(r.Sc.GetTextCount(), 2);
    EXPECT_EQ(r.Sc.GetText(1)->TEXT, "A-1");
    EXPECT_EQ(r.Sc.GetText(2)->TEXT, "30");
    // The last copy of the array: column 1, row 2.
    const TALine* last = r.Sc.GetLine(6);
    EXPECT_NEAR(last->X1, 10, 1e-5);
    EXPECT_NEAR(last->Y1, 10, 1e-5);
    // The nested copy: C places B at (100, 0), the reference places C at (0, 50).
    EXPECT_NEAR(r.Sc.GetLine(7)->X1, 100, 1e-5);
    EXPECT_NEAR(r.Sc.GetLine(7)->Y1, 50, 1e-5);
    EXPECT_TRUE(r.Message.isEmpty()) << r.Message.toStdString();
}

struct TMirrorCase {
    const char* Name;
    const char* Groups;
    float X = 0; // the shape's first x
};

// Entities in object coordinates with the extrusion (0, 0, -1) run x the other way; world
// coordinate entities do not.
constexpr TMirrorCase kMirrorCases[] = {
    {"circle", "0 CIRCLE|10 5|20 1|40 1|210 0|220 0|230 -1", -5},
    {"arc", "0 ARC|10 5|20 1|40 1|50 0|51 90|230 -1.0", -5},
    {"text", "0 TEXT|10 5|20 1|1 T|230 -1", -5},
    {"lwpolyline", "0 LWPOLYLINE|90 2|70 0|10 5|20 1|10 6|20 1|230 -1", -5},
    {"polyline", "0 POLYLINE|66 1|70 0|230 -1|0 VERTEX|10 5|20 1|0 VERTEX|10 6|20 1|0 SEQEND", -5},
    {"insert", "0 INSERT|2 B|10 5|20 1|230 -1", -5},
    {"line", "0 LINE|10 5|20 1|11 6|21 1|230 -1", 5},
    {"point", "0 POINT|10 5|20 1|230 -1", 5},
    {"mtext", "0 MTEXT|10 5|20 1|71 7|1 T|230 -1", 5},
    {"circle from above", "0 CIRCLE|10 5|20 1|40 1|230 1", 5},
};

float FirstX(TScaleCanvas& sc) {
    if (sc.GetLineCount() > 0) return sc.GetLine(1)->X1;
    if (sc.GetArcCount() > 0) return sc.GetArc(1)->X;
    if (sc.GetTextCount() > 0) return sc.GetText(1)->X1;
    if (sc.GetPointCount() > 0) return sc.GetPoint(1)->X;
    return NAN;
}

TEST(DxfIn, ObjectCoordinatesSeenFromBelowAreMirroredInX) {
    for (const TMirrorCase& c : kMirrorCases) {
        SCOPED_TRACE(c.Name);
        TRead r(Groups(std::string(kBlockB)) + Entities(c.Groups));
        EXPECT_NEAR(FirstX(r.Sc), c.X, 1e-4);
    }
    // The mirrored arc runs from 90 to 180 degrees, counter-clockwise.
    TRead arc(Entities("0 ARC|10 0|20 0|40 1|50 0|51 90|230 -1"));
    const TAArc* a = arc.Sc.GetArc(1);
    EXPECT_NEAR(a->SX, 0, 1e-5);
    EXPECT_NEAR(a->SY, 1, 1e-5);
    EXPECT_NEAR(a->EX, -1, 1e-5);
    EXPECT_NEAR(a->EY, 0, 1e-5);
}

float FirstY(TScaleCanvas& sc) {
    if (sc.GetLineCount() > 0) return sc.GetLine(1)->Y1;
    if (sc.GetArcCount() > 0) return sc.GetArc(1)->Y;
    if (sc.GetTextCount() > 0) return sc.GetText(1)->Y1;
    return NAN;
}

// Any other extrusion puts the object plane where the arbitrary axis rule says (the expected
// points as ezdxf's OCS gives them), projected onto the drawing.
TEST(DxfIn, ObjectCoordinatesOfATiltedPlaneAreProjectedOntoTheDrawing) {
    // (0, 0.6, 0.8): object x is world -x, object y is (0, -0.8, 0.6); (5, 1) at height 2 lies
    // at world (-5, 0.4, 2.2).
    constexpr TMirrorCase kTilted[] = {
        {"lwpolyline", "0 LWPOLYLINE|90 2|70 0|38 2|10 5|20 1|10 6|20 1|210 0|220 0.6|230 0.8"},
        {"polyline",
         "0 POLYLINE|66 1|70 0|30 2|210 0|220 0.6|230 0.8|0 VERTEX|10 5|20 1|0 VERTEX|10 6|20 1|"
         "0 SEQEND"},
        {"circle", "0 CIRCLE|10 5|20 1|30 2|40 1|210 0|220 0.6|230 0.8"},
        {"text", "0 TEXT|10 5|20 1|30 2|1 T|210 0|220 0.6|230 0.8"},
        {"insert", "0 INSERT|2 B|10 5|20 1|30 2|210 0|220 3|230 4"}, // normalised
    };
    for (const TMirrorCase& c : kTilted) {
        SCOPED_TRACE(c.Name);
        TRead r(Groups(std::string(kBlockB)) + Entities(c.Groups));
        EXPECT_NEAR(FirstX(r.Sc), -5, 1e-4);
        EXPECT_NEAR(FirstY(r.Sc), 0.4, 1e-4);
    }
    // The tilted circle is seen as an ellipse; one seen edge-on, as a line of its diameter.
    TRead tilted(Entities("0 CIRCLE|10 5|20 1|30 2|40 1|210 0|220 0.6|230 0.8"));
    EXPECT_NEAR(tilted.Sc.GetArc(1)->R, 1, 1e-5);
    EXPECT_NEAR(tilted.Sc.GetArc(1)->Flatness, 0.8, 1e-5);
    TRead edgeOn(Entities("0 CIRCLE|10 5|20 1|30 7|40 1|210 1|220 0|230 0"));
    EXPECT_NEAR(edgeOn.Sc.GetArc(1)->X, 7, 1e-5);
    EXPECT_NEAR(edgeOn.Sc.GetArc(1)->Y, 5, 1e-5);
    EXPECT_NEAR(edgeOn.Sc.GetArc(1)->Flatness, 0, 1e-5);
}

struct TClosedCase {
    const char* Name;
    const char* Groups;
    int Lines, Arcs, Polygons;
};

// A closed polyline keeps its closing segment, whatever its vertices: a polygon of as many
// vertices as it has, unless it is all arcs.
constexpr TClosedCase kClosedCases[] = {
    {"round hole", "0 LWPOLYLINE|90 2|70 1|10 0|20 0|42 -1|10 10|20 0|42 -1", 0, 1, 0},
    {"two straight", "0 LWPOLYLINE|90 2|70 1|10 0|20 0|10 10|20 0", 0, 0, 1},
    {"one vertex", "0 LWPOLYLINE|90 1|70 1|10 3|20 4", 0, 0, 1},
    {"no vertex", "0 LWPOLYLINE|90 0|70 1", 0, 0, 1},
    {"half and straight", "0 LWPOLYLINE|90 2|70 1|10 0|20 0|42 1|10 10|20 0", 0, 0, 1},
    {"two arcs of other circles", "0 LWPOLYLINE|90 2|70 1|10 0|20 0|42 1|10 10|20 0|42 0.5", 0, 2,
     0},
    {"old style", "0 POLYLINE|66 1|70 1|0 VERTEX|10 0|20 0|0 VERTEX|10 10|20 0|0 SEQEND", 0, 0, 1},
    {"three arcs", "0 LWPOLYLINE|90 3|70 1|10 0|20 0|42 0.5|10 10|20 0|42 0.5|10 5|20 9|42 0.5", 0,
     3, 0},
    {"triangle", "0 LWPOLYLINE|90 3|70 1|10 0|20 0|10 10|20 0|10 5|20 9", 0, 0, 1},
};

TEST(DxfIn, ClosedPolylinesKeepTheirClosingSegment) {
    for (const TClosedCase& c : kClosedCases) {
        SCOPED_TRACE(c.Name);
        TRead r(Entities(c.Groups));
        EXPECT_EQ(r.Sc.GetLineCount(), c.Lines);
        EXPECT_EQ(r.Sc.GetArcCount(), c.Arcs);
        EXPECT_EQ(r.Sc.GetPolygonCount(), c.Polygons);
    }
    // The round hole is the whole circle through both vertices.
    TRead hole(Entities(kClosedCases[0].Groups));
    const TAArc* circle = hole.Sc.GetArc(1);
    EXPECT_NEAR(circle->X, 5, 1e-5);
    EXPECT_NEAR(circle->Y, 0, 1e-5);
    EXPECT_NEAR(circle->R, 5, 1e-5);
    // Both halves: the frame reaches round the whole circle.
    EXPECT_FLOAT_EQ(hole.Sc.DocumentSettings().PaperFrame.Y1, -5);
    EXPECT_FLOAT_EQ(hole.Sc.DocumentSettings().PaperFrame.Y2, 5);
}

TEST(DxfIn, BulgesBecomeArcsOrChordsOfAPolygon) {
    // Open: a half circle below the chord from (0, 0) to (10, 0), then a straight segment.
    TRead open(Entities("0 LWPOLYLINE|90 3|70 0|10 0|20 0|42 1|10 10|20 0|10 10|20 10"));
    ASSERT_EQ(open.Sc.GetArcCount(), 1);
    ASSERT_EQ(open.Sc.GetLineCount(), 1);
    const TAArc* arc = open.Sc.GetArc(1);
    EXPECT_NEAR(arc->X, 5, 1e-5);
    EXPECT_NEAR(arc->Y, 0, 1e-5);
    EXPECT_NEAR(arc->R, 5, 1e-5);
    EXPECT_NEAR(arc->SX, 0, 1e-4);
    EXPECT_NEAR(arc->SY, 0, 1e-4);
    EXPECT_NEAR(arc->EX, 10, 1e-4);
    EXPECT_NEAR(arc->EY, 0, 1e-4);
    EXPECT_NEAR(std::fmod(arc->SA + 360, 360), 180, 1e-4); // through (5, -5)

    // Closed: the same half circle as chords of 5.625 degrees between the corners.
    TRead closed(Entities("0 LWPOLYLINE|90 3|70 1|10 0|20 0|42 1|10 10|20 0|10 10|20 10"));
    ASSERT_EQ(closed.Sc.GetPolygonCount(), 1);
    const TAPolygon* polygon = closed.Sc.GetPolygon(1);
    EXPECT_EQ(polygon->Count(), 3 + 31);
    EXPECT_LT(polygon->BStyle, 0); // an outline, not filled
    for (int i = 1; i < 32; ++i) {
        const PolyPoint& v = polygon->Vertices[static_cast<size_t>(i)];
        EXPECT_NEAR(std::hypot(v.x - 5, v.y), 5, 1e-4);
        EXPECT_LT(v.y, 0);
    }
}

struct TAnchorCase {
    const char* Name;
    const char* Groups;
    int Anchor;
};

constexpr TAnchorCase kAnchorCases[] = {
    {"left baseline", "0 TEXT|10 50|20 50|1 Ab", 2},
    {"centre middle", "0 TEXT|10 0|20 0|11 50|21 50|72 1|73 2|1 Ab", 8},
    {"right top", "0 TEXT|10 0|20 0|11 50|21 50|72 2|73 3|1 Ab", 6},
    {"middle", "0 TEXT|10 0|20 0|11 50|21 50|72 4|1 Ab", 8},
    {"aligned", "0 TEXT|10 50|20 50|11 90|21 50|72 3|1 Ab", 2},
    {"mtext top left", "0 MTEXT|10 50|20 50|71 1|1 Ab", 0},
    {"mtext middle centre", "0 MTEXT|10 50|20 50|71 5|1 Ab", 8},
    {"mtext bottom right", "0 MTEXT|10 50|20 50|71 9|1 Ab", 4},
};

// The point of a text's box that an anchor names.
TFloatPoint AnchorPoint(const TAText& t, int anchor) {
    const TFloatPoint bl{t.X1, t.Y1}, tl{t.X2, t.Y2}, tr{t.X3, t.Y3}, br{t.X4, t.Y4};
    auto mid = [](TFloatPoint a, TFloatPoint b) {
        return TFloatPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    };
    switch (anchor) {
    case 0:
        return tl;
    case 1:
        return mid(tl, bl);
    case 2:
        return bl;
    case 3:
        return mid(bl, br);
    case 4:
        return br;
    case 5:
        return mid(br, tr);
    case 6:
        return tr;
    case 7:
        return mid(tl, tr);
    default:
        return mid(bl, tr);
    }
}

TEST(DxfIn, TextAlignmentAndAttachmentSetTheAnchor) {
    for (const TAnchorCase& c : kAnchorCases) {
        SCOPED_TRACE(c.Name);
        TRead r(Entities(c.Groups));
        ASSERT_EQ(r.Sc.GetTextCount(), 1);
        const TAText* text = r.Sc.GetText(1);
        EXPECT_EQ(text->Anchor, c.Anchor);
        const TFloatPoint at = AnchorPoint(*text, c.Anchor);
        EXPECT_NEAR(at.X, 50, 1e-4);
        EXPECT_NEAR(at.Y, 50, 1e-4);
    }
}

TEST(DxfIn, LayersMissingFromTheTableAreAppendedAndDefpointsStartsHidden) {
    TRead r(Groups("0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 3|0 LAYER|2 A|62 1|0 LAYER|2 B|"
                   "0 LAYER|2 a|0 LAYER|2 DEFPOINTS|0 ENDTAB|0 ENDSEC|") +
            Entities("0 LINE|8 C|11 1|0 LINE|8 b|11 1|0 LINE|8 Defpoints|11 1|0 LINE|8 A|11 1"));
    ASSERT_EQ(r.Sc.GetLineCount(), 4);
    EXPECT_EQ(r.Sc.GetLine(1)->LAYAR, 3); // after A, B and DEFPOINTS
    EXPECT_EQ(r.Sc.GetLine(2)->LAYAR, 1);
    EXPECT_EQ(r.Sc.GetLine(3)->LAYAR, 2);
    EXPECT_EQ(r.Sc.GetLine(4)->LAYAR, 0);
    EXPECT_EQ(r.Sc.GetLine(4)->COLOR, 2); // by layer: layer A's DXF colour 1
    EXPECT_EQ(std::string(r.Sc.Layers().LayerNames[3].data(), 1), "C");
    EXPECT_EQ(r.Sc.Layers().ShowLayer[2], 0);
    EXPECT_EQ(r.Sc.Layers().ShowLayer[0], 1);
    EXPECT_EQ(r.Sc.Layers().ShowLayer[3], 1);
}

struct TPaperCase {
    const char* Name;
    std::string Header;
    const char* Groups;
    TFloatRect Frame;
    int Paper;
};

TEST(DxfIn, PaperFrameComesFromTheExtentsOrTheShapes) {
    const std::string unset = Groups("0 SECTION|2 HEADER|9 $EXTMIN|10 1e+20|20 1e+20|"
                                     "9 $EXTMAX|10 -1e+20|20 -1e+20|0 ENDSEC|");
    const std::string set = Groups("0 SECTION|2 HEADER|9 $EXTMIN|10 -10|20 -5|"
                                   "9 $EXTMAX|10 800|20 500|0 ENDSEC|");
    const std::string stray = Groups("0 SECTION|2 HEADER|9 $ACADVER|1 AC1009|0 ENDSEC|"
                                     "9 $EXTMIN|10 -10|20 -5|9 $EXTMAX|10 800|20 500|");
    const std::string stray2 = Groups("9 $EXTMIN|10 0|20 0|9 $EXTMAX|10 1000|20 1000|");
    const TPaperCase cases[] = {
        {"no header", "", "0 LINE|10 0|20 0|11 500|21 100", {0, 0, 500, 100}, 2},
        {"unset extents", unset, "0 LINE|10 0|20 0|11 500|21 100", {0, 0, 500, 100}, 2},
        // Narrow but tall: the height decides.
        {"tall", "", "0 LINE|10 0|20 0|11 100|21 400", {0, 0, 100, 400}, 2},
        {"small", "", "0 POINT|10 1|20 1|0 POINT|10 200|20 150", {1, 1, 200, 150}, 4},
        // A short arc of a large circle reaches no further than its own points; a bulge of
        // rounding noise is a straight segment.
        {"short arc",
         "",
         "0 ARC|10 0|20 -1000|40 1000|50 80|51 100",
         {-173.648f, -15.192f, 173.648f, 0},
         3},
        {"noise bulge",
         "",
         "0 LWPOLYLINE|90 2|70 0|10 0|20 0|42 1e-12|10 100|20 50",
         {0, 0, 100, 50},
         4},
        {"huge", "", "0 LINE|10 0|20 0|11 3e9|21 3e9", {0, 0, 3e9f, 3e9f}, 9},
        {"set extents", set, "0 LINE|10 0|20 0|11 1|21 1", {-10, -5, 800, 500}, 1},
        // Extents after the header's end: read where they stand; the header's own win.
        {"extents after ENDSEC", stray, "0 LINE|10 0|20 0|11 1|21 1", {-10, -5, 800, 500}, 1},
        {"header wins", set + stray2, "0 LINE|10 0|20 0|11 1|21 1", {-10, -5, 800, 500}, 1},
        {"top edge beyond int", "", "0 LINE|10 0|20 0|11 10|21 3e9", {0, 0, 10, 3e9f}, 9},
    };
    for (const TPaperCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(c.Header + Entities(c.Groups));
        auto near = [](float a, float b) {
            return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b));
        };
        EXPECT_PRED2(near, r.Sc.DocumentSettings().PaperFrame.X1, c.Frame.X1);
        EXPECT_PRED2(near, r.Sc.DocumentSettings().PaperFrame.Y1, c.Frame.Y1);
        EXPECT_PRED2(near, r.Sc.DocumentSettings().PaperFrame.X2, c.Frame.X2);
        EXPECT_PRED2(near, r.Sc.DocumentSettings().PaperFrame.Y2, c.Frame.Y2);
        EXPECT_EQ(r.Sc.DocumentSettings().PaperSize, c.Paper);
    }
}

TEST(DxfIn, LineTypeNamesMapToTheCanvasLineTypes) {
    TRead r(Groups("0 SECTION|2 TABLES|0 TABLE|2 LTYPE|0 LTYPE|2 ByBlock|0 LTYPE|2 ByLayer|"
                   "0 LTYPE|2 Continuous|0 LTYPE|2 DASHDOT|0 LTYPE|2 center1|0 ENDTAB|0 ENDSEC|") +
            Entities("0 LINE|6 continuous|11 1|0 LINE|6 BYLAYER|11 1|0 LINE|6 byblock|11 1|"
                     "0 LINE|6 CONTINUOUS|11 1|0 LINE|6 DashDot|11 1|0 LINE|6 Center1|11 1|"
                     "0 LINE|6 Unknown|11 1|0 LINE|11 1"));
    const int expected[] = {1, 1, 1, 1, 4, 5, 0, 1}; // DASHDOT is fourth in the table
    ASSERT_EQ(r.Sc.GetLineCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.Sc.GetLine(i + 1)->STYLE, expected[i]) << "line " << i + 1;
}

TEST(DxfIn, MTextJoinsItsPartsDropsFormatCodesAndTakesItsDirection) {
    TRead r(Entities("0 MTEXT|10 0|20 0|3 {\\fArial;Hel|3 lo}\\P|1 \\C1;Wor\\Lld\\l 1\\S2^3;|"
                     "11 0|21 1|50 45|"
                     "0 MTEXT|10 0|20 0|1 Plain|50 30|72 3|"
                     "0 MTEXT|10 0|20 0|1 Kept|101 Embedded Object|70 1|10 9|20 9|1 Other"));
    ASSERT_EQ(r.Sc.GetTextCount(), 3);
    EXPECT_EQ(r.Sc.GetText(1)->TEXT, "Hello World 12/3");
    EXPECT_EQ(r.Sc.GetText(1)->Angle, 90);
    EXPECT_EQ(r.Sc.GetText(2)->Angle, 30);
    EXPECT_EQ(r.Sc.GetText(1)->Flags & kVerticalFlag, 0);
    EXPECT_EQ(r.Sc.GetText(2)->Flags & kVerticalFlag, kVerticalFlag); // drawn top to bottom
    EXPECT_EQ(r.Sc.GetText(3)->TEXT, "Kept");
    EXPECT_NEAR(r.Sc.GetText(3)->X2, 0, 1e-4); // the embedded object's point is not the text's
}

TEST(DxfIn, Utf8TextsOfNewerFilesAndEscapesBecomeModelBytes) {
    const std::string r2007 = Groups("0 SECTION|2 HEADER|9 $ACADVER|1 AC1021|0 ENDSEC|");
    TRead r(r2007 + Entities("0 TEXT|10 0|20 0|1 平面図|0 TEXT|10 0|20 0|1 \\U+5E73面 \xED\x95\x9C|"
                             "0 LINE|8 壁|11 1"));
    ASSERT_EQ(r.Sc.GetTextCount(), 2);
    EXPECT_EQ(r.Sc.GetText(1)->TEXT, Cp932Literal("平面図"));
    EXPECT_EQ(r.Sc.GetText(2)->TEXT, Cp932Literal("平面 ?")); // Hangul has no CP932 code
    ASSERT_EQ(r.Sc.GetLineCount(), 1);
    const auto layer = static_cast<size_t>(r.Sc.GetLine(1)->LAYAR);
    EXPECT_EQ(std::string(r.Sc.Layers().LayerNames[layer].data()), Cp932Literal("壁"));
    // The texts name no layer: they are on layer "0".
    EXPECT_EQ(
        std::string(r.Sc.Layers().LayerNames[static_cast<size_t>(r.Sc.GetText(1)->LAYAR)].data()),
        "0");

    // Older files keep their bytes, which are CP932 already.
    const std::string bytes = Cp932Literal("図面");
    TRead old(Entities("0 TEXT|10 0|20 0|1 " + bytes + " \\U+00B1"));
    ASSERT_EQ(old.Sc.GetTextCount(), 1);
    EXPECT_EQ(old.Sc.GetText(1)->TEXT, bytes + " " + Cp932Literal("±"));
}

// DXF's caret forms that writers mean and texts need: "^J" and "^M" break the line (a blank on
// the canvas's one line, as "\P" is), "^I" is a tab, "^ " is a caret; every other caret, and a
// caret's byte that ends a double-byte character, stay as they are.
TEST(DxfIn, CaretFormsOfLineBreaksTabsAndCaretsAreRead) {
    const std::string slash = Cp932Literal("／"); // its second byte is a caret's
    const struct {
        const char* Name;
        std::string Groups;
        std::string Text;
    } cases[] = {
        {"line breaks of an MTEXT", "0 MTEXT|10 0|20 0|1 Xxp^JXxp^JXxp", "Xxp Xxp Xxp"},
        {"a caret before a capital", "0 TEXT|10 0|20 0|1 \"^A", "\"^A"},
        {"carets before capitals alone", "0 TEXT|10 0|20 0|1 ^A^B^_", "^A^B^_"},
        {"a tab and a carriage return", "0 TEXT|10 0|20 0|1 a^Ib^Mc", "a\tb c"},
        {"a caret", "0 TEXT|10 0|20 0|1 2^ 3^ ", "2^3^"},
        {"a caret before a digit", "0 TEXT|10 0|20 0|1 x^2", "x^2"},
        {"a double-byte character", "0 TEXT|10 0|20 0|1 " + slash + "A", slash + "A"},
        {"a stacked tolerance", "0 MTEXT|10 0|20 0|1 \\S0.01^ 0.02;", "0.01/0.02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(Entities(c.Groups));
        ASSERT_EQ(r.Sc.GetTextCount(), 1);
        EXPECT_EQ(r.Sc.GetText(1)->TEXT, c.Text);
    }
}

// The diameter signs CP932 lacks are read as the φ Japanese drawings write, not as '?'.
TEST(DxfIn, DiameterSignsAreReadAsPhi) {
    const std::string r2007 = Groups("0 SECTION|2 HEADER|9 $ACADVER|1 AC1021|0 ENDSEC|");
    TRead r(r2007 + Entities("0 TEXT|10 0|20 0|1 ∅6.1788|0 MTEXT|10 0|20 0|1 \\A1;⌀40|"
                             "0 TEXT|10 0|20 0|1 \\U+2205 \\U+2300 %%c2"));
    TRead old(Entities("0 TEXT|10 0|20 0|1 \\U+23008"));
    const std::string phi = Cp932Literal("φ");
    ASSERT_EQ(r.Sc.GetTextCount(), 3);
    EXPECT_EQ(r.Sc.GetText(1)->TEXT, phi + "6.1788");
    EXPECT_EQ(r.Sc.GetText(2)->TEXT, phi + "40");
    EXPECT_EQ(r.Sc.GetText(3)->TEXT, phi + " " + phi + " " + phi + "2");
    ASSERT_EQ(old.Sc.GetTextCount(), 1);
    EXPECT_EQ(old.Sc.GetText(1)->TEXT, phi + "8");
    EXPECT_TRUE(old.Message.isEmpty()) << old.Message.toStdString();
}

// Files before R2007 name their code page; what CP932 lacks becomes '?' and is counted.
TEST(DxfIn, TextsOfOtherCodePagesAreConvertedToTheModelsBytes) {
    auto header = [](const char* page) {
        return Groups(std::string("0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $DWGCODEPAGE|3 ") +
                      page + "|0 ENDSEC|");
    };
    // Cyrillic and signs that CP932 holds, in a text and a layer name.
    TRead cyrillic(header("ANSI_1251") + Entities("0 TEXT|8 \xC6|10 0|20 0|1 \xC6\xB1"));
    ASSERT_EQ(cyrillic.Sc.GetTextCount(), 1);
    EXPECT_EQ(cyrillic.Sc.GetText(1)->TEXT, Cp932Literal("Ж±"));
    EXPECT_EQ(std::string(cyrillic.Sc.Layers().LayerNames[0].data()), Cp932Literal("Ж"));
    EXPECT_TRUE(cyrillic.Message.isEmpty()) << cyrillic.Message.toStdString();
    // Umlauts CP932 lacks: '?', and a word on how many the drawing holds (the three of the
    // text and the one of the layer name, however often the layer is named).
    TRead latin(header("ansi_1252") +
                Entities("0 TEXT|8 \xC4|10 0|20 0|1 A\xC4\xDC\xD6\xB0|0 LINE|8 0|11 1|"
                         "0 LINE|8 \xC4|11 1"));
    ASSERT_EQ(latin.Sc.GetTextCount(), 1);
    EXPECT_EQ(latin.Sc.GetText(1)->TEXT, "A???" + Cp932Literal("°"));
    EXPECT_EQ(std::string(latin.Sc.Layers().LayerNames[0].data()), "?");
    EXPECT_TRUE(latin.Message.contains(QStringLiteral("CP932 にない文字 4 個")))
        << latin.Message.toStdString();
    // ANSI_932 and names not known are read as CP932.
    for (const char* page : {"ANSI_932", "DOS437"}) {
        TRead same(header(page) + Entities("0 TEXT|10 0|20 0|1 \x82\xA0"));
        EXPECT_EQ(same.Sc.GetText(1)->TEXT, Cp932Literal("あ")) << page;
    }
}

// What CP932 lacks becomes '?', and the user is told once how many characters it replaced:
// from the UTF-8 of newer files, from \U+ escapes and from other code pages alike, a name
// counted once however often entities name it.
TEST(DxfIn, CharactersCp932LacksAreCountedInOneNotice) {
    auto header = [](const char* version, const char* page) {
        return Groups(std::string("0 SECTION|2 HEADER|9 $ACADVER|1 ") + version +
                      "|9 $DWGCODEPAGE|3 " + page + "|0 ENDSEC|");
    };
    const struct {
        const char* Name;
        std::string File;
        std::string Text; // as read
        int Replaced;
    } cases[] = {
        {"Hangul in UTF-8", header("AC1021", "ANSI_1252") + Entities("0 TEXT|10 0|20 0|1 한글"),
         "??", 2},
        {"accents in UTF-8", header("AC1024", "ANSI_1252") + Entities("0 TEXT|10 0|20 0|1 café ü"),
         "caf? ?", 2},
        {"an emoji in UTF-8", header("AC1032", "ANSI_932") + Entities("0 TEXT|10 0|20 0|1 😀 ok"),
         "? ok", 1},
        {"a UTF-8 layer name named twice",
         header("AC1021", "ANSI_932") +
             Entities("0 LINE|8 한|11 1|0 TEXT|8 한|10 0|20 0|1 x|0 LINE|8 한|11 1"),
         "x", 1},
        {"escapes of a CP932 file",
         header("AC1015", "ANSI_932") + Entities("0 TEXT|10 0|20 0|1 \\U+D55C\\U+AE00"), "??", 2},
        {"escapes beside UTF-8",
         header("AC1021", "ANSI_932") + Entities("0 TEXT|10 0|20 0|1 é\\U+00FC"), "??", 2},
        {"a code page and escapes",
         header("AC1015", "ANSI_949") +
             Entities("0 TEXT|10 0|20 0|1 \xC7\xD1\xB1\xDB \\U+D55C\\U+AE00"),
         "?? ??", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(c.File);
        ASSERT_EQ(r.Result, 0);
        ASSERT_EQ(r.Sc.GetTextCount(), 1);
        EXPECT_EQ(r.Sc.GetText(1)->TEXT, c.Text);
        ASSERT_EQ(r.Questions.Shown.size(), 1u);
        EXPECT_EQ(r.Questions.Shown[0].text, r.Message);
        EXPECT_EQ(r.Questions.Shown[0].kind, TMessageKind::Warning);
        EXPECT_EQ(r.Message,
                  QStringLiteral("fixture.dxf : CP932 にない文字 %1 個を「?」に置き換えました。")
                      .arg(c.Replaced));
    }
}

// A block's name is compared as the file writes it: "(^ ^)" and "(^^)" are two blocks, though
// the caret form of the first reads as the second.
TEST(DxfIn, BlocksWhoseNamesReadAlikeStayApart) {
    TRead r(
        Groups("0 SECTION|2 BLOCKS|"
               "0 BLOCK|2 (^ ^)|10 0|20 0|0 LINE|8 0|10 0|20 0|11 1|21 0|0 ENDBLK|"
               "0 BLOCK|2 (^^)|10 0|20 0|0 LINE|8 0|10 0|20 0|11 2|21 0|0 ENDBLK|"
               "0 BLOCK|2 Door^JA|10 0|20 0|0 LINE|8 0|10 0|20 0|11 3|21 0|0 ENDBLK|0 ENDSEC|") +
        Entities("0 INSERT|2 (^^)|10 0|20 20|0 INSERT|2 (^ ^)|10 0|20 10|"
                 "0 INSERT|2 DOOR^JA|10 0|20 30"));
    ASSERT_EQ(r.Sc.GetLineCount(), 3);
    EXPECT_EQ(r.Sc.GetLine(1)->X2, 2);
    EXPECT_EQ(r.Sc.GetLine(1)->Y2, 20);
    EXPECT_EQ(r.Sc.GetLine(2)->X2, 1);
    EXPECT_EQ(r.Sc.GetLine(2)->Y2, 10);
    EXPECT_EQ(r.Sc.GetLine(3)->X2, 3); // without regard to case
}

// Names that differ only in characters CP932 lacks read alike ("T?r_A" twice), but the file
// keeps them apart, and so does the reader: each INSERT draws its own block's text, each layer
// keeps a place of its own in the grid, and the notice counts the characters replaced in every
// layer name. Blocks are named by the same names as the layers, which DXF allows.
TEST(DxfIn, NamesThatDifferOnlyInCharactersCp932LacksStayApart) {
    auto header = [](const char* version) {
        return Groups(std::string("0 SECTION|2 HEADER|9 $ACADVER|1 ") + version +
                      "|9 $DWGCODEPAGE|3 ANSI_1252|0 ENDSEC|");
    };
    auto layerTable = [](const std::string& first, const std::string& second) {
        return Groups("0 SECTION|2 TABLES|0 TABLE|2 LAYER|0 LAYER|2 " + first + "|62 1|0 LAYER|2 " +
                      second + "|62 2|0 ENDTAB|0 ENDSEC|");
    };
    // A block of each name holding a text on layer "0", which takes its reference's layer;
    // the second is placed first, so that a reader keeping one block would draw one text twice.
    auto blocksAndInserts = [](const std::string& first, const std::string& second,
                               const std::string& more = "") {
        return Groups("0 SECTION|2 BLOCKS|0 BLOCK|2 " + first +
                      "|10 0|20 0|0 TEXT|8 0|10 0|20 0|40 1|1 one|0 ENDBLK|0 BLOCK|2 " + second +
                      "|10 0|20 0|0 TEXT|8 0|10 0|20 0|40 1|1 two|0 ENDBLK|0 ENDSEC|") +
               Entities("0 INSERT|2 " + second + "|8 " + second + "|10 0|20 10|0 INSERT|2 " +
                        first + "|8 " + first + "|10 0|20 20" + more);
    };
    const std::string tuer = "T\xFCr_A", toer = "T\xF6r_A"; // Tür_A, Tör_A in CP1252
    const struct {
        const char* Name;
        std::string File;
        std::string ReadName; // how both names read
        int Replaced;
    } cases[] = {
        {"ANSI_1252 names in the tables",
         header("AC1015") + layerTable(tuer, toer) + blocksAndInserts(tuer, toer), "T?r_A", 2},
        {"ANSI_1252 layers the table lacks", header("AC1015") + blocksAndInserts(tuer, toer),
         "T?r_A", 2},
        {"UTF-8 names in the tables",
         header("AC1021") + layerTable("블록", "한글") + blocksAndInserts("블록", "한글"), "??", 4},
        {"UTF-8 layers the table lacks, in other letter cases",
         header("AC1021") +
             blocksAndInserts("블록a", "한글a", "|0 LINE|8 블록A|11 1|0 LINE|8 한글A|11 1"),
         "??a", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(c.File);
        ASSERT_EQ(r.Result, 0);
        ASSERT_EQ(r.Sc.GetTextCount(), 2);
        const TAText* second = r.Sc.GetText(1);
        const TAText* first = r.Sc.GetText(2);
        EXPECT_EQ(second->TEXT, "two");
        EXPECT_NEAR(second->Y1, 10, 1e-4);
        EXPECT_EQ(first->TEXT, "one");
        EXPECT_NEAR(first->Y1, 20, 1e-4);
        EXPECT_NE(first->LAYAR, second->LAYAR);
        for (const TAText* text : {first, second})
            EXPECT_EQ(
                std::string(r.Sc.Layers().LayerNames[static_cast<size_t>(text->LAYAR)].data()),
                c.ReadName);
        // Lines on the layers named in other letter cases join the layers of the inserts.
        for (int i = 1; i <= r.Sc.GetLineCount(); ++i)
            EXPECT_EQ(r.Sc.GetLine(i)->LAYAR, (i == 1 ? first : second)->LAYAR) << "line " << i;
        EXPECT_EQ(r.Message.toStdString(),
                  QStringLiteral("fixture.dxf : CP932 にない文字 %1 個を「?」に置き換えました。")
                      .arg(c.Replaced)
                      .toStdString());
        ExpectSameInParts(c.File, {1});
    }
}

TEST(DxfIn, DegenerateCirclesAreKeptWithoutANotice) {
    TRead r(Entities("0 CIRCLE|10 1|20 2|40 0|0 ELLIPSE|10 0|20 0|11 5|21 0|40 0|"
                     "0 ARC|10 0|20 0|40 -2|50 0|51 90"));
    EXPECT_EQ(r.Sc.GetArcCount(), 3);
    EXPECT_EQ(r.Sc.GetArc(1)->R, 0);
    EXPECT_EQ(r.Sc.GetArc(2)->Flatness, 0);
    EXPECT_EQ(r.Sc.GetArc(3)->R, 2);
    EXPECT_TRUE(r.Message.isEmpty()) << r.Message.toStdString();
}

TEST(DxfIn, ColoursAndVertexCountsAreBounded) {
    TRead r(Entities("0 LINE|62 300|11 1|0 LINE|62 -3|11 1|0 LINE|62 99999|11 1|"
                     "0 LINE|62 240|11 1|0 LINE|62 255|11 1|0 LINE|62 0|11 1|"
                     "0 LINE|62 -2147483648|11 1|"
                     "0 LWPOLYLINE|90 2147483647|70 0|10 0|20 0|10 1|20 1"));
    ASSERT_EQ(r.Sc.GetLineCount(), 8);
    const int expected[] = {8, 4, 8, 1, 255, 8, 8, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.Sc.GetLine(i + 1)->COLOR, expected[i]) << "line " << i + 1;
}

struct TDamagedCase {
    const char* Name;
    std::string Bytes;
    const char* Message;
};

TEST(DxfIn, DamagedFilesGiveAMessageAndLeaveTheDrawingAsItWas) {
    const std::string line = "0 LINE|10 0|20 0|11 1|21 1|";
    const TDamagedCase cases[] = {
        {"empty", "", "DXF ファイルではありません"},
        {"plain text", "Hello, world\nsecond line\n", "DXF ファイルではありません"},
        {"cut inside a group", Groups("0 SECTION|2 ENTITIES|" + line) + "10\r\n",
         "途中で終わっています"},
        {"cut inside a section", Groups("0 SECTION|2 ENTITIES|" + line), "途中で終わっています"},
        {"cut inside a block", Groups("0 SECTION|2 BLOCKS|0 BLOCK|2 B|" + line + "0 ENDSEC"),
         "途中で終わっています"},
        {"no number", Entities("0 LINE|10 1.5.5|20 0|11 1|21 1"), "（8 行目）"},
        {"number too large", Entities("0 CIRCLE|10 0|20 0|40 1e999"), "数値であるべき値"},
        {"not a number", Entities("0 LINE|10 nan|20 0"), "数値であるべき値"},
        {"bad code", Entities("0 LINE|1x0 1|20 0"), "グループコードでない行"},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "バイナリ形式"},
    };
    for (const TDamagedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(c.Bytes);
        EXPECT_EQ(r.Result, -1);
        EXPECT_TRUE(r.Message.contains(QString::fromUtf8(c.Message))) << r.Message.toStdString();
        ASSERT_EQ(r.Questions.Shown.size(), 1u);
        EXPECT_EQ(r.Questions.Shown[0].text, r.Message);
        EXPECT_EQ(r.Sc.GetLineCount() + r.Sc.GetArcCount(), 0);
        EXPECT_EQ(r.Sc.Layers().LayerNames[0][0], '\0');
    }
}

TEST(DxfIn, RandomBytesNeverCrashOrHang) {
    std::mt19937 random(19);
    const std::string valid =
        Groups(std::string(kBlockB)) +
        Entities("0 INSERT|2 B|10 0|20 0|70 3|71 3|44 1|45 1|0 LINE|11 1|"
                 "0 LWPOLYLINE|90 3|70 1|10 0|20 0|42 0.5|10 1|20 0|10 1|20 1");
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        if (round % 2 == 0) {
            bytes.resize(random() % 2000);
            for (char& b : bytes)
                b = static_cast<char>(random());
        } else {
            // A valid file with a few bytes changed or cut short.
            bytes = valid.substr(0, random() % (valid.size() + 1));
            for (int k = 0; k < 3 && !bytes.empty(); ++k)
                bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        TRead r(bytes);
        EXPECT_TRUE(r.Result == 0 || !r.Message.isEmpty()) << "round " << round;
    }
}

// A drawing with what a part must hand over to the parts after it: layers the table lacks met
// first in different parts and in other letter cases, texts with characters of another code
// page, paper space and kinds not read, polylines with their vertices, inserts with their
// attributes, MTEXT in pieces.
std::string PartedDrawing(int rooms) {
    std::string bytes = Groups("0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $DWGCODEPAGE|3 ANSI_1252|"
                               "0 ENDSEC|0 SECTION|2 TABLES|0 TABLE|2 LAYER|0 LAYER|2 Walls|62 3|"
                               "0 ENDTAB|0 ENDSEC|") +
                        Groups(std::string(kBlockB)) + Groups("0 SECTION|2 ENTITIES|");
    for (int room = 0; room < rooms; ++room) {
        const std::string n = std::to_string(room);
        const std::string layer = room % 3 == 0 ? "walls" : "L" + std::to_string(room % 7);
        bytes += Groups("0 LWPOLYLINE|8 " + layer + "|90 4|70 1|10 " + n + "|20 0|42 0.5|10 " + n +
                        "5|20 0|10 " + n + "5|20 5|10 " + n + "|20 5");
        bytes += Groups("0 TEXT|8 \xC4" + n + "|10 " + n + "|20 1|40 2|1 R\xC4\xDC " + n);
        bytes += Groups("0 HATCH|8 Walls|10 0|20 0|0 CIRCLE|8 L" + std::to_string(room % 5) +
                        "|67 " + std::to_string(room % 4 == 1) + "|10 " + n + "|20 2|40 1");
        bytes += Groups("0 POLYLINE|8 l" + std::to_string(room % 7) +
                        "|66 1|70 0|0 VERTEX|10 0|20 0|0 VERTEX|10 " + n +
                        "|20 3|42 -1|0 VERTEX|"
                        "10 1|20 1|0 SEQEND");
        bytes +=
            Groups("0 INSERT|8 ins|66 1|2 B|10 " + n + "|20 9|0 ATTRIB|8 L9|10 1|20 1|40 1|1 " + n +
                   "|2 NO|0 ATTRIB|8 L10|10 1|20 2|40 1|1 x|2 NO2|0 SEQEND");
        bytes += Groups("0 MTEXT|8 M" + std::to_string(room % 11) + "|10 0|20 0|40 1|3 {\\Lab|" +
                        "3 cd}|1 \\Pend " + n + "|11 0|21 1");
    }
    return bytes;
}

TEST(DxfIn, EntitiesReadInPartsGiveWhatOneReadingGives) {
    const std::string valid = PartedDrawing(40) + Groups("0 ENDSEC|0 EOF");
    struct TPartedCase {
        const char* Name;
        std::string Bytes;
    };
    const TPartedCase cases[] = {
        {"valid", valid},
        {"two entity sections",
         PartedDrawing(10) + Groups("0 ENDSEC|0 SECTION|2 ENTITIES|0 LINE|8 late|11 1|0 ENDSEC")},
        {"EOF ends the entities",
         PartedDrawing(10) + Groups("0 EOF|0 SECTION|2 ENTITIES|0 LINE|8 after|11 1|0 ENDSEC")},
        {"a bad number in the last entity", PartedDrawing(12) + Groups("0 LINE|10 1x|0 ENDSEC")},
        {"a bad number after the section, its line counted over the parts",
         PartedDrawing(12) + Groups("0 ENDSEC|0 SECTION|2 BLOCKS|0 BLOCK|2 Z|10 zz|0 ENDBLK")},
        {"the section never ends", PartedDrawing(12)},
        {"a value 0 where an entity would begin",
         PartedDrawing(6) + "  1\r\n0\r\nLINE\r\n 10\r\n0\r\n" + PartedDrawing(6)},
        {"a file cut short", valid.substr(0, valid.size() * 2 / 3)},
    };
    for (const TPartedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectSameInParts(c.Bytes, {1, 64, 700});
    }
    // The valid drawing with a few bytes changed, any of which may fall at the edge of a part.
    std::mt19937 random(59);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string bytes = valid;
        for (int k = 0; k < 3; ++k)
            bytes[random() % bytes.size()] = "0\n \r8A-"[random() % 7];
        ExpectSameInParts(bytes, {97});
    }
}

TEST(DxfIn, SelfInsertingAndEndlessBlocksStopWithANotice) {
    TRead self(Groups("0 SECTION|2 BLOCKS|0 BLOCK|2 A|0 LINE|11 1|0 INSERT|2 B|"
                      "0 ENDBLK|0 BLOCK|2 B|0 INSERT|2 A|0 ENDBLK|0 ENDSEC|") +
               Entities("0 INSERT|2 A"));
    EXPECT_EQ(self.Result, 0);
    EXPECT_EQ(self.Sc.GetLineCount(), 1);
    EXPECT_TRUE(self.Message.contains(QStringLiteral("自分自身を挿入")))
        << self.Message.toStdString();
    ASSERT_EQ(self.Questions.Shown.size(), 1u);

    // A huge array stops at the budget of expanded shapes.
    TRead huge(Groups("0 SECTION|2 BLOCKS|0 BLOCK|2 A|0 LINE|11 1|0 ENDBLK|0 ENDSEC|") +
                   Entities("0 INSERT|2 A|70 32767|71 32767|44 1|45 1"),
               1000);
    EXPECT_EQ(huge.Result, 0);
    // Each placement counts one point as well as the two of each line it adds.
    EXPECT_EQ(huge.Sc.GetLineCount(), 333);
    EXPECT_TRUE(huge.Message.contains(QStringLiteral("途中から省きました")));

    // A bulged polyline counts the points it makes: a million placements of one stop at the
    // budget of points, with the notice.
    TRead bulged(Groups("0 SECTION|2 BLOCKS|0 BLOCK|2 P|"
                        "0 LWPOLYLINE|90 3|70 1|10 0|20 0|42 1|10 10|20 0|10 10|20 10|"
                        "0 ENDBLK|0 ENDSEC|") +
                     Entities("0 INSERT|2 P|70 1000|71 1000|44 20|45 20"),
                 35'000);
    EXPECT_EQ(bulged.Result, 0);
    EXPECT_EQ(bulged.Sc.GetPolygonCount(), 1000); // 1 + 34 points each
    EXPECT_TRUE(bulged.Message.contains(QStringLiteral("途中から省きました")));

    // Placements of an empty block count too: the same array of nothing ends as well.
    TRead empty(Groups("0 SECTION|2 BLOCKS|0 BLOCK|2 E|0 ENDBLK|0 ENDSEC|") +
                    Entities("0 INSERT|2 E|70 32767|71 32767"),
                1000);
    EXPECT_EQ(empty.Result, 0);
    EXPECT_TRUE(empty.Message.contains(QStringLiteral("途中から省きました")));

    // Blocks nested deeper than the limit.
    std::string blocks = "0 SECTION|2 BLOCKS|";
    for (int i = 0; i < 30; ++i)
        blocks += "0 BLOCK|2 N" + std::to_string(i) + "|0 LINE|11 1|0 INSERT|2 N" +
                  std::to_string(i + 1) + "|0 ENDBLK|";
    TRead deep(Groups(blocks + "0 ENDSEC|") + Entities("0 INSERT|2 N0"));
    EXPECT_EQ(deep.Result, 0);
    EXPECT_EQ(deep.Sc.GetLineCount(), 16);
    EXPECT_TRUE(deep.Message.contains(QStringLiteral("入れ子")));
}

// The arc of a matrix: every point of the mapped arc lies on the arc the canvas gets.
TEST(DxfIn, ArcsUnderAnyTransformKeepTheirPoints) {
    const TDxfAffine maps[] = {
        TDxfAffine::Rotate(30) * TDxfAffine::Scale(2, 2),
        TDxfAffine::Rotate(30) * TDxfAffine::Scale(-2, 2),
        TDxfAffine::Rotate(-70) * TDxfAffine::Scale(1, 3),
        TDxfAffine::Scale(3, 1) * TDxfAffine::Rotate(40),
        TDxfAffine::MirrorX() * TDxfAffine::Rotate(10) * TDxfAffine::Scale(0.5, -2),
    };
    for (size_t m = 0; m < std::size(maps); ++m) {
        SCOPED_TRACE(m);
        TDxfArc arc;
        ASSERT_TRUE(DxfCircularArc(maps[m], 1, 2, 5, 20, 110, false, arc));
        for (double t = 20; t <= 110; t += 15) {
            const double rad = t * std::acos(-1.0) / 180;
            const auto [wx, wy] = maps[m].Apply(1 + 5 * std::cos(rad), 2 + 5 * std::sin(rad));
            // Somewhere on the canvas arc between its start and end.
            double best = 1e9;
            for (double u = 0; u <= 1.0; u += 0.0005) {
                const double p =
                    (arc.SA + u * std::fmod(arc.EA - arc.SA + 720, 360)) * std::acos(-1.0) / 180;
                const double lx = arc.R * std::cos(p), ly = arc.R * arc.Flatness * std::sin(p);
                const double tilt = arc.Tilt * std::acos(-1.0) / 180;
                const double x = arc.X + lx * std::cos(tilt) - ly * std::sin(tilt);
                const double y = arc.Y + lx * std::sin(tilt) + ly * std::cos(tilt);
                best = std::min(best, std::hypot(x - wx, y - wy));
            }
            EXPECT_LT(best, 0.05) << "t " << t;
        }
    }
}

} // namespace
