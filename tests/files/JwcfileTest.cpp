// JW_CAD drawing and figure files: the byte layout as JW_CAD writes it, round trips through the
// canvas, the older layout, refusals of damaged or mismatched files, and the writer's refusals
// and warnings.
#include "files/Jwcfile.h"
#include "JwFixtures.h"
#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "files/Jwformat.h"
#include "files/PaperCodes.h"
#include "support/ScriptedQuestions.h"

#include <QFile>
#include <cmath>
#include <cstring>

namespace {

// The first 200 bytes are the magic and a reserved block, then come three header lines of 200
// bytes, which puts the 909-byte tables at 800, the text kinds at 1709 (four tables of 11 int16)
// and the group scales at 1797 (16 float32). The records follow in the order lines (22 bytes
// each), arcs (32), texts (24), the string area, points (12) and the names. Offsets in the tests
// below are built from these sizes.
constexpr size_t kRecordsAt = 2421; // 40 + 160 + 600 + 909 + 88 + 64 + 560
// Millimetres per file unit on A3, about 0.811: a drawing divides by it when written and
// multiplies when read, so 10 mm is stored as 12.33. It holds for A3 at 518 divisions and for no
// other paper.
constexpr double kA3Factor = 420.0 / 518.0;

// Replaces the text of header line `index` (0..2) of a drawing file's bytes.
void SetHeaderLine(std::string& bytes, size_t index, const std::string& text) {
    // The text must fit in 199 bytes, since the last byte of the block is set to the line feed
    // afterwards. The whole block is zeroed first, so nothing of a longer old line stays behind a
    // shorter new one. Figures have their one header line at index 0, so this serves them too.
    const size_t at = 200 + 200 * index;
    std::memset(bytes.data() + at, 0, 200);
    std::memcpy(bytes.data() + at, text.data(), text.size());
    bytes[at + 199] = '\n';
}

// Gives the line as text without the padding of its 200-byte block, so a position found in it can
// be added to the start of the block to get a file offset.
std::string HeaderLineOf(const std::string& bytes, size_t index) {
    return std::string(HeaderLineText(std::string_view(bytes).substr(200 + 200 * index, 200)));
}

// Compares the shapes of two drawings in order. Coordinates get a tolerance because they pass
// through float32 file units, while colours, layers and text sizes must match exactly. Differing
// counts end the comparison here, before a getter is asked for a missing shape, but the calling
// test goes on.
void ExpectSameDrawing(TScaleCanvas& a, TScaleCanvas& b) {
    ASSERT_EQ(a.GetLineCount(), b.GetLineCount());
    ASSERT_EQ(a.GetArcCount(), b.GetArcCount());
    ASSERT_EQ(a.GetTextCount(), b.GetTextCount());
    ASSERT_EQ(a.GetPointCount(), b.GetPointCount());
    // The getters count from 1, while the containers such as LineBuffer are indexed from 0.
    for (int i = 1; i <= a.GetLineCount(); ++i) {
        const TALine &x = *a.GetLine(i), &y = *b.GetLine(i);
        EXPECT_NEAR(x.X1, y.X1, 1e-3) << i;
        EXPECT_NEAR(x.Y2, y.Y2, 1e-3) << i;
        EXPECT_EQ(x.COLOR, y.COLOR);
        EXPECT_EQ(x.STYLE, y.STYLE);
        EXPECT_EQ(x.LAYAR, y.LAYAR);
        EXPECT_EQ(x.Show, y.Show);
        EXPECT_EQ(x.Search, y.Search);
    }
    for (int i = 1; i <= a.GetArcCount(); ++i) {
        const TAArc &x = *a.GetArc(i), &y = *b.GetArc(i);
        EXPECT_NEAR(x.X, y.X, 1e-3);
        EXPECT_NEAR(x.R, y.R, 1e-3);
        EXPECT_NEAR(x.Flatness, y.Flatness, 1e-4);
        EXPECT_NEAR(x.SA, y.SA, 1e-4);
        EXPECT_NEAR(x.EA, y.EA, 1e-4);
        EXPECT_NEAR(x.TA, y.TA, 1e-4);
        EXPECT_EQ(x.LAYAR, y.LAYAR);
        EXPECT_EQ(x.Show, y.Show);
    }
    for (int i = 1; i <= a.GetTextCount(); ++i) {
        const TAText &x = *a.GetText(i), &y = *b.GetText(i);
        EXPECT_EQ(x.TEXT, y.TEXT);
        EXPECT_EQ(x.NO, y.NO);
        EXPECT_EQ(x.Angle, y.Angle);
        EXPECT_NEAR(x.X1, y.X1, 1e-3);
        EXPECT_NEAR(x.Y3, y.Y3, 1e-3);
        EXPECT_EQ(x.HEIGHT, y.HEIGHT);
        EXPECT_EQ(x.LAYAR, y.LAYAR);
        // The vertical bit alone is compared, so texts that differ in other flag bits still count
        // as the same.
        EXPECT_EQ(x.Flags & kVerticalFlag, y.Flags & kVerticalFlag);
        EXPECT_EQ(x.Font, y.Font);
    }
    for (int i = 1; i <= a.GetPointCount(); ++i) {
        const TAPoint &x = *a.GetPoint(i), &y = *b.GetPoint(i);
        EXPECT_NEAR(x.X, y.X, 1e-3);
        EXPECT_EQ(x.COLOR, y.COLOR);
        EXPECT_EQ(x.LAYAR, y.LAYAR);
    }
}

} // namespace

// Pins the written file byte by byte at fixed offsets. A round trip could not do this, because a
// reader and a writer that share a mistake still agree with each other.
TEST(JwLayout, DrawingFileBytesAreThoseJwCadWrites) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    sc.JwHeaderState().JwValues.AfterElementCounts = 4; // temporary points of a file read before
    const std::string path = folder.Path("small.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    const std::string bytes = FileBytes(path);

    // One line, one arc and two texts come before the string area, so it starts at 2421 + 22 + 32
    // + 48 = 2523 and the points follow at 2528.
    const size_t areaAt = kRecordsAt + 22 + 32 + 2 * 24;
    const size_t pointAt = areaAt + 5; // "ab", 0, "c", 0: the end pointer is exact
    struct TCase {
        const char* name;
        size_t at;
        // Strings with zero bytes are built with an explicit length, as a plain literal would end
        // at the first zero. In the text records the reference is offset then segment, low byte
        // first: "c" starts at offset 3, after "ab" and its zero, in segment 62B5. Then come the
        // kind, the layer and, for the second text, 0x20 for vertical.
        std::string expected;
    } cases[] = {
        {"magic", 0, "jw_cad(c)data......."},
        {"variant and dots", 20, "a.f.m..............."},
        {"first comment", 40, std::string("first\0", 6)},
        {"line feed ending the reserved block", 199, "\n"},
        {"line 1: counts, no temporary points, text kind, scale, layer, paper, colour", 200,
         "1,1,2,1,0,3,3,1,1,50,17,3,4,1,0,0,1.5,5,0,0,0,0,1,2,3,2.5,10,0,0,0,518,0,"},
        {"line feed ending line 1", 399, "\n"},
        {"line 2: dimension style with the arrow ends in token 8", 400, "0,0,2,15,0,0,0,1,0,0,"},
        {"line feed ending line 2", 599, "\n"},
        {"line 3: exact far pointers", 600, "62B5:0000,62B5:0005,"},
        {"line 3 token 19 with two decimals", 600 + HeaderLineOf(bytes, 2).find("-7.25"), "-7.25,"},
        {"line feed ending line 3", 799, "\n"},
        {"line record bytes: type, colour, layer", kRecordsAt + 16,
         std::string("\x02\x03\x11\0\0\0", 6)},
        {"first string reference", kRecordsAt + 54 + 16, std::string("\0\0\xB5\x62\x04\x02", 6)},
        {"second string reference and vertical flag", kRecordsAt + 54 + 24 + 16,
         std::string("\x03\0\xB5\x62\x05\x03\x20\0", 8)},
        {"string area", areaAt, std::string("ab\0c\0", 5)},
        {"point record bytes: layer, colour, 1", pointAt + 8, std::string("\x04\x06\x01\0", 4)},
        {"layer name 17", pointAt + 12 + 17 * 8, std::string("wall\0", 5)},
        {"group name 1", pointAt + 12 + 2048 + 16, std::string("plan\0", 5)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(bytes.substr(c.at, c.expected.size()), c.expected) << c.name;
    // The names end the file: 256 layer names of 8 bytes and 16 group names of 16 make 2304, for
    // 4844 bytes in all.
    EXPECT_EQ(bytes.size(), pointAt + 12 + 2304);
    EXPECT_EQ(bytes.substr(800, 909), std::string(909, '\0')) << "the tables are written empty";
    // Lengths are float32 file units: 10 mm gives 12.33 and the radius of 42 mm gives 51.8.
    EXPECT_FLOAT_EQ(ValueAt<float>(bytes, kRecordsAt), static_cast<float>(10 / kA3Factor));
    EXPECT_FLOAT_EQ(ValueAt<float>(bytes, kRecordsAt + 22 + 8), static_cast<float>(42 / kA3Factor));
    // Flatness is an unsigned 16-bit number in ten-thousandths, so 0.5 is 5000.
    EXPECT_EQ(ValueAt<std::uint16_t>(bytes, kRecordsAt + 22 + 12), 5000);
    // Angles are degrees in 1/65536 steps. The field starts at offset 14 of the record and so is
    // not aligned to 4 bytes, which is why ValueAt copies it out.
    EXPECT_EQ(ValueAt<std::uint32_t>(bytes, kRecordsAt + 22 + 14), 30u * 65536);
    EXPECT_FLOAT_EQ(ValueAt<float>(bytes, 1797 + 4), 100.0f) << "group scale 1 as float32";
    // Each kind table has 11 int16, or 22 bytes. The heights are the third table, so kind 4 is at
    // 1709 + 44 + 8 = 1761.
    EXPECT_EQ(ValueAt<std::int16_t>(bytes, 1709 + 2 * 22 + 2 * 4), 45) << "height of kind 4";
    EXPECT_EQ(bytes[1797 + 64 + 16 + 256 + 1], 0) << "show group 1";
    // After a save the canvas holds the magic of the file just written, whatever it held before.
    EXPECT_EQ(std::string(sc.JwHeaderState().JwHeader.data(), 40), std::string(kJwDrawingHeaderF));
    EXPECT_FALSE(sc.Modified);
    EXPECT_TRUE(questions.Shown.empty());
}

// Checks the text helpers on their own, without a file: the splitting of a header line and the
// string area's length from its two pointers.
TEST(JwLayout, HeaderTokensAndFarPointers) {
    EXPECT_EQ(SplitHeaderTokens("1,,2,").size(), 2u);
    // Empty tokens are dropped, not returned as empty strings, so a value left out between two
    // commas moves the later ones forward by one place.
    EXPECT_EQ(SplitHeaderTokens(",,").size(), 0u);
    struct TCase {
        const char* name;
        const char* line;
        bool ok;
        // The length is the difference of two linear addresses, each sixteen times the segment
        // plus the offset, all in hexadecimal. 0015 less 0000 is 21, and going from segment 62B5
        // to 62B6 at the same offset is 16.
        size_t length;
    } cases[] = {
        {"a 21-byte area", "62B5:0000,62B5:0015,36", true, 21},
        {"lower-case digits", "62b5:0000,62b5:000a", true, 10},
        {"segments count sixteen bytes", "62B5:0000,62B6:0000", true, 16},
        {"end before start", "62B5:0010,62B5:0000", false, 0},
        {"no pointers", "36,-23.45", false, 0},
        {"line too short", "62B5:0000,62B5", false, 0},
    };
    for (const TCase& c : cases) {
        size_t length = 0;
        EXPECT_EQ(StringAreaLength(c.line, length), c.ok) << c.name;
        // The length is compared just for the accepted lines; a refused line makes no promise
        // about it.
        if (c.ok) {
            EXPECT_EQ(length, c.length) << c.name;
        }
    }
    EXPECT_EQ(FarPointerText(5), "62B5:0005");
}

// The full circle: write, read into a canvas that already holds something, then compare the shapes
// and the settings. The checks on settings use values that MakeSmallDrawing moved away from the
// defaults, so a value the reader skips shows up.
TEST(JwRead, DrawingWrittenAndReadBackIsTheSame) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc, back;
    MakeSmallDrawing(sc);
    const std::string path = folder.Path("round.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    back.NewDocument();
    // Both a drawn line and one in the work buffer are put in, as opening a drawing has to empty
    // both. ExpectSameDrawing would find the first left over, and the LineBuffer check the second.
    back.AddLine(1, 1, 0, 0, 1, 1, 0, 1, 1); // the old document goes
    back.AddLineToBuffer(1, 1, 0, 0, 1, 1, 0, 1, 1);
    ASSERT_TRUE(ReadJwDrawing(back, path).Ok());
    ExpectSameDrawing(sc, back);
    EXPECT_EQ(back.LineBuffer.Count(), 0);
    // The canvas matches the file after opening, so there is nothing to save yet.
    EXPECT_FALSE(back.Modified);
    EXPECT_EQ(back.Layers().CurrentScale, 50);
    EXPECT_EQ(back.DocumentSettings().CurrentColor, 4);
    EXPECT_EQ(back.Layers().CurrentLayer, 17);
    EXPECT_EQ(back.View().Grid_dx, 2.5f);
    EXPECT_EQ(back.Layers().GroupScales[1], 100);
    // Kind 2 goes with group scales stored as float32, the form the writer uses.
    EXPECT_EQ(back.Layers().GroupScaleKind, 2);
    EXPECT_EQ(back.TextStyle().TextKindHeight[4], 45);
    EXPECT_EQ(back.Layers().ShowGroup[1], 0);
    // The saved layer states have to agree with the live tables after a read, or going back to
    // them would show group 1 again.
    EXPECT_EQ(back.Layers().SavedLayerStates.ShowGroup[1], 0);
    EXPECT_EQ(back.DocumentSettings().DimensionSettings.Ints[3], 1);
    EXPECT_EQ(back.JwHeaderState().JwValues.Head4Kept[1], -7.25f);
    EXPECT_STREQ(back.Layers().LayerNames[17].data(), "wall");
    EXPECT_STREQ(back.Layers().GroupNames[1].data(), "plan");
    EXPECT_STREQ(back.JwHeaderState().Comment1.data(), "first");
    EXPECT_EQ(back.JwHeaderState().JwValues.PaperDivisions, 518);
    EXPECT_EQ(back.DocumentSettings().PaperFrame.X2, 420);
    EXPECT_FLOAT_EQ(back.TextStyle().FontHeight, 3.0f) << "sizes of the current text kind 3";
    EXPECT_TRUE(questions.Shown.empty());
}

// The format has no exclusive layer mode: a drawing saved in the mode keeps the tables the user
// set, not the mode's, which show the current layer alone.
TEST(JwRead, ADrawingInTheExclusiveModeIsWrittenWithTheUsersTables) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc, back;
    MakeSmallDrawing(sc);
    // Two more entries are switched off so that both the search and the show table differ from a
    // plain new document, and a file holding defaults would fail the test.
    sc.Layers().SearchLayer[40] = 0;
    sc.Layers().ShowLayer[33] = 0;
    // The tables are copied before the mode is entered, because the mode replaces the live ones
    // and there would be nothing to compare with later.
    const TLayerStates user = sc.Layers().UserLayerStates();
    sc.Layers().EnterExclusiveMode();
    const std::string path = folder.Path("exclusive.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    ASSERT_TRUE(ReadJwDrawing(back, path).Ok());
    // The file says nothing of the mode, so the canvas that reads it is out of the mode and has
    // the user's tables as its own.
    EXPECT_EQ(back.Layers().ExclusiveMode, 0);
    EXPECT_EQ(back.Layers().ShowGroup, user.ShowGroup);
    EXPECT_EQ(back.Layers().ShowLayer, user.ShowLayer);
    EXPECT_EQ(back.Layers().SearchGroup, user.SearchGroup);
    EXPECT_EQ(back.Layers().SearchLayer, user.SearchLayer);
}

// A figure comes from the work buffer and goes back to it, unlike a drawing. Its coordinates are
// not brought back to what they were: at scale 50 they return fifty times as large.
TEST(JwRead, FigureWrittenAtItsScaleAndReadBackMultiplied) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc, back;
    sc.NewDocument();
    sc.Layers().CurrentScale = 50;
    sc.AddLineToBuffer(3, 2, 1, 2, 3, 4, 5, 1, 1);
    sc.AddArcToBuffer(4, 1, 10, 10, 2, 0, 90, 1, 0, 5, 1, 1);
    sc.AddPointToBuffer(2, 5, 7, 8, 1, 1);
    AddKindText(sc, "fig", 3, 0, 0, 5, 20, 30, true);
    const std::string path = folder.Path("part.jwk");
    ASSERT_TRUE(WriteJwFigure(sc, path, 1.5f, 2.5f, 100, 100).Ok());
    const std::string bytes = FileBytes(path);
    EXPECT_EQ(bytes.substr(0, 12), "jw_cad(c)sym");
    EXPECT_EQ(bytes[38], '.');
    EXPECT_EQ(bytes[39], '\0'); // figures end their header with 0, drawings with '.'
    // Compared by memcmp over all 40 bytes, since the header ends in a zero that a string
    // comparison would not reach.
    EXPECT_EQ(std::memcmp(sc.JwHeaderState().JwHeader.data(), bytes.data(), 40), 0);
    EXPECT_EQ(bytes[199], '\n');
    // The line begins with the counts of lines, arcs, texts and points, followed by the base point
    // 1.5, 2.5 as passed to the writer.
    EXPECT_EQ(HeaderLineOf(bytes, 0), "1,1,1,1,1.5,2.5,2,4,50");
    EXPECT_EQ(bytes[399], '\n');

    back.NewDocument();
    back.AddLineToBuffer(1, 1, 0, 0, 1, 1, 0, 1, 1); // the figure comes after it
    ASSERT_TRUE(ReadJwFile(back, path).Ok());
    // Reading a figure adds to the work buffer and keeps what is there, so the figure's line is
    // the second, at index 1.
    ASSERT_EQ(back.LineBuffer.Count(), 2);
    const TALine& l = *back.LineBuffer[1];
    // At scale 50 the line's x of 1 becomes 50 and its y of 4 becomes 200. The arc's radius, the
    // point and the text position grow in the same way: 2 to 100, 7 to 350 and 20 to 1000.
    EXPECT_EQ(l.X1, 50);
    EXPECT_EQ(l.Y2, 200);
    EXPECT_EQ(back.ArcBuffer[0]->R, 100);
    EXPECT_EQ(back.PointBuffer[0]->X, 350);
    ASSERT_EQ(back.TextBuffer.Count(), 1);
    EXPECT_EQ(back.TextBuffer[0]->TEXT, "fig");
    EXPECT_EQ(back.TextBuffer[0]->X1, 1000);
    // A figure changes the open document, so it counts as modified, while opening a drawing leaves
    // the flag clear.
    EXPECT_TRUE(back.Modified);
    EXPECT_EQ(back.GetLineCount(), 0) << "the drawing itself is not touched";
}

TEST(JwRead, OlderLayoutReadsAsWell) {
    // Before, the string area had one zero byte more, counted by the end pointer, and header
    // lines ended in zero bytes. Both layouts read the same.
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    const std::string path = folder.Path("new.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    const std::string exact = FileBytes(path);
    // Just past the string area, at 2528, where the points begin. A spare zero put in here moves
    // the points and the names by one byte.
    const size_t areaEnd = kRecordsAt + 22 + 32 + 48 + 5;
    struct TCase {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"exact pointer, line feeds", exact},
        {"spare zero counted by the pointer",
         exact.substr(0, areaEnd) + '\0' + exact.substr(areaEnd)},
        {"spare zero not counted", exact.substr(0, areaEnd) + '\0' + exact.substr(areaEnd)},
        {"header lines ending in zero bytes", exact},
    };
    // The end pointer goes from 5 to 6 to count the spare zero. The new text has the same 19
    // characters as the old one, so nothing else in the line moves. The case after it keeps the
    // pointer at 5, and the reader has to allow for the extra byte without being told.
    cases[1].bytes.replace(600, 19, "62B5:0000,62B5:0006");
    // The last bytes of the reserved block and of the three header lines.
    for (size_t at : {199u, 399u, 599u, 799u})
        cases[3].bytes[at] = '\0';
    for (const TCase& c : cases) {
        PutFileBytes(path, c.bytes);
        TScaleCanvas back;
        back.NewDocument();
        ASSERT_TRUE(ReadJwDrawing(back, path).Ok()) << c.name;
        ExpectSameDrawing(sc, back);
        // The names come last in the file, so a spare byte that was judged wrongly would shift
        // this one.
        EXPECT_STREQ(back.Layers().LayerNames[17].data(), "wall") << c.name;
    }
}

TEST(JwRead, HeaderValuesAsTheFileGivesThem) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    const std::string path = folder.Path("head.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    const std::string written = FileBytes(path);
    struct TCase {
        const char* name;
        const char* line1;
        // Colour 0 and line type -2 both come back as 1, the lowest of the range 1 to 9.
        int divisions, paper, color, lineType;
        // The line was stored for A3 at 518 divisions as 12.33 units. Read with 400 divisions, a
        // unit is 420 / 400 mm and x becomes 12.95; on 2A paper it is 1682 / 518 mm and x becomes
        // 40.05.
        float x1; // the line's first end, mm
    } cases[] = {
        {"token 31 of 0 counts as 518",
         "1,1,2,1,0,3,3,1,1,1,0,3,7,1,0,0,1.5,5,0,0,0,0,0,0,0,10,10,0,0,0,0,0", 518, 3, 7, 1, 10},
        {"token 31 missing", "1,1,2,1,0,3,3,1,1,1,0,3,0,-2", 518, 3, 1, 1, 10},
        {"400 divisions", "1,1,2,1,0,3,3,1,1,1,0,3,7,1,0,0,1.5,5,0,0,0,0,0,0,0,10,10,0,0,0,400,0",
         400, 3, 7, 1, 10 * 518 / 400.0f},
        {"2A paper", "1,1,2,1,0,3,3,1,1,1,0,8,7,1,0,0,1.5,5,0,0,0,0,0,0,0,10,10,0,0,0,518,0", 518,
         8, 7, 1, 10 * 1682 / 420.0f},
        {"code 6 uses 1189",
         "1,1,2,1,0,3,3,1,1,1,0,6,7,1,0,0,1.5,5,0,0,0,0,0,0,0,10,10,0,0,0,518,0", 518, 6, 7, 1,
         10 * 1189 / 420.0f},
    };
    for (const TCase& c : cases) {
        std::string bytes = written;
        SetHeaderLine(bytes, 0, c.line1);
        PutFileBytes(path, bytes);
        TScaleCanvas back;
        back.NewDocument();
        ASSERT_TRUE(ReadJwDrawing(back, path).Ok()) << c.name;
        EXPECT_EQ(back.JwHeaderState().JwValues.PaperDivisions, c.divisions) << c.name;
        EXPECT_EQ(back.DocumentSettings().PaperSize, c.paper) << c.name;
        EXPECT_EQ(back.DocumentSettings().CurrentColor, c.color) << c.name;
        EXPECT_EQ(back.DocumentSettings().CurrentLineType, c.lineType) << c.name;
        EXPECT_NEAR(back.GetLine(1)->X1, c.x1, 1e-3) << c.name;
        // A document read with other divisions is written with 518.
        ASSERT_TRUE(WriteJwDrawing(back, folder.Path("again.jwc")).Ok()) << c.name;
        // The writer sets the divisions in the canvas as well as in the file. For the case with
        // 400 this is a change from what was just read.
        EXPECT_EQ(back.JwHeaderState().JwValues.PaperDivisions, 518) << c.name;
    }
}

// The name and the header of a file must tell the same story. ReadJwFile goes by both, and the two
// direct readers refuse the other kind whatever the file is called.
TEST(JwRead, WrongKindOfFileIsRefusedAndTheDocumentKept) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    // Each file is written under the other kind's extension on purpose; the writers do not look at
    // the name.
    ASSERT_TRUE(WriteJwDrawing(sc, folder.Path("drawing.jwk")).Ok());
    sc.AddLineToBuffer(1, 1, 0, 0, 1, 1, 0, 1, 1);
    ASSERT_TRUE(WriteJwFigure(sc, folder.Path("figure.jwc"), 0, 0, 1, 1).Ok());

    TScaleCanvas doc;
    MakeSmallDrawing(doc);
    struct TCase {
        const char* name;
        // The three readers share one signature, so a case can name the one it calls.
        TJwResult (*read)(TScaleCanvas&, const std::string&);
        const char* file;
    } cases[] = {
        {"a drawing named .jwk", ReadJwFile, "drawing.jwk"},
        {"a figure named .jwc", ReadJwFile, "figure.jwc"},
        {"a figure opened as the document", ReadJwDrawing, "figure.jwc"},
        {"a drawing read as a figure", ReadJwFigure, "drawing.jwk"},
    };
    for (const TCase& c : cases) {
        // Cleared for each case, so that the count below is of this read's messages alone.
        questions.Shown.clear();
        const TJwResult r = c.read(doc, folder.Path(c.file));
        EXPECT_EQ(r.Code, -1) << c.name;
        ASSERT_EQ(questions.Shown.size(), 1u) << c.name;
        // The caller gets the same text that the user was shown, so it need not show it again.
        EXPECT_EQ(questions.Shown[0].text, r.Message) << c.name;
        EXPECT_EQ(doc.GetLineCount(), 1) << c.name;
        EXPECT_EQ(doc.LineBuffer.Count(), 0) << c.name;
        EXPECT_EQ(doc.Layers().CurrentScale, 50) << c.name;
    }
}

// Each case breaks one thing in a file that was good, so the refusal can be put down to that one
// thing. The reader has to check the whole file before it touches the canvas: the document must be
// unchanged however late in the file the damage lies.
TEST(JwRead, DamagedFilesGiveAMessageAndKeepTheDocument) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    const std::string path = folder.Path("d.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    const std::string good = FileBytes(path);
    sc.AddLineToBuffer(1, 1, 0, 0, 1, 1, 0, 1, 1);
    const std::string figurePath = folder.Path("f.jwk");
    ASSERT_TRUE(WriteJwFigure(sc, figurePath, 0, 0, 1, 1).Ok());
    const std::string goodFigure = FileBytes(figurePath);

    // Takes the bytes by value, changes that copy and returns it, so that good and goodFigure stay
    // whole for the next case and for the cuts at the end.
    auto patched = [](std::string bytes, auto&& change) {
        change(bytes);
        return bytes;
    };
    // The first count is the single digit 1, so substr(1) leaves the rest of the line with its
    // comma. "-1" put before it makes a count of -1 and leaves the other values as they were.
    const std::string line1 = HeaderLineOf(good, 0);
    struct TCase {
        const char* name;
        std::string bytes;
        // The name the bytes are saved under, which decides whether ReadJwFile expects a drawing
        // or a figure.
        const char* as;
    } cases[] = {
        {"empty", "", "d.jwc"},
        {"not JW_CAD", std::string(4000, 'x'), "d.jwc"},
        {"count is no number",
         patched(good, [&](std::string& b) { SetHeaderLine(b, 0, "a" + line1.substr(1)); }),
         "d.jwc"},
        {"negative count",
         patched(good, [&](std::string& b) { SetHeaderLine(b, 0, "-1" + line1.substr(1)); }),
         "d.jwc"},
        {"huge count",
         patched(good,
                 [&](std::string& b) { SetHeaderLine(b, 0, "99999999999" + line1.substr(1)); }),
         "d.jwc"},
        {"count beyond the file",
         patched(good, [&](std::string& b) { SetHeaderLine(b, 0, "200" + line1.substr(1)); }),
         "d.jwc"},
        {"count of 2^31",
         patched(good,
                 [&](std::string& b) { SetHeaderLine(b, 0, "2147483648" + line1.substr(1)); }),
         "d.jwc"},
        {"figure count of 2^31",
         patched(goodFigure,
                 [&](std::string& b) {
                     // 2147483648 is one more than a 32-bit int can hold, so a reader that narrows
                     // it before checking would see a negative count.
                     SetHeaderLine(b, 0, "1,2147483648,0,0");
                     b[399] = '\n';
                 }),
         "f.jwk"},
        {"header line with three counts",
         patched(good, [&](std::string& b) { SetHeaderLine(b, 0, "1,1,2"); }), "d.jwc"},
        {"scale not finite",
         patched(good, [&](std::string& b) { SetHeaderLine(b, 0, "1,1,2,1,0,3,3,1,1,inf"); }),
         "d.jwc"},
        {"negative divisions",
         patched(good,
                 [&](std::string& b) {
                     // The divisions are the 31st value. A missing one or a 0 stands for 518, but
                     // a negative one is refused.
                     SetHeaderLine(
                         b, 0,
                         "1,1,2,1,0,3,3,1,1,1,0,3,7,1,0,0,1.5,5,0,0,0,0,0,0,0,10,10,0,0,0,-5,0");
                 }),
         "d.jwc"},
        {"no far pointers",
         patched(good, [&](std::string& b) { SetHeaderLine(b, 2, "36,-23.45"); }), "d.jwc"},
        {"pool beyond the file",
         patched(good, [&](std::string& b) { b.replace(610, 9, "62B5:FFFF"); }), "d.jwc"},
        {"coordinate not a number",
         patched(good, [&](std::string& b) { SetValueAt(b, kRecordsAt + 4, std::nanf("")); }),
         "d.jwc"},
        {"string reference past the pool",
         patched(good,
                 [&](std::string& b) { SetValueAt<std::uint16_t>(b, kRecordsAt + 54 + 16, 9); }),
         "d.jwc"},
        {"group scale not finite",
         patched(good, [&](std::string& b) { SetValueAt(b, 1797, INFINITY); }), "d.jwc"},
        {"figure count beyond the file",
         patched(goodFigure,
                 [&](std::string& b) {
                     // The figure holds one line, so nine lines of 22 bytes reach past its end.
                     SetHeaderLine(b, 0, "9,0,0,0");
                     b[399] = '\n';
                 }),
         "f.jwk"},
        {"figure line without counts",
         patched(goodFigure, [&](std::string& b) { std::memset(b.data() + 200, 0, 199); }),
         "f.jwk"},
    };
    TScaleCanvas doc;
    MakeSmallDrawing(doc);
    // Writes the bytes, reads them into the shared document and checks that it was refused with
    // one message and that the document is as before. The layer name is looked at too, because it
    // comes from the very end of a drawing file.
    auto expectRefused = [&](const std::string& bytes, const char* as, const std::string& name) {
        questions.Shown.clear();
        PutFileBytes(folder.Path(as), bytes);
        const TJwResult r = ReadJwFile(doc, folder.Path(as));
        EXPECT_EQ(r.Code, -1) << name;
        EXPECT_EQ(questions.Shown.size(), 1u) << name;
        EXPECT_FALSE(r.Message.isEmpty()) << name;
        EXPECT_EQ(doc.GetLineCount(), 1) << name;
        EXPECT_EQ(doc.LineBuffer.Count(), 0) << name;
        EXPECT_STREQ(doc.Layers().LayerNames[17].data(), "wall") << name;
    };
    for (const TCase& c : cases)
        expectRefused(c.bytes, c.as, c.name);
    // Every truncation of both files.
    for (size_t n = 0; n < good.size(); n += (n < 2400 ? 97 : 3))
        expectRefused(good.substr(0, n), "d.jwc", "drawing cut at " + std::to_string(n));
    // The figure is small enough to try each length from 0 up. The loop stops short of the full
    // size, since the whole file is good and would be read.
    for (size_t n = 0; n < goodFigure.size(); ++n)
        expectRefused(goodFigure.substr(0, n), "f.jwk", "figure cut at " + std::to_string(n));
}

// Random damage may by chance leave a readable file, so a successful read is accepted and not
// looked into. What is fixed is that a refused one gives one message and leaves the document as it
// was.
TEST(JwRead, RandomDamageNeverCrashesAndRefusesWhole) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    const std::string path = folder.Path("fuzz.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    const std::string good = FileBytes(path);
    // A fixed seed makes each run damage the same bytes, so the round number in a failure is
    // enough to find the case again.
    std::uint32_t seed = 12345;
    // A linear congruential generator that wraps at 32 bits. The bytes written are taken from its
    // top eight bits, because the low bits of such a generator repeat after a short cycle.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 600; ++round) {
        std::string bytes = good;
        const int flips = 1 + static_cast<int>(next() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[next() % bytes.size()] = static_cast<char>(next() >> 24);
        // Every fifth round also cuts the file. The remainder is below the present size, so the
        // file gets shorter each time and may become empty.
        if (round % 5 == 0) bytes.resize(next() % bytes.size());
        // Every fiftieth round fills the file with noise. Such a round is also a fifth one, so the
        // noise has the length left by the cut.
        if (round % 50 == 0)
            for (char& b : bytes)
                b = static_cast<char>(next() >> 24);
        PutFileBytes(path, bytes);
        TScaleCanvas doc;
        MakeSmallDrawing(doc);
        questions.Shown.clear();
        const TJwResult r = ReadJwDrawing(doc, path);
        if (!r.Ok()) {
            EXPECT_EQ(questions.Shown.size(), 1u) << round;
            EXPECT_EQ(doc.GetLineCount(), 1) << round;
            EXPECT_EQ(doc.Layers().CurrentScale, 50) << round;
        }
    }
}

TEST(JwRead, TextStringsFontTagsAndPictureTexts) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    sc.NewDocument();
    // AddKindText gives each text the gothic font, so mincho coming back for the first text can be
    // due just to its tag.
    const std::string mincho = Cp932Literal("ＭＳ 明朝");
    const std::string gothic = Cp932Literal("ＭＳ ゴシック");
    for (const std::string& text : {"Front<Font=" + mincho + ">", std::string("^@BMa.bmp,20,10,1"),
                                    std::string("x^@BMb.bmp,5"), std::string("plain")})
        AddKindText(sc, text, 1, 0, 0, 0, 5, 5, true);
    const std::string path = folder.Path("texts.jwk");
    ASSERT_TRUE(WriteJwFigure(sc, path, 0, 0, 1, 1).Ok());

    TScaleCanvas back;
    back.NewDocument();
    ASSERT_TRUE(ReadJwFigure(back, path).Ok());
    // Four texts go in and two come back: the text with the font tag, which loses the tag, and the
    // plain one. The two with the picture mark are taken out of the texts.
    ASSERT_EQ(back.TextBuffer.Count(), 2) << "picture texts are no texts";
    EXPECT_EQ(back.TextBuffer[0]->TEXT, "Front");
    EXPECT_EQ(back.TextBuffer[0]->Font, mincho);
    EXPECT_EQ(back.TextBuffer[1]->TEXT, "plain");
    EXPECT_EQ(back.TextBuffer[1]->Font, gothic);
    ASSERT_EQ(back.ImageBuffer.Count(), 1) << "a picture text without its four values adds nothing";
    const TAGazou& g = *back.ImageBuffer[0];
    EXPECT_EQ(g.FileName, "a.bmp");
    EXPECT_EQ(g.Mode, 1);
    // The values 20 and 10 are the picture's width and height. From the text's position (5, 5) it
    // reaches right to 25 and up to 15, and Y1 is the upper edge.
    EXPECT_EQ(g.X1, 5);
    EXPECT_EQ(g.Y1, 15);
    EXPECT_EQ(g.X2, 25);
    EXPECT_EQ(g.Y2, 5);
}

// The figure registration's writer writes every text as it stands and names, in one warning,
// those the reader gives back otherwise; a figure whose texts all come back gets none.
TEST(JwWrite, FigureNamesTheTextsThatDoNotComeBackAsTheyWere) {
    TJwFolder folder;
    struct TCase {
        const char* name;
        // "a<Font" and "^@B" are near misses: the tag is not closed and the mark lacks its last
        // letter, so the reader keeps them as text and no warning is due.
        std::vector<std::string> texts;
        std::vector<QString> named;
    } const cases[] = {
        {"font tag and picture mark",
         {"a<Font=Arial>b", "plain", "^@BMx"},
         {"a<Font=Arial>b", "^@BMx"}},
        {"all come back", {"plain", "a<Font", "^@B"}, {}},
    };
    for (const TCase& c : cases) {
        TScriptedQuestions questions;
        TScaleCanvas sc;
        sc.NewDocument();
        for (const std::string& text : c.texts)
            AddKindText(sc, text, 1, 0, 0, 0, 5, 5, true);
        const std::string path = folder.Path("named.jwk");
        const TJwResult r = WriteJwFigure(sc, path, 0, 0, 1, 1);
        ASSERT_TRUE(r.Ok()) << c.name;
        // The save succeeds in both cases; Lossy marks the one that wrote texts the reader will
        // change.
        EXPECT_EQ(r.Lossy, !c.named.empty()) << c.name;
        if (c.named.empty()) {
            EXPECT_TRUE(questions.Shown.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(questions.Shown.size(), 1u) << c.name;
        EXPECT_EQ(questions.Shown[0].kind, TMessageKind::Warning) << c.name;
        EXPECT_EQ(questions.Shown[0].text, r.Message) << c.name;
        // The first line of the warning is its heading. After it comes one text a line, in the
        // order of the buffer.
        QStringList lines = r.Message.split(u'\n');
        lines.removeFirst();
        EXPECT_EQ(std::vector<QString>(lines.begin(), lines.end()), c.named) << c.name;

        TScaleCanvas back;
        back.NewDocument();
        ASSERT_TRUE(ReadJwFigure(back, path).Ok()) << c.name;
        // "a<Font=Arial>b" comes back as "a", and "^@BMx" adds nothing because it has no values
        // after the mark.
        EXPECT_EQ(back.TextBuffer.Count(), 2) << c.name << ": \"a\" and \"plain\"";
    }
}

// A drawing's text kinds arrive whole, entry 0 (no kind) with them; a figure's texts of kind 0
// take that entry as it is in the canvas. Sizes no text can have (a file may carry anything)
// give way to those of a new document, so that the texts read have a box, draw, and come back
// from a figure written and read again.
TEST(JwRead, TextsOfKindZeroKeepSizesThatDrawThroughAFigureSave) {
    // Entry 0 of widths, heights and spacings is 22, 44 and 66 bytes further on. The numbers are
    // tenths of a millimetre, so 20 is a size of 2 mm.
    constexpr size_t kKindsAt = 1709; // pens, widths, heights, spacings: 11 int16 each
    struct TCase {
        const char* name;
        // Width and spacing count together: 30 with -30 moves on by nothing for each character and
        // is replaced, while 30 with -5 still moves on by 25 and is kept.
        std::int16_t width, height, space;
        std::int16_t readWidth, readHeight; // entry 0 after the drawing is read
    } cases[] = {
        {"width 0, height -3276.8", 0, -32768, 0, 20, 20},
        {"height 0", 30, 0, 0, 20, 20},
        {"negative width", -30, 30, 0, 20, 20},
        {"spacing taking each character back", 30, 30, -30, 20, 20},
        {"sizes that draw are the file's", 30, 40, -5, 30, 40},
    };
    TScriptedQuestions questions;
    TJwFolder folder;
    // A figure holding one text; its kind is made 0 in the file.
    TScaleCanvas maker;
    maker.NewDocument();
    AddKindText(maker, "zero", 1, 0, 0, 0, 10, 20, true);
    const std::string figure = folder.Path("zero.jwk");
    ASSERT_TRUE(WriteJwFigure(maker, figure, 0, 0, 1, 1).Ok());
    std::string figureBytes = FileBytes(figure);
    // A figure's records start at 400, after one header line, and the kind is byte 20 of a text
    // record. The text is the sole shape, so it is the first record.
    SetValueAt<std::uint8_t>(figureBytes, 400 + 20, 0);
    PutFileBytes(figure, figureBytes);

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScaleCanvas sc;
        MakeSmallDrawing(sc);
        const std::string drawing = folder.Path("odd.jwc");
        ASSERT_TRUE(WriteJwDrawing(sc, drawing).Ok());
        std::string bytes = FileBytes(drawing);
        SetValueAt<std::int16_t>(bytes, kKindsAt + 22, c.width);
        SetValueAt<std::int16_t>(bytes, kKindsAt + 44, c.height);
        SetValueAt<std::int16_t>(bytes, kKindsAt + 66, c.space);
        PutFileBytes(drawing, bytes);

        TScaleCanvas doc;
        ASSERT_TRUE(ReadJwDrawing(doc, drawing).Ok());
        EXPECT_EQ(doc.TextStyle().TextKindWidth[0], c.readWidth);
        EXPECT_EQ(doc.TextStyle().TextKindHeight[0], c.readHeight);
        EXPECT_EQ(doc.TextStyle().TextKindHeight[4], 45) << "the other kinds as the file has them";
        // The text takes its sizes from entry 0 as the drawing left it in this canvas, so the
        // drawing has to be read first.
        ASSERT_TRUE(ReadJwFigure(doc, figure).Ok());
        ASSERT_EQ(doc.TextBuffer.Count(), 1) << "the text of kind 0 is read";
        const std::string saved = folder.Path("saved.jwk");
        ASSERT_TRUE(WriteJwFigure(doc, saved, 0, 0, 1, 1).Ok());

        // Read back into the same window and into a new one.
        TScaleCanvas fresh;
        fresh.NewDocument();
        // Without this the saved figure would be added to the text that is still there, and the
        // count would be 2.
        doc.ClearBuffers();
        // The two canvases have different entries 0: the one read from the drawing and the one of
        // a new document. The text has to survive with either.
        for (TScaleCanvas* back : {&doc, &fresh}) {
            ASSERT_TRUE(ReadJwFigure(*back, saved).Ok());
            ASSERT_EQ(back->TextBuffer.Count(), 1) << "the text survives the figure save";
            const TAText& t = *back->TextBuffer[0];
            EXPECT_EQ(t.TEXT, "zero");
            EXPECT_EQ(t.NO, 0);
            EXPECT_GT(t.WIDTH, 0);
            EXPECT_GT(t.HEIGHT, 0);
            // A width of zero or less would leave the text without a box, even if its width and
            // height are each above zero, because the spacing counts as well.
            EXPECT_GT(back->MeasureTextWidth(t.TEXT, t.WIDTH, t.HEIGHT, t.DISTANCE, 0), 0)
                << "its sizes give it a box";
        }
        EXPECT_NEAR(fresh.TextBuffer[0]->HEIGHT, 2.0f, 1e-6) << "a new document's entry 0";
    }
    EXPECT_TRUE(questions.Shown.empty());
}

// Angles are in degrees, counted counterclockwise from the x axis and kept from 0 up to 360, so a
// base line going down is 270 and not -90.
TEST(JwRead, TextAngleOfTheBaseLine) {
    struct TCase {
        const char* name;
        float x2, y2, angle;
    } cases[] = {
        {"right", 1, 0, 0},   {"up", 0, 1, 90},       {"left", -1, 0, 180},
        {"down", 0, -1, 270}, {"diagonal", 1, 1, 45},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(JwTextAngle(0, 0, c.x2, c.y2), c.angle, 1e-4) << c.name;
}

// An import brings the shapes into the work buffer and takes over scale, current layer and grid,
// but the document keeps its own paper, names and shapes.
TEST(JwRead, ImportKeepsPaperAndNamesAndTakesTheSettings) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    // The file is written and must be read with the width of A2, 594 mm. If the document's A3 were
    // used on reading, the x of 10 would come out as about 7.07.
    sc.DocumentSettings().PaperSize = 2; // A2 while the document is A3
    const std::string path = folder.Path("import.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());

    TScaleCanvas doc;
    doc.NewDocument();
    std::memcpy(doc.Layers().LayerNames[17].data(), "mine", 4);
    doc.AddLine(1, 1, 0, 0, 1, 1, 0, 1, 1);
    ASSERT_TRUE(ImportJwDrawing(doc, path).Ok());
    EXPECT_EQ(doc.DocumentSettings().PaperSize, 3);
    EXPECT_STREQ(doc.Layers().LayerNames[17].data(), "mine");
    EXPECT_EQ(doc.Layers().CurrentScale, 50);
    EXPECT_EQ(doc.Layers().CurrentLayer, 17);
    EXPECT_EQ(doc.View().Grid_dx, 2.5f);
    // The document's own line is still the sole one drawn; the imported one waits in the buffer.
    EXPECT_EQ(doc.GetLineCount(), 1);
    ASSERT_EQ(doc.LineBuffer.Count(), 1);
    EXPECT_NEAR(doc.LineBuffer[0]->X1, 10, 1e-3) << "scaled by the file's own paper";
    EXPECT_EQ(doc.LineBuffer[0]->Show, 1) << "buffer shapes are always visible";
    // Unlike the reading of a figure, an import leaves the flag clear.
    EXPECT_FALSE(doc.Modified);
}

// Runs each outcome of a save over a file that already exists. A refusal must leave that file as
// it was, and a save that drops or changes something goes through but is reported.
TEST(JwWrite, RefusalsWarningsAndFailedSaves) {
    TJwFolder folder;
    const std::string path = folder.Path("w.jwc");
    PutFileBytes(path, "old");
    const std::string gothic = Cp932Literal("ＭＳ ゴシック");
    struct TCase {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers; the font is
        // handed in as an argument for that reason.
        void (*make)(TScaleCanvas&, const std::string&);
        int code;
        // True when the file was written but does not hold all of the drawing as it is.
        bool lossy;
        const char* messagePart; // empty: no message
        bool fileReplaced;
    } cases[] = {
        {"nothing to write", [](TScaleCanvas&, const std::string&) {}, -1, false, "保存する要素",
         false},
        {"a text of 1000 bytes",
         [](TScaleCanvas& sc, const std::string& font) {
             // The limit is 999 bytes for one text; the case with 999 further down is its other
             // side.
             AddKindText(sc, std::string(1000, 'a'), 1, 0, 0, 0, 0, 0);
         },
         -1, false, "1000バイト", false},
        {"strings beyond 65535 bytes",
         [](TScaleCanvas& sc, const std::string& font) {
             // Each text takes 991 bytes with its closing zero, and 70 of them make 69370. Each
             // one is below the limit for a single text, so it is the sum that is refused: the
             // offset of a string has 16 bits.
             for (int i = 0; i < 70; ++i)
                 AddKindText(sc, std::string(990, 'a'), 1, 0, 0, 0, 0, 0);
         },
         -1, false, "65535", false},
        {"a text of 999 bytes",
         [](TScaleCanvas& sc, const std::string& font) {
             AddKindText(sc, std::string(999, 'a'), 1, 0, 0, 0, 0, 0);
         },
         0, false, "", true},
        {"a polygon cannot be carried",
         [](TScaleCanvas& sc, const std::string&) {
             // The line gives the file something to hold. With the polygon alone there would be
             // nothing to write.
             sc.AddLine(1, 1, 0, 0, 1, 1, 0, 1, 1);
             const std::vector<PolyPoint> square = {{0, 0, 0}, {0, 9, 0}, {9, 9, 0}, {9, 0, 0}};
             sc.AddPolygon(square, 4, 1, 1, 2, 0, 0, 1, 1, "", 256, 256, 0);
         },
         0, true, "ポリゴン 1 個", true},
        // The reader takes coordinates up to 1e30 file units: about 5.7e29 mm on A4 and 8.1e29
        // on A3 at 518 divisions.
        {"a coordinate the format cannot hold",
         [](TScaleCanvas& sc, const std::string&) {
             sc.AddLine(1, 1, 0, 0, 10, 10, 0, 1, 1);
             // On the A3 of a new document 9e29 mm is about 1.11e30 file units, above the limit,
             // while the 5e29 of the next case is about 6.2e29. One such point refuses the whole
             // save, though the line beside it is fine.
             sc.AddPoint(1, 0, 9e29f, 0, 1, 1);
         },
         -1, false, "書けない要素が 1 個", false},
        {"large coordinates the format holds",
         [](TScaleCanvas& sc, const std::string&) { sc.AddPoint(1, 0, 5e29f, -5e29f, 1, 1); }, 0,
         false, "", true},
        {"colours and line types outside 1..9",
         [](TScaleCanvas& sc, const std::string&) {
             sc.AddLine(0, 1, 0, 0, 1, 1, 0, 1, 1);
             sc.AddLine(15, 10, 0, 0, 1, 1, 0, 1, 1);
             // 9 is the top of the range for both values, so this line is written as it is and the
             // warning counts 2 shapes, not 3.
             sc.AddLine(9, 9, 0, 0, 1, 1, 0, 1, 1);
         },
         0, true, "要素 2 個", true},
    };
    for (const TCase& c : cases) {
        TScriptedQuestions questions;
        // Put back for each case, as an earlier one may have replaced the file.
        PutFileBytes(path, "old");
        TScaleCanvas sc;
        sc.NewDocument();
        c.make(sc, gothic);
        const TJwResult r = WriteJwDrawing(sc, path);
        EXPECT_EQ(r.Code, c.code) << c.name;
        EXPECT_EQ(r.Lossy, c.lossy) << c.name;
        if (*c.messagePart) {
            ASSERT_EQ(questions.Shown.size(), 1u) << c.name;
            EXPECT_TRUE(questions.Shown[0].text.contains(QString::fromUtf8(c.messagePart)))
                << c.name << ": " << questions.Shown[0].text.toStdString();
        } else {
            EXPECT_TRUE(questions.Shown.empty()) << c.name;
        }
        EXPECT_EQ(FileBytes(path) != "old", c.fileReplaced) << c.name;
        // The drawing counts as saved just when the file holds all of it; after a refused or a
        // lossy save it stays modified.
        EXPECT_EQ(sc.Modified, c.code != 0 || c.lossy) << c.name;
    }
    // The clamped bytes.
    const std::string bytes = FileBytes(path);
    // These bytes are from the last case in the table, the one with the colours and line types, so
    // it has to stay last. The line type comes before the colour: 1 and 0 were written as 1 and 1,
    // and 10 and 15 as 9 and 9.
    EXPECT_EQ(bytes.substr(kRecordsAt + 16, 2), std::string("\x01\x01", 2));
    EXPECT_EQ(bytes.substr(kRecordsAt + 22 + 16, 2), std::string("\x09\x09", 2));

    // A save that cannot be written is reported and keeps the drawing modified.
    TScriptedQuestions questions;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    // The folder in this path does not exist, so the file cannot be opened for writing.
    const TJwResult r = WriteJwDrawing(sc, folder.Path("missing/folder/x.jwc"));
    EXPECT_EQ(r.Code, -1);
    EXPECT_EQ(questions.Shown.size(), 1u);
    EXPECT_TRUE(sc.Modified);
    // The drawing still has its shapes, but a figure is made from the work buffer, and that is now
    // empty.
    sc.DiscardBuffers();
    EXPECT_EQ(WriteJwFigure(sc, path, 0, 0, 1, 1).Code, -1) << "an empty work buffer";
    // A figure is written times its scale: 1e29 mm at 1/50 is beyond the format.
    questions.Shown.clear();
    sc.Layers().CurrentScale = 50;
    // Times 50 this is 5e30, above the limit of 1e30, though the same line would fit in a drawing.
    sc.AddLineToBuffer(1, 1, 0, 0, 1e29f, 0, 0, 1, 1);
    const std::string figure = folder.Path("big.jwk");
    EXPECT_EQ(WriteJwFigure(sc, figure, 0, 0, 1, 1).Code, -1);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_TRUE(questions.Shown[0].text.contains(QStringLiteral("座標が大きすぎて")));
    // The check comes before the file is made, so a refusal does not leave an empty or
    // half-written one.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(figure)));
}

TEST(JwWrite, ArcAnglesAndLongEllipses) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc, back;
    sc.NewDocument();
    sc.AddArc(1, 1, 100, 100, 10, 0, 60, 1, 0, 0, 1, 1);
    // Set on the stored arc, so that the writer is the one that meets the negative angle.
    sc.GetArc(1)->SA = -30;
    // A flatness of 8 would be 80000 in ten-thousandths, more than the 16 bits of its field hold.
    // The writer therefore swaps the axes: the radius becomes 80 and the flatness 10 / 80 = 0.125.
    sc.AddArc(1, 1, 100, 100, 10, 10, 80, 8, 20, 0, 1, 1); // y axis 80
    const std::string path = folder.Path("arcs.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    // There are no lines, so the first arc is the first record. Its -30 degrees are stored as 330,
    // and the arc in the canvas is changed to match.
    EXPECT_EQ(ValueAt<std::uint32_t>(FileBytes(path), kRecordsAt + 14), 330u * 65536);
    EXPECT_EQ(sc.GetArc(1)->SA, 330);
    back.NewDocument();
    ASSERT_TRUE(ReadJwDrawing(back, path).Ok());
    // The long ellipse comes back as the same curve seen from its other axis.
    const TAArc &a = *sc.GetArc(2), &b = *back.GetArc(2);
    EXPECT_NEAR(b.R, 80, 1e-3);
    EXPECT_NEAR(b.Flatness, 0.125, 1e-4);
    // With the axes swapped the angles are counted from another axis, so the end points are
    // compared instead of the angles.
    EXPECT_NEAR(b.SX, a.SX, 1e-2);
    EXPECT_NEAR(b.SY, a.SY, 1e-2);
    EXPECT_NEAR(b.EX, a.EX, 1e-2);
    EXPECT_NEAR(b.EY, a.EY, 1e-2);
}

// Covers the sheet sizes by code, the choice of a code from a height, and the factor between file
// units and millimetres.
TEST(PaperCodes, TableAndFactor) {
    TScaleCanvas sc;
    sc.NewDocument();
    struct TCase {
        const char* name;
        int code;
        float width, height;
    } cases[] = {{"A0", 0, 1189, 841},
                 {"A3", 3, 420, 297},
                 {"2A", 8, 1682, 1188},
                 {"3A", 9, 2523, 1782},
                 {"unknown 6", 6, 297, 210}};
    for (const TCase& c : cases) {
        SetPaperSize(sc, c.code);
        // An unknown code is kept as it is, although its frame is that of A4.
        EXPECT_EQ(sc.DocumentSettings().PaperSize, c.code) << c.name;
        EXPECT_EQ(sc.DocumentSettings().PaperFrame.X2, c.width) << c.name;
        EXPECT_EQ(sc.DocumentSettings().PaperFrame.Y2, c.height) << c.name;
    }
    // A height of 841 is A0 and one millimetre less is already A1, so a sheet has to be reached in
    // full. 296 falls short of the 297 of A3 and gives A4, and 209, below the 210 of A4, gives
    // code 3.
    const std::pair<int, int> byHeight[] = {{840, 1}, {841, 0}, {296, 4}, {209, 3}, {420, 2}};
    for (auto [mm, code] : byHeight) {
        SetPaperSizeByHeight(sc, mm);
        EXPECT_EQ(sc.DocumentSettings().PaperSize, code) << mm;
    }
    SetPaperSize(sc, 3);
    EXPECT_DOUBLE_EQ(PaperScaleFactor(sc) * 518, 420);
    SetPaperSize(sc, 6);
    // For the unknown code 6 the factor uses a width of 1189 mm, not the 297 of the frame shown
    // for it. The two must not be derived from each other.
    EXPECT_DOUBLE_EQ(PaperScaleFactor(sc) * 518, 1189);
}
