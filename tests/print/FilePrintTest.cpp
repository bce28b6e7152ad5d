// The print command on a document window: the set-up's geometry, the frame lifted and dropped
// by clicks, Esc, the question, the print to PDF, the snapshot of every click, and the choice
// and printing of several documents as one job.
#include "print/FilePrint.h"
#include "commands/CommandList.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/PrintSettings.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"
#include "print/PrinterSetupDlg.h"

#include "dialogs/ListSortDlg.h"
#include "support/DocumentWindowFixture.h"
#include "support/FieldDialogCases.h"
#include "support/FileModes.h"
#include "support/ModeHandlersGuard.h"
#include "support/PdfPages.h"
#include "support/PrivateCups.h"
#include "support/QtPrinters.h"
#include "support/ScriptedEscPoller.h"
#include "support/SmallDisk.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <unistd.h>

namespace {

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
        InstallCommandList(); // the print command's row: its prompts and its frame band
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
    // A black line 100 mm above the sheet's foot from 20 to 150 mm across, printed at full size
    // in colour with the frame on the sheet's corner, Yes answered.
    void PrintALine() {
        TPrintFrame& frame = window->PrintFrame;
        ReadPrinterGeometry(frame, printer.Caps(), false);
        frame.Magnification = 1;
        frame.ColorMode = 1;
        sc.PenWidths.fill(0.5f);
        sc.Palette[1] = 0; // black
        sc.PrintSettings().PrintFramePos = frame.PositionFor({0, 0});
        sc.AddLine(1, 1, 20, 100, 150, 100, 0, 1, 1);
        questions.Answers = {mrYes};
        Left(30, 30);
    }
};

// Whether a page read at 100 dots per inch is dark at (xmm, ymm) from its top-left corner, or
// within reachX dots beside it or reachY above or below.
bool DarkAt(const QImage& page, double xmm, double ymm, int reachX = 0, int reachY = 2) {
    const int x = int(std::lround(xmm / 25.4 * 100)), y = int(std::lround(ymm / 25.4 * 100));
    for (int dy = -reachY; dy <= reachY; ++dy)
        for (int dx = -reachX; dx <= reachX; ++dx)
            if (page.valid(x + dx, y + dy) && qGray(page.pixel(x + dx, y + dy)) < 128) return true;
    return false;
}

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
        {"left on the free point",
         {{mbRight, {0, 0}}, {mbLeft, {100, 50}}},
         false,
         2,
         kCommandPrompt,
         {110, 60},
         1},
        {"right on a line's end",
         {{mbRight, {0, 0}}, {mbRight, {-61, 41}}},
         false,
         0,
         kConfirmPrompt,
         {-50, 50},
         0},
        {"right with no search point",
         {{mbRight, {0, 0}}, {mbRight, {-120, -120}}},
         false,
         1,
         kOriginPrompt,
         {10, 10},
         0},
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

    // Lifted, the frame follows the cursor in red with the sheet's corner on it; Esc takes it
    // away and the green one is gone from the step's picture too.
    auto red = [&f] {
        int n = 0;
        for (int y = 0; y < f.kHeight; ++y)
            for (int x = 0; x < f.kWidth; ++x)
                n += f.sc.ControlSurface.Pixel(x, y) == 0x0000FF;
        return n;
    };
    f.Right(-150, -100);
    EXPECT_GT(red(), 100);
    const TPoint lifted = f.Pixel(-150, -100);
    EXPECT_EQ(f.sc.ControlSurface.Pixel(lifted.X, lifted.Y - 20), 0x0000FFu);
    f.sc.ControlSurface.Image().save(QString(KS_ARTIFACTS_DIR) + "/print-frame-lifted.png");
    EXPECT_TRUE(f.Esc());
    EXPECT_EQ(red(), 0);
}

// Yes prints the region under the frame into one page: the line stands on the page where the
// frame put it; the window may close again and the status says the print is done.
TEST(FilePrint, YesPrintsTheFrame) {
    FilePrintFixture f;
    f.PrintALine();
    EXPECT_EQ(f.frame.prompt, kCommandPrompt);
    EXPECT_EQ(f.frame.status[0], "【印刷データ送信完了】編集できます。");
    EXPECT_FALSE(f.window->Printing);
    const auto pages = ReadPdfPages(f.Pdf("print"), f.dir.path(), "under-the-frame", 100);
    ASSERT_EQ(pages.size(), 1u);
    // 100 mm above the sheet's foot, from 20 to 150 mm across.
    EXPECT_TRUE(DarkAt(pages[0], 85, 297 - 100));
    EXPECT_FALSE(DarkAt(pages[0], 10, 297 - 100));
    EXPECT_FALSE(DarkAt(pages[0], 85, 297 - 150));
}

// The PDF has the mode a file written directly would have: a new one 0666 less the umask, one
// printed over keeps what its user gave it. A PDF its user made read-only is refused before the
// job starts, naming the file and the system's reason, and keeps its bytes. No spool file stays.
TEST(FilePrint, ThePdfHasTheModeOfAFileWrittenDirectly) {
    TUmaskGuard umask(027);
    const struct {
        const char* Name;
        int Before; // the PDF's mode before the print; -1: no PDF yet
        int After;
    } cases[] = {
        {"new", -1, 0640},
        {"printed over", 0664, 0664},
        {"read-only", 0444, 0444},
    };
    for (const auto& c : cases) {
        FilePrintFixture f;
        const QString pdf = f.Pdf("print");
        const std::string name = QFile::encodeName(pdf).toStdString();
        if (c.Before >= 0) {
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier print");
            file.close();
            ASSERT_EQ(::chmod(name.c_str(), mode_t(c.Before)), 0);
            // A group's PDF stays the group's (root can make one of another owner).
            if (::geteuid() == 0) ::chown(name.c_str(), 1234, 100);
        }
        const TFileIdentity before = FileIdentityOf(name);
        f.PrintALine();
        EXPECT_EQ(FileModeOf(name), c.After) << c.Name;
        if (c.Before >= 0) {
            EXPECT_EQ(FileIdentityOf(name).Owner, before.Owner) << c.Name;
            EXPECT_EQ(FileIdentityOf(name).Group, before.Group) << c.Name;
        }
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"print.pdf"})
            << c.Name;
        QFile file(pdf);
        ::chmod(name.c_str(), 0644);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Name;
        const QByteArray bytes = file.readAll();
        if (c.Before == 0444) {
            EXPECT_EQ(bytes, "earlier print") << c.Name;
            EXPECT_EQ(f.questions.Texts(),
                      (std::vector<QString>{kAsk, "印刷を開始できません。\n" + pdf +
                                                      " に書き込めません。\n" +
                                                      Cp932ToQString(ErrorText(EACCES))}))
                << c.Name;
            EXPECT_EQ(f.frame.status[0], "【印刷できませんでした】編集できます。") << c.Name;
        } else {
            EXPECT_TRUE(bytes.startsWith("%PDF")) << c.Name;
            EXPECT_EQ(f.frame.status[0], "【印刷データ送信完了】編集できます。") << c.Name;
        }
    }
}

// What lies under the frame prints whole, turned a quarter or not, as vectors or as raster
// tiles, alone or as the pages of a multi-document job (whose second drawing was not turned by
// itself): a rectangle 10 mm inside the sheet the frame shows and its diagonal, printed at
// 70.7 % on A4 with 5 mm margins, have their corners and the diagonal's points on the page where
// the frame puts them. Turned, the drawing's x runs down the sheet and its y across.
TEST(FilePrint, WhatLiesUnderTheFramePrintsWhole) {
    struct Case {
        const char* Name;
        bool Turned, Raster, Documents;
    };
    const Case cases[] = {
        {"upright-vectors", false, false, false},  {"upright-raster", false, true, false},
        {"turned-vectors", true, false, false},    {"turned-raster", true, true, false},
        {"upright-documents", false, false, true}, {"turned-documents", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FilePrintFixture f;
        TPrintFrame& frame = f.window->PrintFrame;
        f.sc.PrintSettings().PRotate = c.Turned;
        f.sc.PrintSettings().BMP_Print = c.Raster;
        ReadPrinterGeometry(frame, f.printer.Caps(), c.Turned);
        frame.Magnification = 0.707f;
        frame.ColorMode = 0; // black pens on the page, the screen's colours in the window
        f.sc.PrintSettings().PrintFramePos = frame.PositionFor({0, 0});
        const float m = frame.Magnification;
        // The rectangle within the frame's sheet, which spans (0, 0) to (w, h) on the drawing.
        const float w = frame.PaperWidth / m, h = frame.PaperHeight / m;
        const TFloatPoint low{10, 10}, high{w - 10, h - 10};
        const auto draw = [&](TScaleCanvas& sc) {
            sc.PenWidths.fill(0.35f);
            sc.AddLine(1, 1, low.X, low.Y, high.X, low.Y, 0, 1, 1);
            sc.AddLine(1, 1, high.X, low.Y, high.X, high.Y, 0, 1, 1);
            sc.AddLine(1, 1, high.X, high.Y, low.X, high.Y, 0, 1, 1);
            sc.AddLine(1, 1, low.X, high.Y, low.X, low.Y, 0, 1, 1);
            sc.AddLine(1, 1, low.X, low.Y, high.X, high.Y, 0, 1, 1);
        };
        draw(f.sc);
        TMDIChild other;
        other.setWindowTitle("other.KST");
        other.SC.NewDocument();
        draw(other.SC);
        const std::vector<TMDIChild*> windows{f.window.get(), &other};
        if (c.Documents) {
            f.window->Tag = 1;
            other.Tag = 2;
            f.tools.PrintAllDocuments = true;
            f.tools.PrintDocumentCount = 2;
            f.tools.PenWidth.fill(0.35f);
            PrintServices().PrintDocuments = [&](const TPrintRequest& request) {
                return PrintChosenDocuments(f.printer, windows, f.tools, request);
            };
        }
        // The whole frame in the window, for the picture beside the page.
        ViewCentredPixels(f.sc, 640, 480);
        f.sc.View().SetViewWindow(-100, -30, 540, 450);
        FillSurfaces(f.sc, f.sc.Palette[0]);
        f.sc.Redraw(true, true);
        f.window->DrawPrintFrame(pmCopy);
        const QImage framed = f.sc.ControlSurface.Image().copy();
        f.questions.Answers = {mrYes};
        f.Left(30, 30);

        const auto pages = ReadPdfPages(f.Pdf("print"), f.dir.path(), c.Name, 100);
        ASSERT_EQ(pages.size(), c.Documents ? 2u : 1u);
        // Where a point of the drawing lands, in mm from the page's top-left corner.
        const auto dark = [&](const QImage& page, float x, float y) {
            return c.Turned ? DarkAt(page, y * m, x * m, 3, 3)
                            : DarkAt(page, x * m, 297 - y * m, 3, 3);
        };
        for (size_t k = 0; k < pages.size(); ++k) {
            SCOPED_TRACE(k);
            for (const auto& [x, y] :
                 {std::pair{low.X, low.Y}, {high.X, low.Y}, {high.X, high.Y}, {low.X, high.Y}})
                EXPECT_TRUE(dark(pages[k], x, y)) << "corner " << x << ", " << y;
            for (const float t : {0.25f, 0.5f, 0.75f, 0.95f})
                EXPECT_TRUE(
                    dark(pages[k], low.X + t * (high.X - low.X), low.Y + t * (high.Y - low.Y)))
                    << "diagonal at " << t;
            EXPECT_FALSE(
                dark(pages[k], low.X + 0.75f * (high.X - low.X), low.Y + 0.25f * (high.Y - low.Y)))
                << "beside the diagonal";
        }
        if (c.Turned && !c.Raster && !c.Documents) {
            // The window with its frame beside the page it printed.
            QImage both(framed.width() + 20 + pages[0].width(),
                        std::max(framed.height(), pages[0].height()), QImage::Format_RGB32);
            both.fill(Qt::gray);
            QPainter painter(&both);
            painter.drawImage(0, 0, framed);
            painter.drawImage(framed.width() + 20, 0, pages[0]);
            painter.end();
            both.save(QString(KS_ARTIFACTS_DIR) + "/print-turned-frame-and-page.png");
        }
    }
}

// Printed to a CUPS queue, the job reaches the server as one page of the size set up, the line
// where the frame put it. The server is the test's own; only where none can start is the test
// skipped.
TEST(FilePrint, YesPrintsThroughACupsQueue) {
    TPrivateCups cups;
    if (!cups.Running())
        GTEST_SKIP() << "cupsd cannot start here: " << cups.Problem().toStdString();
    FilePrintFixture f;
    QPrinter& device = f.printer.Device();
    f.printer.SetPdfFile(QString());
    device.setPrinterName(TPrivateCups::Queue());
    ASSERT_EQ(device.outputFormat(), QPrinter::NativeFormat);
    ASSERT_EQ(device.printerName(), TPrivateCups::Queue());
    device.setPageSize(QPageSize(QPageSize::A5));
    device.setPageOrientation(QPageLayout::Landscape);
    device.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    f.PrintALine();
    EXPECT_EQ(f.frame.status[0], "【印刷データ送信完了】編集できます。");
    const QStringList jobs = cups.Jobs(1, 30000);
    ASSERT_EQ(jobs.size(), 1) << "no job came out of the queue";
    const auto pages = ReadPdfPages(jobs[0], f.dir.path(), "cups-queue", 100);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width(), 210 / 25.4 * 100, 2) << "A5 across";
    EXPECT_NEAR(pages[0].height(), 148 / 25.4 * 100, 2) << "A5 across";
    EXPECT_TRUE(DarkAt(pages[0], 85, 148 - 100));
    EXPECT_FALSE(DarkAt(pages[0], 10, 148 - 100));
    EXPECT_FALSE(DarkAt(pages[0], 85, 148 - 120));
}

// lp as a script that notes the arguments of each run, first on PATH while the object lives.
class TNotingLp {
  public:
    TNotingLp() : path_(qgetenv("PATH")) {
        QFile script(bin_.filePath("lp"));
        if (!script.open(QIODevice::WriteOnly)) return;
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(Runs()).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin_.path().toUtf8() + ":" + path_);
    }
    ~TNotingLp() { qputenv("PATH", path_); }
    TNotingLp(const TNotingLp&) = delete;
    TNotingLp& operator=(const TNotingLp&) = delete;
    // The file of the runs' arguments, one line each; none until lp runs.
    QString Runs() const { return bin_.filePath("lp-runs"); }

  private:
    QTemporaryDir bin_;
    QByteArray path_;
};

// A grey job chosen in the printer dialog is asked of the queue as such: the PDF handed to lp is
// written in colour, so lp is told to print it grey; a colour job is not.
TEST(FilePrint, AGreyJobIsAskedOfTheQueue) {
    TPrivateCups cups;
    if (!cups.Running())
        GTEST_SKIP() << "cupsd cannot start here: " << cups.Problem().toStdString();
    for (const bool grey : {true, false}) {
        SCOPED_TRACE(grey ? "grey" : "colour");
        FilePrintFixture f;
        QPrinter& device = f.printer.Device();
        f.printer.SetPdfFile(QString());
        device.setPrinterName(TPrivateCups::Queue());
        device.setColorMode(grey ? QPrinter::GrayScale : QPrinter::Color);
        const TNotingLp lp;
        f.PrintALine();
        EXPECT_EQ(f.frame.status[0], "【印刷データ送信完了】編集できます。");
        QFile runs(lp.Runs());
        ASSERT_TRUE(runs.open(QIODevice::ReadOnly)) << "lp was not run";
        EXPECT_EQ(runs.readAll().contains("print-color-mode=monochrome"), grey);
    }
}

// The user's answer to the print's question: Yes, and Esc held down from then on.
class TYesThenEsc : public TScriptedQuestions {
  public:
    explicit TYesThenEsc(TScriptedEscPoller& esc) : esc_(esc) {}
    int AskYesNo(const QString& caption, const QString& text, TMessageKind kind) override {
        esc_.EscAfter(0);
        return TScriptedQuestions::AskYesNo(caption, text, kind);
    }

  private:
    TScriptedEscPoller& esc_;
};

// Esc during a print stops the job, to a PDF or to a queue: nothing reaches the PDF's name or
// lp, and the box and the status bar say the transfer was stopped, never that it was sent.
TEST(FilePrint, EscDuringThePrintIsToldAsStopped) {
    for (const bool queue : {false, true}) {
        SCOPED_TRACE(queue ? "to a queue" : "to a PDF");
        std::optional<TPrivateCups> cups;
        if (queue) {
            cups.emplace();
            if (!cups->Running()) {
                std::fprintf(stderr, "no queue case: %s\n", qPrintable(cups->Problem()));
                continue;
            }
        }
        FilePrintFixture f;
        if (queue) {
            f.printer.SetPdfFile(QString());
            f.printer.Device().setPrinterName(TPrivateCups::Queue());
        }
        const TNotingLp lp;
        TScriptedEscPoller esc;
        TYesThenEsc answers(esc);
        f.PrintALine();
        EXPECT_EQ(answers.Texts(), (std::vector<QString>{kAsk, "データ転送処理は中止されました"}));
        EXPECT_EQ(f.frame.status[0], "【データ転送処理は中止されました】編集できます。");
        EXPECT_EQ(f.frame.prompt, kCommandPrompt);
        EXPECT_FALSE(f.window->Printing);
        EXPECT_FALSE(QFile::exists(f.Pdf("print")));
        EXPECT_FALSE(QFile::exists(lp.Runs())) << "lp was run";
    }
}

// A print onto a disk that fills up is not sent: no new PDF appears, a PDF printed over keeps
// its bytes and its inode, and a queue's job cut short never reaches lp; no temporary stays, the
// box names the file (or the spool's folder) and the system's reason, and the status line says
// the print failed.
TEST(FilePrint, APrintCutShortByAFullDiskIsNotSent) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root to mount";
    const struct {
        const char* Name;
        QByteArray Earlier; // the PDF before the print; empty: none
        bool Queue;
    } cases[] = {
        {"new PDF", {}, false},
        {"over a PDF", "earlier print\n\n", false},
        {"to a queue", {}, true}, // last: skipped where no CUPS server can start
    };
    TPrivateCups cups;
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Queue && !cups.Running())
            GTEST_SKIP() << "cupsd cannot start here: " << cups.Problem().toStdString();
        TSmallDisk disk;
        FilePrintFixture f;
        const QString pdf = disk.Path() + "/out.pdf";
        const std::string name = QFile::encodeName(pdf).toStdString();
        f.printer.SetPdfFile(pdf);
        // lp notes each run; the queue's spool goes to the small disk.
        const TNotingLp lp;
        if (c.Queue) {
            f.printer.SetPdfFile(QString());
            f.printer.Device().setPrinterName(TPrivateCups::Queue());
            ASSERT_EQ(f.printer.Device().printerName(), TPrivateCups::Queue());
            qputenv("TMPDIR", QFile::encodeName(disk.Path()));
        }
        if (!c.Earlier.isEmpty()) {
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.Earlier), 15);
        }
        const TFileIdentity before = FileIdentityOf(name);
        // Lines across the page in no order, whose PDF no deflate makes small.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(10, 190), up(10, 270);
        for (int k = 0; k < 20000; ++k)
            f.sc.AddLine(1, 1, across(random), up(random), across(random), up(random), 0, 1, 1);
        {
            const TSmallDisk::TFilled filled(disk, 64 << 10);
            f.PrintALine();
        }
        temporaryFolder.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", temporaryFolder);

        EXPECT_EQ(f.frame.status[0], "【印刷できませんでした】編集できます。");
        EXPECT_EQ(
            f.questions.Texts(),
            (std::vector<QString>{kAsk, "印刷を完了できません。\n" + (c.Queue ? disk.Path() : pdf) +
                                            " に書き込めません。\n" +
                                            Cp932ToQString(ErrorText(disk.Reason()))}));
        EXPECT_FALSE(QFile::exists(lp.Runs())) << "lp was run";
        const QStringList left = QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden);
        if (c.Earlier.isEmpty()) {
            EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
            continue;
        }
        EXPECT_EQ(left, QStringList{"out.pdf"});
        EXPECT_EQ(FileIdentityOf(name), before);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.Earlier);
    }
}

// The page setup's text background makes a text opaque on white: the line under it is hidden
// within the text's box and printed beside it.
TEST(FilePrint, TextBackgroundHidesWhatLiesUnderATextInThePdf) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "no background");
        FilePrintFixture f;
        TPrintFrame& frame = f.window->PrintFrame;
        ReadPrinterGeometry(frame, f.printer.Caps(), false);
        frame.Magnification = 1;
        frame.TextBackground = background;
        f.sc.Palette[1] = 0;
        f.sc.PenWidths.fill(0.5f);
        f.sc.PrintSettings().PrintFramePos = frame.PositionFor({0, 0});
        f.sc.AddLine(1, 1, 20, 96, 150, 96, 0, 1, 1);
        // Dots of a text of kind 1 from 95 mm up: their cells cover the line at 96 mm, no glyph
        // does.
        ASSERT_EQ(
            f.sc.AddText("....", 0, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 8, 10, 0, 60, 95), 0);
        f.questions.Answers = {mrYes};
        f.Left(30, 30);
        const auto pages = ReadPdfPages(f.Pdf("print"), f.dir.path(),
                                        background ? "text-background" : "text", 100);
        ASSERT_EQ(pages.size(), 1u);
        const int y = int(std::lround((297 - 96) / 25.4 * 100));
        auto darkBetween = [&](double x1, double x2) {
            int n = 0, all = 0;
            for (int x = int(x1 / 25.4 * 100); x < int(x2 / 25.4 * 100); ++x, ++all) {
                bool dark = false;
                for (int dy = -2; dy <= 2; ++dy)
                    dark = dark || qGray(pages[0].pixel(x, y + dy)) < 128;
                n += dark;
            }
            return double(n) / all;
        };
        EXPECT_GT(darkBetween(25, 55), 0.95) << "beside the text";
        if (background)
            EXPECT_LT(darkBetween(60.5, 62.5), 0.5) << "under the text";
        else
            EXPECT_GT(darkBetween(60.5, 62.5), 0.95) << "under the text";
    }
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

// Windows of the documents of a multi-document job, with a frame to talk to.
struct TDocumentWindows {
    TScriptedQuestions questions;
    TWindowTestFrame frame;
    std::vector<std::unique_ptr<TMDIChild>> owned;
    std::vector<TMDIChild*> windows;

    TMDIChild& Add(const char* caption) {
        owned.push_back(std::make_unique<TMDIChild>());
        owned.back()->setWindowTitle(caption);
        windows.push_back(owned.back().get());
        return *owned.back();
    }
    std::vector<int> Tags() const {
        std::vector<int> tags;
        for (const TMDIChild* w : windows)
            tags.push_back(w->Tag);
        return tags;
    }
};

// The order list at its next showing: what the user does there.
void AnswerOrderList(std::function<void(TListSortDlg&)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = dynamic_cast<TListSortDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no order list is shown";
        answer(*dialog);
    });
}

// The documents are numbered in the list's (sorted) order, not the windows'; two drawings of one
// name are two places; a second choice starts with the last one checked; Cancel keeps it.
TEST(FilePrint, ChooseDocumentsInListOrder) {
    TDocumentWindows d;
    for (const char* caption : {"c.KST", "a.KST", "b.KST", "a.KST"})
        d.Add(caption);
    AnswerOrderList([](TListSortDlg& list) {
        for (int i = 0; i < list.CheckListBox1->count(); ++i)
            EXPECT_EQ(list.CheckListBox1->item(i)->checkState(), Qt::Unchecked);
        list.CheckAll(true);
        list.Button1->click();
    });
    EXPECT_EQ(ChoosePrintDocuments(d.windows), 4);
    EXPECT_EQ(d.Tags(), (std::vector<int>{4, 1, 3, 2}));

    AnswerOrderList([](TListSortDlg& list) {
        for (int i = 0; i < list.CheckListBox1->count(); ++i) {
            QListWidgetItem* item = list.CheckListBox1->item(i);
            EXPECT_EQ(item->checkState(), Qt::Checked) << item->text().toStdString();
            if (item->text() == "b.KST") item->setCheckState(Qt::Unchecked);
        }
        list.Button1->click();
    });
    EXPECT_EQ(ChoosePrintDocuments(d.windows), 3);
    EXPECT_EQ(d.Tags(), (std::vector<int>{3, 1, 0, 2}));

    AnswerOrderList([](TListSortDlg& list) { list.Button2->click(); });
    EXPECT_EQ(ChoosePrintDocuments(d.windows), 0);
    EXPECT_EQ(d.Tags(), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(ChoosePrintDocuments({}), 0);
}

// Four drawings, each a line at its own height, three of them chosen: a (1), b (2), c (3); the
// page setup's pens and lengths in the tool state, and a request for A4 at 1:1.
struct TChosenDocuments : TDocumentWindows {
    QTemporaryDir dir;
    TPrinter printer;
    TToolState tools;
    TPrintRequest request;

    TChosenDocuments() {
        printer.Device().setPageMargins(QMarginsF(5, 5, 5, 15), QPageLayout::Millimeter);
        const std::pair<const char*, float> documents[] = {
            {"c.KST", 150}, {"a.KST", 50}, {"left.KST", 200}, {"b.KST", 100}};
        const int tags[] = {3, 1, 0, 2};
        int k = 0;
        for (const auto& [caption, y] : documents) {
            TMDIChild& w = Add(caption);
            w.SC.NewDocument();
            w.SC.Palette[1] = 0;
            w.SC.PenWidths.fill(0.15f);
            for (int i = 0; i < 20; ++i) // enough shapes for the Esc polls of a page
                w.SC.AddLine(1, 1, 20, y + i * 0.01f, 150, y + i * 0.01f, 0, 1, 1);
            w.Tag = tags[k++];
        }
        tools.PrintDocumentCount = 3;
        tools.PenWidth.fill(0.4f);
        tools.DotLength = 2;
        tools.DashLength = 6;
        request.Magnification = 1;
        request.PaperWidth = 210;
        request.PaperHeight = 297;
        request.OriginX = 5;
        request.OriginY = 15;
        request.Region = {{}, 5, 15, 215, 312};
    }
};

// One job of the chosen documents, a page each in their numbers' order, titled with the count;
// each printed document keeps the page setup's pen widths and lengths, the others stay.
TEST(FilePrint, ChosenDocumentsPrintAsOneJob) {
    TChosenDocuments d;
    QTemporaryDir& dir = d.dir;
    TPrinter& printer = d.printer;
    const QString pdf = dir.path() + "/documents.pdf";
    printer.SetPdfFile(pdf);
    PrintChosenDocuments(printer, d.windows, d.tools, d.request);

    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("複数ページ印刷（ 3 ）"));
    const auto pages = ReadPdfPages(pdf, dir.path(), "documents", 100);
    ASSERT_EQ(pages.size(), 3u);
    auto lineAt = [](const QImage& page, double mmFromTop) {
        const int x = int(std::lround(85 / 25.4 * 100)),
                  y = int(std::lround(mmFromTop / 25.4 * 100));
        for (int dy = -3; dy <= 3; ++dy)
            if (qGray(page.pixel(x, y + dy)) < 128) return true;
        return false;
    };
    const float order[] = {50, 100, 150}; // a, b, c
    for (size_t k = 0; k < 3; ++k)
        for (float y : order)
            EXPECT_EQ(lineAt(pages[k], 297 - y), y == order[k]) << "page " << k << ", line " << y;
    for (const TMDIChild* w : d.windows) {
        const bool chosen = w->Tag > 0;
        EXPECT_FLOAT_EQ(w->SC.PenWidths[1], chosen ? 0.4f : 0.15f);
        if (chosen) {
            EXPECT_FLOAT_EQ(w->SC.DocumentSettings().DocumentDot, 2);
            EXPECT_FLOAT_EQ(w->SC.DocumentSettings().DocumentDash, 6);
        }
    }
}

// Esc during the second document ends the job there: no PDF, the message, the third not sent.
TEST(FilePrint, EscDuringTheSecondDocumentLeavesNoPdf) {
    TChosenDocuments d;
    TScriptedEscPoller esc;
    const QString pdf = d.dir.path() + "/stopped.pdf";
    d.printer.SetPdfFile(pdf);
    d.tools.PrintDocumentCount = 1; // a alone: the polls of one page
    PrintChosenDocuments(d.printer, d.windows, d.tools, d.request);
    const int onePage = esc.Polls();
    ASSERT_GT(onePage, 2);
    ASSERT_TRUE(QFile::remove(pdf));
    EXPECT_TRUE(d.questions.Texts().empty());
    d.tools.PrintDocumentCount = 3;
    esc.EscAfter(onePage + 1);
    PrintChosenDocuments(d.printer, d.windows, d.tools, d.request);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(d.questions.Texts(), std::vector<QString>{"データ転送処理は中止されました"});
    EXPECT_LT(esc.Polls(), 2 * onePage + 2) << "the third document was not sent";
}

} // namespace
