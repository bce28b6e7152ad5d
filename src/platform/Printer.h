// The system's printer: a QPrinter that writes PDF at 600 dots per inch when no printer is
// chosen, or a CUPS queue chosen through the print dialog, with a print job's steps (begin, new
// page, end, abort) and a vector canvas on the page. A job is written to a temporary file and
// reaches its PDF name or its queue only when it ends and every byte of it was written, so an
// aborted or cut-short job leaves nothing behind.
// Qt writes a page's content out only when the job ends, which takes seconds for a large
// drawing: that writing runs on a thread of its own, so that the end can be stopped and an
// abort returns at once.
#pragma once

#include "platform/VectorCanvas.h"

#include <QPainter>
#include <QString>
#include <functional>
#include <future>
#include <memory>

class QPageLayout;
class QPdfWriter;
class QPrinter;
class QTemporaryFile;
class TJobFile;

// The page geometry a printer's device context reports, in the chosen orientation: the
// resolution in dots per inch, the sheet in dots, the offset of the printable area from the
// sheet's top-left corner in dots, and the printable area's size in whole millimetres.
struct TDeviceCaps {
    int LogPixelsX = 0, LogPixelsY = 0;
    int PhysicalWidth = 0, PhysicalHeight = 0;
    int PhysicalOffsetX = 0, PhysicalOffsetY = 0;
    int HorzSize = 0, VertSize = 0;
};
TDeviceCaps DeviceCapsOf(const QPageLayout& layout, int resolution);

// What a print back-end draws on: the page's canvas, its geometry, and the next sheet.
class TPrintPage {
  public:
    virtual ~TPrintPage() = default;
    virtual TVectorCanvas& Canvas() = 0;
    virtual TDeviceCaps Caps() const = 0;
    virtual void NewPage() = 0;
};

// How a job ended: handed to its PDF name or queue, failed (the user was told), or stopped
// while it was being written out (thrown away as by TPrinter::Abort).
enum class TJobEnd { Sent, Failed, Stopped };

class TPrinter : public TPrintPage {
  public:
    // PDF at 600 dots per inch on A4 portrait, to no file yet.
    TPrinter();
    // A job still running is aborted; the writing of the last one is waited for.
    ~TPrinter() override;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The QPrinter for the print and page set-up dialogs; not while a job runs.
    QPrinter& Device();
    // The job's name in the queue and in the PDF's properties.
    QString Title;
    // Where the next job goes: a PDF file, or the CUPS queue the dialog chose (an empty file
    // name on a native printer).
    void SetPdfFile(const QString& path);

    // Starts a job on its first page. False, after telling the user, when it cannot start
    // (the PDF cannot be written, the temporary file cannot be made beside it, the device
    // refuses).
    bool BeginDoc();
    void NewPage() override;
    // Finishes the job and hands it to its PDF name or queue. While the job is written out,
    // stop is asked every few milliseconds (on this thread, so it may poll the Esc key); when
    // it answers true the job is thrown away at once. Failed, after telling the user, when a
    // write of the job failed (a full disk) or the hand-over fails; a job cut short never
    // reaches its PDF name or lp. Unless the job was sent, the PDF name keeps what it had.
    TJobEnd EndDoc(const std::function<bool()>& stop = {});
    // Ends the job and throws away what was written; returns at once.
    void Abort();
    bool Printing() const { return painter_ != nullptr; }

    // The page's canvas while a job runs: device units are printer dots, (0, 0) the top-left
    // corner of the printable area.
    TVectorCanvas& Canvas() override { return canvas_; }
    TDeviceCaps Caps() const override;

  private:
    void StartWriting();
    void AwaitWriting() const;
    void Settle();
    bool OpenSpool();
    QString JobPlace() const;
    void Discard();

    // The printer's settings, which the dialogs change; a job is written by writer_ from them.
    std::unique_ptr<QPrinter> printer_;
    // The job's file while it is written: a replacement of the PDF (so that the PDF gets the
    // mode a file written directly would have and a file that cannot be written is refused as
    // every save refuses it), or of spool_, the temporary file a queue's job reaches lp as.
    std::unique_ptr<TJobFile> job_;
    std::unique_ptr<QTemporaryFile> spool_;
    std::unique_ptr<QPdfWriter> writer_; // Qt's PDF writer into job_
    std::unique_ptr<QPainter> painter_;
    QString pdfFile_;
    QString queue_; // the CUPS queue of the running job, empty for PDF
    TVectorCanvas canvas_;
    // The end of the last job being written out; it has the writer and the job's file to itself
    // until it is done. Declared after them, so that it is waited for before they go.
    std::future<void> writing_;
};

// The system's printer set-up dialog on the printer: the CUPS printers and "Print to File (PDF)",
// a PDF proposed under pdfProposal. True when the user accepted it; the printer's next job then
// goes to the queue or the PDF file chosen. The program's is the toolkit's print dialog; tests
// install a scripted one with SetPrintDialog, which gives back the one it replaces.
bool ExecutePrintDialog(TPrinter& printer, const QString& pdfProposal);
using TPrintDialog = std::function<bool(TPrinter& printer, const QString& pdfProposal)>;
TPrintDialog SetPrintDialog(TPrintDialog dialog);
