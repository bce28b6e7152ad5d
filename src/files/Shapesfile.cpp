// The shapes file: the work buffers and five base values in the native file's record syntax.
#include "files/Shapesfile.h"

#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "files/CommaText.h"
#include "files/NativeFields.h"
#include "files/NativeHeader.h"
#include "files/NativeRecords.h"
#include "files/NativeSections.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

namespace {

constexpr const char* kBaseTag = "SHAPESBASE";

// Returns the code it is given, so a caller can report a failure and leave in one statement.
int Fail(int result, const QString& message) {
    UserQuestions().ShowMessage(ShapesFileCaption(), message, TMessageKind::Error);
    return result;
}

// Header and element tags count as well as the base tag, and the identification text is the part
// shared by both file ids, so a native drawing passes here too.
bool LooksLikeShapes(const TNativeFile& file) {
    std::vector<std::string_view> tags = {kBaseTag};
    for (const char* tag : kElementTags)
        tags.emplace_back(tag);
    for (const char* tag : HeaderSectionTags())
        tags.emplace_back(tag);
    return file.LooksNative("Korvel Shaper", tags);
}

} // namespace

QString ShapesFileCaption() {
    return QStringLiteral("図形ファイル");
}

int WriteShapes(TScaleCanvas& canvas, const std::string& path, const std::array<float, 5>& base) {
    const double scale = canvas.Layers().CurrentScale;
    std::string out = kShapesFileId;
    AppendLineEnd(out);
    AppendStartTag(out, kBaseTag);
    // With a scale of 100, a third value of 250 is stored as 2.5. ReadShapes hands the stored
    // numbers back without multiplying them again, so its caller has to apply the scale.
    const double values[5] = {base[0], base[1], base[2] / scale, base[3] / scale, base[4]};
    for (size_t i = 0; i < 5; ++i) {
        if (i > 0) out += ',';
        AppendFloat(out, values[i]);
    }
    AppendLineEnd(out);
    AppendEndTag(out, kBaseTag);

    const TRecordWriteOptions o{scale, FolderPartOf(path)};
    WriteSection(out, canvas.LineBuffer, o);
    WriteSection(out, canvas.ArcBuffer, o);
    WriteSection(out, canvas.TextBuffer, o);
    WriteSection(out, canvas.PointBuffer, o);
    WriteSection(out, canvas.ImageBuffer, o);
    WriteSection(out, canvas.PolygonBuffer, o);
    // The text is complete in memory before the disk is touched.
    std::string error;
    if (!SaveFileBytes(path, out, error)) return Fail(-1, SaveFailedText(path, error));
    return 0;
}

int ReadShapes(TScaleCanvas& canvas, const std::string& path, std::array<float, 5>& base) {
    std::string bytes;
    if (!LoadFileBytes(path, bytes))
        return Fail(-1, QStringLiteral("%1 が見つかりません。").arg(PathToQString(path)));
    TNativeFile file;
    file.SetBytes(std::move(bytes));
    // Conversion works on a copy, so a field the line lacks keeps the caller's value and a failure
    // halfway leaves base alone.
    std::array<float, 5> read = base;
    TParsedShapes shapes;
    int line = -1;
    try {
        if (!LooksLikeShapes(file)) throw EConvertError("図形ファイルではありません");
        const std::vector<int> baseLines = ClosedSectionLines(file, kBaseTag, line);
        if (!baseLines.empty()) {
            // Set before the fields are converted, so that a bad number is reported with its line.
            line = baseLines.front();
            TFieldList fields;
            fields.Split(file.Line(line));
            // Stops at the first missing field: for "10,20" the first two values are replaced, the
            // next two stay as the caller had them, and the fifth becomes 1.
            for (int i = 0; i < 4 && fields.Has(i); ++i)
                read[static_cast<size_t>(i)] = FieldFloat(fields[i]);
            read[4] = fields.Has(4) ? FieldFloat(fields[4]) : 1.0f;
        }
        TRecordReadOptions options;
        options.StrictImageFields = true;
        // The index doubles as the element kind, so kElementTags must keep the order of
        // TElementKind.
        for (size_t kind = 0; kind < kElementTags.size(); ++kind)
            ParseElementSection(file, static_cast<TElementKind>(kind), shapes, options, line);
    } catch (const EConvertError& e) {
        // Lines count from 0 inside and from 1 in the message; -1 means the failure belongs to no
        // line, as when the file is not recognised.
        const QString where = line >= 0 ? QStringLiteral("%1 行目: ").arg(line + 1) : QString();
        return Fail(-2, QStringLiteral("%1 は壊れているため読み込めません。\n%2%3")
                            .arg(PathToQString(path), where, QString::fromUtf8(e.what())));
    } catch (const std::bad_alloc&) {
        return Fail(
            -2,
            QStringLiteral("メモリが足りないため %1 を読み込めません。").arg(PathToQString(path)));
    }
    // Nothing of the caller's has changed up to here; every conversion that can reject the file
    // must stay above this line.
    base = read;
    AddParsedShapes(canvas, shapes, TShapeTarget::Buffer, nullptr);
    return 0;
}
