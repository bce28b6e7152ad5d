// The figure capture and the local figure clipboard.
#include "commands/edit/FigureClipboard.h"

#include "document/CommandEngine.h"
#include "engine/LayerTables.h"
#include "files/Shapesfile.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

namespace {

// Captures the selected shapes relative to a base point and keeps the last two captures as files.
// CaptureToLocalClipboard runs the whole chain: the copy into the work buffers, the base values
// from the box, then the write to a temporary file that is renamed into the newest slot. The work
// buffers are shared by writing and reading, so either one discards what they held. Functions that
// refuse or fail report it by their return value.
constexpr float kNarrowest = 1e-6f;
constexpr float kPreviewWidth = 88;
constexpr float kPreviewMargin = 4;

QString BoxText(const TFigureBox& box, TBoxText kind) {
    const QString low = FigureNumberText(box.MinX) + "," + FigureNumberText(box.MinY);
    const QString high = FigureNumberText(box.MaxX) + "," + FigureNumberText(box.MaxY);
    if (kind == TBoxText::Figure) return "(x1,y1)-(x2,y2)=(" + low + ")-(" + high + ")";
    return "(x1,y1)=(" + low + ")-(x2,y2)=(" + high + ")";
}

// The newest slot becomes the previous one (the old previous goes); true also when there is no
// newest slot.
bool MoveToPrevious(const std::string& newest, const std::string& previous, std::string& error) {
    if (!FileExists(newest)) return true;
    // The rename does not replace an existing file, so the name of the previous slot has to be
    // free first.
    RemoveFile(previous);
    return RenameWithoutReplacing(newest, previous, error);
}

} // namespace

QString FigureNumberText(float value) {
    return QString::fromStdString(FloatToStrF(value, ffGeneral, 7, 0));
}

bool HasExactExtension(std::string_view path, std::string_view extension) {
    // The dot is looked for only behind the last slash, so a folder "a.jwc/" lends its file no
    // extension, and "plan.jwc.bak" ends in ".bak". The extension is passed with its dot.
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot != std::string_view::npos && name.substr(dot) == extension;
}

std::string FigureSlotPath(TFigureSlot slot) {
    return ProgramFolder() + (slot == TFigureSlot::Newest ? "ReadTmpZ.Kst" : "ReadTmpY.Kst");
}

TFigureBox CopyFigureToBuffer(TScaleCanvas& sc, TFloatPoint base) {
    TFigureBox box;
    sc.ClearBuffers();
    // The negated base moves the base point to the origin: with the base at x 100, a point at x
    // 120 arrives at 20.
    sc.CopySelectedToBufferOffset(box.MinX, box.MinY, box.MaxX, box.MaxY, -base.X, -base.Y);
    return box;
}

bool NormaliseFigure(const TFigureBox& box, TShapesBase& base) {
    const float width = box.MaxX - box.MinX;
    // Written as a negation so that a width that is not a number is refused too. The test also
    // protects the division below.
    if (!(width >= kNarrowest)) return false;
    const float k = kPreviewWidth / width;
    // For a box from x -10 to 34 the width is 44 and k is 2, so the origin is 10 * 2 + 4 = 24. The
    // left edge then lies at 4 and the right one at 92, a margin of 4 on both sides of 96. The
    // height uses the same factor, which keeps the proportions.
    base[0] = -box.MinX * k + kPreviewMargin;
    base[1] = -box.MinY * k + kPreviewMargin;
    base[2] = k;
    base[3] = k;
    return true;
}

bool CaptureFigure(TCommandEngine& doc, TFloatPoint base, TBoxText text, TShapesBase& shapesBase) {
    const TFigureBox box = CopyFigureToBuffer(doc.SC, base);
    if (text != TBoxText::None) doc.ShowStatus(BoxText(box, text));
    if (NormaliseFigure(box, shapesBase)) return true;
    UserQuestions().ShowMessage(QStringLiteral("図形登録"),
                                QStringLiteral("登録できる図形がありません"),
                                TMessageKind::Warning);
    return false;
}

bool WriteLocalClipboard(TScaleCanvas& sc, const TShapesBase& base) {
    const std::string newest = FigureSlotPath(TFigureSlot::Newest);
    const std::string previous = FigureSlotPath(TFigureSlot::Previous);
    // The figure goes to a file of its own first, so that a failed write leaves both slots as
    // they were; only then do the slots move on.
    const std::string fresh = newest + ".new";
    TShapesBase values = base;
    // The scale is filled in here, in a copy: whatever the caller has in the fifth value is
    // ignored, and its own array stays unchanged.
    values[4] = sc.Layers().CurrentScale;
    if (WriteShapes(sc, fresh, values) != 0) {
        RemoveFile(fresh);
        return false;
    }
    std::string error;
    // The order matters: moving the newest file away frees its name for the fresh one. If that
    // move fails, the second rename is not tried.
    if (!MoveToPrevious(newest, previous, error) || !RenameWithoutReplacing(fresh, newest, error)) {
        UserQuestions().ShowMessage(
            ShapesFileCaption(),
            QStringLiteral("%1 を保存できませんでした。\n%2")
                .arg(QString::fromStdString(newest), QString::fromStdString(error)),
            TMessageKind::Error);
        RemoveFile(fresh);
        return false;
    }
    return true;
}

int ReadLocalClipboard(TScaleCanvas& sc, TFigureSlot slot, TShapesBase& base) {
    const std::string path = FigureSlotPath(slot);
    // Emptied before the file is looked for, so that a missing slot leaves no earlier figure in
    // the buffers.
    sc.ClearBuffers();
    if (!FileExists(path)) return 0;
    return ReadShapes(sc, path, base) == 0 ? 1 : -1;
}

bool CaptureToLocalClipboard(TCommandEngine& doc, TFloatPoint base, TBoxText text,
                             TShapesBase& shapesBase) {
    // A refused capture stops at the && and never reaches the files, so both slots keep their
    // figures.
    const bool written =
        CaptureFigure(doc, base, text, shapesBase) && WriteLocalClipboard(doc.SC, shapesBase);
    doc.ShowStatus(written ? QStringLiteral("コピーしました") : QString());
    return written;
}
