// Pictures with JW_CAD drawings: picture texts, the companion file and the user's choice on save.
#include "files/Gzofile.h"
#include "JwFixtures.h"
#include "engine/TextState.h"
#include "files/Jwcfile.h"
#include "platform/PictureFile.h"
#include "support/ScriptedQuestions.h"

#include <QDir>

namespace {

void AddPictures(TScaleCanvas& sc) {
    sc.AddImage("a.bmp", 1, 10, 50, 30, 20, 2, 1, 1);
    // The folder, the blank and the quotes in the name have to survive both ways of saving, and
    // the picture is hidden so that its Show flag can be checked after reading.
    sc.AddImage("dir\\b \"q\".jpg", 0, 100, 150, 200, 100, 3, 0, 1);
}

// Show is not compared, since the caller expects it back from the companion file alone. Corners
// get a tolerance because they are scaled and written as text on the way.
void ExpectSamePictures(TScaleCanvas& a, TScaleCanvas& b, const char* what) {
    // A failed count leaves this helper before the loop can ask either canvas for a picture it
    // does not have; the calling test goes on.
    ASSERT_EQ(a.GetImageCount(), b.GetImageCount()) << what;
    for (int i = 1; i <= a.GetImageCount(); ++i) {
        const TAGazou &x = *a.GetImage(i), &y = *b.GetImage(i);
        EXPECT_EQ(x.FileName, y.FileName) << what;
        EXPECT_EQ(x.Mode, y.Mode) << what;
        EXPECT_NEAR(x.X1, y.X1, 1e-3) << what;
        EXPECT_NEAR(x.Y1, y.Y1, 1e-3) << what;
        EXPECT_NEAR(x.X2, y.X2, 1e-3) << what;
        EXPECT_NEAR(x.Y2, y.Y2, 1e-3) << what;
        EXPECT_EQ(x.LAYAR, y.LAYAR) << what;
    }
}

} // namespace

TEST(JwPictures, PictureTextOfAPicture) {
    TScaleCanvas sc;
    sc.NewDocument();
    sc.AddImage("a.bmp", 1, 10, 50, 30, 20, 2, 1, 1);
    const std::vector<TAText*> added = ImagesToJwTexts(sc);
    ASSERT_EQ(sc.GetTextCount(), 1);
    // The returned pointers are the canvas's own texts, not copies, so a caller can tell the added
    // texts from those of the drawing.
    ASSERT_EQ(added, std::vector<TAText*>{sc.GetText(1)});
    const TAText& t = *sc.GetText(1);
    char expected[128];
    // The picture spans 30 - 10 = 20 by 50 - 20 = 30; divided by 420/518 this gives about 24.667
    // and 37 in the text.
    std::snprintf(expected, sizeof expected, "^@BMa.bmp,%.15g,%.15g,1", 20 / (420.0 / 518),
                  30 / (420.0 / 518));
    EXPECT_EQ(t.TEXT, expected);
    EXPECT_EQ(t.X1, 10);
    // The text stands at the picture's left edge and its smaller Y, 20, although the picture was
    // added with 50 as its first Y.
    EXPECT_EQ(t.Y1, 20);
    EXPECT_EQ(t.NO, 1);
    EXPECT_EQ(t.LAYAR, 2);
    TScaleCanvas empty;
    empty.NewDocument();
    EXPECT_TRUE(ImagesToJwTexts(empty).empty());
}

TEST(JwPictures, SavedEitherWayAndReadBack) {
    TJwFolder folder;
    struct TCase {
        const char* name;
        int answer;
        bool companion;
    } cases[] = {{"companion file", mrYes, true}, {"picture texts", mrNo, false}};
    for (const TCase& c : cases) {
        TScriptedQuestions questions;
        // The first answer goes to the picture question of the save, the second is for the offer
        // to read the companion.
        questions.Answers = {c.answer, mrYes};
        TScaleCanvas sc;
        MakeSmallDrawing(sc);
        AddPictures(sc);
        // A value set by hand, to show that making the picture texts during the save does not
        // leave the current text style changed.
        sc.TextStyle().TextIndex = 7;
        const std::string path = folder.Path(c.companion ? "with.jwc" : "texts.jwc");
        const TJwResult r = SaveJwDrawing(sc, path);
        ASSERT_TRUE(r.Ok()) << c.name;
        EXPECT_EQ(questions.Shown[0].text, JwPictureChoiceQuestion()) << c.name;
        EXPECT_FALSE(sc.Modified) << c.name;
        // The small drawing has two texts of its own; the two picture texts would make four if
        // they stayed on the canvas after the save.
        EXPECT_EQ(sc.GetTextCount(), 2) << c.name << ": the picture texts are gone again";
        EXPECT_EQ(sc.TextStyle().TextIndex, 7) << c.name;
        EXPECT_EQ(FileExists(JwCompanionPath(path)), c.companion) << c.name;

        TScaleCanvas back;
        back.NewDocument();
        ASSERT_TRUE(ReadJwDrawing(back, path).Ok()) << c.name;
        // The offer comes after the drawing is read, because the companion's pictures are added to
        // the canvas that already holds the drawing.
        ASSERT_TRUE(OfferJwCompanion(back, path).Ok()) << c.name;
        // Saved as picture texts, the file carries four texts; two of them must end up as pictures
        // and not remain as texts too.
        EXPECT_EQ(back.GetTextCount(), 2) << c.name;
        ExpectSamePictures(sc, back, c.name);
        if (c.companion) {
            EXPECT_EQ(back.GetImage(2)->Show, 0) << c.name;
        }
    }
}

TEST(JwPictures, CancelledSaveWritesNothing) {
    TScriptedQuestions questions;
    questions.Answers = {mrCancel};
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    AddPictures(sc);
    const std::string path = folder.Path("no.jwc");
    EXPECT_EQ(SaveJwDrawing(sc, path).Code, -1);
    EXPECT_FALSE(FileExists(path));
    // A cancelled save must leave the drawing marked as changed, or its unsaved work could be
    // taken for saved.
    EXPECT_TRUE(sc.Modified);
}

TEST(JwPictures, CompanionLines) {
    TJwFolder folder;
    const std::string path = folder.Path("c.gzo");
    struct TCase {
        const char* name;
        std::string text;
        int code;
        int pictures;
    } cases[] = {
        {"four numbers keep the line before", "1,2,3,4,\"p.bmp\",1,5,1,0\n5,6,7,8\n", 0, 2},
        {"start values", "1,2,3,4\n", 0, 1},
        {"blank and indented lines skipped", "\n  1,2,3,4\r\n1,2,3,4,\"x, y.bmp\"\r\n", 0, 1},
        {"a field that is no number counts as 0", "1,2,x,4,\"p.bmp\",y\n", 0, 1},
        {"a corner beyond 1e30", "1,2,-2e30,4\n", -1, 0},
        {"three numbers", "1,2,3\n", -1, 0},
        {"a zero byte", std::string("1,2,3,4\n\0", 9), -1, 0},
        {"random bytes", "\x81\xfe\x12\x80,,\x01\n\xff\xff", -1, 0},
    };
    // Each case gets a fresh canvas and fresh questions, so the counts belong to that file alone
    // although all cases reuse one path.
    for (const TCase& c : cases) {
        TScriptedQuestions questions;
        PutFileBytes(path, c.text);
        TScaleCanvas sc;
        sc.NewDocument();
        const TJwResult r = ReadJwImageFile(sc, path);
        EXPECT_EQ(r.Code, c.code) << c.name;
        // A refused file adds nothing, not even its good lines: the zero byte case starts with a
        // valid "1,2,3,4" and still gives 0 pictures.
        EXPECT_EQ(sc.GetImageCount(), c.pictures) << c.name;
        EXPECT_EQ(questions.Shown.size(), c.code == 0 ? 0u : 1u) << c.name;
    }
    // The values carried from line to line.
    TScriptedQuestions questions;
    PutFileBytes(path, "1,2,3,4,\"p.bmp\",1,5,1,0\n5,6,7,8\n");
    TScaleCanvas sc;
    sc.NewDocument();
    ASSERT_TRUE(ReadJwImageFile(sc, path).Ok());
    // The second line has only its four corner numbers; name, mode, layer and search flag come
    // from the line before.
    const TAGazou& g = *sc.GetImage(2);
    EXPECT_EQ(g.FileName, "p.bmp");
    EXPECT_EQ(g.Mode, 1);
    EXPECT_EQ(g.LAYAR, 5);
    EXPECT_EQ(g.Search, 0);
    // Reading scales by 420/518, the inverse of the factor used for picture texts: 5 becomes about
    // 4.054.
    EXPECT_NEAR(g.X1, 5 * 420 / 518.0, 1e-4);
    PutFileBytes(path, "1,2,x,4,\"p.bmp\",y\n");
    ASSERT_TRUE(ReadJwImageFile(sc, path).Ok());
    // Picture 3, because reading adds to the two pictures already on the canvas. The "x" and "y"
    // fields both come out as 0.
    EXPECT_EQ(sc.GetImage(3)->X2, 0);
    EXPECT_EQ(sc.GetImage(3)->Mode, 0);
}

// A corner read at the limit comes back through the canvas's float a little beyond it; the
// companion written from it reads again, corner at the limit. One truly beyond is refused with a
// message.
TEST(JwPictures, CompanionAtTheLimitIsWrittenBackReadable) {
    TJwFolder folder;
    const std::string path = folder.Path("c.gzo");
    PutFileBytes(path, "1e30,-1e30,0,0,\"p.bmp\"\n");
    TScriptedQuestions questions;
    TScaleCanvas sc;
    sc.NewDocument();
    ASSERT_TRUE(ReadJwImageFile(sc, path).Ok());
    const std::string drawing = folder.Path("again.jwc");
    // The drawing's path only gives the companion its name, again.jwc leading to again.gzo; the
    // drawing itself is not written here.
    ASSERT_TRUE(WriteJwImageFile(sc, drawing).Ok());
    TScaleCanvas back;
    back.NewDocument();
    ASSERT_TRUE(ReadJwImageFile(back, folder.Path("again.gzo")).Ok());
    ExpectSamePictures(sc, back, "at the limit");

    // 3e30 on the canvas is about 3.7e30 in the file's units, far more than float rounding could
    // explain, so it is refused instead of being brought back to the limit.
    sc.AddImage("far.bmp", 0, 0, 0, 3e30f, 1, 0, 1, 1);
    EXPECT_EQ(WriteJwImageFile(sc, drawing).Code, -1);
    // Exactly one message in the whole test: the reads and the write at the limit passed silently.
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_TRUE(questions.Shown[0].text.contains(QStringLiteral("座標が大きすぎる")));
}

TEST(JwPictures, CompanionThatCannotBeWrittenKeepsTheDrawingModified) {
    TScriptedQuestions questions;
    questions.Answers = {mrYes};
    TJwFolder folder;
    TScaleCanvas sc;
    MakeSmallDrawing(sc);
    AddPictures(sc);
    const std::string path = folder.Path("x.jwc");
    // A folder under the companion's name makes writing the companion fail, while the path of the
    // drawing itself stays free.
    ASSERT_TRUE(QDir(QString::fromStdString(folder.Path("x.gzo"))).mkpath(".")); // a folder
    const TJwResult r = SaveJwDrawing(sc, path);
    EXPECT_EQ(r.Code, -1);
    // The drawing counts as saved only when its pictures are too, so a failed companion alone
    // keeps it modified.
    EXPECT_TRUE(sc.Modified);
    // The picture question and the failure message.
    EXPECT_EQ(questions.Shown.size(), 2u);
}
