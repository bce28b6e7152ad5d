// Picture copy driven by clicks on a document window (one pixel per world mm, origin in the
// middle): the range, the size bar, the picture on the clipboard, the base point and the return
// to the command it interrupted.
#include "commands/edit/EditCopy.h"

#include "commands/CommandList.h"
#include "commands/edit/FigureClipboard.h"
#include "platform/FileSystem.h"
#include "print/RegionExport.h"

#include "support/DocumentWindowFixture.h"
#include "support/ScriptedEscPoller.h"
#include "support/ScriptedInputBar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kBitmapKind = 2, kMetafileKind = 1;

struct TPictureCopy : TDocumentWindowFixture {
    explicit TPictureCopy(int kind = kBitmapKind) {
        InstallCommandList();
        tools.CopyPictureKind = kind;
        sc.Palette[1] = 0;
        QGuiApplication::clipboard()->clear();
        Start(cmEditCopy);
    }
    ~TPictureCopy() { ModeHandlers().Clear(); }

    void AddLine(float x1, float y1, float x2, float y2) {
        ASSERT_EQ(sc.AddLine(1, 1, x1, y1, x2, y2, 0, 1, 1), 0);
    }
    int Step() const { return doc->CommandStep; }
    static QImage ClipboardPng() {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data == nullptr || !data->hasFormat("image/png")) return {};
        return QImage::fromData(data->data("image/png"));
    }

    TScriptedInputBar bar;
};

// The size bar names the width first and offers the range's size, which copies the range at
// paper size: a range 100 x 50 mm is a picture of 378 x 189 dots at 96 dpi. The range's shapes
// are then selected for the base point.
TEST(EditCopy, TheOfferedSizeCopiesAtPaperSize) {
    TPictureCopy f;
    f.AddLine(-40, 0, 40, 0);
    f.Left(-50, -25);
    EXPECT_EQ(f.Step(), 1);
    f.bar.Accept("100.000,50.000");
    f.Left(50, 25);
    ASSERT_EQ(f.bar.Asked.size(), 1u);
    EXPECT_EQ(f.bar.Asked[0].Prompt,
              QStringLiteral("図の大きさを入力してください。横[mm],縦[mm]　[Ent]/[Esc]"));
    EXPECT_EQ(f.bar.Asked[0].Text, "100.000,50.000");
    EXPECT_EQ(f.ClipboardPng().size(), QSize(378, 189));
    EXPECT_EQ(f.Step(), 2);
    EXPECT_NE(f.sc.Lines[0]->Flags & 0x02, 0);
}

// "100,50" of a 40 mm square: an SVG 100 mm x 50 mm and its PNG of 378 x 189.
TEST(EditCopy, TypedSizeGivesTheSvgAndPngOfThatSize) {
    TPictureCopy f(kMetafileKind);
    f.AddLine(-10, 0, 10, 0);
    f.bar.Accept("100,50");
    f.Left(-20, -20);
    f.Left(20, 20);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("image/svg+xml"));
    const QByteArray svg = data->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("width=\"100.00mm\"") && svg.contains("height=\"50.00mm\""));
    EXPECT_EQ(f.ClipboardPng().size(), QSize(378, 189));
}

// A range of no width never opens the bar; a cancelled or refused size stays at step 1 with the
// band, the refusal told; a range with nothing to draw is told and goes back to step 0, and so
// does one whose drawing Esc stopped, told as stopped.
TEST(EditCopy, RefusedSizesAndEmptyRangesStayOrGoBack) {
    struct TCase {
        const char* Name;
        float X2;
        std::optional<QString> Typed; // nothing: cancelled
        bool Shapes;
        bool Esc;
        int Asked, Step;
        QString Message;
    };
    // clang-format off
    const TCase cases[] = {
        {"no width",       -20, QString("1,1"), true,  false, 0, 1, ""},
        {"cancelled",      20,  std::nullopt,   true,  false, 1, 1, ""},
        {"one value",      20,  QString("5"),   true,  false, 1, 1, "縦横の情報が足りません"},
        {"zero width",     20,  QString("0,5"), true,  false, 1, 1, "縦横の情報が不正です"},
        {"negative",       20,  QString("5,-1"), true, false, 1, 1, "縦横の情報が不正です"},
        {"nothing inside", 20,  QString("5,5"), false, false, 1, 0, "登録できる図形がありません"},
        {"Esc",            20,  QString("5,5"), true,  true,  1, 0, "画像のコピー処理は中止されました"},
        {"too large",      20,  QString("5,20000"), true, false, 1, 0, "画像を作成できませんでした。図の大きさを確認してください。"},
    };
    // clang-format on
    for (const TCase& c : cases) {
        TPictureCopy f;
        if (c.Shapes) f.AddLine(-10, 0, 10, 0);
        TScriptedEscPoller esc(c.Esc ? 0 : -1);
        f.sc.ESCOK = true;
        if (c.Typed)
            f.bar.Accept(*c.Typed);
        else
            f.bar.Cancel();
        f.Left(-20, -20);
        f.Left(c.X2, 20);
        EXPECT_EQ(int(f.bar.Asked.size()), c.Asked) << c.Name;
        EXPECT_EQ(f.Step(), c.Step) << c.Name;
        EXPECT_EQ(f.questions.Shown.empty() ? QString() : f.questions.Shown.back().text, c.Message)
            << c.Name;
        EXPECT_TRUE(f.ClipboardPng().isNull()) << c.Name;
        if (c.Step == 1) { // still from the first corner
            EXPECT_EQ(f.doc->RangeBox.X1, -20) << c.Name;
            EXPECT_EQ(f.doc->RangeBox.Y1, -20) << c.Name;
        }
    }
}

// A range closed by snapped corners is widened on every side: a line along its top edge is in
// the picture's first row.
TEST(EditCopy, SnappedRangeKeepsShapesOnItsEdges) {
    TPictureCopy f;
    f.AddLine(-40, 20, 40, 20); // the top edge
    f.AddLine(-40, -20, -40, 20);
    f.bar.Accept("80,40");
    f.Right(-40, -20);
    f.Right(40, 20);
    const QImage png = f.ClipboardPng();
    ASSERT_FALSE(png.isNull());
    int dark = 0;
    for (int x = 0; x < png.width(); ++x)
        dark += qGray(png.pixel(x, 0)) < 100;
    EXPECT_GT(dark, png.width() / 2);
}

// The base point captures the range's shapes into the newest slot of the local figure clipboard.
TEST(EditCopy, BasePointCapturesTheRangeIntoTheLocalFigureClipboard) {
    TPictureCopy f;
    RemoveFile(FigureSlotPath(TFigureSlot::Newest));
    f.AddLine(-10, 0, 10, 0);
    f.bar.Accept("10,10");
    f.Left(-20, -20);
    f.Left(20, 20);
    f.Left(-10, 0);
    EXPECT_EQ(f.frame.status[0], "コピーしました");
    TShapesBase base = kNoShapesBase;
    ASSERT_EQ(ReadLocalClipboard(f.sc, TFigureSlot::Newest, base), 1);
    ASSERT_EQ(f.sc.LineBuffer.Count(), 1);
    EXPECT_FLOAT_EQ(f.sc.LineBuffer[0]->X2, 20);
}

// Started while copy waits at step 2, the base point brings copy back at its step 2 with its
// prompt; Esc at step 2 goes back to the picture copy's step 0 instead.
TEST(EditCopy, BasePointResumesTheInterruptedCommand) {
    TPictureCopy f;
    f.AddLine(-10, 0, 10, 0);
    f.Start(cmProcessCopy);
    f.Left(-30, -30);
    f.Left(30, 30);
    ASSERT_EQ(f.Step(), 2);
    const QString copyPrompt = f.frame.prompt;
    f.StartTool(cmEditCopy);
    f.bar.Accept("10,10");
    f.Left(-20, -20);
    f.Left(20, 20);
    ASSERT_EQ(f.Step(), 2);
    EXPECT_EQ(f.doc->CommandMode, cmEditCopy);
    f.Left(0, 0);
    EXPECT_EQ(f.doc->CommandMode, cmProcessCopy);
    EXPECT_EQ(f.Step(), 2);
    EXPECT_EQ(f.frame.prompt, copyPrompt);

    f.StartTool(cmEditCopy);
    f.bar.Accept("10,10");
    f.Left(-20, -20);
    f.Left(20, 20);
    ASSERT_EQ(f.Step(), 2);
    EXPECT_TRUE(f.Esc());
    EXPECT_EQ(f.doc->CommandMode, cmEditCopy);
    EXPECT_EQ(f.Step(), 0);
    EXPECT_FALSE(f.doc->EscEnabled);
}

// The band follows the cursor from the first corner and Esc takes it off without a trace.
TEST(EditCopy, EscAtTheRangeEndLeavesNoTrace) {
    TPictureCopy f;
    f.Left(-20, -20);
    f.Move(0, 0);
    f.Move(10, 10);
    EXPECT_GT(f.ControlTraces(1000, 1000, 0), 0);
    EXPECT_TRUE(f.Esc());
    EXPECT_EQ(f.Step(), 0);
    EXPECT_EQ(f.ControlTraces(1000, 1000, 0), 0);
}

} // namespace
