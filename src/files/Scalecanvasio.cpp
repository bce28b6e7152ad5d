// TScaleCanvasIO: the writer and the staged reader of the native drawing file.
#include "files/Scalecanvasio.h"

#include "files/NativeHeader.h"
#include "files/NativeRecords.h"
#include "files/NativeSections.h"
#include "files/ParallelWork.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <exception>
#include <new>
#include <span>
#include <vector>

namespace {

QString NameOf(const std::string& path) {
    return PathToQString(TScaleCanvas::FileNamePart(path));
}

// Bytes a record takes in the file, roughly: enough to build the file in one allocation.
size_t EstimatedBytes(const TScaleCanvas& c) {
    size_t shapes = static_cast<size_t>(c.Lines.Count() + c.Arcs.Count() + c.Texts.Count() +
                                        c.Points.Count() + c.Images.Count());
    size_t vertices = 0;
    for (const auto& polygon : c.Polygons)
        if (polygon) vertices += polygon->Vertices.size();
    return 8192 + shapes * 110 + static_cast<size_t>(c.Polygons.Count()) * 120 + vertices * 36;
}

// After a save the last shape of each kind is the current one, as the writer's walk left it.
template <class T> void MakeLastCurrent(const TShapeList<T>& list, T*& cursor) {
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (list[i]) {
            cursor = list[i];
            return;
        }
    }
}

// The tag a line lies under, for messages: the nearest tag line above it.
QString SectionOfLine(const TNativeFile& file, int line) {
    for (int i = line; i >= 0; --i) {
        const std::string_view text = file.Line(i);
        if (!text.empty() && text.front() == '<') return Cp932ToQString(text);
    }
    return {};
}

// A whole drawing read needs at least the identification line or one known section; a file
// with neither (binary garbage, an empty file, another program's text) is refused, not read
// as an empty drawing.
bool LooksLikeDrawing(const TNativeFile& file) {
    std::vector<std::string_view> tags;
    for (const char* tag : HeaderSectionTags())
        tags.emplace_back(tag);
    for (const char* tag : kElementTags)
        tags.emplace_back(tag);
    return file.LooksNative("Korvel Shaper", tags);
}

// Records per work item of the parallel writer and reader: large enough that a thread's
// start costs little against it, small enough to share a section among the threads.
constexpr size_t kRecordsPerChunk = 16384;

// One work item of the writer: a part of a kind's section, the routine that formats it, and
// the progress steps that follow once it is in the file.
struct TWriteChunk {
    void (*Format)(std::string& out, const TScaleCanvas& c, const TSectionPart& part) = nullptr;
    TSectionPart Part;
    int StepsAfter = 0;
};

template <auto List>
void FormatPart(std::string& out, const TScaleCanvas& c, const TSectionPart& part) {
    WriteSectionPart(out, c.*List, part);
}

// The chunks of the section of the canvas's list; none when it holds no record (then no tags
// either).
template <auto List> void AddWriteChunks(std::vector<TWriteChunk>& chunks, const TScaleCanvas& c) {
    const auto& list = c.*List;
    if (!HasRecord(list)) return;
    const auto count = static_cast<size_t>(list.Count());
    for (size_t first = 0; first < count; first += kRecordsPerChunk) {
        const size_t end = std::min(count, first + kRecordsPerChunk);
        chunks.push_back({&FormatPart<List>, {first, end, first == 0, end == count}});
    }
}

// The chunk's text in `out`, replacing what it held (its room is kept).
void FormatChunk(std::string& out, const TScaleCanvas& c, const TWriteChunk& chunk) {
    out.clear();
    out.reserve((chunk.Part.End - chunk.Part.First) * 128);
    chunk.Format(out, c, chunk.Part);
}

// One part of a section's data lines, converted on a worker thread.
struct TParseChunk {
    TElementKind Kind = TElementKind::Line;
    std::span<const int> Lines;
    TParsedShapes Shapes;
    int Line = -1;
    std::exception_ptr Error;
};

// The data lines of the element sections from `first` to `last`, converted in chunks on several
// threads, chunks in reading order; every kind but texts is also made into the records the
// canvas's adds store (MakeParsedShapes), while the chunk is at hand. A section cut off before
// its end tag, or the first line in reading order that does not convert, throws with `line` set
// to it.
std::vector<TParseChunk> ParseSectionsInParallel(const TNativeFile& file,
                                                 const TScaleCanvas& canvas, TElementKind first,
                                                 TElementKind last,
                                                 std::vector<std::vector<int>>& lines, int& line) {
    std::vector<TParseChunk> chunks;
    for (int k = static_cast<int>(first); k <= static_cast<int>(last); ++k) {
        const auto kind = static_cast<TElementKind>(k);
        const std::span<const int> all(
            lines.emplace_back(ClosedSectionLines(file, ElementTag(kind), line)));
        const size_t firstChunk = chunks.size();
        std::vector<size_t> counts;
        for (size_t at = 0; at < all.size(); at += kRecordsPerChunk) {
            TParseChunk& chunk = chunks.emplace_back();
            chunk.Kind = kind;
            chunk.Lines = all.subspan(at, std::min(kRecordsPerChunk, all.size() - at));
            counts.push_back(chunk.Lines.size());
        }
        // The section's records in one block, each chunk filling its own part of it.
        std::vector<TRecordSlots> reserved = RecordSlotsForParts(kind, counts);
        for (size_t i = 0; i < reserved.size(); ++i)
            chunks[firstChunk + i].Shapes.Records = std::move(reserved[i]);
    }
    RunInParallel(chunks.size(), [&](size_t i) {
        TParseChunk& chunk = chunks[i];
        // Once the file was cut short under the reader nothing it still holds is the drawing:
        // the parts not begun yet are left, so that the refusal comes at once.
        if (file.Changed()) return;
        try {
            ParseElementLines(file, chunk.Kind, chunk.Lines, chunk.Shapes, TRecordReadOptions{},
                              chunk.Line);
            MakeParsedShapes(canvas, chunk.Shapes, TMakeStep::AllButTexts);
        } catch (...) {
            chunk.Error = std::current_exception();
        }
    });
    for (const TParseChunk& chunk : chunks) {
        if (chunk.Error) {
            line = chunk.Line;
            std::rethrow_exception(chunk.Error);
        }
    }
    return chunks;
}

// The texts of the chunks made with the canvas as it now stands (its text kinds and palette
// from the file's header), on several threads; then every chunk handed to the lists in order.
void AdoptParsedChunks(TScaleCanvas& canvas, std::vector<TParseChunk>& chunks,
                       TFloatRect& extents) {
    std::vector<TParsedShapes*> texts, all;
    for (TParseChunk& chunk : chunks) {
        all.push_back(&chunk.Shapes);
        if (chunk.Kind == TElementKind::Text) texts.push_back(&chunk.Shapes);
    }
    const TScaleCanvas& unchanged = canvas;
    RunInParallel(texts.size(),
                  [&](size_t i) { MakeParsedShapes(unchanged, *texts[i], TMakeStep::Texts); });
    AdoptParsedShapes(canvas, all, &extents);
}

} // namespace

QString DrawingReadCaption() {
    return QStringLiteral("図面の読み込み");
}

QString DrawingWriteCaption() {
    return QStringLiteral("図面の保存");
}

int TScaleCanvasIO::Fail(int result, const QString& caption, const QString& message) {
    message_ = message;
    if (ShowMessages) UserQuestions().ShowMessage(caption, message, TMessageKind::Error);
    return result;
}

void BeginFileProgress(TFileProgress& progress, const std::string& path, const char* what) {
    progress.Begin(NameOf(path) + QString::fromUtf8(what));
    progress.Step();
}

void TScaleCanvasIO::BeginProgress(const std::string& path, const char* what) {
    progressShown_ = ShowProgress && Progress != nullptr;
    if (progressShown_) BeginFileProgress(*Progress, path, what);
}

void TScaleCanvasIO::StepProgress() {
    if (progressShown_) Progress->Step();
}

// --- Writing -------------------------------------------------------------------------------------

bool TScaleCanvasIO::WritePieces(const std::function<bool(std::string_view)>& write) {
    TScaleCanvas& c = Canvas;
    c.GetPolygonCount(); // packs the list like the counts the header refreshes
    std::string header = kDrawingFileId;
    AppendLineEnd(header);
    WriteDrawingHeader(header, c);
    // The element sections in chunks, formatted on several threads and written in file order
    // as they end, while the later ones are formatted: the file is never whole in memory.
    // After the header and after each kind but the last comes a progress step, also for a
    // kind that has no section.
    int headerSteps = 1;
    std::vector<TWriteChunk> chunks;
    auto stepAfterKind = [&] { (chunks.empty() ? headerSteps : chunks.back().StepsAfter) += 1; };
    AddWriteChunks<&TScaleCanvas::Lines>(chunks, c);
    stepAfterKind();
    AddWriteChunks<&TScaleCanvas::Arcs>(chunks, c);
    stepAfterKind();
    AddWriteChunks<&TScaleCanvas::Texts>(chunks, c);
    stepAfterKind();
    AddWriteChunks<&TScaleCanvas::Points>(chunks, c);
    stepAfterKind();
    AddWriteChunks<&TScaleCanvas::Images>(chunks, c);
    stepAfterKind();
    AddWriteChunks<&TScaleCanvas::Polygons>(chunks, c);

    bool written = write(header);
    std::string().swap(header);
    for (int step = 0; step < headerSteps; ++step)
        StepProgress();
    // Each chunk's text is formatted into a buffer kept for the chunks after it.
    std::array<std::string, kItemsAhead> texts;
    const auto format = [&](size_t i) { FormatChunk(texts[i % kItemsAhead], c, chunks[i]); };
    const auto hand = [&](size_t i) {
        if (!write(texts[i % kItemsAhead])) return false;
        for (int step = 0; step < chunks[i].StepsAfter; ++step)
            StepProgress();
        return true;
    };
    // A small drawing (an undo snapshot) is not worth the threads.
    size_t records = 0;
    for (const TWriteChunk& chunk : chunks)
        records += chunk.Part.End - chunk.Part.First;
    if (written) written = RunInOrder(chunks.size(), records > kRecordsPerChunk, format, hand);
    MakeLastCurrent(c.Lines, c.CurrentLine);
    MakeLastCurrent(c.Arcs, c.CurrentArc);
    MakeLastCurrent(c.Texts, c.CurrentText);
    MakeLastCurrent(c.Points, c.CurrentPoint);
    MakeLastCurrent(c.Images, c.CurrentImage);
    MakeLastCurrent(c.Polygons, c.CurrentPolygon);
    return written;
}

std::string TScaleCanvasIO::DrawingBytes() {
    std::string out;
    out.reserve(EstimatedBytes(Canvas));
    WritePieces([&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}

int TScaleCanvasIO::WriteDrawing(const std::string& path) {
    message_.clear();
    bool written = false;
    int reason = 0;
    try {
        BeginProgress(path, kSavingProgress);
        StepProgress();
        TReplacingFile file(path);
        written =
            WritePieces([&](std::string_view piece) { return file.Write(piece); }) && file.Commit();
        reason = file.Error();
    } catch (const std::bad_alloc&) {
        return Fail(kNotFound, DrawingWriteCaption(),
                    QStringLiteral("メモリが足りないため %1 を保存できません。").arg(NameOf(path)));
    }
    if (!written)
        return Fail(kNotFound, DrawingWriteCaption(),
                    SaveFailedText(path, ErrorText(reason != 0 ? reason : EIO)));
    return 0;
}

// --- Reading -------------------------------------------------------------------------------------

int TScaleCanvasIO::ReadDrawing(const std::string& path) {
    message_.clear();
    // The window shows while the bytes come from the disk too.
    progressShown_ = false;
    BeginProgress(path, kReadingProgress);
    TNativeFile file;
    if (const int failed = LoadDrawingFile(file, path, true)) return failed;
    return ReadParts(file, path, dsHeader, dsPolygons, true);
}

int TScaleCanvasIO::ReadDrawingBytes(std::string bytes, const std::string& name) {
    message_.clear();
    progressShown_ = false;
    BeginProgress(name, kReadingProgress);
    TNativeFile file;
    try {
        file.SetBytes(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return FailForMemory(file, name);
    }
    return ReadParts(file, name, dsHeader, dsPolygons, true);
}

int TScaleCanvasIO::ReadDrawingSection(const std::string& path, int kind) {
    message_.clear();
    if (kind < dsHeader || kind > dsPolygons) return 0;
    TNativeFile file;
    if (const int failed = LoadDrawingFile(file, path, false)) return failed;
    progressShown_ = false;
    return ReadParts(file, path, kind, kind, false);
}

int TScaleCanvasIO::LoadDrawingFile(TNativeFile& file, const std::string& path,
                                    bool tellUnreadable) {
    bool loaded = false;
    try {
        loaded = file.Load(path, true);
    } catch (const std::bad_alloc&) {
        return FailForMemory(file, path);
    }
    if (loaded) return 0;
    const bool exists = tellUnreadable && (FileExists(path) || FolderExists(path));
    return Fail(kNotFound, DrawingReadCaption(),
                exists ? QStringLiteral("%1 を読み込めません。").arg(PathToQString(path))
                       : QStringLiteral("%1 が見つかりません。").arg(PathToQString(path)));
}

int TScaleCanvasIO::FailForMemory(const TNativeFile& file, const std::string& name) {
    // A file cut short under the reader may have run it out of memory: the change is the cause
    // to tell.
    if (file.Changed()) return FailForChange(name);
    return Fail(
        kDamaged, DrawingReadCaption(),
        QStringLiteral("メモリが足りないため %1 を読み込めません。").arg(PathToQString(name)));
}

int TScaleCanvasIO::FailForChange(const std::string& name) {
    return Fail(kNotFound, DrawingReadCaption(),
                QStringLiteral("%1 は読み込み中に他のプログラムに変更されたため読み込めません。")
                    .arg(PathToQString(name)));
}

int TScaleCanvasIO::ReadParts(TNativeFile& file, const std::string& name, int firstKind,
                              int lastKind, bool withProgress) {
    THeaderChanges header;
    std::vector<std::vector<int>> sectionLines; // the chunks below look into these
    std::vector<TParseChunk> parsed;
    int line = -1;
    try {
        if (firstKind == dsHeader && lastKind == dsPolygons && !LooksLikeDrawing(file))
            throw EConvertError("KorvelShaper の図面ファイルではありません");
        if (firstKind == dsHeader) {
            ReadHeaderSections(file, Canvas, header, line);
            if (withProgress) StepProgress();
        }
        const int firstElement = std::max(firstKind, static_cast<int>(dsLines));
        if (firstElement <= lastKind) {
            sectionLines.reserve(static_cast<size_t>(lastKind - firstElement + 1));
            parsed = ParseSectionsInParallel(
                file, Canvas, static_cast<TElementKind>(firstElement - dsLines),
                static_cast<TElementKind>(lastKind - dsLines), sectionLines, line);
            // The element sections are converted together; their steps come as they end.
            for (int kind = firstElement; withProgress && kind < lastKind; ++kind)
                StepProgress();
        }
    } catch (const EConvertError& e) {
        if (file.Changed()) return FailForChange(name);
        QString where;
        if (line >= 0) {
            where = QStringLiteral("%1 行目").arg(line + 1);
            const QString section = SectionOfLine(file, line);
            if (!section.isEmpty()) where += QStringLiteral("（%1）").arg(section);
            where += QStringLiteral(": ");
        }
        return Fail(kDamaged, DrawingReadCaption(),
                    QStringLiteral("%1 は壊れているため読み込めません。\n%2%3")
                        .arg(PathToQString(name), where, QString::fromUtf8(e.what())));
    } catch (const std::bad_alloc&) {
        return FailForMemory(file, name);
    }
    // A file cut short by another program while it was converted read as zeros there.
    if (file.Changed()) return FailForChange(name);
    // Everything converted: the file's text is no longer needed while the canvas changes.
    file = TNativeFile();
    sectionLines.clear();
    header.Apply(Canvas);
    try {
        AdoptParsedChunks(Canvas, parsed, ReadExtents);
    } catch (const std::bad_alloc&) {
        return FailForMemory(file, name);
    }
    if (lastKind == dsPolygons) Canvas.SetUseImageList(Canvas.UseImageList);
    return 0;
}

void TScaleCanvasIO::GetReadExtents(float& x1, float& y1, float& x2, float& y2) const {
    x1 = ReadExtents.X1;
    y1 = ReadExtents.Y1;
    x2 = ReadExtents.X2;
    y2 = ReadExtents.Y2;
}
