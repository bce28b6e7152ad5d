// The element attributes: the hexadecimal digits, the fields filled from elements, the comment
// form by its table, the group and layer keys, the line's swap and the picture copies.
#include "dialogs/PropertyDlg.h"

#include "engine/JwHeader.h"
#include "engine/Polygon.h"
#include "engine/ScaleCanvas.h"
#include "engine/ShapeRecords.h"
#include "platform/Cp932.h"
#include "platform/PictureFile.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"
#include "support/FieldDialogCases.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QLabel>
#include <QTabWidget>
#include <cstring>

namespace {

using P = TPropertyDlg;

TEST(PropertyDlg, ParseHexDigit) {
    const std::pair<const char*, int> cases[] = {
        {"A", 10}, {"f", 15}, {"7", 7}, {"12", 12}, {"-3", -3}, {"G", 0}, {"", 0}, {"x1", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseHexDigit(QString::fromUtf8(text)), value) << text;
}

TEST(PropertyDlg, CommentsByTheirTable) {
    TScaleCanvas sc;
    sc.NewDocument();
    std::strcpy(sc.JwHeaderState().Comment1.data(), Cp932Literal("一階").c_str());
    P start;
    start.LoadComments(sc);
    EXPECT_EQ(start.fComment1, "一階");
    using C = TFieldDialogCase<P>;
    // clang-format off
    const std::vector<C> cases = {
        {"OK untouched", {}, TDialogEnd::Ok, 1},
        {"Cancel", {{"fComment2", "x"}}, TDialogEnd::Cancel, 2},
        {"edited", {{"fComment1", "二階"}, {"fComment2", "A-1"}}, TDialogEnd::Ok, 1, {},
         [](P& p) { p.fComment1 = "二階"; p.fComment2 = "A-1"; }},
        {"32 bytes fit", {{"fComment1", "あいうえおかきくけこさしすせそた"}}, TDialogEnd::Ok, 1, {},
         [](P& p) { p.fComment1 = "あいうえおかきくけこさしすせそた"; }},
        {"33 bytes do not", {{"fComment1", "あいうえおかきくけこさしすせそたx"}}, TDialogEnd::Ok, 2,
         "コメントは 32 バイト（全角 16 文字）までで入力してください。"},
    };
    // clang-format on
    const auto run = [](P& p) { return ShowPropertyDlg(p); };
    RunFieldDialogCases<P>(start, run, cases);
    SaveFieldDialogPicture<P>("property-file", run, start);
}

// A line on layer 43 at scale 100: coordinates times 100 in four decimals, group 2, layer B; the
// digit keys and the swap act on the fields only.
TEST(PropertyDlg, LineFieldsDigitsAndSwap) {
    TALine line;
    line.X1 = 1.5f, line.Y1 = 2, line.X2 = 3, line.Y2 = -4;
    line.LAYAR = 43;
    line.COLOR = 5;
    line.Flags = kHatchFlag;
    P values;
    values.Scale = 100;
    values.Load(line);
    EXPECT_EQ(values.lX1, "150.0000");
    EXPECT_EQ(values.lY2, "-400.0000");
    EXPECT_EQ(values.lGroup, "2");
    EXPECT_EQ(values.lLayar, "B");
    EXPECT_EQ(values.lKind, 1);
    EXPECT_EQ(values.lL, "618.4658");
    EXPECT_EQ(values.lA, "-75.9638");

    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* layer = qobject_cast<QLineEdit*>(dialog->Field("lLayar"));
        const std::pair<Qt::Key, QString> keys[] = {
            {Qt::Key_7, "7"},     {Qt::Key_B, "B"},         {Qt::Key_G, "B"},
            {Qt::Key_Minus, "B"}, {Qt::Key_Backspace, "B"}, {Qt::Key_Delete, "B"},
        };
        for (const auto& [key, shown] : keys) {
            QTest::keyClick(layer, key, Qt::NoModifier);
            EXPECT_EQ(layer->text(), shown) << key;
        }
        dialog->UpDownOf("lLayar")->Step(+1);
        EXPECT_EQ(layer->text(), "C") << "the up-down steps the hexadecimal digit";
        dialog->UpDownOf("lGroup")->Step(-1);
        dialog->UpDownOf("lGroup")->Step(-1);
        dialog->UpDownOf("lGroup")->Step(-1);
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->Field("lGroup"))->text(), "0");
        EXPECT_FALSE(dialog->Field("lL")->isEnabled()) << "the length is derived";
        dialog->findChild<QPushButton*>("lChangeButton")->click();
        dialog->adjustSize();
        QDir().mkpath(KS_ARTIFACTS_DIR);
        EXPECT_TRUE(dialog->grab().save(QString(KS_ARTIFACTS_DIR) + "/property-line.png"));
        dialog->OKBtn->click();
    });
    ASSERT_EQ(ShowPropertyDlg(values), 1);
    EXPECT_EQ(values.lX1, "300");
    EXPECT_EQ(values.lY1, "-400");
    EXPECT_EQ(values.lX2, "150");
    EXPECT_EQ(values.lY2, "200");
    EXPECT_EQ(values.lLayar, "C");
    EXPECT_EQ(values.lGroup, "0");
    EXPECT_FLOAT_EQ(line.X1, 1.5f) << "the element is the caller's to change";
}

// The length and angle of a line follow its ends when an end's field is left; a field that is
// no number leaves them as they were.
TEST(PropertyDlg, LineLengthAndAngleFollowTheEnds) {
    struct TCase {
        const char* Name;
        const char* Field;
        const char* Text;
        const char* Length;
        const char* Angle;
    };
    const TCase cases[] = {
        {"end X2", "lX2", "0", "4.0000", "90.0000"},
        {"end Y2", "lY2", "0", "3.0000", "0.0000"},
        {"start X1", "lX1", "6", "5.0000", "126.8699"},
        {"start Y1", "lY1", "8", "5.0000", "-53.1301"},
        {"not a number", "lX2", "abc", "5.0000", "53.1301"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TALine line;
        line.X1 = 0, line.Y1 = 0, line.X2 = 3, line.Y2 = 4;
        P values;
        values.Scale = 1;
        values.Load(line);
        ASSERT_EQ(values.lL, "5.0000");
        QString length, angle;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* edit = qobject_cast<QLineEdit*>(dialog->Field(c.Field));
            edit->setText(QString::fromUtf8(c.Text));
            emit edit->editingFinished(); // what the focus moving on gives
            length = qobject_cast<QLineEdit*>(dialog->Field("lL"))->text();
            angle = qobject_cast<QLineEdit*>(dialog->Field("lA"))->text();
            dialog->CancelBtn->click();
        });
        ShowPropertyDlg(values);
        EXPECT_EQ(length, QString::fromUtf8(c.Length));
        EXPECT_EQ(angle, QString::fromUtf8(c.Angle));
    }
}

// A texture 48 mm wide of a 96 mm picture shows 50 %; an unreadable size keeps 25 and says so;
// a scale of 0 keeps the form open.
TEST(PropertyDlg, TextureScales) {
    TPictureFolder folder;
    TAPolygon polygon;
    polygon.TextureWidth = 48;
    polygon.TextureHeight = 48;
    polygon.TextureFile = folder.Bytes("wall.emf", MetafileHeader(9600, 4800));
    P values;
    values.Load(polygon);
    EXPECT_FALSE(values.TextureSizeUnread);
    EXPECT_EQ(values.plXScale, 50);
    EXPECT_EQ(values.plYScale, 100);
    EXPECT_EQ(values.PictureFolder, folder.Path());

    polygon.TextureFile = folder.Bytes("wall.gif", "GIF89a");
    P unreadable;
    unreadable.Load(polygon);
    EXPECT_EQ(unreadable.plXScale, 25);
    EXPECT_EQ(unreadable.plYScale, 25);
    {
        TScriptedQuestions questions;
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->CancelBtn->click();
        });
        EXPECT_EQ(ShowPropertyDlg(unreadable), 2);
        EXPECT_EQ(questions.Texts(), std::vector<QString>{PictureSizeUnreadable()});
    }

    // The scales are stepped by 5 within 1 .. 2000 and the sizes follow from the picture's own
    // 96 x 48 mm; the two size buttons; a scale of 0 (a texture of no width) keeps the form open.
    polygon.TextureFile = folder.Bytes("wall.emf", MetafileHeader(9600, 4800));
    polygon.Vertices = {{10, 10}, {210, 10}, {210, 110}, {10, 110}};
    values.Load(polygon);
    using C = TFieldDialogCase<P>;
    const std::vector<C> cases = {
        {"scale stepped",
         {{"plYUpDown", "-2"}},
         TDialogEnd::Ok,
         1,
         {},
         [](P& p) { p.plYScale = 90, p.plTH = "43.2000"; }},
        {"scale at its end",
         {{"plXUpDown", "-20"}},
         TDialogEnd::Ok,
         1,
         {},
         [](P& p) { p.plXScale = 1, p.plTW = "0.9600"; }},
        {"polygon size",
         {{"Button1", ""}},
         TDialogEnd::Ok,
         1,
         {},
         [](P& p) { p.plTW = "200.0000", p.plTH = "100.0000", p.plXScale = p.plYScale = 208; }},
        {"picture size",
         {{"Button2", ""}},
         TDialogEnd::Ok,
         1,
         {},
         [](P& p) { p.plTW = "96.0000", p.plTH = "48.0000", p.plXScale = p.plYScale = 100; }},
        {"angle steps from the typed one",
         {{"plTA", "12.7"}, {"plUpDown2", "1"}},
         TDialogEnd::Ok,
         1,
         {},
         [](P& p) { p.plTA = "17"; }},
    };
    const auto run = [](P& p) { return ShowPropertyDlg(p); };
    RunFieldDialogCases<P>(values, run, cases);
    // A bitmap texture of 96 pixels, 25.4 mm at the reference 96 dpi, shows in the preview.
    polygon.TextureFile = folder.Bmp("brick.bmp", TwoColourBitmap(96, 96, 0x2040C0, 0xFFFFFF));
    polygon.TextureWidth = polygon.TextureHeight = 25.4f;
    values.Load(polygon);
    EXPECT_EQ(values.plXScale, 100);
    // A name beginning "./" lies in the drawing's folder.
    polygon.TextureFile = "./brick.bmp";
    P relative;
    relative.DocumentFolder = folder.Path();
    relative.Load(polygon);
    EXPECT_EQ(relative.plXScale, 100);
    EXPECT_EQ(relative.plFileName, "./brick.bmp") << "the field keeps the stored name";
    SaveFieldDialogPicture<P>("property-polygon", run, values, [](TFieldDialog& dialog) {
        EXPECT_FALSE(dialog.findChild<QLabel*>("Image1")->pixmap().isNull()) << "the preview";
    });

    polygon.TextureFile = relative.StoredTexture;
    polygon.TextureWidth = 0;
    P noWidth;
    noWidth.Load(polygon);
    RunFieldDialogCases<P>(
        noWidth, run,
        {{"scale 0", {}, TDialogEnd::Ok, 2, "ﾃｸｽﾁｬ倍率は 1 以上の整数で入力してください。"}});
}

// "保存" copies the picture at once; the file field names the copy, which the element takes only
// with OK: after Cancel the values keep the element's file and the copy stays on disk.
TEST(PropertyDlg, PictureCopyTakesItsNameOnlyWithOk) {
    TPictureFolder folder;
    TAGazou picture;
    picture.FileName = folder.Bmp("plan.bmp", TwoColourBitmap(4, 4, 0, 0xFFFFFF));
    const std::string copy = folder.Path() + "copy.bmp";
    for (const TDialogEnd end : {TDialogEnd::Cancel, TDialogEnd::Ok}) {
        QFile::remove(Cp932ToQString(copy));
        TScriptedFileDialogs dialogs;
        dialogs.Choose({copy});
        P values;
        values.Load(picture);
        QTimer::singleShot(0, [end] {
            auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton*>("gSaveButton")->click();
            field_dialog_cases::End(*dialog, end);
        });
        const int result = ShowPropertyDlg(values);
        EXPECT_TRUE(FileExists(copy));
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests[0].FileName, "plan.bmp");
        EXPECT_EQ(dialogs.Requests[0].DefaultExt, "bmp");
        if (end == TDialogEnd::Ok) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(values.gFileName, Cp932ToQString(copy));
        } else {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(values.gFileName, Cp932ToQString(picture.FileName));
        }
    }
}

// "保存" over a file that is there asks first: No keeps the file and the field as it was.
TEST(PropertyDlg, PictureCopyOverAFileAsksFirst) {
    TPictureFolder folder;
    TAGazou picture;
    picture.FileName = folder.Bmp("plan.bmp", TwoColourBitmap(4, 4, 0, 0xFFFFFF));
    const std::string copy = folder.Path() + "there.bmp";
    ASSERT_TRUE(SaveFileBytes(copy, "kept"));
    TScriptedQuestions questions;
    questions.Answers = {mrNo};
    TScriptedFileDialogs dialogs;
    dialogs.Choose({copy});
    P values;
    values.Load(picture);
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>("gSaveButton")->click();
        field_dialog_cases::End(*dialog, TDialogEnd::Ok);
    });
    ShowPropertyDlg(values);
    EXPECT_EQ(questions.Texts(), std::vector<QString>{"同名ファイル\n" + Cp932ToQString(copy) +
                                                      "が存在します。\n上書きしてよいですか？"});
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(copy, bytes));
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(values.gFileName, Cp932ToQString(picture.FileName));
}

// A picture's and a texture's file fields hold names, which keep any character: OK takes a name
// with "é" and Hangul there, where the element's name field beside it refuses them.
TEST(PropertyDlg, FileFieldsTakeAnyCharacterTheOthersOnlyCp932) {
    const QString name = QStringLiteral("写真/café 한글.bmp");
    const QString refusal = QStringLiteral("CP932 にない文字 1 個（「é」）は入力できません。");
    const auto run = [](P& p) { return ShowPropertyDlg(p); };
    P picture;
    picture.Kind = kPropertyPicture;
    RunFieldDialogCases<P>(
        picture, run,
        {
            {"the picture's file",
             {{"gFileName", name}},
             TDialogEnd::Ok,
             1,
             {},
             [&](P& p) { p.gFileName = name; }},
            {"the picture's name", {{"gName", "café"}}, TDialogEnd::Ok, 2, refusal},
        });
    P polygon;
    polygon.Kind = kPropertyPolygon;
    RunFieldDialogCases<P>(
        polygon, run,
        {
            {"the texture's file",
             {{"plFileName", name}},
             TDialogEnd::Ok,
             1,
             {},
             [&](P& p) { p.plFileName = name; }},
            {"the polygon's name", {{"plName", "café"}}, TDialogEnd::Ok, 2, refusal},
        });
}

// A picture of the tab of every kind.
TEST(PropertyDlg, EveryTab) {
    const std::pair<int, const char*> tabs[] = {
        {kPropertyLine, "line"},     {kPropertyArc, "arc"},         {kPropertyText, "text"},
        {kPropertyPoint, "point"},   {kPropertyPicture, "picture"}, {kPropertyPolygon, "polygon"},
        {kPropertyComments, "file"},
    };
    for (const auto& [kind, name] : tabs) {
        P values;
        values.Kind = kind;
        SaveFieldDialogPicture<P>(
            QStringLiteral("property-tab-%1").arg(name), [](P& p) { return ShowPropertyDlg(p); },
            values,
            [kind](TFieldDialog& dialog) {
                ASSERT_NE(dialog.Pages, nullptr);
                EXPECT_EQ(dialog.Pages->count(), 1) << "one tab, its kind's";
            });
    }
}

} // namespace
