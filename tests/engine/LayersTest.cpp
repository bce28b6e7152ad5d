// Layers, groups and document settings of the canvas: the new-document state and the
// operations on every shape of one layer.
#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/LineStyleState.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "support/ScriptedQuestions.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Puts a new record with only its layer set into the list. The list takes ownership, so the
// returned pointer is just for filling in and checking the record, and must not be deleted or used
// after the list drops it.
template <class T> T* AddOn(TShapeList<T>& list, int layer) {
    auto record = std::make_unique<T>();
    record->LAYAR = layer;
    return list.Add(std::move(record));
}

// First spoils state that a new document must reset and state that it must keep, then calls
// NewDocument and checks both groups. A value that already had its default beforehand could not
// show whether it was reset.
TEST(LayersNewDocument, EmptyA3Drawing) {
    TScaleCanvas sc;
    // Empty records are enough here: they only make Empty() false beforehand, in one drawing list
    // and one buffer.
    sc.Lines.Add(std::make_unique<TALine>());
    sc.PolygonBuffer.Add(std::make_unique<TAPolygon>());
    sc.Modified = true;
    sc.TextStyle().TextIndex = 4;
    sc.Layers().ExclusiveMode = 1;
    sc.Palette[3] = 0x123456;
    sc.Layers().LayerNames[5][0] = 'x';
    sc.JwHeaderState().Comment1[0] = 'c';
    sc.NewDocument();

    EXPECT_TRUE(sc.Lines.Empty());
    EXPECT_TRUE(sc.PolygonBuffer.Empty());
    EXPECT_FALSE(sc.Modified);
    // Left as they were.
    EXPECT_EQ(sc.TextStyle().TextIndex, 4);
    EXPECT_EQ(sc.Layers().ExclusiveMode, 1);
    EXPECT_EQ(sc.Palette[3], 0x123456u);

    // Integers and floats are widened to double so that one table holds them all. The -23.45 is
    // written as a float first: the stored float differs from the double -23.45 by more than
    // EXPECT_DOUBLE_EQ allows.
    struct Case {
        const char* name;
        double actual, expected;
    } const cases[] = {
        {"CurrentLayer", double(sc.Layers().CurrentLayer), 0},
        {"CurrentGroup", double(sc.Layers().CurrentGroup), 0},
        {"CurrentScale", sc.Layers().CurrentScale, 1},
        {"CurrentColor", double(sc.DocumentSettings().CurrentColor), 7},
        {"CurrentLineType", double(sc.DocumentSettings().CurrentLineType), 1},
        {"CurrentBrushColor", double(sc.DocumentSettings().CurrentBrushColor), 1},
        {"CurrentBrushStyle", double(sc.DocumentSettings().CurrentBrushStyle), 1},
        {"TextNo", double(sc.TextStyle().TextNo), 3},
        {"FontColor", double(sc.TextStyle().FontColor), 2},
        {"FontWidth", sc.TextStyle().FontWidth, 3.0},
        {"FontHeight", sc.TextStyle().FontHeight, 3.0},
        {"TextSpace", sc.TextStyle().TextSpace, 0},
        {"PaperSize", double(sc.DocumentSettings().PaperSize), 3},
        {"PaperFrame.X2", sc.DocumentSettings().PaperFrame.X2, 420},
        {"PaperFrame.Y2", sc.DocumentSettings().PaperFrame.Y2, 297},
        {"LastView.Y2", sc.DocumentSettings().LastView.Y2, 0},
        {"DocumentDot", sc.DocumentSettings().DocumentDot, 1.5},
        {"Dot", sc.LinePattern().Dot, 1.5},
        {"DocumentDash", sc.DocumentSettings().DocumentDash, 5.0},
        {"Dash", sc.LinePattern().Dash, 5.0},
        {"Grid_dx", sc.View().Grid_dx, 10},
        {"Grid_dy", sc.View().Grid_dy, 10},
        {"GroupScaleKind", double(sc.Layers().GroupScaleKind), 2},
        {"DimensionSettings.Floats[3]", sc.DocumentSettings().DimensionSettings.Floats[3], 15.0},
        {"DimensionSettings.Ints[5]", double(sc.DocumentSettings().DimensionSettings.Ints[5]), 1},
        {"PaperDivisions", double(sc.JwHeaderState().JwValues.PaperDivisions), 518},
        {"Head4Kept[1]", sc.JwHeaderState().JwValues.Head4Kept[1], double(-23.45f)},
        {"Head4Ints[2]", double(sc.JwHeaderState().JwValues.Head4Ints[2]), 200},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.name;

    // There are 16 groups of 16 layers, so 256 in all. ASSERT stops at the first bad layer instead
    // of reporting the same fault up to 256 times.
    for (int l = 0; l < 256; ++l) {
        ASSERT_EQ(sc.Layers().ShowLayer[l], 1) << "layer " << l;
        ASSERT_EQ(sc.Layers().SearchLayer[l], 1) << "layer " << l;
        ASSERT_EQ(sc.Layers().SavedLayerStates.ShowLayer[l], 1) << "layer " << l;
        ASSERT_EQ(sc.Layers().LayerNames[l][0], 0) << "layer " << l;
    }
    for (int g = 0; g < 16; ++g) {
        // The AND is 1 only if both values have the lowest bit set, so one check covers showing
        // and searching.
        EXPECT_EQ(sc.Layers().ShowGroup[g] & sc.Layers().SearchGroup[g], 1) << "group " << g;
        // Layers are numbered through all groups, so each group starts out writing to its first
        // layer: group 3 to layer 48. The saved copy must agree, or restoring it would bring back
        // other layers.
        EXPECT_EQ(sc.Layers().WriteLayer[g], g * 16) << "group " << g;
        EXPECT_EQ(sc.Layers().SavedLayerStates.WriteLayer[g], g * 16) << "group " << g;
        EXPECT_FLOAT_EQ(sc.Layers().GroupScales[g], 1.0f) << "group " << g;
        EXPECT_EQ(sc.Layers().GroupScalesInt[g], 1) << "group " << g;
    }
    // The length is given because the header is a fixed block of bytes; exactly the first 40 are
    // compared, without relying on a terminating zero.
    EXPECT_EQ(std::string(sc.JwHeaderState().JwHeader.data(), 40),
              "jw_cad(c)data.......a...m...............");
    EXPECT_EQ(sc.JwHeaderState().Comment1[0], 0);
    EXPECT_STREQ(sc.JwHeaderState().JwValues.Head3Texts[1].data(), "0000:0000");
    // The font name is kept in CP932 bytes, so the expected text is converted before it is
    // compared.
    const std::string gothic = Cp932Literal("ＭＳ ゴシック");
    EXPECT_EQ(sc.TextStyle().FontName, gothic);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(sc.TextStyle().TextKindFont[k], gothic) << "kind " << k;
}

TEST(LayersShapes, LayerHasShapesFindsEveryKind) {
    TScaleCanvas sc;
    sc.NewDocument();
    // A new document has no shapes, so a later true can only come from the records added below.
    EXPECT_FALSE(sc.LayerHasShapes(0));
    TAPolygon* polygon = AddOn(sc.Polygons, 17);
    sc.Lines.Add(nullptr); // empty slots are skipped
    AddOn(sc.Lines, 3);
    EXPECT_TRUE(sc.LayerHasShapes(17));
    // The query has a side effect: a polygon that it finds becomes CurrentPolygon. This is checked
    // before the next call, which could change it.
    EXPECT_EQ(sc.CurrentPolygon, polygon);
    EXPECT_TRUE(sc.LayerHasShapes(3));
    EXPECT_FALSE(sc.LayerHasShapes(4));
    // 300 lies past the 256 layers that NewDocument sets up; the answer is a plain false.
    EXPECT_FALSE(sc.LayerHasShapes(300));
}

// Three kinds of shape share layer 5 and a fourth record sits on layer 6, so a missed list and a
// missing layer check would both show.
TEST(LayersShapes, SetLayerShapeFlagsTouchesOnlyTheLayer) {
    TScaleCanvas sc;
    sc.NewDocument();
    TALine* onLayer = AddOn(sc.Lines, 5);
    TAText* textOnLayer = AddOn(sc.Texts, 5);
    TAGazou* imageOnLayer = AddOn(sc.Images, 5);
    TALine* elsewhere = AddOn(sc.Lines, 6);
    sc.SetLayerShapeFlags(5, 0, 0);
    // The OR is 0 only if both flags were cleared. The AND further down is 1 only if both are
    // still set on the other layer's line.
    EXPECT_EQ(onLayer->Show | onLayer->Search, 0);
    EXPECT_EQ(textOnLayer->Show | textOnLayer->Search, 0);
    EXPECT_EQ(imageOnLayer->Show, 0);
    EXPECT_EQ(elsewhere->Show & elsewhere->Search, 1);
    // Only the flags of the shapes change; the layer's own entry in the table stays 1, so a caller
    // who wants both to agree has to set it separately.
    EXPECT_EQ(sc.Layers().ShowLayer[5], 1);
}

TEST(LayersShapes, DeselectAllClearsSelectionAndCaughtEnds) {
    TScaleCanvas sc;
    TALine* line = AddOn(sc.Lines, 0);
    // Two bits are set so that the test can tell clearing the selection bit from zeroing the whole
    // field; the hatch bit must survive.
    line->Flags = kSelectedFlag | kHatchFlag;
    line->Ends = kEnd1Caught;
    TAPolygon* polygon = AddOn(sc.Polygons, 0);
    polygon->Flags = kSelectedFlag;
    TAPoint* marker = AddOn(sc.Markers, 0);
    marker->Flags = kSelectedFlag;
    TALine* buffered = AddOn(sc.LineBuffer, 0);
    buffered->Flags = kSelectedFlag;
    sc.DeselectAll();
    EXPECT_EQ(line->Flags, kHatchFlag);
    EXPECT_EQ(line->Ends, 0);
    EXPECT_EQ(polygon->Flags, 0);
    // Markers and buffered lines are outside the scope of DeselectAll and keep their selection.
    EXPECT_EQ(marker->Flags, kSelectedFlag);
    EXPECT_EQ(buffered->Flags, kSelectedFlag);
}

TEST(LayersShapes, ScaleLayer) {
    TScaleCanvas sc;
    TAArc* circle = AddOn(sc.Arcs, 2);
    circle->X = 10, circle->Y = 5, circle->R = 3, circle->SX = 13, circle->SY = 5;
    // Flatness and tilt are a ratio and an angle, so a change of scale must leave them alone,
    // while centre, radius and end points follow the factor.
    circle->EX = 13, circle->EY = 5, circle->Flatness = 1, circle->TA = 30;
    // Four single-byte characters 2 mm wide measure 4 mm; the stored box (8 mm wide) no longer
    // fits the text and is built again.
    TAText* text = AddOn(sc.Texts, 2);
    text->TEXT = "ABCD";
    text->X1 = 4, text->Y1 = 6, text->X2 = 4, text->Y2 = 9, text->X3 = 12, text->Y3 = 9;
    text->X4 = 12, text->Y4 = 6, text->HEIGHT = 3, text->WIDTH = 2;
    TAText* turned = AddOn(sc.Texts, 2);
    turned->TEXT = "AB";
    turned->X1 = 1, turned->Y1 = 1, turned->HEIGHT = 3, turned->WIDTH = 4, turned->Angle = 90;
    TAPolygon* polygon = AddOn(sc.Polygons, 2);
    polygon->Vertices = {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}};
    TALine* other = AddOn(sc.Lines, 3);
    other->X2 = 5;
    // An empty slot at the front checks that the scaling copes with null entries. It also moves
    // the line's position in the list, but the pointer held in other stays valid.
    sc.Lines.Insert(0, nullptr);

    sc.ScaleLayer(2, 2.0);
    EXPECT_TRUE(sc.Modified);
    EXPECT_FLOAT_EQ(circle->R, 6);
    // Scaling is about the origin, so positions are multiplied as well as sizes: (10, 5) becomes
    // (20, 10).
    EXPECT_FLOAT_EQ(circle->X, 20);
    EXPECT_FLOAT_EQ(circle->Y, 10);
    EXPECT_FLOAT_EQ(circle->SX, 26);
    EXPECT_FLOAT_EQ(circle->TA, 30);
    // Texts keep their sizes; their boxes are measured and built again at the new base corner.
    // clang-format off
    struct Corner {
        const char* name;
        float actual, expected;
    } const corners[] = {
        {"X1", text->X1, 8},
        {"Y1", text->Y1, 12},
        {"X2", text->X2, 8},
        {"Y2", text->Y2, 15},
        {"X3", text->X3, 12},
        {"Y3", text->Y3, 15},
        {"X4", text->X4, 12},
        {"Y4", text->Y4, 12},
        {"turned X1", turned->X1, 2},
        {"turned Y1", turned->Y1, 2},
        {"turned X4", turned->X4, 2},
        {"turned Y4", turned->Y4, 6},
        {"turned X2", turned->X2, -1},
        {"turned Y2", turned->Y2, 2},
    };
    // clang-format on
    for (const Corner& c : corners)
        EXPECT_NEAR(c.actual, c.expected, 1e-5) << c.name;
    EXPECT_FLOAT_EQ(text->HEIGHT, 3);
    EXPECT_FLOAT_EQ(text->WIDTH, 2);
    EXPECT_FLOAT_EQ(polygon->Vertices[2].y, 4);
    EXPECT_FLOAT_EQ(polygon->TextureWidth, 512);
    // The line on layer 3 keeps its length, so the layer is checked for each record.
    EXPECT_FLOAT_EQ(other->X2, 5);
    // The null slot inserted above is gone afterwards, so indexes into the list taken before the
    // call may no longer fit.
    EXPECT_EQ(sc.Lines.Count(), 1); // packed

    // A factor that is not finite would destroy every coordinate: the layer stays as it was.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN needs its own row: it makes every ordered comparison false, so a plain range check could
    // let it pass.
    for (const double factor : {nan, inf, -inf}) {
        // The successful scaling above left Modified true; it is cleared each time so that a
        // refused factor can be seen not to set it.
        sc.Modified = false;
        sc.ScaleLayer(2, factor);
        EXPECT_FALSE(sc.Modified) << factor;
        EXPECT_FLOAT_EQ(circle->R, 6) << factor;
        EXPECT_FLOAT_EQ(text->X1, 8) << factor;
        EXPECT_FLOAT_EQ(polygon->Vertices[2].y, 4) << factor;
    }
}

TEST(LayersGroupScale, StoreGroupScale) {
    // Kind 2 stores into the float table and kind 1 into the integer table; the other table keeps
    // the 1 set by NewDocument. That is why each row states both values.
    struct Case {
        const char* name;
        int kind;
        int group;
        double value;
        TGroupScaleResult result;
        float storedFloat;
        int storedInt;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Range is judged on the value as it would be stored: 50.7 becomes 50, but 0.5 would become 0
    // and is refused. As a float, 1e-50 would turn into 0 and 1e50 into infinity. Zero and group
    // 16, one past the last group, are ignored rather than refused.
    const Case cases[] = {
        {"float scale", 2, 1, 0.5, TGroupScaleResult::Stored, 0.5f, 1},
        {"integer scale truncated", 1, 1, 50.7, TGroupScaleResult::Stored, 1.0f, 50},
        {"integer scale that truncates to 0", 1, 1, 0.5, TGroupScaleResult::Refused, 1.0f, 1},
        {"integer scale out of range", 1, 1, 1e6, TGroupScaleResult::Refused, 1.0f, 1},
        {"not a number", 1, 1, nan, TGroupScaleResult::Refused, 1.0f, 1},
        {"float underflow", 2, 1, 1e-50, TGroupScaleResult::Refused, 1.0f, 1},
        {"float overflow", 2, 1, 1e50, TGroupScaleResult::Refused, 1.0f, 1},
        {"zero ignored", 2, 1, 0, TGroupScaleResult::Ignored, 1.0f, 1},
        {"group out of range", 2, 16, 5, TGroupScaleResult::Ignored, 1.0f, 1},
    };
    for (const Case& c : cases) {
        TScaleCanvas sc;
        sc.NewDocument();
        sc.Layers().GroupScaleKind = c.kind;
        // Made anew for each row and before the call, so Shown holds only the messages of this one
        // store.
        TScriptedQuestions questions;
        EXPECT_EQ(sc.Layers().StoreGroupScale(c.group, c.value), c.result) << c.name;
        // A refusal is told to the user; anything else is silent.
        EXPECT_EQ(questions.Shown.size(), c.result == TGroupScaleResult::Refused ? 1u : 0u)
            << c.name;
        // Group 1 is checked even in the row that names group 16, which shows that the ignored
        // call did not reach it.
        EXPECT_FLOAT_EQ(sc.Layers().GroupScales[1], c.storedFloat) << c.name;
        EXPECT_EQ(sc.Layers().GroupScalesInt[1], c.storedInt) << c.name;
    }
    EXPECT_EQ(GroupScaleRefusedMessage(0.5),
              QStringLiteral("縮尺 0.5 は設定できません。縮尺は変更されません。"));
}

} // namespace
