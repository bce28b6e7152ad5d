// TFileIO: a JW_CAD file read into lists and tables of its own.
#include "files/Fileio.h"
#include "JwFixtures.h"
#include "files/Jwcfile.h"
#include "support/ScriptedQuestions.h"

// One TFileIO serves every load here, so each block of expectations builds on the lists and names
// the load before it left behind.
TEST(FileIO, ReadsTheNamesAndRecordsOfADrawing) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    const std::string drawing = folder.Path("d.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, drawing).Ok());
    // Buffered only after the drawing is saved, so the drawing keeps its single line and this one
    // arrives with the figure, taking Lines from 1 to 2.
    sc.AddLineToBuffer(1, 1, 0, 0, 1, 1, 0, 1, 1);
    const std::string figure = folder.Path("f.jwk");
    ASSERT_TRUE(WriteJwFigure(sc, figure, 0, 0, 1, 1).Ok());

    TFileIO io;
    EXPECT_EQ(io.LayarNames[17][0], 0) << "empty before any drawing";
    ASSERT_EQ(io.LoadJwFile(drawing), 0);
    EXPECT_STREQ(io.LayarNames[17].data(), "wall");
    EXPECT_STREQ(io.GroupNames[1].data(), "plan");
    ASSERT_EQ(io.Lines.size(), 1u);
    EXPECT_NEAR(io.Lines[0]->X1, 10, 1e-3);
    EXPECT_EQ(io.Lines[0]->Show, 0) << "group 1 is hidden";
    ASSERT_EQ(io.Arcs.size(), 1u);
    EXPECT_NEAR(io.Arcs[0]->SX, sc.GetArc(1)->SX, 1e-3);
    EXPECT_NEAR(io.Arcs[0]->EY, sc.GetArc(1)->EY, 1e-3);
    ASSERT_EQ(io.Texts.size(), 2u);
    EXPECT_EQ(io.Texts[0]->TEXT, "ab");
    EXPECT_NEAR(io.Texts[0]->X3, sc.GetText(1)->X3, 1e-3);
    EXPECT_EQ(io.Texts[1]->Angle, 90);
    EXPECT_EQ(io.Points.size(), 1u);
    EXPECT_EQ(io.Head2[9], 50);
    EXPECT_EQ(io.Variant, 2);

    // A figure appends its records and leaves the names.
    std::memcpy(io.LayarNames[17].data(), "kept", 4);
    ASSERT_EQ(io.LoadJwFile(figure), 0);
    // The four bytes copied over "wall" leave its terminating zero in place, so the marker reads
    // as a whole string and would vanish if the figure's load touched the names.
    EXPECT_STREQ(io.LayarNames[17].data(), "kept");
    EXPECT_EQ(io.Lines.size(), 2u);
    EXPECT_EQ(io.Lines[1]->X2, 50) << "at real size";

    // A drawing empties the lists again; a damaged one changes nothing.
    ASSERT_EQ(io.LoadJwFile(drawing), 0);
    EXPECT_EQ(io.Lines.size(), 1u);
    std::string bytes = FileBytes(drawing);
    // One byte short is enough for a refusal, and Lines still holding its record shows that the
    // lists are not emptied before the damage is found.
    bytes.resize(bytes.size() - 1);
    PutFileBytes(drawing, bytes);
    questions.Shown.clear();
    EXPECT_EQ(io.LoadJwFile(drawing), -1);
    EXPECT_EQ(questions.Shown.size(), 1u);
    EXPECT_EQ(io.Lines.size(), 1u);
    EXPECT_EQ(io.LoadJwFile(folder.Path("missing.jwc")), -1);
}

TEST(FileIO, PaperOfTheFileScalesItsCoordinates) {
    TScriptedQuestions questions;
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    const std::string path = folder.Path("p.jwc");
    ASSERT_TRUE(WriteJwDrawing(sc, path).Ok());
    std::string bytes = FileBytes(path);
    // Line 1 with paper code 8 ("2A") and divisions 0.
    const std::string line1 = "1,1,2,1,0,3,3,1,1,1,0,8,7,1,0,0,1.5,5,0,0,0,0,0,0,0,10,10,0,0,0,0,0";
    // The old record is blanked first, so that no tail of it follows a shorter new one; the file
    // keeps its length.
    std::memset(bytes.data() + 200, 0, 199);
    std::memcpy(bytes.data() + 200, line1.data(), line1.size());
    PutFileBytes(path, bytes);
    TFileIO io;
    ASSERT_EQ(io.LoadJwFile(path), 0);
    // 10 becomes about 40.05; were the file's paper code ignored, it would stay 10 as in the test
    // above.
    EXPECT_NEAR(io.Lines[0]->X1, 10 * 1682 / 420.0, 1e-3);
    EXPECT_EQ(io.Points.size(), 1u) << "read to its end";
}
