// The shapes file: the work buffers at real size with five base values, read back into the
// buffers; native drawings read as shapes files; damaged files refused whole.
#include "files/Shapesfile.h"
#include "JwFixtures.h"
#include "engine/LayerTables.h"
#include "files/Scalecanvasio.h"
#include "support/ScriptedQuestions.h"

namespace {

// The data lines of a section of a written file.
std::vector<std::string> SectionLines(const std::string& bytes, const std::string& tag) {
    // A tag line is caught by the first two branches, so it is never collected itself. A section
    // that is absent gives an empty list, and one that occurs twice gives the lines of both.
    std::vector<std::string> lines = SplitLines(bytes), out;
    bool open = false;
    for (const std::string& line : lines) {
        if (line == "<" + tag + ">") {
            open = true;
        } else if (line == "</" + tag + ">") {
            open = false;
        } else if (open) {
            out.push_back(line);
        }
    }
    return out;
}

} // namespace

// Follows one line and one polygon from the buffers of a canvas at scale 100 into the file, then
// into the buffers of a second, new canvas.
TEST(ShapesFile, BufferWrittenAtRealSizeAndReadBack) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    sc.NewDocument();
    sc.Layers().CurrentScale = 100;
    // The coordinates are 1,2 to 3,4 on paper; at scale 100 the file must hold them at real size,
    // 100,200 to 300,400.
    sc.AddLineToBuffer(3, 2, 1, 2, 3, 4, 5, 1, 1);
    const std::vector<PolyPoint> square = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    sc.AddPolygonToBuffer(square, 4, 1, 1, 2, 0, 0, 1, 1, "./a.bmp", 2, 3, 0);
    const std::string path = folder.Path("clip.Kst");
    // The third and fourth base values are divided by the canvas scale, 30 / 100 = 0.3 and 40 /
    // 100 = 0.4; the others are written as given.
    ASSERT_EQ(WriteShapes(sc, path, {10, 20, 30, 40, 100}), 0);
    const std::string bytes = FileBytes(path);
    EXPECT_TRUE(bytes.starts_with("Korvel Shaper Shapes\r\n<SHAPESBASE>\r\n10,20,0.3,0.4,100\r\n"));
    const std::vector<std::string> lines = SectionLines(bytes, "LINE");
    // Must stop the test on failure, since the next check indexes the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("100,200,300,400,")) << lines[0];
    const std::vector<std::string> polygons = SectionLines(bytes, "POLYGON");
    ASSERT_EQ(polygons.size(), 1u);
    // Cutting the 8 characters of "clip.Kst" leaves the folder with its separator. The relative
    // "./a.bmp" must come out joined to that folder.
    const std::string folderPart = path.substr(0, path.size() - 8);
    EXPECT_NE(polygons[0].find(folderPart + "a.bmp"), std::string::npos) << polygons[0];
    EXPECT_TRUE(SectionLines(bytes, "ARC").empty());

    TScaleCanvas back;
    back.NewDocument();
    std::array<float, 5> base = {};
    ASSERT_EQ(ReadShapes(back, path, base), 0);
    EXPECT_EQ(base, (std::array<float, 5>{10, 20, 0.3f, 0.4f, 100}));
    ASSERT_EQ(back.LineBuffer.Count(), 1);
    const TALine& l = *back.LineBuffer[0];
    // The values stay at real size: 100 here, not the 1 that was put into the first canvas.
    EXPECT_EQ(l.X1, 100);
    EXPECT_EQ(l.Y2, 400);
    EXPECT_EQ(l.COLOR, 3);
    EXPECT_TRUE(l.Flags & kSelectedFlag);
    ASSERT_EQ(back.PolygonBuffer.Count(), 1);
    // Reading fills only the buffers; the drawing itself gains no line.
    EXPECT_EQ(back.GetLineCount(), 0);
    EXPECT_TRUE(questions.Shown.empty());
}

TEST(ShapesFile, BaseLinesEmptyBuffersAndNativeDrawings) {
    TScriptedQuestions questions;
    TJwFolder folder;
    const std::string path = folder.Path("s.Kst");
    TScaleCanvas sc;
    sc.NewDocument();
    ASSERT_EQ(WriteShapes(sc, path, {1, 2, 3, 4, 5}), 0);
    // Compares the whole file, so empty buffers must leave no section tags behind. At the scale of
    // a new document 3 and 4 are written undivided, although the fifth value is 5.
    EXPECT_EQ(FileBytes(path),
              "Korvel Shaper Shapes\r\n<SHAPESBASE>\r\n1,2,3,4,5\r\n</SHAPESBASE>\r\n");

    PutFileBytes(path, "Korvel Shaper Shapes\r\n<SHAPESBASE>\r\n1,2,3,4\r\n</SHAPESBASE>\r\n");
    // The nines differ from every expected value, so a base the read left alone would show.
    std::array<float, 5> base = {9, 9, 9, 9, 9};
    ASSERT_EQ(ReadShapes(sc, path, base), 0);
    EXPECT_EQ(base, (std::array<float, 5>{1, 2, 3, 4, 1})) << "four fields: base 5 is 1";

    // A native drawing: its shapes go into the buffers, its header is ignored, the bases stay.
    TScaleCanvas drawing;
    MakeSmallDrawing(drawing);
    const std::string native = folder.Path("plan.KST");
    ASSERT_EQ(TScaleCanvasIO(drawing).WriteDrawing(native), 0);
    TScaleCanvas target;
    target.NewDocument();
    base = {7, 7, 7, 7, 7};
    ASSERT_EQ(ReadShapes(target, native, base), 0);
    EXPECT_EQ(base, (std::array<float, 5>{7, 7, 7, 7, 7}));
    EXPECT_EQ(target.LineBuffer.Count(), 1);
    EXPECT_EQ(target.TextBuffer.Count(), 2);
    EXPECT_EQ(target.Layers().CurrentScale, 1) << "the header is not read";
    EXPECT_EQ(target.GetLineCount(), 0);
}

TEST(ShapesFile, DamagedFilesAreRefusedWhole) {
    TJwFolder folder;
    const std::string path = folder.Path("bad.Kst");
    // A valid start, so the cases built on it can only be refused for their LINE section.
    const std::string head =
        "Korvel Shaper Shapes\r\n<SHAPESBASE>\r\n1,2,3,4,5\r\n</SHAPESBASE>\r\n";
    // Code -2 stands for contents that are refused, -1 for a file that cannot be opened. The
    // random bytes need their explicit length because a zero byte would otherwise end the string
    // early.
    struct TCase {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"bad base value", "Korvel Shaper Shapes\r\n<SHAPESBASE>\r\n1,x,3\r\n</SHAPESBASE>\r\n",
         -2},
        {"bad coordinate", head + "<LINE>\r\n1,2,3,4,1,1,0,1,1,0,0\r\n1,y,3,4\r\n</LINE>\r\n", -2},
        {"section cut short", head + "<LINE>\r\n1,2,3,4,1,1,0,1,1,0,0\r\n", -2},
        {"random bytes", std::string("\x93\xfa\x96\x7b\x00\x01zz,\r\n\xff", 13), -2},
        {"missing file", "", -1},
    };
    for (const TCase& c : cases) {
        // Made anew for each case, so the count of one message below belongs to this case alone.
        TScriptedQuestions questions;
        // All cases share one path, so the file left by the previous case has to go before the
        // missing file can be tested.
        if (c.code == -1)
            QFile::remove(QString::fromStdString(path));
        else
            PutFileBytes(path, c.bytes);
        TScaleCanvas sc;
        sc.NewDocument();
        std::array<float, 5> base = {9, 9, 9, 9, 9};
        EXPECT_EQ(ReadShapes(sc, path, base), c.code) << c.name;
        EXPECT_EQ(questions.Shown.size(), 1u) << c.name;
        // In the bad coordinate case a good line comes before the bad one; it must not stay in the
        // buffer either.
        EXPECT_EQ(sc.LineBuffer.Count(), 0) << c.name;
        // Where the base section is valid its first value is 1, so a 9 here shows that the bases
        // are not handed over before the whole file has been read.
        EXPECT_EQ(base[0], 9) << c.name;
    }
    // A save that cannot be written is reported.
    TScriptedQuestions questions;
    TScaleCanvas sc;
    sc.NewDocument();
    EXPECT_EQ(WriteShapes(sc, folder.Path("no/such/folder.Kst"), {0, 0, 0, 0, 1}), -1);
    EXPECT_EQ(questions.Shown.size(), 1u);
}
