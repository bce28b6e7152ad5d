// The printer through QPrinter's settings. Every job is written as PDF by Qt's PDF writer into a
// temporary file, each write checked; the end of the job renames it to the PDF name (through
// TReplacingFile, as every save) or hands it to CUPS's lp, so that neither an abort (which Qt's
// own abort would still write out) nor a failure (a disk that fills) leaves a partial file where
// the user looks for one. Qt keeps a page's content until the painter ends and only then
// compresses and writes it all; the painter is therefore ended on a thread of its own, and
// nothing else touches the writer until it is done.
#include "platform/Printer.h"

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/ModalOwner.h"
#include "platform/ReplacingFile.h"
#include "platform/UserQuestions.h"

#include <QDir>
#include <QIODevice>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryFile>
#include <chrono>
#include <cmath>
#include <mutex>
#include <utility>

// The job's file as Qt's PDF writer sees it. Qt looks at no write's result, so every write goes
// through the replacement's one write loop, which keeps the first refusal (a full disk) and
// takes nothing after it; Commit then refuses the job. A stop throws the file away while the
// writer may still be writing on its thread: the lock keeps a write from meeting a file half gone.
class TJobFile : public QIODevice {
  public:
    // Open when the replacement's temporary could be made.
    explicit TJobFile(const QString& path)
        : file_(std::make_unique<TReplacingFile>(
              TReplacingFile::TSystemName{QFile::encodeName(path).toStdString()})) {
        if (file_->Ok()) open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // The errno of the first call that failed.
    int Error() const { return file_ ? file_->Error() : 0; }
    // True when every write went in and the file reached its name.
    bool Commit() {
        const std::lock_guard lock(mutex_);
        return file_ && file_->Commit();
    }
    // Removes the temporary at once; later writes go nowhere.
    void Discard() {
        const std::lock_guard lock(mutex_);
        file_.reset();
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const std::lock_guard lock(mutex_);
        return file_ && file_->Write(data, size_t(size)) ? size : -1;
    }

  private:
    std::mutex mutex_;
    std::unique_ptr<TReplacingFile> file_;
};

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
    if (!OpenSpool()) return false;

    writer_ = std::make_unique<QPdfWriter>(job_.get());
    writer_->setPageLayout(printer_->pageLayout());
    writer_->setResolution(printer_->resolution());
    writer_->setTitle(Title);
    writer_->setCreator(QStringLiteral("KorvelShaper"));

    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        painter_.reset();
        writer_.reset();
        job_.reset();
        spool_.reset();
        Report(QStringLiteral("印刷を開始できません。"));
        return false;
    }
    canvas_.SetPainter(painter_.get());
    return true;
}

// A job is written into the temporary of a replacement, beside the file it replaces, so that the
// end of the job is a rename: the PDF, or for a queue a temporary file for lp. False after telling
// the user why it cannot be.
bool TPrinter::OpenSpool() {
    if (!queue_.isEmpty()) {
        spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                  QStringLiteral("/.ks-print-XXXXXX.pdf"));
        if (!spool_->open()) {
            spool_.reset();
            Report(QStringLiteral("印刷を開始できません。\n%1 に書き込めません。")
                       .arg(QDir::tempPath()));
            return false;
        }
        spool_->close();
    }
    job_ = std::make_unique<TJobFile>(queue_.isEmpty() ? pdfFile_ : spool_->fileName());
    if (job_->isOpen()) return true;
    Report(QStringLiteral("印刷を開始できません。\n%1 に書き込めません。\n%2")
               .arg(JobPlace(), Cp932ToQString(ErrorText(job_->Error()))));
    job_.reset();
    spool_.reset();
    return false;
}

// Where the user is told a job could not be written: the PDF, or the folder of a queue's spool.
QString TPrinter::JobPlace() const {
    return queue_.isEmpty() ? pdfFile_ : QDir::tempPath();
}

void TPrinter::NewPage() {
    if (!Printing()) return;
    writer_->newPage();
    canvas_.SetPainter(painter_.get()); // a new page starts with the painter's state reset
}

// The painter's end writes the job out, on a thread that has the writer to itself until then.
// Qt's PDF engine reports every end as a success whatever its writes met: what tells whether the
// job was written is the job's file, which kept the first write it refused.
void TPrinter::StartWriting() {
    canvas_.SetPainter(nullptr);
    writing_ = std::async(std::launch::async, [painter = std::move(painter_)] { painter->end(); });
}

void TPrinter::AwaitWriting() const {
    if (writing_.valid()) writing_.wait();
}

// Once the last job is written out, its writer goes.
void TPrinter::Settle() {
    if (!writing_.valid()) return;
    writing_.get();
    writer_.reset();
}

// The job's files go at once: the temporary's name is unlinked while the writing, which cannot be
// cut short, ends unseen.
void TPrinter::Discard() {
    job_->Discard();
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
    // A job cut short (a disk that filled) goes neither to its PDF name nor to lp.
    Settle();
    bool done = job_->Commit();
    if (!done)
        Report(QStringLiteral("印刷を完了できません。\n%1 に書き込めません。\n%2")
                   .arg(JobPlace(), Cp932ToQString(ErrorText(job_->Error()))));
    job_.reset();
    if (done && !queue_.isEmpty()) {
        const QString spooled = spool_->fileName();
        QStringList arguments{QStringLiteral("-d"), queue_, QStringLiteral("-t"),
                              Title.isEmpty() ? QStringLiteral("KorvelShaper") : Title};
        // The PDF is written in colour; a grey job chosen in the printer dialog is asked of the
        // queue, which prints it grey.
        if (printer_->colorMode() == QPrinter::GrayScale)
            arguments << QStringLiteral("-o") << QStringLiteral("print-color-mode=monochrome");
        arguments << QStringLiteral("--") << spooled;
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
