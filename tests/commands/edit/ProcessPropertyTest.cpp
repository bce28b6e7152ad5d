// The attribute editor driven by clicks on a document window with the property dialog answered:
// the read-back conversions, the group's scale, Esc restoring the last applied edit only, the
// copy taken only when an edit is applied, the file names the system gave kept through the file
// fields, and the entry the picture placement calls.
#include "commands/edit/ProcessProperty.h"
#include "SingleShapeFixture.h"
#include "dialogs/PropertyDlg.h"
#include "document/CommandKit.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "support/FieldDialogCases.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedFileDialogs.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

using TEdits = std::vector<std::pair<const char*, QString>>;

TEST(AttributeEditorValues, ReadBackConversions) {
    // clang-format off
    const struct { const char* Name; int Got, Expected; } cases[] = {
        {"colour 0", ColorIndexOf("0"), 1},
        {"colour 300", ColorIndexOf("300"), 44},
        {"colour -5", ColorIndexOf("-5"), 1},
        {"colour hex", ColorIndexOf("c"), 12},
        {"line type 12", LineTypeOf("12"), 2},
        {"line type 0", LineTypeOf("0"), 1},
        {"fill colour -3", FillColorOf("-3"), 0},
        {"fill colour 256", FillColorOf("256"), 0},
        {"fill style 9", FillStyleOf("9"), 1},
        {"layer F 3", LayerOf("F", "3"), 243},
        {"layer b 1", LayerOf("b", "1"), 177},
        {"layer digits beyond F", LayerOf("99", "-2"), 240},
        {"kind 15", TextKindOf("15", 7), 4},
        {"kind 0", TextKindOf("0", 7), 7},
        {"kind 11", TextKindOf("11", 7), 7},
        {"kind abc", TextKindOf("abc", 7), 7},
        {"alpha 128", FillAlphaOf("128"), 128},
        {"alpha x", FillAlphaOf("x"), 255},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(c.Got, c.Expected) << c.Name;
}

struct AttributeEditor : SingleShapeTest {
    AttributeEditor() { Start(cmProcessProperty); }
    // A click on (x, y) with the dialog answered; true when the dialog was shown.
    bool Edit(int button, float x, float y, TEdits edits, TDialogEnd end = TDialogEnd::Ok) {
        auto answered = AnswerNextFieldDialog(std::move(edits), end);
        Click(button, x, y);
        return *answered;
    }
    TAPolygon* AddTriangle() {
        const std::vector<PolyPoint> cells = {{60, 60, 0}, {60, 80, 0}, {80, 80, 0}};
        sc.AddPolygon(cells, 3, 3, 4, 1, 1, 0, 1, 1, "", 10, 10, 0);
        return sc.Polygons[sc.Polygons.Count() - 1];
    }
};

// The line's fields as typed, and what the line holds after OK.
TEST_F(AttributeEditor, LineFieldsAreReadBack) {
    TALine* line = AddLine({0, 0, 40, 0}, 3, "wall", 2);
    // clang-format off
    const struct { const char* Name; TEdits Edits; int Color, Style, Layer; } cases[] = {
        {"colour 0", {{"lColor", "0"}}, 1, 2, 0},
        {"colour 300", {{"lColor", "300"}}, 44, 2, 0},
        {"line type 0", {{"lStyle", "0"}}, 3, 1, 0},
        {"group F layer 3", {{"lGroup", "F"}, {"lLayar", "3"}}, 3, 2, 243},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        line->COLOR = 3, line->STYLE = 2, line->LAYAR = 0;
        ASSERT_TRUE(Edit(mbLeft, 20, 0, c.Edits));
        EXPECT_EQ((std::array{line->COLOR, line->STYLE, line->LAYAR}),
                  (std::array{c.Color, c.Style, c.Layer}));
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_TRUE(doc->EscEnabled);
    }
}

// Name and colour edited, then Esc: both come back; the end points were not touched.
TEST_F(AttributeEditor, EscRestoresEveryEditedValue) {
    TALine* line = AddLine({0, 0, 40, 0}, 3, "wall", 2);
    ASSERT_TRUE(Edit(mbLeft, 20, 0, {{"lName", "door"}, {"lColor", "7"}, {"lKind", "1"}}));
    EXPECT_EQ(line->Name, "door");
    EXPECT_EQ(line->COLOR, 7);
    EXPECT_TRUE(line->Flags & kHatchFlag);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(line->Name, "wall");
    EXPECT_EQ(line->COLOR, 3);
    EXPECT_FALSE(line->Flags & kHatchFlag);
    ExpectEnds(*line, {0, 0, 40, 0});
    EXPECT_FALSE(doc->EscEnabled);
    EXPECT_EQ(frame.prompt, TMode(cmProcessProperty, 0).Prompt);
}

// A point of a group drawn at 1/100 shows 100 times its coordinates and keeps them when they are
// confirmed unchanged.
TEST_F(AttributeEditor, CoordinatesGoThroughTheGroupsScale) {
    sc.Layers().GroupScaleKind = 0;
    sc.Layers().GroupScalesInt[2] = 100;
    sc.AddPoint(3, 2 * 16 + 5, 25, 10, 1, 1);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = qobject_cast<QLineEdit*>(dialog->Field("pX1"))->text();
        dialog->OKBtn->click();
    });
    Left(25, 10);
    EXPECT_EQ(shown, "2500.0000");
    EXPECT_FLOAT_EQ(sc.Points[0]->X, 25);
    EXPECT_EQ(sc.Points[0]->LAYAR, 37);
    ASSERT_TRUE(Edit(mbLeft, 25, 10, {{"pX1", "1000+500"}}));
    EXPECT_FLOAT_EQ(sc.Points[0]->X, 15);
}

TEST_F(AttributeEditor, TextKindField) {
    ASSERT_EQ(sc.AddText("AB", 0, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 2, 1, 0, 3, 3, 1, 0, 20), 0);
    TAText& text = *sc.Texts[0];
    for (const auto& [typed, kind] : {std::pair{"15", 4}, {"0", 2}, {"abc", 2}}) {
        text.NO = 2;
        ASSERT_TRUE(Edit(mbRight, 2, 21, {{"tNo", typed}})) << typed;
        EXPECT_EQ(text.NO, kind) << typed;
    }
    ASSERT_TRUE(Edit(mbRight, 2, 21, {{"tExp", "1+1"}, {"tType", "1"}}));
    EXPECT_EQ(text.Formula, "1+1");
    EXPECT_EQ(text.IsFormula, 1);
}

TEST_F(AttributeEditor, PolygonFillFields) {
    TAPolygon* polygon = AddTriangle();
    ASSERT_TRUE(Edit(mbRight, 65, 75, {{"plBStyle", "9"}, {"plBColor", "-3"}}));
    EXPECT_EQ(polygon->BStyle, 1);
    EXPECT_EQ(polygon->BColor, 0);
}

// A pattern polygon turned into a part polygon with a turned fill, then Esc: a pattern polygon
// again with its old angle.
TEST_F(AttributeEditor, EscTurnsThePartPolygonBackIntoAPattern) {
    TAPolygon* polygon = AddTriangle();
    ASSERT_TRUE(Edit(mbRight, 65, 75, {{"plMode", "1"}, {"plTA", "30"}}));
    EXPECT_TRUE(polygon->PartFlags & kPartPolygonFlag);
    EXPECT_FLOAT_EQ(polygon->TextureAngle, 30);
    ASSERT_TRUE(Esc());
    EXPECT_FALSE(polygon->PartFlags & kPartPolygonFlag);
    EXPECT_FLOAT_EQ(polygon->TextureAngle, 0);
}

TEST_F(AttributeEditor, TwoEditsTwoEscTakeBackOnlyTheSecond) {
    TALine* first = AddLine({0, 0, 40, 0}, 3);
    TALine* second = AddLine({0, 20, 40, 20}, 4);
    ASSERT_TRUE(Edit(mbLeft, 20, 0, {{"lColor", "8"}}));
    ASSERT_TRUE(Edit(mbLeft, 20, 20, {{"lColor", "9"}}));
    EXPECT_TRUE(Esc());
    EXPECT_FALSE(Esc());
    EXPECT_EQ(first->COLOR, 8);
    EXPECT_EQ(second->COLOR, 4);
}

// A cancelled dialog leaves the undo copy to the last applied edit: Esc then restores that edit's
// shape and no other.
TEST_F(AttributeEditor, CancelThenEscChangesNoOtherShape) {
    TALine* first = AddLine({0, 0, 40, 0}, 3, "a");
    TALine* second = AddLine({0, 20, 40, 20}, 4, "b", 2, 5);
    ASSERT_TRUE(Edit(mbLeft, 20, 0, {{"lColor", "8"}}));
    ASSERT_TRUE(Edit(mbLeft, 20, 20, {{"lColor", "9"}}, TDialogEnd::Cancel));
    EXPECT_EQ(second->COLOR, 4);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(first->COLOR, 3);
    EXPECT_EQ(first->Name, "a");
    ExpectEnds(*first, {0, 0, 40, 0});
    EXPECT_EQ((std::array{second->COLOR, second->STYLE, second->LAYAR}), (std::array{4, 2, 5}));
    EXPECT_EQ(second->Name, "b");
    ExpectEnds(*second, {0, 20, 40, 20});
}

// A copy saved from the dialog names the picture only when the dialog is confirmed.
TEST_F(AttributeEditor, PictureCopyReachesThePictureOnlyWithOk) {
    TPictureFolder folder;
    const std::string plan = folder.Bmp("plan.bmp", TwoColourBitmap(4, 4, 0, 0xFFFFFF));
    const std::string copy = folder.Path() + "copy.bmp";
    sc.AddImage(plan, 0, 0, 0, 30, 30, 0, 1, 1);
    for (const TDialogEnd end : {TDialogEnd::Cancel, TDialogEnd::Ok}) {
        TScriptedFileDialogs dialogs;
        dialogs.Choose({copy});
        ASSERT_TRUE(Edit(mbRight, 10, 10, {{"gSaveButton", ""}}, end));
        EXPECT_TRUE(FileExists(copy));
        EXPECT_EQ(sc.Images[0]->FileName, end == TDialogEnd::Ok ? copy : plan);
        EXPECT_EQ(doc->EscEnabled, end == TDialogEnd::Ok);
    }
}

// A folder of a name the system gave, by its bytes, in a temporary folder; the pictures in it are
// named by their model paths.
struct TSystemFolder {
    QTemporaryDir Dir;
    std::string Bytes; // the folder's system name, ending with '/'
    explicit TSystemFolder(const std::string& name)
        : Bytes(QFile::encodeName(Dir.path()).toStdString() + "/" + name + "/") {
        EXPECT_EQ(::mkdir(Bytes.c_str(), 0700), 0) << Bytes;
    }
    ~TSystemFolder() { std::filesystem::remove_all(Bytes); } // which QTemporaryDir cannot reach
    std::string PathOf(const std::string& name) const { return PathFromSystemBytes(Bytes + name); }
    // A bitmap of 96 x 48 pixels, 25.4 x 12.7 mm, put in by the system under the name.
    std::string Bitmap(const std::string& name) const {
        const QString seed = Dir.filePath("seed.bmp");
        EXPECT_TRUE(TwoColourBitmap(96, 48, 0, 0xFFFFFF).Image().save(seed, "BMP"));
        EXPECT_EQ(std::rename(QFile::encodeName(seed).constData(), (Bytes + name).c_str()), 0);
        return PathOf(name);
    }
};

// Folders of names the system gave, by their bytes: a backslash that is a character of the name,
// a Shift-JIS name (no UTF-8), an accent CP932 lacks.
const struct {
    const char* What;
    std::string Folder;
} kSystemFolders[] = {
    {"backslash", "dwg\\plan"},
    {"Shift-JIS bytes", "\x90\x7D\x96\xCA"},
    {"café", "caf\xC3\xA9"},
};

// A picture and a texture in such a folder: OK with the file field untouched, "参照", "保存" and
// "元画像ｻｲｽﾞを取得" all keep to the file the system named, which stays found.
TEST_F(AttributeEditor, FilesTheSystemNamedStayNamedThroughTheDialog) {
    sc.AddImage("plan.bmp", 0, 0, 0, 30, 30, 0, 1, 1);
    TAGazou& picture = *sc.Images[0];
    TAPolygon* polygon = AddTriangle();
    for (const auto& c : kSystemFolders) {
        SCOPED_TRACE(c.What);
        TSystemFolder folder(c.Folder);
        const std::string plan = folder.Bitmap("plan.bmp");
        const std::string copy = folder.PathOf("copy.bmp");
        picture.FileName = plan;
        ASSERT_TRUE(Edit(mbRight, 10, 10, {{"gName", "site"}}));
        EXPECT_EQ(picture.FileName, plan);
        EXPECT_TRUE(FileExists(picture.FileName));

        TScriptedFileDialogs dialogs;
        dialogs.Choose({copy});
        ASSERT_TRUE(Edit(mbRight, 10, 10, {{"gSaveButton", ""}}));
        EXPECT_TRUE(FileExists(copy)) << "the picture the field showed was copied";
        EXPECT_EQ(picture.FileName, copy);
        dialogs.Choose({plan});
        ASSERT_TRUE(Edit(mbRight, 10, 10, {{"RefButton", ""}}));
        EXPECT_EQ(picture.FileName, plan);

        polygon->TextureFile = plan;
        polygon->TextureWidth = polygon->TextureHeight = 10;
        ASSERT_TRUE(Edit(mbRight, 65, 75, {{"plName", "wall"}}));
        EXPECT_EQ(polygon->TextureFile, plan);
        ASSERT_TRUE(Edit(mbRight, 65, 75, {{"Button2", ""}}));
        EXPECT_NEAR(polygon->TextureWidth, 25.4, 1e-3) << "the size of the picture named";
        EXPECT_NEAR(polygon->TextureHeight, 12.7, 1e-3);
        EXPECT_EQ(polygon->TextureFile, plan);
    }
}

// A name typed into the file field is read as a drawing holds it: a backslash the separator of
// the system that wrote it.
TEST_F(AttributeEditor, TypedFileNamesAreReadAsADrawingHoldsThem) {
    sc.AddImage("plan.bmp", 0, 0, 0, 30, 30, 0, 1, 1);
    AddTriangle();
    const struct {
        QString Typed;
        std::string Stored;
    } cases[] = {
        {QStringLiteral("./pics\\plan.bmp"), "./pics\\plan.bmp"},
        {QStringLiteral("café.bmp"), PathFromQString(QStringLiteral("café.bmp"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        ASSERT_TRUE(Edit(mbRight, 10, 10, {{"gFileName", c.Typed}}));
        EXPECT_EQ(sc.Images[0]->FileName, c.Stored);
        ASSERT_TRUE(Edit(mbRight, 65, 75, {{"plFileName", c.Typed}}));
        EXPECT_EQ(sc.Polygons[0]->TextureFile, c.Stored);
    }
}

TEST_F(AttributeEditor, NothingFoundIsTold) {
    Click(mbRight, -100, -100);
    EXPECT_EQ(Status(), QStringLiteral("検索できませんでした。"));
    EXPECT_TRUE(sc.Modified);
    EXPECT_FALSE(doc->EscEnabled);
}

// Picture placement's right click at its step 0 edits the picture and stays at that step.
TEST_F(AttributeEditor, OpensFromPicturePlacement) {
    sc.AddImage("plan.bmp", 0, 0, 0, 30, 30, 0, 1, 1);
    Start(cmAddImage);
    auto answered = AnswerNextFieldDialog({{"gName", "site"}}, TDialogEnd::Ok);
    Click(mbRight, 10, 10);
    EXPECT_TRUE(*answered);
    EXPECT_EQ(sc.Images[0]->Name, "site");
    EXPECT_EQ(doc->CommandMode, cmAddImage);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(frame.prompt, TMode(cmAddImage, 0).Prompt);
}

} // namespace
