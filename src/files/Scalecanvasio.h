// TScaleCanvasIO: the native drawing file (.KST, also .ABL) of one canvas, and the same format
// under other names for the undo snapshots, the autosave files and the file browser's
// thumbnails. The file is CP932 text: the identification line "Korvel Shaper ", 21 header
// sections and the element sections, lines ending in CR LF.
//
// A caller makes one object per operation: construct, one read or write, destroy.
//
// Writing formats the records in chunks on several threads and writes each chunk, in file
// order, through the platform's file-replace routine while the later ones are formatted: a
// failed save leaves the old file as it was and is reported. Reading converts the
// whole file before anything reaches the canvas: a missing, unreadable or damaged file (a bad
// number, a truncated or garbled record, a vertex count the line does not hold) is reported
// with a Japanese message and leaves the canvas exactly as it was. So the open command may read
// straight into the new document's canvas, and an undo may read a snapshot into the live one.
#pragma once

#include "engine/ScaleCanvas.h"

#include <QString>
#include <functional>
#include <string>
#include <string_view>

class TNativeFile;

// Progress of a long read or write, shown by the caller's progress window. Begin comes once
// with the caption ("plan.KST の保存中"); Step advances the bar by its own step: 8 times for a
// native write and for a DXF write, 7 for a read.
class TFileProgress {
  public:
    virtual ~TFileProgress() = default;
    virtual void Begin(const QString& caption) = 0;
    virtual void Step() = 0;
};

// The start every reader and writer gives its progress: the caption, the file's name and what
// is done ("plan.dxf の読込中"), and the first step, before the bytes come from the disk.
void BeginFileProgress(TFileProgress& progress, const std::string& path, const char* what);
inline constexpr char kReadingProgress[] = "の読込中";
inline constexpr char kSavingProgress[] = "の保存中";

// The kinds of ReadDrawingSection.
enum TDrawingSection : int {
    dsHeader = 1, // the 21 header sections, then the layer states copied into the saved ones
    dsLines = 2,
    dsArcs = 3,
    dsTexts = 4,
    dsPoints = 5,
    dsImages = 6,
    dsPolygons = 7, // then the picture cache is rebuilt
};

class TScaleCanvasIO {
  public:
    // Results besides 0.
    static constexpr int kNotFound = -1; // no such file, or it cannot be read or written
    static constexpr int kDamaged = -2;  // the file's contents cannot be read as a drawing

    explicit TScaleCanvasIO(TScaleCanvas& canvas) : Canvas(canvas) {}

    // Writes the whole drawing: 0, or -1 when the file could not be written (the old file is
    // then untouched). After a write the last shape of each kind is the current one.
    int WriteDrawing(const std::string& path);
    // The bytes WriteDrawing writes.
    std::string DrawingBytes();

    // Adds the drawing in the file to the canvas (clearing it first is the caller's business):
    // header settings, then the shapes through the canvas's add operations, each widening
    // ReadExtents; then the picture cache is rebuilt. 0, or kNotFound / kDamaged with the canvas
    // untouched.
    int ReadDrawing(const std::string& path);
    // The same for the bytes of a file already in memory; name is used in messages only.
    int ReadDrawingBytes(std::string bytes, const std::string& name);

    // One part of the file, without progress (the undo commands read snapshots so): a
    // TDrawingSection kind; any other kind reads nothing and gives 0.
    int ReadDrawingSection(const std::string& path, int kind);

    void GetReadExtents(float& x1, float& y1, float& x2, float& y2) const;

    TScaleCanvas& Canvas;
    // The box of everything the reads of this object added; it starts as 0, 0, 1, 1 and is
    // only ever widened.
    TFloatRect ReadExtents{0, 0, 1, 1};
    // The progress window of the caller (not owned), used while ShowProgress is set.
    TFileProgress* Progress = nullptr;
    bool ShowProgress = true;
    // Failures are shown through the question interface while set; Message() keeps the last.
    bool ShowMessages = true;
    const QString& Message() const { return message_; }

  private:
    // The file's bytes in order, piece by piece, to `write`; false as soon as a write fails.
    bool WritePieces(const std::function<bool(std::string_view)>& write);
    // Reads the loaded file's sections from firstKind to lastKind into the canvas.
    int ReadParts(TNativeFile& file, const std::string& name, int firstKind, int lastKind,
                  bool withProgress);
    // Loads and indexes the file at path: 0, or the failure reported (a file that cannot be
    // read, said apart from a missing one when tellUnreadable).
    int LoadDrawingFile(TNativeFile& file, const std::string& path, bool tellUnreadable);
    // Out of memory, or the file changed under the reader when it did.
    int FailForMemory(const TNativeFile& file, const std::string& name);
    int FailForChange(const std::string& name);
    int Fail(int result, const QString& caption, const QString& message);
    void BeginProgress(const std::string& path, const char* what);
    void StepProgress();

    QString message_;
    bool progressShown_ = false;
};

// The identification line of the drawing file, without its line end.
inline constexpr const char* kDrawingFileId = "Korvel Shaper ";

// Captions of the reader's and the writer's messages.
QString DrawingReadCaption();
QString DrawingWriteCaption();
