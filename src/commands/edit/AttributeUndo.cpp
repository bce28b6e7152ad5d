// The attribute commands' undo copy.
#include "commands/edit/AttributeUndo.h"

#include <type_traits>

namespace {

constexpr int kEraseColor = -1; // the background, on the control and in the back buffer

// The kept state written over the live record; the selection stays as it is now.
template <class T> void WriteBack(T& live, const T& kept) {
    // Read before the assignment, which overwrites Flags with the kept ones. A record kept while
    // selected but deselected since therefore stays deselected.
    const bool selected = (live.Flags & kSelectedFlag) != 0;
    live = kept;
    live.Flags =
        static_cast<TByte>(selected ? live.Flags | kSelectedFlag : live.Flags & ~kSelectedFlag);
}

// A record that shows a picture through the canvas's cache forgets its cell when its file
// changes: the cell held the other picture.
template <class T> void ForgetCellIfOtherFile(T& live, const std::string& file) {
    // Runs after WriteBack, so the record already holds the restored name, while the file argument
    // is the name it had just before.
    const std::string& now = [&]() -> const std::string& {
        if constexpr (std::is_same_v<T, TAGazou>)
            return live.FileName;
        else
            return live.TextureFile;
    }();
    if (now != file) live.ImageIndex = -1;
}

template <class T> bool Restore(T* live, const T& kept) {
    if (!live) return false;
    WriteBack(*live, kept);
    return true;
}

} // namespace

// Each overload pairs a copy from before the change with a reference to the live record. The slots
// (3 for lines, 2 for arcs, 1 for polygons) must match those RestoreAttributes reads.
// LastChangeKind is shared, so a new call replaces the previous undo, whatever its kind.
void KeepForUndo(TUndoCopy& u, const TALine& before, const TALine& live) {
    u.SavedLines[3] = before;
    u.PickedLine[3].Set(&live);
    u.LastChangeKind = ckLine;
}

void KeepForUndo(TUndoCopy& u, const TAArc& before, const TAArc& live) {
    u.SavedArcs[2] = before;
    u.PickedArc[2].Set(&live);
    u.LastChangeKind = ckArc;
}

void KeepForUndo(TUndoCopy& u, const TAPoint& before, const TAPoint& live) {
    u.SavedPoint = before;
    u.PickedPoint.Set(&live);
    u.LastChangeKind = ckPoint;
}

void KeepForUndo(TUndoCopy& u, const TAText& before, const TAText& live) {
    u.SavedText = before;
    u.PickedText.Set(&live);
    u.LastChangeKind = ckText;
}

void KeepForUndo(TUndoCopy& u, const TAGazou& before, const TAGazou& live) {
    u.SavedImage = before;
    u.PickedImage.Set(&live);
    u.LastChangeKind = ckImage;
}

void KeepForUndo(TUndoCopy& u, const TAPolygon& before, const TAPolygon& live) {
    u.SavedPolygon = before;
    u.PickedPolygon[1].Set(&live);
    u.LastChangeKind = ckPolygon;
}

// The old look is erased first; in the other order the erasing would also wipe pixels the new look
// shares with it.
void ShowChanged(TScaleCanvas& sc, const TALine& before, TALine& live) {
    TALine old = before;
    sc.RedrawLine(&old, kEraseColor);
    sc.RedrawLine(&live, live.COLOR);
}

void ShowChanged(TScaleCanvas& sc, const TAArc& before, TAArc& live) {
    TAArc old = before;
    sc.RedrawArc(&old, kEraseColor);
    sc.RedrawArc(&live, live.COLOR);
}

void ShowChanged(TScaleCanvas& sc, const TAPoint& before, TAPoint& live) {
    sc.RedrawPoint(&before, kEraseColor);
    sc.RedrawPoint(&live, live.COLOR);
}

// Finds the live record through the kept reference and writes the saved copy over it. Returns
// false, leaving Modified alone, when nothing was kept or the record is no longer found.
bool RestoreAttributes(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    bool restored = false;
    switch (u.LastChangeKind) {
    case ckLine:
        restored = Restore(u.PickedLine[3].In(sc.Lines), u.SavedLines[3]);
        break;
    case ckArc:
        restored = Restore(u.PickedArc[2].In(sc.Arcs), u.SavedArcs[2]);
        break;
    case ckPoint:
        restored = Restore(u.PickedPoint.In(sc.Points), u.SavedPoint);
        break;
    case ckText:
        if (TAText* text = u.PickedText.In(sc.Texts)) {
            // Formula and IsFormula are carried across WriteBack, which would otherwise put the
            // saved ones back; undoing an attribute change leaves the text's present formula in
            // place.
            std::string formula = std::move(text->Formula);
            const int isFormula = text->IsFormula;
            WriteBack(*text, u.SavedText);
            text->Formula = std::move(formula);
            text->IsFormula = isFormula;
            restored = true;
        }
        break;
    case ckImage:
        if (TAGazou* image = u.PickedImage.In(sc.Images)) {
            // Must be a copy: a reference would show the restored name after WriteBack and always
            // compare equal. Going from "b" back to "a" resets ImageIndex to -1; with equal names
            // the saved index stays.
            const std::string file = image->FileName;
            WriteBack(*image, u.SavedImage);
            ForgetCellIfOtherFile(*image, file);
            restored = true;
        }
        break;
    case ckPolygon:
        if (TAPolygon* polygon = u.PickedPolygon[1].In(sc.Polygons)) {
            const std::string file = polygon->TextureFile;
            WriteBack(*polygon, u.SavedPolygon);
            ForgetCellIfOtherFile(*polygon, file);
            restored = true;
        }
        break;
    default:
        break;
    }
    // Cleared even when nothing was restored, so one kept change is undone at most once and a
    // second call returns false.
    u.LastChangeKind = ckNone;
    if (restored) sc.Modified = true;
    return restored;
}
