// The print jobs: a region of a drawing printed as a job of its own (PrintRegion), as one page of
// a job the caller has begun (PrintPage), or several drawings as one job, a page each
// (PrintDocuments). They check the magnification, set the dots per millimetre, choose the
// back-end and begin, end or abort the job.
#pragma once

#include "engine/ShapeRecords.h"
#include "platform/Printer.h"

#include <QString>
#include <span>

class TScaleCanvas;

// What the print command hands a print job.
struct TPrintRequest {
    QString DocumentName;    // the window's caption; the job takes its file-name part as title
    int ColourMode = 1;      // 0 black and white, 1 colour, 2 only pictures in colour
    bool TextAngle = false;  // angled texts kept from printing upside down
    float Magnification = 1; // paper mm per world mm; 0 < m <= 2 or the print is refused
    float PaperWidth = 0;    // mm along the drawing's x and y (exchanged when turned)
    float PaperHeight = 0;
    // -90 with the 90-degree option, else 0; the back-ends turn by the canvas's PRotate, which
    // the page setup sets with it (a multi-document job sets it on every chosen drawing).
    float RotationAngle = 0;
    float OriginX = 0, OriginY = 0; // world mm of the printable area's lower-left corner
    bool TextBackground = false;
    TABox Region; // world rectangle whose elements print
    int FirstGroup = 0, LastGroup = 15;
    bool PagePerGroup = false;
    bool Raster = false; // the caller's copy of BMP_Print; PrintRegion reads the canvas's own
};

// One job: "倍率設定エラー" and no job for a magnification out of range; otherwise the title,
// BeginDoc, the raster back-end at ImagePrintDPI when the canvas's BMP_Print is set, else the
// vector back-end at the printer's resolution, then EndDoc, or Abort with
// "データ転送処理は中止されました" after Esc, also when Esc comes while the job is written out.
// An exception from a back-end aborts the job and goes on to the caller. Gives how the job ended:
// Failed also when it was refused or could not begin (the user was told why).
TJobEnd PrintRegion(TScaleCanvas& sc, TPrinter& printer, const TPrintRequest& request);

// One page into a job already begun, always as vectors, with the progress window
// "<file name>の印刷中" shown meanwhile. 0 when done, -1 after "倍率設定エラー" or Esc (the
// caller aborts its job).
int PrintPage(TScaleCanvas& sc, TPrintPage& page, const TPrintRequest& request);

// A drawing of a multi-document job with the caption its page is printed under.
struct TPrintDocument {
    TScaleCanvas* Canvas = nullptr;
    QString Caption;
};

// The documents as one job "複数ページ印刷（ n ）", a page each in the order given, every one
// with the request's region and options. A page stopped by Esc aborts the job with
// "データ転送処理は中止されました" and the later documents are not sent; a magnification out of
// range shows "倍率設定エラー" and starts no job; an exception aborts the job and goes on to the
// caller. The caller gives the documents their pen widths and dot and dash lengths first. Gives
// how the job ended, as PrintRegion does.
TJobEnd PrintDocuments(TPrinter& printer, std::span<const TPrintDocument> documents,
                       const TPrintRequest& request);
