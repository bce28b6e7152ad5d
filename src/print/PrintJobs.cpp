// The print jobs over the printer: the magnification check, the resolution each back-end draws
// at, and the job's end however the back-end ends.
#include "print/PrintJobs.h"

#include "dialogs/ProgBarDlg.h"
#include "engine/CanvasWalk.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "platform/UserQuestions.h"
#include "print/PrinterMetrics.h"
#include "print/RasterPrint.h"
#include "print/VectorPrint.h"

#include <QFileInfo>
#include <QProgressBar>
#include <deque>
#include <functional>
#include <memory>

namespace {

void Tell(const QString& text) {
    UserQuestions().ShowMessage(QStringLiteral("印刷"), text, TMessageKind::Warning);
}

// A magnification the print takes; otherwise the user is told.
bool MagnificationAccepted(float m) {
    if (m > 0 && m <= 2) return true;
    Tell(QStringLiteral("倍率設定エラー"));
    return false;
}

void TellStopped() {
    Tell(QStringLiteral("データ転送処理は中止されました"));
}

TPrintJob JobOf(const TPrintRequest& r) {
    TPrintJob job;
    job.ColourMode = r.ColourMode;
    job.TextAngleFlag = r.TextAngle ? 1 : 0;
    job.Magnification = r.Magnification;
    job.PaperHeight = r.PaperHeight;
    job.OriginX = r.OriginX;
    job.OriginY = r.OriginY;
    job.TextBackground = r.TextBackground ? 1 : 0;
    job.Region = r.Region;
    job.FirstGroup = r.FirstGroup;
    job.LastGroup = r.LastGroup;
    job.PagePerGroup = r.PagePerGroup;
    return job;
}

// The job ended as the back-end ended: sent, or thrown away after Esc or an exception. Esc
// is still heard while the finished job is written out (escPressed, a canvas's poll).
template <class Print>
TJobEnd RunJob(TPrinter& printer, const std::function<bool()>& escPressed, Print&& print) {
    int result = -1;
    try {
        result = print();
    } catch (...) {
        printer.Abort();
        throw;
    }
    if (result == 0) {
        const TJobEnd end = printer.EndDoc(escPressed);
        if (end != TJobEnd::Stopped) return end;
    } else {
        printer.Abort();
    }
    TellStopped();
    return TJobEnd::Stopped;
}

} // namespace

TJobEnd PrintRegion(TScaleCanvas& sc, TPrinter& printer, const TPrintRequest& request) {
    if (!MagnificationAccepted(request.Magnification)) return TJobEnd::Failed;
    printer.Title = QFileInfo(request.DocumentName).fileName();
    if (!printer.BeginDoc()) return TJobEnd::Failed;
    // The back-ends' Esc poll, and the job's end, pump the events.
    const TCanvasWalk walk(sc);
    const TPrintJob job = JobOf(request);
    const auto escPressed = [&sc] { return sc.CheckEsc(); };
    return RunJob(printer, escPressed, [&] {
        if (sc.PrintSettings().BMP_Print) {
            SetRasterPrintResolution(sc);
            return PrintRaster(sc, printer, job);
        }
        return PrintVector(sc, printer, job); // at the printer's own resolution
    });
}

int PrintPage(TScaleCanvas& sc, TPrintPage& page, const TPrintRequest& request) {
    if (!MagnificationAccepted(request.Magnification)) return -1;
    const TCanvasWalk walk(sc);
    // The countdown on the canvas shows the progress; the window says what prints.
    const auto progress = std::make_unique<TProgBarDlg>(nullptr);
    progress->BarStep = 1;
    progress->ProgressBar1->setMaximum(sc.GetImageCount() + sc.GetPolygonCount() +
                                       sc.GetLineCount() + sc.GetArcCount() + sc.GetTextCount() +
                                       sc.GetPointCount());
    progress->setWindowTitle(QFileInfo(request.DocumentName).fileName() +
                             QStringLiteral("の印刷中"));
    progress->show();
    TPrintRequest vectors = request;
    vectors.Raster = false;
    return PrintVector(sc, page, JobOf(vectors));
}

TJobEnd PrintDocuments(TPrinter& printer, std::span<const TPrintDocument> documents,
                       const TPrintRequest& request) {
    if (!MagnificationAccepted(request.Magnification)) return TJobEnd::Failed;
    printer.Title = QStringLiteral("複数ページ印刷（ %1 ）").arg(documents.size());
    if (!printer.BeginDoc()) return TJobEnd::Failed;
    // Every page's drawing waits for the whole job: the job's end polls the last one.
    std::deque<TCanvasWalk> walks;
    for (const TPrintDocument& document : documents)
        walks.emplace_back(*document.Canvas);
    // The Esc poll of the page printed last.
    const auto escPressed = [&] {
        return !documents.empty() && documents.back().Canvas->CheckEsc();
    };
    return RunJob(printer, escPressed, [&] {
        for (size_t k = 0; k < documents.size(); ++k) {
            TPrintRequest page = request;
            page.DocumentName = documents[k].Caption;
            page.RotationAngle = 0;
            if (PrintPage(*documents[k].Canvas, printer, page) != 0) return -1;
            if (k + 1 < documents.size()) printer.NewPage();
        }
        return 0;
    });
}
