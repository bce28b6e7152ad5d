// The snapshot undo of a document window.
#include "document/SnapshotUndo.h"

#include "document/CommandEngine.h"

#include "files/Scalecanvasio.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"
#include "shapes/ShapeFamily.h"

namespace {

// Keeps snapshots of the drawing in files beside the program and brings them back on undo. Write
// stores the whole drawing in a slot, and Restore or the section variants read it back later,
// provided this window has written that slot. Reading appends to the shape lists, so the restoring
// methods note the list lengths first and delete that many leading records afterwards. OfferUndo
// and DropUndo change just the menu action and leave the files alone.
constexpr TControlName kUndoAction = Control::UndoAction;

const char* SlotName(TSnapshotSlot slot) {
    return slot == TSnapshotSlot::Undo ? "lastundo" : "lastpP2L";
}

size_t Index(TSnapshotSlot slot) {
    return static_cast<size_t>(slot);
}

struct TListLengths {
    int Points = 0, Lines = 0, Arcs = 0, Texts = 0, Images = 0, Polygons = 0;
};

// The lengths of the shape lists, packed first so that they count records only.
TListLengths LengthsOf(TScaleCanvas& sc) {
    sc.Points.Pack();
    sc.Lines.Pack();
    sc.Arcs.Pack();
    sc.Texts.Pack();
    sc.Images.Pack();
    sc.Polygons.Pack();
    return {sc.Points.Count(), sc.Lines.Count(),  sc.Arcs.Count(),
            sc.Texts.Count(),  sc.Images.Count(), sc.Polygons.Count()};
}

// Frees the first count records of a list: those that were there before a read added more.
template <class T> void DropFirst(TScaleCanvas& sc, TShapeList<T>& list, int count) {
    int seen = 0;
    ShapeFamily::DeleteWhere(sc, list, [&seen, count](const T&) { return seen++ < count; });
}

// Numbers start at 1 in each run of the program and are not reused within it, which keeps the
// windows' snapshot files apart.
int NextWindowNumber() {
    static int count = 0;
    return ++count;
}

} // namespace

QString SnapshotWriteMessage(const std::string& path, const QString& reason) {
    QString text =
        QStringLiteral("元に戻すためのファイル %1 を書き込めないため、この操作を中止します。")
            .arg(PathToQString(path));
    if (!reason.isEmpty()) text += QStringLiteral("\n") + reason;
    return text;
}

TSnapshotUndo::TSnapshotUndo(TScaleCanvas& canvas, TCommandHost& host)
    : canvas_(canvas), host_(host), number_(NextWindowNumber()) {}

TSnapshotUndo::~TSnapshotUndo() {
    // Slots this window did not write are skipped. Files from WriteKeepsake set no flag and so
    // outlive the window.
    for (TSnapshotSlot slot : {TSnapshotSlot::Undo, TSnapshotSlot::PolygonsToLines})
        if (written_[Index(slot)]) RemoveFile(Path(slot));
}

std::string TSnapshotUndo::Path(TSnapshotSlot slot) const {
    return ProgramFolder() + SlotName(slot) + std::to_string(number_) + ".Ktd";
}

// Returns the writer's result, 0 for success, and hands its message back in reason, leaving it to
// the caller how to report a failure.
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
    // The message announces that the operation is cancelled, so a caller must stop when this
    // returns false.
    if (WriteTo(path, reason) != 0) {
        UserQuestions().ShowMessage(QStringLiteral("元に戻る"), SnapshotWriteMessage(path, reason),
                                    TMessageKind::Warning);
        return false;
    }
    written_[Index(slot)] = true;
    return true;
}

// The name carries no window number, so windows using the same fileName write the same file. A
// failure goes to the status line instead of a message box.
bool TSnapshotUndo::WriteKeepsake(const std::string& fileName) {
    const std::string path = ProgramFolder() + fileName;
    QString reason;
    if (WriteTo(path, reason) == 0) return true;
    host_.ShowStatus(QStringLiteral("%1 を書き込めません。%2").arg(PathToQString(path), reason));
    return false;
}

bool TSnapshotUndo::Restore(TSnapshotSlot slot) {
    // A file of this name may remain from an earlier run, as window numbers start again at 1; the
    // flag keeps it from being taken for this window's snapshot.
    if (!written_[Index(slot)]) return false;
    const std::string path = Path(slot);
    if (!FileExists(path)) return false;
    // The file is read first, after the shapes there are now (the reader leaves the canvas as it
    // was when it fails); only a good read lets the old shapes go.
    TScaleCanvas& sc = canvas_;
    // Must come before the read: taken later, the lengths would include the new shapes and
    // DropFirst would delete those as well.
    const TListLengths before = LengthsOf(sc);
    TScaleCanvasIO reader(sc);
    reader.ShowProgress = false;
    if (reader.ReadDrawing(path) != 0) return false;
    DropFirst(sc, sc.Points, before.Points);
    DropFirst(sc, sc.Lines, before.Lines);
    DropFirst(sc, sc.Arcs, before.Arcs);
    DropFirst(sc, sc.Texts, before.Texts);
    DropFirst(sc, sc.Images, before.Images);
    DropFirst(sc, sc.Polygons, before.Polygons);
    // Temporary lines and markers belong to the drawing being replaced, so they go with its
    // shapes. RestoreSection leaves them in place.
    sc.ClearTempLines();
    sc.CurrentMarker = nullptr;
    sc.Markers.Clear();
    // Set even if the drawing was unmodified when the snapshot was written, since the canvas has
    // just changed.
    sc.Modified = true;
    return true;
}

bool TSnapshotUndo::RestoreTexts(TSnapshotSlot slot) {
    return RestoreSection(slot, dsTexts);
}

bool TSnapshotUndo::RestorePolygons(TSnapshotSlot slot) {
    return RestoreSection(slot, dsPolygons);
}

// Handles two kinds: whatever is not dsTexts is treated as polygons when the old records are
// dropped. Another section kind would need its own branch here, or the old polygons would be
// deleted with none read to replace them.
bool TSnapshotUndo::RestoreSection(TSnapshotSlot slot, int kind) {
    if (!written_[Index(slot)]) return false;
    TScaleCanvas& sc = canvas_;
    const TListLengths before = LengthsOf(sc);
    TScaleCanvasIO reader(sc);
    reader.ShowProgress = false;
    if (reader.ReadDrawingSection(Path(slot), kind) != 0) return false;
    // The shapes read stand after the old ones, which go now.
    if (kind == dsTexts)
        DropFirst(sc, sc.Texts, before.Texts);
    else
        DropFirst(sc, sc.Polygons, before.Polygons);
    sc.Modified = true;
    return true;
}

void TSnapshotUndo::OfferUndo(const QString& caption) {
    host_.SetActionCaption(kUndoAction, caption);
    host_.EnableFrameAction(kUndoAction, true);
}

// Puts the plain caption back as well as disabling the action, so the text from the last OfferUndo
// does not linger.
void TSnapshotUndo::DropUndo() {
    host_.SetActionCaption(kUndoAction, QStringLiteral("元に戻る(&U)"));
    host_.EnableFrameAction(kUndoAction, false);
}
