// TScaleCanvasIO: the writer and the staged reader of the native drawing file.
#include "files/Scalecanvasio.h"

#include "files/NativeHeader.h"
#include "files/NativeRecords.h"
#include "files/NativeSections.h"
#include "files/ParallelWork.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PictureFile.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <algorithm>
#include <exception>
#include <new>
#include <span>
#include <vector>

namespace {

QString NameOf(const std::string& path) {
    return Cp932ToQString(TScaleCanvas::FileNamePart(path));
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

// The section of a list as WriteSection writes it, its records formatted on several threads in
// chunks that are then appended in list order.
template <class T>
void AppendSectionInParallel(std::string& out, const TShapeList<T>& list, TElementKind kind) {
    const auto count = static_cast<size_t>(list.Count());
    if (count <= kRecordsPerChunk) {
        WriteSection(out, list);
        return;
    }
    std::vector<std::string> chunks((count + kRecordsPerChunk - 1) / kRecordsPerChunk);
    const TRecordWriteOptions options;
    RunInParallel(chunks.size(), [&](size_t chunk) {
        std::string& text = chunks[chunk];
        const size_t end = std::min(count, (chunk + 1) * kRecordsPerChunk);
        text.reserve((end - chunk * kRecordsPerChunk) * 128);
        for (size_t i = chunk * kRecordsPerChunk; i < end; ++i) {
            const T* record = list[static_cast<int>(i)];
            if (!record) continue;
            AppendRecord(text, *record, options);
            AppendLineEnd(text);
        }
    });
    size_t bytes = 0;
    for (const std::string& text : chunks)
        bytes += text.size();
    if (bytes == 0) return;
    AppendStartTag(out, ElementTag(kind));
    out.reserve(out.size() + bytes + 64);
    for (std::string& text : chunks) {
        out += text;
        std::string().swap(text);
    }
    AppendEndTag(out, ElementTag(kind));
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
// threads, chunks in reading order. A section cut off before its end tag, or the first line in
// reading order that does not convert, throws with `line` set to it.
std::vector<TParseChunk> ParseSectionsInParallel(const TNativeFile& file, TElementKind first,
                                                 TElementKind last,
                                                 std::vector<std::vector<int>>& lines, int& line) {
    std::vector<TParseChunk> chunks;
    for (int k = static_cast<int>(first); k <= static_cast<int>(last); ++k) {
        const auto kind = static_cast<TElementKind>(k);
        const std::span<const int> all(
            lines.emplace_back(ClosedSectionLines(file, ElementTag(kind), line)));
        for (size_t at = 0; at < all.size(); at += kRecordsPerChunk) {
            TParseChunk& chunk = chunks.emplace_back();
            chunk.Kind = kind;
            chunk.Lines = all.subspan(at, std::min(kRecordsPerChunk, all.size() - at));
        }
    }
    RunInParallel(chunks.size(), [&](size_t i) {
        TParseChunk& chunk = chunks[i];
        try {
            ParseElementLines(file, chunk.Kind, chunk.Lines, chunk.Shapes, TRecordReadOptions{},
                              chunk.Line);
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

std::string TScaleCanvasIO::DrawingBytes() {
    TScaleCanvas& c = Canvas;
    c.GetPolygonCount(); // packs the list like the counts the header refreshes
    std::string out;
    out.reserve(EstimatedBytes(c));
    out += kDrawingFileId;
    AppendLineEnd(out);
    WriteDrawingHeader(out, c);
    StepProgress();
    AppendSectionInParallel(out, c.Lines, TElementKind::Line);
    StepProgress();
    AppendSectionInParallel(out, c.Arcs, TElementKind::Arc);
    StepProgress();
    AppendSectionInParallel(out, c.Texts, TElementKind::Text);
    StepProgress();
    AppendSectionInParallel(out, c.Points, TElementKind::Point);
    StepProgress();
    AppendSectionInParallel(out, c.Images, TElementKind::Image);
    StepProgress();
    AppendSectionInParallel(out, c.Polygons, TElementKind::Polygon);
    MakeLastCurrent(c.Lines, c.CurrentLine);
    MakeLastCurrent(c.Arcs, c.CurrentArc);
    MakeLastCurrent(c.Texts, c.CurrentText);
    MakeLastCurrent(c.Points, c.CurrentPoint);
    MakeLastCurrent(c.Images, c.CurrentImage);
    MakeLastCurrent(c.Polygons, c.CurrentPolygon);
    return out;
}

int TScaleCanvasIO::WriteDrawing(const std::string& path) {
    message_.clear();
    std::string bytes;
    try {
        BeginProgress(path, "の保存中");
        StepProgress();
        bytes = DrawingBytes();
    } catch (const std::bad_alloc&) {
        return Fail(kNotFound, DrawingWriteCaption(),
                    QStringLiteral("メモリが足りないため %1 を保存できません。").arg(NameOf(path)));
    }
    if (!SaveFileBytes(path, bytes))
        return Fail(
            kNotFound, DrawingWriteCaption(),
            QStringLiteral("%1 に保存できませんでした。\n元のファイルは変更されていません。")
                .arg(Cp932ToQString(path)));
    return 0;
}

// --- Reading -------------------------------------------------------------------------------------

int TScaleCanvasIO::ReadDrawing(const std::string& path) {
    message_.clear();
    // The window shows while the bytes come from the disk too.
    progressShown_ = false;
    BeginProgress(path, kReadingProgress);
    std::string bytes;
    if (!LoadFileBytes(path, bytes)) {
        const bool exists = FileExists(path) || FolderExists(path);
        return Fail(kNotFound, DrawingReadCaption(),
                    exists ? QStringLiteral("%1 を読み込めません。").arg(Cp932ToQString(path))
                           : QStringLiteral("%1 が見つかりません。").arg(Cp932ToQString(path)));
    }
    return ReadParts(std::move(bytes), path, dsHeader, dsPolygons, true);
}

int TScaleCanvasIO::ReadDrawingBytes(std::string bytes, const std::string& name) {
    message_.clear();
    progressShown_ = false;
    BeginProgress(name, kReadingProgress);
    return ReadParts(std::move(bytes), name, dsHeader, dsPolygons, true);
}

int TScaleCanvasIO::ReadDrawingSection(const std::string& path, int kind) {
    message_.clear();
    if (kind < dsHeader || kind > dsPolygons) return 0;
    std::string bytes;
    if (!LoadFileBytes(path, bytes))
        return Fail(kNotFound, DrawingReadCaption(),
                    QStringLiteral("%1 が見つかりません。").arg(Cp932ToQString(path)));
    progressShown_ = false;
    return ReadParts(std::move(bytes), path, kind, kind, false);
}

int TScaleCanvasIO::ReadParts(std::string bytes, const std::string& name, int firstKind,
                              int lastKind, bool withProgress) {
    TNativeFile file;
    THeaderChanges header;
    std::vector<std::vector<int>> sectionLines; // the chunks below look into these
    std::vector<TParseChunk> parsed;
    int line = -1;
    try {
        file.SetBytes(std::move(bytes));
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
                file, static_cast<TElementKind>(firstElement - dsLines),
                static_cast<TElementKind>(lastKind - dsLines), sectionLines, line);
            // The element sections are converted together; their steps come as they end.
            for (int kind = firstElement; withProgress && kind < lastKind; ++kind)
                StepProgress();
        }
    } catch (const EConvertError& e) {
        QString where;
        if (line >= 0) {
            where = QStringLiteral("%1 行目").arg(line + 1);
            const QString section = SectionOfLine(file, line);
            if (!section.isEmpty()) where += QStringLiteral("（%1）").arg(section);
            where += QStringLiteral(": ");
        }
        return Fail(kDamaged, DrawingReadCaption(),
                    QStringLiteral("%1 は壊れているため読み込めません。\n%2%3")
                        .arg(Cp932ToQString(name), where, QString::fromUtf8(e.what())));
    } catch (const std::bad_alloc&) {
        return Fail(
            kDamaged, DrawingReadCaption(),
            QStringLiteral("メモリが足りないため %1 を読み込めません。").arg(Cp932ToQString(name)));
    }
    // Everything converted: the file's text is no longer needed while the canvas changes.
    file = TNativeFile();
    sectionLines.clear();
    header.Apply(Canvas);
    for (TParseChunk& chunk : parsed)
        AddParsedShapes(Canvas, chunk.Shapes, TShapeTarget::Drawing, &ReadExtents);
    if (lastKind == dsPolygons) Canvas.SetUseImageList(Canvas.UseImageList);
    return 0;
}

void TScaleCanvasIO::GetReadExtents(float& x1, float& y1, float& x2, float& y2) const {
    x1 = ReadExtents.X1;
    y1 = ReadExtents.Y1;
    x2 = ReadExtents.X2;
    y2 = ReadExtents.Y2;
}
