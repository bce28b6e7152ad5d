// The snapshot undo of a document window.
#include "document/SnapshotUndo.h"

#include "document/CommandEngine.h"

#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

namespace {

constexpr const char* kUndoAction = "UndoAction";

const char* SlotName(TSnapshotSlot slot) {
    return slot == TSnapshotSlot::Undo ? "lastundo" : "lastpP2L";
}

size_t Index(TSnapshotSlot slot) {
    return static_cast<size_t>(slot);
}

int NextWindowNumber() {
    static int count = 0;
    return ++count;
}

} // namespace

QString SnapshotWriteMessage(const std::string& path, const QString& reason) {
    QString text =
        QStringLiteral("元に戻すためのファイル %1 を書き込めないため、この操作を中止します。")
            .arg(Cp932ToQString(path));
    if (!reason.isEmpty()) text += QStringLiteral("\n") + reason;
    return text;
}

TSnapshotUndo::TSnapshotUndo(TScaleCanvas& canvas, TCommandHost& host)
    : canvas_(canvas), host_(host), number_(NextWindowNumber()) {}

TSnapshotUndo::~TSnapshotUndo() {
    for (TSnapshotSlot slot : {TSnapshotSlot::Undo, TSnapshotSlot::PolygonsToLines})
        if (written_[Index(slot)]) RemoveFile(Path(slot));
}

std::string TSnapshotUndo::Path(TSnapshotSlot slot) const {
    return ProgramFolder() + SlotName(slot) + std::to_string(number_) + ".Ktd";
}

int TSnapshotUndo::WriteTo(const std::string& path, QString& reason) {
    TScaleCanvasIO writer(canvas_);
    writer.ShowProgress = false;
    writer.ShowMessages = false;
    const bool modified = canvas_.Modified; // a snapshot is no save of the user's
    const int result = writer.WriteDrawing(path);
    canvas_.Modified = modified;
    reason = writer.Message();
    return result;
}

bool TSnapshotUndo::Write(TSnapshotSlot slot) {
    const std::string path = Path(slot);
    QString reason;
    if (WriteTo(path, reason) != 0) {
        UserQuestions().ShowMessage(QStringLiteral("元に戻る"), SnapshotWriteMessage(path, reason),
                                    TMessageKind::Warning);
        return false;
    }
    written_[Index(slot)] = true;
    return true;
}

bool TSnapshotUndo::WriteKeepsake(const std::string& fileName) {
    const std::string path = ProgramFolder() + fileName;
    QString reason;
    if (WriteTo(path, reason) == 0) return true;
    host_.ShowStatus(QStringLiteral("%1 を書き込めません。%2").arg(Cp932ToQString(path), reason));
    return false;
}

bool TSnapshotUndo::Restore(TSnapshotSlot slot) {
    if (!written_[Index(slot)]) return false;
    const std::string path = Path(slot);
    if (!FileExists(path)) return false;
    TScaleCanvasIO reader(canvas_);
    reader.ShowProgress = false;
    canvas_.ClearShapes();
    const bool read = reader.ReadDrawing(path) == 0;
    canvas_.Modified = true;
    return read;
}

bool TSnapshotUndo::RestoreTexts(TSnapshotSlot slot) {
    if (!written_[Index(slot)]) return false;
    const int before = canvas_.GetTextCount();
    TScaleCanvasIO reader(canvas_);
    reader.ShowProgress = false;
    if (reader.ReadDrawingSection(Path(slot), dsTexts) != 0) return false;
    // The texts read stand after the old ones, which go now.
    canvas_.DeleteFirstTexts(before);
    canvas_.Modified = true;
    return true;
}

void TSnapshotUndo::OfferUndo(const QString& caption) {
    host_.SetActionCaption(kUndoAction, caption);
    host_.EnableFrameAction(kUndoAction, true);
}

void TSnapshotUndo::DropUndo() {
    host_.SetActionCaption(kUndoAction, QStringLiteral("元に戻る(&U)"));
    host_.EnableFrameAction(kUndoAction, false);
}
