// TScaleCanvasIO: the writer and the staged reader of the native drawing file.
#include "files/Scalecanvasio.h"

#include "files/NativeHeader.h"
#include "files/NativeRecords.h"
#include "files/NativeSections.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <QFileInfo>
#include <new>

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

void TScaleCanvasIO::BeginProgress(const std::string& path, const char* what) {
    progressShown_ = ShowProgress && Progress != nullptr;
    if (!progressShown_) return;
    Progress->Begin(NameOf(path) + QString::fromUtf8(what));
    Progress->Step();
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
    WriteSection(out, c.Lines);
    StepProgress();
    WriteSection(out, c.Arcs);
    StepProgress();
    WriteSection(out, c.Texts);
    StepProgress();
    WriteSection(out, c.Points);
    StepProgress();
    WriteSection(out, c.Images);
    StepProgress();
    WriteSection(out, c.Polygons);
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
    std::string bytes;
    if (!LoadFileBytes(path, bytes)) {
        const bool exists = QFileInfo::exists(Cp932ToQString(path));
        return Fail(kNotFound, DrawingReadCaption(),
                    exists ? QStringLiteral("%1 を読み込めません。").arg(Cp932ToQString(path))
                           : QStringLiteral("%1 が見つかりません。").arg(Cp932ToQString(path)));
    }
    progressShown_ = false;
    BeginProgress(path, "の読込中");
    return ReadParts(std::move(bytes), path, dsHeader, dsPolygons, true);
}

int TScaleCanvasIO::ReadDrawingBytes(std::string bytes, const std::string& name) {
    message_.clear();
    progressShown_ = false;
    BeginProgress(name, "の読込中");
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
    TParsedShapes shapes;
    int line = -1;
    try {
        file.SetBytes(std::move(bytes));
        if (firstKind == dsHeader && lastKind == dsPolygons && !LooksLikeDrawing(file))
            throw EConvertError("KorvelShaper の図面ファイルではありません");
        for (int kind = firstKind; kind <= lastKind; ++kind) {
            if (kind == dsHeader) {
                ReadHeaderSections(file, Canvas, header, line);
            } else {
                const auto element = static_cast<TElementKind>(kind - dsLines);
                ParseElementSection(file, element, shapes, TRecordReadOptions{}, line);
            }
            if (withProgress && kind < dsPolygons) StepProgress();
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
    // Everything converted: now the canvas changes.
    header.Apply(Canvas);
    AddParsedShapes(Canvas, shapes, TShapeTarget::Drawing, &ReadExtents);
    if (lastKind == dsPolygons) Canvas.SetUseImageList(Canvas.UseImageList);
    return 0;
}

void TScaleCanvasIO::GetReadExtents(float& x1, float& y1, float& x2, float& y2) const {
    x1 = ReadExtents.X1;
    y1 = ReadExtents.Y1;
    x2 = ReadExtents.X2;
    y2 = ReadExtents.Y2;
}
