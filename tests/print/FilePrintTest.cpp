// The print command on a document window: the set-up's geometry, the frame lifted and dropped
// by clicks, Esc, the question, the print to PDF, the snapshot of every click, and the choice
// and printing of several documents as one job.
#include "print/FilePrint.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/PrintSettings.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"
#include "print/PrinterSetupDlg.h"

#include "dialogs/ListSortDlg.h"
#include "support/DocumentWindowFixture.h"
#include "support/FieldDialogCases.h"
#include "support/ModeHandlersGuard.h"
#include "support/PdfPages.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const TCommandRow kPrintRows[] = {
    {.Mode = cmFilePrint, .Make = MakeCommand<TFilePrint>, .Back = true},
};

const QString kConfirmPrompt = "[ 印刷範囲 ] を確定しますか。<L>確定 <R>範囲変更";
const QString kOriginPrompt = "[ 範囲の原点 ] を指定してください。";
const QString kCommandPrompt = "[ コマンド ] を指定してください。";
const QString kAbandonedPrompt = "[ 印刷処理 ] を中止しました。[ コマンド ] を指定してください。";
const QString kAsk = "印刷を実行してもよいですか？";

std::string Snapshot() {
    return ProgramFolder() + kBeforePrintFile;
}

struct FilePrintFixture : TDocumentWindowFixture {
    TModeHandlersGuard guard;
    QTemporaryDir dir;
    TPrinter printer;

    FilePrintFixture() {
        ModeHandlers().SetRows(kPrintRows);
        PrintServices() = {&printer, {}};
        printer.Device().setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        printer.SetPdfFile(Pdf("print"));
        TPrintFrame& f = window->PrintFrame;
        f.Magnification = 0.5f;
        f.LeftMargin = f.BottomMargin = 5;
        f.PrintableWidth = 100, f.PrintableHeight = 140;
        f.PaperWidth = 110, f.PaperHeight = 150;
        sc.PrintSettings().PrintFramePos = {10, 10};
        Start(cmFilePrint);
    }
    ~FilePrintFixture() { PrintServices() = {}; }
    QString Pdf(const QString& name) const { return dir.path() + "/" + name + ".pdf"; }
    TFloatPoint FramePos() const { return sc.PrintSettings().PrintFramePos; }
};

// Lift with the right button, drop with the left on the free point (the sheet's corner there)
// or with the right on a search point; the left button confirms. Esc abandons, the frame stays.
TEST(FilePrint, ClicksMoveTheFrame) {
    struct Case {
        const char* Name;
        std::vector<std::pair<int, TFloatPoint>> Clicks; // button and world point
        bool Esc;
        int Step;
        QString Prompt;
        TFloatPoint Pos;
        int Questions; // "印刷を実行してもよいですか？" asked
    };
    const std::vector<Case> cases = {
        {"left on the free point", {{mbRight, {0, 0}}, {mbLeft, {100, 50}}}, false, 2,
         kCommandPrompt, {110, 60}, 1},
        {"right on a line's end", {{mbRight, {0, 0}}, {mbRight, {-61, 41}}}, false, 0,
         kConfirmPrompt, {-50, 50}, 0},
        {"right with no search point", {{mbRight, {0, 0}}, {mbRight, {-120, -120}}}, false, 1,
         kOriginPrompt, {10, 10}, 0},
        {"Esc while lifted", {{mbRight, {0, 0}}}, true, 3, kAbandonedPrompt, {10, 10}, 0},
        {"left at once", {{mbLeft, {30, 30}}}, false, 2, kCommandPrompt, {10, 10}, 1},
        {"middle button", {{mbMiddle, {30, 30}}}, false, 0, kConfirmPrompt, {10, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FilePrintFixture f;
        f.sc.AddLine(1, 1, -60, 40, 60, 40, 0, 1, 1);
        f.questions.DefaultAnswer = mrNo;
        for (const auto& [button, p] : c.Clicks)
            f.Click(button, p.X, p.Y);
        if (c.Esc) {
            EXPECT_TRUE(f.Esc());
        }
        EXPECT_EQ(f.doc->CommandStep, c.Step);
        EXPECT_EQ(f.frame.prompt, c.Prompt);
        EXPECT_FLOAT_EQ(f.FramePos().X, c.Pos.X);
        EXPECT_FLOAT_EQ(f.FramePos().Y, c.Pos.Y);
        int asked = 0;
        for (const QString& text : f.questions.Texts())
            asked += text == kAsk;
        EXPECT_EQ(asked, c.Questions);
        EXPECT_FALSE(QFile::exists(f.Pdf("print"))) << "No prints nothing";
    }
}

// The sheet's corner follows the frame; the frame is green on the control, solid around the
// sheet and dotted around the printable area while the origin is the sheet's.
TEST(FilePrint, FrameOnTheDrawing) {
    FilePrintFixture f;
    f.window->DrawPrintFrame(pmCopy);
    EXPECT_FLOAT_EQ(f.window->PrintFrame.PaperCornerX, 0);
    EXPECT_FLOAT_EQ(f.window->PrintFrame.PaperCornerY, 0);
    const TPoint corner = f.Pixel(0, 0);
    EXPECT_EQ(f.sc.ControlSurface.Pixel(corner.X, corner.Y), kPrintFrameColor);
    EXPECT_EQ(f.sc.ControlSurface.Pixel(corner.X + 50, corner.Y), kPrintFrameColor);
    // The printable area from (10, 10) to (210, 290): dotted, so not every pixel is green.
    const TPoint p = f.Pixel(10, 10);
    int green = 0;
    for (int x = p.X; x < p.X + 40; ++x)
        green += f.sc.ControlSurface.Pixel(x, p.Y) == kPrintFrameColor;
    EXPECT_GT(green, 5);
    EXPECT_LT(green, 40);
    QDir().mkpath(KS_ARTIFACTS_DIR);
    f.sc.ControlSurface.Image().save(QString(KS_ARTIFACTS_DIR) + "/print-frame-on-drawing.png");
}

// Yes prints the region under the frame into one page: the line stands on the page where the
// frame put it; the window may close again and the status says the print is done.
TEST(FilePrint, YesPrintsTheFrame) {
    FilePrintFixture f;
    TPrintFrame& frame = f.window->PrintFrame;
    ReadPrinterGeometry(frame, f.printer.Caps(), false);
    frame.Magnification = 1;
    frame.ColorMode = 1;
    f.sc.PenWidths.fill(0.5f);
    f.sc.Palette[1] = 0; // black
    f.sc.PrintSettings().PrintFramePos = frame.PositionFor({0, 0});
    f.sc.AddLine(1, 1, 20, 100, 150, 100, 0, 1, 1);
    f.questions.Answers = {mrYes};
    f.Left(30, 30);
    EXPECT_EQ(f.frame.prompt, kCommandPrompt);
    EXPECT_EQ(f.frame.status[0], "【印刷データ送信完了】編集できます。");
    EXPECT_FALSE(f.window->Printing);
    const auto pages = ReadPdfPages(f.Pdf("print"), f.dir.path(), "under-the-frame", 100);
    ASSERT_EQ(pages.size(), 1u);
    // 100 mm above the sheet's foot, from 20 to 150 mm across.
    auto dark = [&](double xmm, double ymm) {
        const int x = int(std::lround(xmm / 25.4 * 100)), y = int(std::lround(ymm / 25.4 * 100));
        for (int dy = -2; dy <= 2; ++dy)
            if (qGray(pages[0].pixel(x, y + dy)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(dark(85, 297 - 100));
    EXPECT_FALSE(dark(10, 297 - 100));
    EXPECT_FALSE(dark(85, 297 - 150));
}

// Every click writes the snapshot, but not again while the drawing stays as it was written.
TEST(FilePrint, SnapshotAtEveryClickOfAChangedDrawing) {
    FilePrintFixture f;
    RemoveFile(Snapshot());
    f.Right(0, 0);
    EXPECT_TRUE(FileExists(Snapshot()));
    RemoveFile(Snapshot());
    f.Right(-120, -120); // stays lifted
    EXPECT_FALSE(FileExists(Snapshot())) << "the drawing did not change";
    f.sc.AddLine(1, 1, 0, 0, 10, 10, 0, 1, 1);
    f.Right(-120, -120);
    EXPECT_TRUE(FileExists(Snapshot()));
    RemoveFile(Snapshot());
}

// The set-up on a window: the printer dialog (scripted) and the page setup read into the frame,
// the canvas and the tool state; Cancel in either leaves them.
TEST(FilePrint, SetUpAppliesThePageSetup) {
    FilePrintFixture f;
    f.printer.Device().setPageMargins(QMarginsF(5, 5, 5, 15), QPageLayout::Millimeter);
    QString proposed;
    bool printerAccepts = false;
    const TPrintDialog previous = SetPrintDialog([&](TPrinter&, const QString& pdf) {
        proposed = pdf;
        return printerAccepts;
    });
    f.window->SetDocumentPath("/nowhere/plan.KST");
    TToolState tools;
    EXPECT_FALSE(FilePrintActionExecute(*f.window, f.printer, tools));
    EXPECT_EQ(proposed, QDir::home().filePath("plan.pdf"));
    EXPECT_FLOAT_EQ(f.window->PrintFrame.Magnification, 0.5f);

    printerAccepts = true;
    RemoveFile(SettingsFilePath());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), "印刷設定（編集用紙420×297）");
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, QString>>{{"ZoomEdit", "50"},
                                                          {"PaperX0Edit", "15"},
                                                          {"PaperY0Edit", "0"},
                                                          {"OriginCBox", "0"},
                                                          {"ColorButton", "1"},
                                                          {"DotLengthEdit", "0.8"}})
            field_dialog_cases::Enter(*dialog, name, value);
        dialog->OKBtn->click();
    });
    EXPECT_TRUE(FilePrintActionExecute(*f.window, f.printer, tools));
    EXPECT_TRUE(shown);
    SetPrintDialog(previous);
    const TPrintFrame& frame = f.window->PrintFrame;
    EXPECT_FLOAT_EQ(frame.Magnification, 0.5f);
    EXPECT_NEAR(frame.PaperWidth, 210, 0.05);
    EXPECT_NEAR(frame.LeftMargin, 5, 0.01);
    EXPECT_NEAR(frame.BottomMargin, 15, 0.05);
    EXPECT_EQ(frame.ColorMode, 1);
    EXPECT_FALSE(frame.OriginAtPrintable);
    // The typed origin is the sheet's corner: the frame stands the margins / 0.5 inside it.
    EXPECT_NEAR(f.FramePos().X, 15 + 10, 0.01);
    EXPECT_NEAR(f.FramePos().Y, 0 + 30, 0.05);
    EXPECT_FLOAT_EQ(f.sc.DocumentSettings().DocumentDot, 0.8f);
    EXPECT_FLOAT_EQ(tools.DotLength, 0.8f);
    EXPECT_FLOAT_EQ(tools.PenWidth[16], 1.0f);
    EXPECT_FLOAT_EQ(f.sc.PenWidths[16], 1.0f);
    EXPECT_TRUE(f.frame.status[0].startsWith("印刷（編集用紙"));
    EXPECT_TRUE(f.frame.status[0].endsWith("倍率0.5"));
    RemoveFile(SettingsFilePath());
}

} // namespace
