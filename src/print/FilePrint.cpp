// The print command: set-up, print mode and the multi-document job.
#include "print/FilePrint.h"

#include "dialogs/ListSortDlg.h"
#include "document/ChildWin.h"
#include "document/CommandKit.h"
#include "document/DocumentFrame.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/PrintSettings.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"
#include "print/PrinterSetupDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <cmath>
#include <exception>

namespace {

// Takes a print from the choice of printer to the sent job. FilePrintActionExecute runs the two
// dialogs and writes the accepted setup into the window, its print frame and the tool state. In
// the print mode clicks then lift and drop the frame, and a left click turns the frame as it
// stands into a request and sends it, for this drawing or through a callback for several. The
// multi-document job numbers the chosen windows by Tag and prints them in that order.
constexpr double kMmPerInch = 25.4;

// A single-precision value in the general format, to the digits a float holds.
QString Number(float value) {
    return QString::fromStdString(FloatToStrF(value, ffGeneral, 7, 0));
}

// A resolution of 0 or less gives 0 mm instead of a division by zero. 6000 dots at 600 dpi are 10
// inches, so 254 mm.
float DotsToMm(int dots, float dpi) {
    return dpi > 0 ? float(dots / dpi * kMmPerInch) : 0.0f;
}

// The window's drawing presented again from its back buffer with the frame on it.
void ShowFrame(TMDIChild& window) {
    // The frame goes on after the redraw and before presenting, so that it lies over the drawing
    // and reaches the screen with it.
    window.SC.Redraw(false, true);
    window.DrawPrintFrame(pmCopy);
    window.PresentControl();
}

// The same steps without the frame, which is how callers take it off the window.
void ShowDrawing(TMDIChild& window) {
    window.SC.Redraw(false, true);
    window.PresentControl();
}

// The status after a print, as the job ended: a job refused or failed (its message said why) or
// stopped by Esc is never reported as sent.
QString JobEndStatus(TJobEnd end) {
    switch (end) {
    case TJobEnd::Sent:
        return QStringLiteral("【印刷データ送信完了】編集できます。");
    case TJobEnd::Stopped:
        return QStringLiteral("【データ転送処理は中止されました】編集できます。");
    case TJobEnd::Failed:
        break;
    }
    return QStringLiteral("【印刷できませんでした】編集できます。");
}

// The page setup filled from the window as the frame stands.
TPrinterSetupDlg PageSetupOf(const TMDIChild& window) {
    const TScaleCanvas& sc = window.SC;
    const TPrintFrame& frame = window.PrintFrame;
    TPrinterSetupDlg dlg;
    dlg.Palette = sc.Palette;
    dlg.PenWidth = sc.PenWidths;
    const TFloatPoint pos = sc.PrintSettings().PrintFramePos;
    dlg.OriginCBox = frame.OriginAtPrintable;
    // The stored position is the printable corner. When the user counts from the sheet's corner,
    // SheetCorner converts it for the form, and PositionFor converts the answer back in
    // ApplyPageSetup.
    const TFloatPoint origin = frame.OriginAtPrintable ? pos : frame.SheetCorner(pos);
    dlg.OriginX = origin.X;
    dlg.OriginY = origin.Y;
    dlg.PaperX0Edit = QString::fromStdString(FloatToStrF(origin.X, ffFixed, 6, 3));
    dlg.PaperY0Edit = QString::fromStdString(FloatToStrF(origin.Y, ffFixed, 6, 3));
    const TFloatRect paper = sc.DocumentSettings().PaperFrame;
    dlg.Caption = QStringLiteral("印刷設定（編集用紙") + Number(std::fabs(paper.X2 - paper.X1)) +
                  QStringLiteral("×") + Number(std::fabs(paper.Y2 - paper.Y1)) +
                  QStringLiteral("）");
    dlg.PaperHeight = frame.PaperHeight;
    dlg.PaperWidth = frame.PaperWidth;
    dlg.Zoom = frame.Magnification;
    // The text is in percent, so 0.5 reads 50.000, while dlg.Zoom keeps the plain factor that
    // ApplyPageSetup takes.
    dlg.ZoomEdit = QString::fromStdString(FloatToStrF(frame.Magnification * 100, ffFixed, 6, 3));
    dlg.DotLengthEdit = Number(sc.DocumentSettings().DocumentDot);
    dlg.DashLengthEdit = Number(sc.DocumentSettings().DocumentDash);
    dlg.Orient90CBox = sc.PrintSettings().PRotate;
    dlg.CheckBox4 = sc.PrintSettings().BMP_Print;
    return dlg;
}

// An accepted page setup into the window, the frame's last values and the printer's geometry.
void ApplyPageSetup(TMDIChild& window, const TPrinterSetupDlg& dlg, const TDeviceCaps& caps,
                    TToolState& tools) {
    TScaleCanvas& sc = window.SC;
    TPrintFrame& frame = window.PrintFrame;
    frame.Magnification = dlg.Zoom;
    sc.PrintSettings().PRotate = dlg.Orient90CBox;
    frame.OriginAtPrintable = dlg.OriginCBox;
    sc.PrintSettings().BMP_Print = dlg.CheckBox4;
    ReadPrinterGeometry(frame, caps, dlg.Orient90CBox); // the printer's sheet, not the dialog's
    // Must follow the magnification, origin choice and geometry above, because PositionFor is
    // asked of this frame and has to work from the accepted setup.
    sc.PrintSettings().PrintFramePos = frame.PositionFor({dlg.OriginX, dlg.OriginY});
    frame.ColorMode = dlg.Quality;
    frame.TextAngle = dlg.TextAngle;
    frame.TextBackground = dlg.TextBackground;
    // The form accepted only lengths that read as numbers.
    const float dot = float(StrToFloat(dlg.DotLengthEdit.trimmed().toStdString()));
    const float dash = float(StrToFloat(dlg.DashLengthEdit.trimmed().toStdString()));
    sc.PenWidths = dlg.PenWidth;
    sc.DocumentSettings().DocumentDot = dot;
    sc.DocumentSettings().DocumentDash = dash;
    // The tool state gets the same values as the drawing, since PrintChosenDocuments copies them
    // from there into the documents it prints.
    tools.PenWidth = dlg.PenWidth;
    tools.DotLength = dot;
    tools.DashLength = dash;
}

// Sizes read height first, margins horizontal first.
QString SetupStatus(const TPrintFrame& f) {
    return QStringLiteral("印刷（編集用紙") + Number(f.PaperHeight) + QStringLiteral("×") +
           Number(f.PaperWidth) + QStringLiteral(" \n範囲") + Number(f.PrintableHeight) +
           QStringLiteral("×") + Number(f.PrintableWidth) +
           QStringLiteral(" \nLeftMargin,TopMargin ") + Number(f.LeftMargin) + QStringLiteral("×") +
           Number(f.TopMargin) + QStringLiteral(" \nRightMargin,BottomMargin ") +
           Number(f.RightMargin) + QStringLiteral("×") + Number(f.BottomMargin) +
           QStringLiteral("）、倍率") + Number(f.Magnification);
}

TPrintRequest RequestOf(const TMDIChild& window, bool pagePrint) {
    const TPrintFrame& f = window.PrintFrame;
    const TPrintSettings& p = window.SC.PrintSettings();
    const bool turned = p.PRotate;
    TPrintRequest r;
    r.DocumentName = window.Caption();
    r.ColourMode = f.ColorMode;
    r.TextAngle = f.TextAngle;
    r.Magnification = f.Magnification;
    r.PaperWidth = f.PaperWidth;
    r.PaperHeight = f.PaperHeight;
    // PrintChosenDocuments takes any value other than 0 as the 90-degree turn.
    r.RotationAngle = turned ? -90 : 0;
    r.OriginX = p.PrintFramePos.X;
    r.OriginY = p.PrintFramePos.Y;
    r.TextBackground = f.TextBackground;
    // The region is measured on the drawing, so the sheet is divided by the magnification, which
    // must not be 0: a sheet 297 mm wide at 0.5 covers 594 mm of the drawing.
    r.Region.X1 = p.PrintFramePos.X;
    r.Region.Y1 = p.PrintFramePos.Y;
    // A sheet from the frame's printable corner, along the drawing's axes as the frame shows it:
    // the printer's geometry exchanged the extents for the 90-degree print already, so they are
    // not exchanged again here.
    r.Region.X2 = r.Region.X1 + f.PaperWidth / f.Magnification;
    r.Region.Y2 = r.Region.Y1 + f.PaperHeight / f.Magnification;
    r.FirstGroup = 0;
    r.LastGroup = 15;
    r.PagePerGroup = pagePrint;
    r.Raster = p.BMP_Print;
    return r;
}

void SetStatusPanel(const QString& text) {
    if (TDocumentFrame* frame = DocumentFrame()) frame->SetStatusText(0, text);
}

// The hourglass while the print is sent, the cursor back however it ends.
class TBusyCursor {
  public:
    // Qt keeps override cursors on a stack, so one set needs exactly one restore; a copy of this
    // object would restore twice.
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

// One shared instance, made on the first call. Its Printer and PrintDocuments can be unset, so
// Print tests them before use.
TPrintServices& PrintServices() {
    static TPrintServices services;
    return services;
}

// With rotate, extents and resolutions change axes: a sheet 210 mm wide and 297 high becomes 297
// wide and 210 high. The resolutions must be stored first, as the conversions from dots read them
// back from the frame.
void ReadPrinterGeometry(TPrintFrame& frame, const TDeviceCaps& caps, bool rotate) {
    const int horz = rotate ? caps.VertSize : caps.HorzSize;
    const int vert = rotate ? caps.HorzSize : caps.VertSize;
    frame.PrintableWidth = float(horz);
    frame.PrintableHeight = float(vert);
    frame.DpiX = float(rotate ? caps.LogPixelsY : caps.LogPixelsX);
    frame.DpiY = float(rotate ? caps.LogPixelsX : caps.LogPixelsY);
    frame.PaperWidth = DotsToMm(rotate ? caps.PhysicalHeight : caps.PhysicalWidth, frame.DpiX);
    frame.PaperHeight = DotsToMm(rotate ? caps.PhysicalWidth : caps.PhysicalHeight, frame.DpiY);
    frame.LeftMargin = DotsToMm(caps.PhysicalOffsetX, frame.DpiX);
    frame.TopMargin = DotsToMm(caps.PhysicalOffsetY, frame.DpiY);
    // What the sheet has left over: 210 wide with 200 printable and a left margin of 4 leaves 6 on
    // the right.
    frame.RightMargin = frame.PaperWidth - frame.PrintableWidth - frame.LeftMargin;
    frame.BottomMargin = frame.PaperHeight - frame.PrintableHeight - frame.TopMargin;
}

// Only the last suffix is dropped, so plan.v2.xyz proposes plan.v2.pdf. Without a base name the
// window's caption is used, and a drawing whose file does not exist is proposed in the home
// folder.
QString ProposedPdfFile(const TMDIChild& window) {
    const QFileInfo drawing(PathToQString(window.Hint));
    const QString name =
        (drawing.completeBaseName().isEmpty() ? window.Caption() : drawing.completeBaseName()) +
        QStringLiteral(".pdf");
    if (!window.Hint.empty() && drawing.exists()) return drawing.dir().filePath(name);
    return QDir::home().filePath(name);
}

bool FilePrintActionExecute(TMDIChild& window, TPrinter& printer, TToolState& tools) {
    TScaleCanvas& sc = window.SC;
    window.ShowPrompt(QStringLiteral("印刷データの設定"));
    if (!ExecutePrintDialog(printer, ProposedPdfFile(window))) return false;
    TPrintFrame& frame = window.PrintFrame;
    // Read after the printer dialog, which may have changed the printer, and before PageSetupOf,
    // which copies the paper size from the frame. ApplyPageSetup reads it again because the form
    // can change the turn.
    ReadPrinterGeometry(frame, printer.Caps(), sc.PrintSettings().PRotate);
    ShowFrame(window);

    TPrinterSetupDlg dlg = PageSetupOf(window);
    if (ShowPrinterSetupDlg(dlg) != mrOk) {
        ShowDrawing(window);
        return false;
    }
    ApplyPageSetup(window, dlg, printer.Caps(), tools);
    window.ShowStatus(SetupStatus(frame));
    ShowFrame(window);
    return true;
}

// --- The print mode -----------------------------------------------------------------------------

void TFilePrint::Click(TCommandKit& kit, const TClick& click) {
    TMDIChild* window = kit.Doc.Window;
    if (!window) return;
    WriteSnapshot(kit);
    // Step 0 is the frame at rest, step 1 the frame lifted. A right click lifts it, then drops it
    // on a point; a left click prints, and at step 1 first drops the frame at the clicked place
    // itself. At other steps a click does no more than the snapshot above.
    const int step = kit.Step();
    if (click.Button == mbRight && step == 0) {
        Lift(kit, click);
    } else if (click.Button == mbRight && step == 1) {
        TFloatPoint p;
        if (kit.Point(click, p)) Drop(kit, *window, p); // a search point, or none: still lifted
    } else if (click.Button == mbLeft && step == 1) {
        Drop(kit, *window, kit.World(click));
        Print(kit, *window);
    } else if (click.Button == mbLeft && step == 0) {
        Print(kit, *window);
    }
}

void TFilePrint::Back(TCommandKit& kit) {
    const int step = kit.Step();
    if (step != 0 && step != 1) return;
    kit.Band(); // the lifted frame goes; it stays where it stood
    kit.GoTo(3, false);
}

void TFilePrint::WriteSnapshot(TCommandKit& kit) {
    const TScaleCanvas& sc = kit.SC;
    // Six element counts and the modified flag stand for the drawing's state, so the comparison
    // stays cheap for a large drawing.
    const TDrawingMark now{sc.Lines.Count(), sc.Arcs.Count(),     sc.Points.Count(),
                           sc.Texts.Count(), sc.Polygons.Count(), sc.Images.Count(),
                           sc.Modified};
    if (now == written_) return; // the clicks of this mode move the frame, never a shape
    // The mark is kept only after a successful write, so a failed one is tried again at the next
    // click.
    if (kit.Doc.Snapshots.WriteKeepsake(kBeforePrintFile)) written_ = now;
}

void TFilePrint::Lift(TCommandKit& kit, const TClick& click) {
    // The fixed frame is taken off before the moving one is anchored at the clicked pixel and
    // shown.
    ShowDrawing(*kit.Doc.Window);
    kit.AnchorBand({click.X, click.Y});
    kit.GoTo(1, true);
    kit.Band();
}

void TFilePrint::Drop(TCommandKit& kit, TMDIChild& window, TFloatPoint p) {
    // Called before the anchor moves, while the band still belongs to the lifted frame's old
    // anchor.
    kit.Band();
    kit.AnchorBand(kit.SC.WorldToPixel(p.X, p.Y));
    // PositionFor turns the dropped point into the printable corner, which is the form RequestOf
    // and PageSetupOf expect.
    kit.SC.PrintSettings().PrintFramePos = window.PrintFrame.PositionFor(p);
    kit.GoTo(0, false);
    window.DrawPrintFrame(pmCopy);
    window.PresentControl();
}

void TFilePrint::Print(TCommandKit& kit, TMDIChild& window) {
    // Click and Back do not act on step 2, so from here the frame can be neither lifted nor
    // printed again by a click.
    kit.GoTo(2, false);
    window.DrawPrintFrame(pmCopy);
    // Read afresh for each print, so a changed setting counts from the next one; a missing entry
    // means false.
    const bool pagePrint = TIniFile(SettingsFilePath()).ReadBool("Option", "PagePrint", false);
    ShowFrame(window);
    if (UserQuestions().AskYesNo(QStringLiteral("印刷"),
                                 QStringLiteral("印刷を実行してもよいですか？"),
                                 TMessageKind::Information) != mrYes) {
        ShowDrawing(window);
        return;
    }
    // Stays set while the job runs. The catch below turns a std::exception into a Failed end, so
    // the flag is cleared after such an error too.
    window.Printing = true;
    ShowDrawing(window);
    SetStatusPanel(
        QStringLiteral("【印刷データ送信中】しばらくお待ちください...（転送中止は[ESC]）"));
    window.ShowPrompt(QStringLiteral("【印刷データ送信中】"));
    window.DrawPrintFrame(pmCopy);
    window.PresentControl();
    TJobEnd end = TJobEnd::Sent;
    {
        // Lives only in this inner block, so the normal cursor is back before the closing status
        // and redraw.
        const TBusyCursor busy;
        const TPrintRequest request = RequestOf(window, pagePrint);
        try {
            if (kit.Tools.PrintAllDocuments) {
                if (PrintServices().PrintDocuments) end = PrintServices().PrintDocuments(request);
            } else if (PrintServices().Printer) {
                end = PrintRegion(kit.SC, *PrintServices().Printer, request);
            }
        } catch (const std::exception& error) {
            // The job is already thrown away; the user hears why, and the window stays usable.
            end = TJobEnd::Failed;
            UserQuestions().ShowMessage(QStringLiteral("印刷"),
                                        QStringLiteral("印刷できませんでした。\n") +
                                            QString::fromLocal8Bit(error.what()),
                                        TMessageKind::Error);
        }
    }
    SetStatusPanel(JobEndStatus(end));
    window.Printing = false;
    kit.Doc.ShowStepPrompt();
    kit.Doc.SetEscEnabled(false);
    ShowFrame(window);
}

// --- The multi-document job ---------------------------------------------------------------------

int ChoosePrintDocuments(std::span<TMDIChild* const> windows) {
    TListSortDlg dialog(ModalOwner());
    for (TMDIChild* window : windows) {
        bool chosen = false;
        // Items are known by caption only, so one starts checked when any window of that caption
        // still has a page number. If one of two windows called Plan was numbered, both items
        // start checked.
        for (TMDIChild* other : windows)
            chosen = chosen || (other->Tag > 0 && other->Caption() == window->Caption());
        dialog.AddItem(window->Caption(), chosen);
    }
    // Returns before the tags are cleared, so a cancelled dialog leaves the earlier numbering in
    // place.
    if (windows.empty() || dialog.ShowModal() != mrOk) return 0;
    for (TMDIChild* window : windows)
        window->Tag = 0;
    // Each checked item numbers the first window of its caption not numbered yet, so that two
    // drawings of one name are two items and two pages, never one window numbered twice.
    int count = 0;
    // Page numbers follow the order of the dialog's items, not of the windows: with B listed
    // before A and both checked, B becomes 1 and A becomes 2.
    for (const auto& [caption, checked] : dialog.Items()) {
        if (!checked) continue;
        for (TMDIChild* window : windows) {
            if (window->Tag != 0 || window->Caption() != caption) continue;
            window->Tag = ++count;
            break;
        }
    }
    return count;
}

// Relies on the tags ChoosePrintDocuments sets, with PrintDocumentCount covering the highest of
// them. The list holds the addresses of the windows' scale canvases, so the windows must stay open
// until the job returns.
TJobEnd PrintChosenDocuments(TPrinter& printer, std::span<TMDIChild* const> windows,
                             const TToolState& tools, const TPrintRequest& request) {
    std::vector<TPrintDocument> documents;
    // Numbers outside and windows inside give the pages in numbered order. A number that no window
    // carries adds no page.
    for (int n = 1; n <= tools.PrintDocumentCount; ++n) {
        for (TMDIChild* window : windows) {
            if (window->Tag != n) continue;
            TScaleCanvas& sc = window->SC;
            // These values go into the document's own settings and are not put back after the
            // print.
            sc.DocumentSettings().DocumentDot = tools.DotLength;
            sc.DocumentSettings().DocumentDash = tools.DashLength;
            sc.PenWidths = tools.PenWidth;
            // The page setup's turn too: every page shows the active drawing's frame as it
            // stands, whichever way the document itself last printed.
            sc.PrintSettings().PRotate = request.RotationAngle != 0;
            documents.push_back({&sc, window->Caption()});
        }
    }
    return PrintDocuments(printer, documents, request);
}
