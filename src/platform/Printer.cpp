// The printer through QPrinter. Every job is written as PDF into a temporary file; the end of
// the job renames it to the PDF name (through TReplacingFile, as every save) or hands it to
// CUPS's lp, so that neither an abort (which Qt's own abort would still write out) nor a failure
// leaves a partial file where the user looks for one. Qt keeps a page's content until the
// painter ends and only then compresses and writes it all; the painter is therefore ended on a
// thread of its own, and nothing else touches the QPrinter until it is done.
#include "platform/Printer.h"

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/ModalOwner.h"
#include "platform/ReplacingFile.h"
#include "platform/UserQuestions.h"

#include <QDir>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryFile>
#include <chrono>
#include <cmath>
#include <utility>

namespace {

constexpr int kPdfResolution = 600;
// How often the end of a job asks whether to stop while the job is written out: often enough
// for the Esc poll to pump at its own pace.
constexpr std::chrono::milliseconds kStopPollInterval{2};

void Report(const QString& text) {
    UserQuestions().ShowMessage(QStringLiteral("印刷"), text, TMessageKind::Error);
}

// The toolkit's print dialog. The PDF entry proposes the drawing's name; a queue chosen there
// keeps the printer in its native format, which BeginDoc reads as "send to the queue".
bool ToolkitPrintDialog(TPrinter& printer, const QString& pdfProposal) {
    QPrinter& device = printer.Device();
    if (device.outputFormat() == QPrinter::PdfFormat) device.setOutputFileName(pdfProposal);
    QPrintDialog dialog(&device, ModalOwner());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    const bool accepted = ExecModal(dialog) == QDialog::Accepted;
    const bool toPdf = device.outputFormat() == QPrinter::PdfFormat;
    const QString pdf = device.outputFileName();
    device.setOutputFileName(QString()); // a job names its own spool file
    if (accepted) printer.SetPdfFile(toPdf ? pdf : QString());
    return accepted;
}

TPrintDialog& InstalledPrintDialog() {
    static TPrintDialog dialog = ToolkitPrintDialog;
    return dialog;
}

} // namespace

bool ExecutePrintDialog(TPrinter& printer, const QString& pdfProposal) {
    return InstalledPrintDialog()(printer, pdfProposal);
}

TPrintDialog SetPrintDialog(TPrintDialog dialog) {
    return std::exchange(InstalledPrintDialog(), std::move(dialog));
}

TDeviceCaps DeviceCapsOf(const QPageLayout& layout, int resolution) {
    // From millimetres, not through Qt's whole points, so that A4 is 4961 dots at 600 dpi.
    const auto dots = [resolution](double mm) { return int(std::lround(mm / 25.4 * resolution)); };
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    TDeviceCaps caps;
    caps.LogPixelsX = caps.LogPixelsY = resolution;
    caps.PhysicalWidth = dots(full.width());
    caps.PhysicalHeight = dots(full.height());
    caps.PhysicalOffsetX = dots(paint.left());
    caps.PhysicalOffsetY = dots(paint.top());
    caps.HorzSize = int(std::floor(paint.width() + 1e-9));
    caps.VertSize = int(std::floor(paint.height() + 1e-9));
    return caps;
}

TPrinter::TPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setResolution(kPdfResolution);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
    printer_->setFullPage(false);
}

TPrinter::~TPrinter() {
    if (Printing()) Abort();
    Settle();
}

QPrinter& TPrinter::Device() {
    Settle();
    return *printer_;
}

void TPrinter::SetPdfFile(const QString& path) {
    Settle();
    pdfFile_ = path;
    if (!path.isEmpty()) printer_->setOutputFormat(QPrinter::PdfFormat);
}

TDeviceCaps TPrinter::Caps() const {
    AwaitWriting();
    return DeviceCapsOf(printer_->pageLayout(), printer_->resolution());
}

bool TPrinter::BeginDoc() {
    if (Printing()) return false;
    Settle();
    const bool toPdf = printer_->outputFormat() == QPrinter::PdfFormat || !pdfFile_.isEmpty();
    if (toPdf && pdfFile_.isEmpty()) {
        Report(QStringLiteral("印刷先のファイルが指定されていません。"));
        return false;
    }
    queue_ = toPdf ? QString() : printer_->printerName();
    const QString spooled = OpenSpool();
    if (spooled.isEmpty()) return false;

    const QPageLayout layout = printer_->pageLayout();
    const int resolution = printer_->resolution();
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setPageLayout(layout);
    printer_->setResolution(resolution);
    printer_->setOutputFileName(spooled);
    printer_->setDocName(Title);
    printer_->setCreator(QStringLiteral("KorvelShaper"));

    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        pdf_.reset();
        spool_.reset();
        Report(QStringLiteral("印刷を開始できません。"));
        return false;
    }
    canvas_.SetPainter(painter_.get());
    return true;
}

// A PDF job is written into the temporary of a replacement of the PDF, beside it, so that the end
// of the job is a rename; a queue's job into a temporary file for lp. The name written to, or
// empty after telling the user why there is none.
QString TPrinter::OpenSpool() {
    if (queue_.isEmpty()) {
        pdf_ = std::make_unique<TReplacingFile>(
            TReplacingFile::TSystemName{QFile::encodeName(pdfFile_).toStdString()});
        if (pdf_->Ok()) return QFile::decodeName(QByteArray::fromStdString(pdf_->TemporaryName()));
        Report(QStringLiteral("印刷を開始できません。\n%1 に書き込めません。\n%2")
                   .arg(pdfFile_, Cp932ToQString(ErrorText(pdf_->Error()))));
        pdf_.reset();
        return {};
    }
    spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                              QStringLiteral("/.ks-print-XXXXXX.pdf"));
    if (spool_->open()) {
        spool_->close();
        return spool_->fileName();
    }
    spool_.reset();
    Report(QStringLiteral("印刷を開始できません。\n%1 に書き込めません。").arg(QDir::tempPath()));
    return {};
}

void TPrinter::NewPage() {
    if (!Printing()) return;
    printer_->newPage();
    canvas_.SetPainter(painter_.get()); // a new page starts with the painter's state reset
}

// The painter's end writes the job out, on a thread that has the QPrinter to itself until then.
void TPrinter::StartWriting() {
    canvas_.SetPainter(nullptr);
    writing_ = std::async(std::launch::async, [painter = std::move(painter_)] { painter->end(); });
}

void TPrinter::AwaitWriting() const {
    if (writing_.valid()) writing_.wait();
}

// Once the last job is written out, the QPrinter is made ready for the next job here, on the
// thread that owns it: no file name of its own, and the queue's native format back.
void TPrinter::Settle() {
    if (!writing_.valid()) return;
    writing_.get();
    printer_->setOutputFileName(QString());
    if (!queue_.isEmpty()) {
        printer_->setOutputFormat(QPrinter::NativeFormat);
        printer_->setPrinterName(queue_);
    }
}

// The spool file goes at once: its name is unlinked while the writing, which cannot be cut
// short, ends unseen into the file still open.
void TPrinter::Discard() {
    pdf_.reset(); // an uncommitted replacement removes its temporary
    if (spool_) spool_->remove();
    spool_.reset();
}

TJobEnd TPrinter::EndDoc(const std::function<bool()>& stop) {
    if (!Printing()) return TJobEnd::Failed;
    StartWriting();
    while (writing_.wait_for(kStopPollInterval) != std::future_status::ready) {
        if (stop && stop()) {
            Discard();
            return TJobEnd::Stopped;
        }
    }
    Settle();
    bool done = false;
    if (queue_.isEmpty()) {
        done = pdf_->Commit();
        if (!done)
            Report(QStringLiteral("印刷を完了できません。\n%1 に書き込めません。\n%2")
                       .arg(pdfFile_, Cp932ToQString(ErrorText(pdf_->Error()))));
        pdf_.reset();
    } else {
        const QString spooled = spool_->fileName();
        const QStringList arguments{
            QStringLiteral("-d"), queue_,
            QStringLiteral("-t"), Title.isEmpty() ? QStringLiteral("KorvelShaper") : Title,
            QStringLiteral("--"), spooled};
        done = QProcess::execute(QStringLiteral("lp"), arguments) == 0;
        if (!done)
            Report(
                QStringLiteral("印刷を完了できません。\nプリンタ %1 に送れません。").arg(queue_));
    }
    spool_.reset(); // removes lp's spool file
    return done ? TJobEnd::Sent : TJobEnd::Failed;
}

void TPrinter::Abort() {
    if (!Printing()) return;
    StartWriting();
    Discard();
}
