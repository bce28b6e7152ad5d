// Picture placement (mode 27) and figure insertion (mode 26) driven by clicks on a document
// window, the file browser scripted: the picture's natural size at the click, the group scale
// that applies to figures alone, continuous placement and its back-steps, the folders the
// browser opens in and remembers, and the files that are refused.
#include "commands/draw/AddShape.h"
#include "commands/CommandList.h"
#include "dialogs/Viewer.h"
#include "engine/LayerTables.h"
#include "files/Jwcfile.h"
#include "files/Shapesfile.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/DocumentWindowFixture.h"
#include "support/PictureFixtures.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct AddShapeTest : TDocumentWindowFixture, ::testing::Test {
    TPictureFolder folder;
    std::string picture; // 96 x 48 pixels
    std::vector<TFileBrowserRequest> requests;
    TFileBrowserResult answer;
    TFileBrowserRunner previous;

    AddShapeTest() {
        InstallCommandList();
        QFile::remove(Cp932ToQString(SettingsFilePath()));
        SetScreenResolution(96, 96);
        picture = folder.Bmp("p.bmp", TwoColourBitmap(96, 48, 0x0000FF, 0x00FF00));
        sc.Layers().CurrentScale = 1;
        previous = SetFileBrowserRunner([this](const TFileBrowserRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~AddShapeTest() override {
        SetFileBrowserRunner(previous);
        SetScreenResolution(0, 0);
        ModeHandlers().Clear();
    }
    void Choose(const std::string& file) {
        answer = {true, file, folder.Path()};
        Left(0, 0);
    }
    // A figure of one line (0, 0)-(100, 0) at real size, written by the figure writers.
    std::string Figure(const std::string& name) {
        sc.AddLineToBuffer(1, 1, 0, 0, 100, 0, 0, 1, 1);
        const std::string path = folder.Path() + name;
        if (name.ends_with(".jwk"))
            EXPECT_TRUE(WriteJwFigure(sc, path, 0, 0, 1, 1).Ok());
        else
            EXPECT_EQ(WriteShapes(sc, path, {0, 0, 1, 1, 1}), 0);
        sc.ClearBuffers();
        return path;
    }
    int Buffered() const {
        return sc.LineBuffer.Count() + sc.ImageBuffer.Count() + sc.PolygonBuffer.Count();
    }
};

// 96 x 48 pixels at 96 dpi are 25.4 x 12.7 mm, reaching right and down from the click; the
// browser lists pictures from the program folder and the chosen folder is remembered.
TEST_F(AddShapeTest, PictureAtNaturalSize) {
    Start(cmAddImage);
    Right(0, 0); // the attribute editor's click, which opens no browser
    EXPECT_TRUE(requests.empty());
    Choose(picture);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].Bmp && requests[0].Jpg && !requests[0].Jwk && !requests[0].Kst);
    EXPECT_EQ(requests[0].Folder, ProgramFolder());
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadString("File", "GazouDataIn", ""), folder.Path());
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_TRUE(doc->EscEnabled);
    Left(10, 20);
    ASSERT_EQ(sc.Images.Count(), 1);
    const TAGazou& g = *sc.Images[0];
    // The paste keeps the stored corners' y in ascending order: the same rectangle.
    EXPECT_NEAR(g.X1, 10, 1e-4);
    EXPECT_NEAR(g.X2, 35.4, 1e-4);
    EXPECT_NEAR(std::max(g.Y1, g.Y2), 20, 1e-4);
    EXPECT_NEAR(std::min(g.Y1, g.Y2), 7.3, 1e-4);
    EXPECT_EQ(g.FileName, picture);
    EXPECT_EQ(doc->CommandStep, 0) << "without continuous placement the browser comes next";

    // Esc at step 0: the picture goes and the same picture waits for a new point.
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.Images.Count(), 0);
    EXPECT_EQ(doc->CommandStep, 1);
    Left(-50, 0);
    ASSERT_EQ(sc.Images.Count(), 1);
    EXPECT_NEAR(sc.Images[0]->X1, -50, 1e-4);
    EXPECT_EQ(requests.size(), 1u);

    // The next browser opens where the last picture came from.
    Choose(picture);
    EXPECT_EQ(requests.back().Folder, folder.Path());
}

// In a group of scale 100 a figure is pasted at 1/100 (times the scale tool), a picture with the
// scale tool alone; rotation turns both about the base point.
TEST_F(AddShapeTest, GroupScaleAppliesToFigures) {
    const std::string figure = Figure("f.jwk");
    sc.Layers().CurrentScale = 100;
    tools.SetScaleButton.Down = true;
    tools.ScaleX = tools.ScaleY = 2;
    Start(cmAddShape);
    Choose(figure);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].Jwk && requests[0].Kst && requests[0].Abl && !requests[0].Bmp);
    Left(10, 20);
    ASSERT_EQ(sc.Lines.Count(), 1);
    EXPECT_NEAR(Line(0).X1, 10, 1e-4);
    EXPECT_NEAR(Line(0).X2, 12, 1e-4) << "100 mm x 2 / 100";
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadString("File", "ZukeiDataIn", ""), folder.Path());

    Start(cmAddImage);
    Choose(picture);
    Left(0, 0);
    ASSERT_EQ(sc.Images.Count(), 1);
    EXPECT_NEAR(sc.Images[0]->X2, 50.8, 1e-4) << "25.4 mm x 2, no group scale";
}

// Continuous placement of a shapes file: three copies, count 4; Esc takes the third back (3) and
// stays at step 1; a second Esc is not offered; the first two stay.
TEST_F(AddShapeTest, ContinuousCopiesAndBackSteps) {
    const std::string figure = Figure("f.KST");
    tools.RenzokuButton.Down = true;
    Start(cmAddShape);
    Choose(figure);
    for (float x : {0.f, 10.f, 20.f})
        Left(x, 50);
    EXPECT_EQ(sc.Lines.Count(), 3);
    EXPECT_EQ(doc->CopyCount, 4);
    EXPECT_EQ(doc->CommandStep, 1);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CopyCount, 3);
    EXPECT_EQ(doc->CommandStep, 1);
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_NEAR(Line(1).X1, 10, 1e-4) << "the third copy went";
    EXPECT_FALSE(Esc());
    EXPECT_EQ(sc.Lines.Count(), 2);
}

// Whatever the browser gives that is not a loadable figure leaves the command at step 0 with
// empty work buffers and the folder unremembered; a damaged shapes file is no loaded figure.
TEST_F(AddShapeTest, RefusedFiguresStayAtChoosing) {
    struct Case {
        const char* name;
        std::string file;
        bool chosen;
        QString message; // the last message shown
    } const cases[] = {
        {"cancelled", Figure("f.jwk"), false, QString()},
        {"not a figure", folder.Bytes("a.txt", "x"), true, "図形ファイルではありません"},
        {"damaged shapes file", folder.Bytes("d.KST", "Korvel Shaper Shapes\r\n<LINE>\r\nx,y\r\n"),
         true, "ファイルの読込みに失敗しました。"},
        {"damaged figure", folder.Bytes("d.jwk", "JwcAd"), true,
         "ファイルの読込みに失敗しました。"},
    };
    Start(cmAddShape);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.Shown.clear();
        answer = {c.chosen, c.file, folder.Path()};
        Left(0, 0);
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_EQ(Buffered(), 0);
        const QString last = questions.Shown.empty() ? QString() : questions.Shown.back().text;
        EXPECT_EQ(last, c.message);
        EXPECT_EQ(TIniFile(SettingsFilePath()).ReadString("File", "ZukeiDataIn", "none"), "none");
    }
}

} // namespace
