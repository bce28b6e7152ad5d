// A drawing saved by the frame and opened again looks as it did: pictures carried as JW_CAD
// picture texts stand where they stood whatever the order of their corners, texts of control
// characters come back from a DXF, and the print settings' line lengths stay off the screen's
// dashes.
#include "CommentsAnswer.h"
#include "commands/CommandList.h"
#include "dialogs/FieldDialog.h"
#include "document/ChildWin.h"
#include "engine/DocumentSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "files/Scalecanvasio.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/Printer.h"
#include "platform/ProgramFolder.h"
#include "support/EventPump.h"
#include "support/FieldDialogCases.h"
#include "support/ModeHandlersGuard.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ReopenedDrawingsTest : public ::testing::Test {
  protected:
    void SetUp() override { TIniFile(SettingsFilePath()).EraseSection("Child"); }
    std::string PathOf(const QString& name) const { return QStringToCp932(folder.filePath(name)); }

    QTemporaryDir folder;
    TScriptedQuestions questions;
    TScriptedFileDialogs dialogs;
    TCommentsAnswer comments;
};

void SaveArtifact(QWidget& widget, const char* name) {
    QDir().mkpath(KS_ARTIFACTS_DIR);
    EXPECT_TRUE(widget.grab().save(QString(KS_ARTIFACTS_DIR "/") + name)) << name;
}

struct TRect {
    float Left, Bottom, Right, Top;
};

TRect PlaceOf(float x1, float y1, float x2, float y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The frame shows its document window at its size.
void ShowFrame(TKsMainForm& frame) {
    frame.show();
    frame.FirstIdle();
    ASSERT_TRUE(PumpUntil([&] {
        return frame.ActiveDocument() && frame.ActiveDocument()->SC.ControlSurface.Width() > 0;
    }));
}

// The colour the document window shows at a world point, as last drawn.
TColor ShownAt(TMDIChild& document, float x, float y) {
    const TPoint p = document.SC.WorldToPixel(x, y);
    return document.SC.ControlSurface.Pixel(p.X, p.Y);
}

constexpr TColor kLeftHalf = 0x0000FF, kRightHalf = 0xFF0000;

// Pictures in the orders of corners the commands leave: placed with 画像 (lower-left to
// upper-right), moved and resized (the same order), and stored upper-left to lower-right or
// mirrored left to right, as other programs and the property dialog may leave them. Saved as
// JW_CAD with the pictures as picture texts, closed and opened again, each stands where it
// stood, on the screen too.
TEST_F(ReopenedDrawingsTest, PicturesSavedAsJwCadPictureTextsComeBackInPlace) {
    TPictureFolder pictures;
    const std::string file =
        pictures.Bmp("halves.bmp", TwoColourBitmap(40, 20, kLeftHalf, kRightHalf));
    const struct {
        const char* Name;
        float X1, Y1, X2, Y2;
    } cases[] = {
        {"placed", 20, 200, 72.9f, 226.5f}, {"moved", 236.5f, 123.4f, 289.4f, 149.9f},
        {"resized", 103.5f, 30, 160, 45},   {"upper-left to lower-right", 300, 90, 360, 60},
        {"mirrored", 140, 180, 90, 240},
    };
    const std::string path = PathOf("pictures.jwc");
    {
        TKsMainForm frame;
        ASSERT_NO_FATAL_FAILURE(ShowFrame(frame));
        TMDIChild* document = frame.ActiveDocument();
        for (const auto& c : cases)
            ASSERT_EQ(document->SC.AddImage(file, 0, c.X1, c.Y1, c.X2, c.Y2, 0, 1, 1), 0) << c.Name;
        questions.Answers = {mrYes}; // the pictures as texts
        dialogs.Choose({path}, 3);
        frame.ActionNamed("FileSaveAsAction")->trigger();
        ASSERT_EQ(questions.Texts(),
                  std::vector<QString>{"画像貼付データが存在します。\n文字情報に変換しますか？"});
        ASSERT_FALSE(document->SC.Modified);
        EXPECT_EQ(document->SC.GetTextCount(), 0) << "the picture texts went again";
    }

    TKsMainForm frame;
    ASSERT_NO_FATAL_FAILURE(ShowFrame(frame));
    TMDIChild* reopened = frame.OpenDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->SC.GetImageCount(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(reopened->SC.GetTextCount(), 0);
    for (int i = 1; i <= reopened->SC.GetImageCount(); ++i) {
        const auto& c = cases[i - 1];
        SCOPED_TRACE(c.Name);
        const TAGazou& g = *reopened->SC.GetImage(i);
        EXPECT_EQ(g.FileName, file);
        const TRect was = PlaceOf(c.X1, c.Y1, c.X2, c.Y2);
        const TRect is = PlaceOf(g.X1, g.Y1, g.X2, g.Y2);
        EXPECT_NEAR(is.Left, was.Left, 1e-3);
        EXPECT_NEAR(is.Bottom, was.Bottom, 1e-3);
        EXPECT_NEAR(is.Right, was.Right, 1e-3);
        EXPECT_NEAR(is.Top, was.Top, 1e-3);
    }
    // On the screen: each picture's halves lie inside its rectangle, and nothing of it shows a
    // picture's height above.
    ASSERT_TRUE(PumpUntil([&] { return reopened->SC.ControlSurface.Width() > 0; }));
    reopened->RedrawAll();
    const auto shownInPlace = [&] {
        for (const auto& c : cases) {
            const TRect r = PlaceOf(c.X1, c.Y1, c.X2, c.Y2);
            const float middle = (r.Bottom + r.Top) / 2, height = r.Top - r.Bottom;
            if (ShownAt(*reopened, r.Left + (r.Right - r.Left) / 4, middle) != kLeftHalf ||
                ShownAt(*reopened, r.Right - (r.Right - r.Left) / 4, middle) != kRightHalf)
                return false;
            const TColor above =
                ShownAt(*reopened, r.Left + (r.Right - r.Left) / 4, middle + height);
            if (above == kLeftHalf || above == kRightHalf) return false;
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil(shownInPlace));
    SaveArtifact(*reopened, "jwcad-pictures-reopened.png");
}

// The white and the dark pixels the document window shows in a box of the world, as last drawn.
struct TInk {
    int White = 0, Dark = 0;
};
TInk InkIn(TMDIChild& document, float left, float bottom, float right, float top) {
    const TPoint from = document.SC.WorldToPixel(left, top);
    const TPoint to = document.SC.WorldToPixel(right, bottom);
    TInk ink;
    for (int y = from.Y; y <= to.Y; ++y)
        for (int x = from.X; x <= to.X; ++x) {
            const TColor pixel = document.SC.ControlSurface.Pixel(x, y);
            ink.White += pixel == 0xFFFFFF;
            ink.Dark += RedOf(pixel) < 100 && GreenOf(pixel) < 100 && BlueOf(pixel) < 100;
        }
    return ink;
}

// A drawing holding a metafile whose text is drawn by glyph index, as printer drivers and office
// programs write it, opens with the picture and its text on the screen; the converter's look-up
// of the font's file leaves the program alive.
TEST_F(ReopenedDrawingsTest, AMetafileOfTextByGlyphIndexIsShownInTheDrawingOpened) {
    TPictureFolder pictures;
    const std::string picture = pictures.Bytes("printed.emf", GlyphIndexTextMetafile());
    const std::string path = PathOf("printed.KST");
    {
        TScaleCanvas drawing(200, 150);
        drawing.NewDocument();
        ASSERT_EQ(drawing.AddImage(picture, 0, 20, 20, 220, 120, 0, 1, 1), 0);
        TScaleCanvasIO writer(drawing);
        ASSERT_EQ(writer.WriteDrawing(path), 0);
    }
    TKsMainForm frame({path});
    ASSERT_NO_FATAL_FAILURE(ShowFrame(frame));
    TMDIChild& document = *frame.ActiveDocument();
    ASSERT_EQ(document.SC.GetImageCount(), 1);
    // The picture (100 x 50 mm) fills its 200 x 100 rectangle; its text stands from a tenth of
    // its width and a fifth of its height from its upper left corner, 15 % of its height high:
    // there the paper of the picture shows, and the glyphs on it.
    EXPECT_TRUE(PumpUntil([&] {
        const TInk ink = InkIn(document, 40, 70, 160, 100);
        return ink.White > 0 && ink.Dark > 0;
    }));
    EXPECT_TRUE(questions.Texts().empty());
    SaveArtifact(document, "glyph-index-metafile-opened.png");
}

// The longest run of the line's own colour along the pixel row of a horizontal line, as the
// window last drew it.
int LongestDash(TMDIChild& document, float y, float x1, float x2) {
    const TPoint from = document.SC.WorldToPixel(x1, y), to = document.SC.WorldToPixel(x2, y);
    const TColor ink = document.SC.ControlSurface.Pixel(from.X, from.Y);
    int longest = 0, run = 0;
    for (int x = from.X; x <= to.X; ++x) {
        run = document.SC.ControlSurface.Pixel(x, from.Y) == ink ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// 破線の長さ 20 in the print set-up's 印刷線の設定, 次へ, Esc, save, close, open again: the
// print setting is kept and the screen's dashes are as long as before.
TEST_F(ReopenedDrawingsTest, PrintLineLengthsLeaveTheScreensDashesAsTheyWere) {
    TModeHandlersGuard handlers;
    InstallCommandList();
    const TPrintDialog previous = SetPrintDialog([](TPrinter&, const QString&) { return true; });
    const std::string path = PathOf("dashes.KST");
    int before = 0;
    {
        TKsMainForm frame;
        ASSERT_NO_FATAL_FAILURE(ShowFrame(frame));
        TMDIChild* document = frame.ActiveDocument();
        ASSERT_EQ(document->SC.AddLine(1, 3, 20, 150, 400, 150, 0, 1, 1), 0); // dashes
        document->RedrawAll();
        before = LongestDash(*document, 150, 20, 400);
        EXPECT_GT(before, 1);
        SaveArtifact(*document, "dashes-before-save.png");

        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            field_dialog_cases::Enter(*dialog, "DashLengthEdit", "20");
            dialog->OKBtn->click(); // 次へ
        });
        frame.ActionNamed("FilePrintAction")->trigger();
        ASSERT_TRUE(shown);
        frame.ActionNamed("ESCAction")->trigger();
        EXPECT_FLOAT_EQ(document->SC.DocumentSettings().DocumentDash, 20);
        document->RedrawAll();
        EXPECT_EQ(LongestDash(*document, 150, 20, 400), before) << "the screen's own dashes";

        dialogs.Choose({path}, 2);
        frame.ActionNamed("FileSaveAsAction")->trigger();
        ASSERT_FALSE(document->SC.Modified);
    }
    SetPrintDialog(previous);

    TKsMainForm frame;
    ASSERT_NO_FATAL_FAILURE(ShowFrame(frame));
    TMDIChild* reopened = frame.OpenDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FLOAT_EQ(reopened->SC.DocumentSettings().DocumentDash, 20) << "kept for printing";
    ASSERT_TRUE(PumpUntil([&] { return reopened->SC.ControlSurface.Width() > 0; }));
    reopened->RedrawAll();
    EXPECT_EQ(LongestDash(*reopened, 150, 20, 400), before);
    SaveArtifact(*reopened, "dashes-after-reopen.png");
}

// Texts of control characters in a native drawing, saved as DXF by the frame and opened again,
// are the texts they were.
TEST_F(ReopenedDrawingsTest, TextsOfControlCharactersComeBackFromADxf) {
    const std::vector<std::string> texts = {"\x01", "\"\x01", "\x01\x02", "x^2"};
    const std::string native = PathOf("controls.KST"), dxf = PathOf("controls.dxf");
    {
        TScaleCanvas sc;
        sc.NewDocument();
        for (const std::string& text : texts)
            ASSERT_EQ(sc.AddText(text, 2, "", 0, sc.TextStyle().FontName, 1, 1, 0, 0, 0, 0, 0, 3, 2,
                                 0, 3, 3, 0, 10, 10),
                      0);
        TScaleCanvasIO writer(sc);
        writer.ShowMessages = false;
        PutFileBytes(native, writer.DrawingBytes());
    }
    TKsMainForm frame;
    frame.FirstIdle();
    ASSERT_NE(frame.OpenDocumentFile(native), nullptr);
    dialogs.Choose({dxf}, 4);
    frame.ActionNamed("FileSaveAsAction")->trigger();
    frame.ActionNamed("FileAllClose1")->trigger();
    TMDIChild* reopened = frame.OpenDocumentFile(dxf);
    ASSERT_NE(reopened, nullptr);
    std::vector<std::string> back;
    for (int i = 1; i <= reopened->SC.GetTextCount(); ++i)
        back.push_back(reopened->SC.GetText(i)->TEXT);
    EXPECT_EQ(back, texts);
}

std::vector<std::string> TextsOf(TScaleCanvas& sc) {
    std::vector<std::string> texts;
    for (int i = 1; i <= sc.GetTextCount(); ++i)
        texts.push_back(sc.GetText(i)->TEXT);
    return texts;
}

void AddTexts(TScaleCanvas& sc, const std::vector<std::string>& texts) {
    float y = 10;
    for (const std::string& text : texts)
        ASSERT_EQ(sc.AddText(text, 2, "", 0, sc.TextStyle().FontName, 1, 1, 0, 0, 0, 0, 0, 3, 2, 0,
                             3, 3, 0, 10, y += 10),
                  0)
            << text;
}

// The texts the JW_CAD save's warning names: the lines after its first.
std::vector<QString> NamedTexts(const TShownText& warning) {
    QStringList lines = warning.text.split(u'\n');
    lines.removeFirst();
    return {lines.begin(), lines.end()};
}

// The drawing's own texts that hold the picture mark stay when its pictures go into a JW_CAD
// drawing as picture texts: in the window, and in the native save after it. The JW_CAD reader
// would take such a text for a picture, so the save names it (and no picture text).
TEST_F(ReopenedDrawingsTest, OwnTextsWithThePictureMarkStayThroughAJwCadSaveOfPictureTexts) {
    TPictureFolder pictures;
    const std::string file =
        pictures.Bmp("halves.bmp", TwoColourBitmap(40, 20, kLeftHalf, kRightHalf));
    const std::vector<std::string> texts = {"note ^@BM here", "plain", "^@BMown.bmp,10,10,0"};
    const std::string jwc = PathOf("marks.jwc"), native = PathOf("marks.KST");
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_EQ(document->SC.AddImage(file, 0, 20, 20, 60, 40, 0, 1, 1), 0);
    ASSERT_NO_FATAL_FAILURE(AddTexts(document->SC, texts));
    questions.Answers = {mrYes}; // the pictures as texts
    dialogs.Choose({jwc}, 3);
    frame.ActionNamed("FileSaveAsAction")->trigger();
    ASSERT_EQ(questions.Shown.size(), 2u);
    EXPECT_EQ(questions.Shown[0].text, "画像貼付データが存在します。\n文字情報に変換しますか？");
    EXPECT_EQ(questions.Shown[1].kind, TMessageKind::Warning);
    EXPECT_EQ(NamedTexts(questions.Shown[1]),
              (std::vector<QString>{"note ^@BM here", "^@BMown.bmp,10,10,0"}));
    EXPECT_EQ(TextsOf(document->SC), texts) << "only the picture texts of the save went again";
    EXPECT_EQ(document->SC.GetImageCount(), 1);

    questions.Answers = {mrNo}; // no copy of the picture
    dialogs.Choose({native}, 2);
    frame.ActionNamed("FileSaveAsAction")->trigger();
    ASSERT_FALSE(document->SC.Modified);
    frame.ActionNamed("FileAllClose1")->trigger();
    TMDIChild* reopened = frame.OpenDocumentFile(native);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(TextsOf(reopened->SC), texts);
    EXPECT_EQ(reopened->SC.GetImageCount(), 1);
}

// A picture whose file name holds a comma goes into a JW_CAD drawing as a picture text all the
// same, but the JW_CAD reader takes the name up to the first comma: the save's one warning names
// that picture by its file name, after the texts that do not come back, and no other picture.
// Opened again, the picture named is the one whose name changed.
TEST_F(ReopenedDrawingsTest, JwCadSaveNamesThePicturesWhoseNamesDoNotComeBack) {
    TPictureFolder pictures;
    const TBitmap bitmap = TwoColourBitmap(40, 20, kLeftHalf, kRightHalf);
    const std::string plain = pictures.Bmp("plain.bmp", bitmap);
    const std::string comma = pictures.Bmp("plan,2024.bmp", bitmap);
    const std::string path = PathOf("comma.jwc");
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_EQ(document->SC.AddImage(plain, 0, 20, 20, 60, 40, 0, 1, 1), 0);
    ASSERT_EQ(document->SC.AddImage(comma, 0, 120, 20, 160, 40, 0, 1, 1), 0);
    ASSERT_NO_FATAL_FAILURE(AddTexts(document->SC, {"note ^@BM here"}));
    questions.Answers = {mrYes}; // the pictures as texts
    dialogs.Choose({path}, 3);
    frame.ActionNamed("FileSaveAsAction")->trigger();
    ASSERT_EQ(questions.Shown.size(), 2u);
    EXPECT_EQ(questions.Shown[1].kind, TMessageKind::Warning);
    const QStringList warning = questions.Shown[1].text.split(u'\n');
    ASSERT_EQ(warning.size(), 4) << questions.Shown[1].text.toStdString();
    EXPECT_EQ(warning[1], "note ^@BM here");
    EXPECT_TRUE(warning[2].startsWith("次の画像 1 個は")) << warning[2].toStdString();
    EXPECT_TRUE(warning[2].contains("コンマ")) << warning[2].toStdString();
    EXPECT_EQ(warning[3], Cp932ToQString(comma));
    EXPECT_EQ(TextsOf(document->SC), std::vector<std::string>{"note ^@BM here"});
    EXPECT_EQ(document->SC.GetImageCount(), 2);

    frame.ActionNamed("FileAllClose1")->trigger();
    TMDIChild* reopened = frame.OpenDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->SC.GetImageCount(), 2);
    EXPECT_EQ(reopened->SC.GetImage(1)->FileName, plain);
    EXPECT_EQ(reopened->SC.GetImage(2)->FileName, comma.substr(0, comma.find(',')));
}

// A JW_CAD save writes every text as it stands; those the JW_CAD reader gives back otherwise (a
// picture mark or a font tag where it finds one, a carriage return) are named in one warning, and
// a drawing of texts that all come back as they were gets none. Opened again, the texts named
// are exactly those that changed.
TEST_F(ReopenedDrawingsTest, JwCadSaveNamesTheTextsThatDoNotComeBackAsTheyWere) {
    const struct {
        const char* Name;
        std::string Text;
        bool Named;
    } cases[] = {
        {"plain", "plain", false},
        {"Japanese", Cp932Literal("日本語"), false},
        {"part of the mark", "^@B", false},
        {"part of the tag", "a<Font", false},
        {"mark after a double-byte character ending in '^'", Cp932Literal("タ") + "@BM", false},
        {"font tag", "a<Font=Arial>b", true},
        {"picture mark at the start", "^@BMx", true},
        {"picture mark inside", "note ^@BM here", true},
        {"carriage return", "p\rq", true},
    };
    std::vector<std::string> unchanged, all;
    std::vector<QString> named;
    for (const auto& c : cases) {
        all.push_back(c.Text);
        if (c.Named)
            named.push_back(Cp932ToQString(c.Text));
        else
            unchanged.push_back(c.Text);
    }
    TKsMainForm frame;
    frame.FirstIdle();
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NO_FATAL_FAILURE(AddTexts(document->SC, unchanged));
    dialogs.Choose({PathOf("unchanged.jwc")}, 3);
    frame.ActionNamed("FileSaveAsAction")->trigger();
    EXPECT_TRUE(questions.Shown.empty()) << questions.Shown.front().text.toStdString();
    ASSERT_FALSE(document->SC.Modified);

    frame.ActionNamed("FileAllClose1")->trigger();
    document = frame.FileNew1Execute();
    ASSERT_NE(document, nullptr);
    ASSERT_NO_FATAL_FAILURE(AddTexts(document->SC, all));
    const std::string path = PathOf("texts.jwc");
    dialogs.Choose({path}, 3);
    frame.ActionNamed("FileSaveAsAction")->trigger();
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_EQ(questions.Shown[0].kind, TMessageKind::Warning);
    EXPECT_EQ(NamedTexts(questions.Shown[0]), named);
    EXPECT_EQ(TextsOf(document->SC), all);

    frame.ActionNamed("FileAllClose1")->trigger();
    TMDIChild* reopened = frame.OpenDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    const std::vector<std::string> back = TextsOf(reopened->SC);
    for (const auto& c : cases)
        EXPECT_EQ(std::ranges::count(back, c.Text), c.Named ? 0 : 1) << c.Name;
}

} // namespace
