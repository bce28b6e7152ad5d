// The single-level undo copy of a document window: what the last single-shape edit changed, so
// that one back-step can take it back. One record of slots shared by the single-shape commands
// (offset, extend, chamfer, delete, V-trim, partial delete, the text sum, the attribute
// commands): the kind of the last change, copies of the shapes as they were and as they came
// out, and references to the live records the change picked and produced. Every change
// overwrites the slots it uses; nothing here is a stack.
//
// How the commands take a change back is theirs: the geometric ones erase and remove what they
// produced (EraseAndRemove) and add the saved copies again as new records (AddLineLike,
// AddArcLike); the attribute ones write the saved values into the same live record.
//
// A reference cannot dangle: TShapeRef hands out its record only while the record is still in
// its list of the canvas, so a shape that another command deleted (and freed) since is simply
// not there any more. (A record made later at a freed record's address would pass for it; the
// references are read by the back-step of the change that set them, which starting another
// command switches off, and by the next change of the same command, which sets them anew.)
#pragma once

#include "engine/Polygon.h"
#include "engine/ScaleCanvas.h"
#include "engine/ShapeRecords.h"

#include <array>

// LastChangeKind as the single-shape and attribute commands code it.
enum TChangeKind : int {
    ckNone = 0,
    ckLine = 1,
    ckArc = 2,
    ckPoint = 3,
    ckText = 4,
    ckImage = 5,
    ckPolygon = 6,
};
// The delete command's own order of the same kinds.
enum TDeleteKind : int {
    dkNone = 0,
    dkLine = 1,
    dkArc = 2,
    dkText = 3,
    dkPoint = 4,
    dkImage = 5,
    dkPolygon = 6,
};

// An observer of a record of the drawing that is checked against its list before every use.
template <class T> class TShapeRef {
  public:
    void Set(const T* record) { record_ = record; }
    void Clear() { record_ = nullptr; }
    // The record while it is still in the list, else null.
    T* In(const TShapeList<T>& list) const {
        if (!record_) return nullptr;
        const int i = list.IndexOf(record_);
        return i >= 0 ? list[i] : nullptr;
    }

  private:
    const T* record_ = nullptr;
};

struct TUndoCopy {
    int LastChangeKind = ckNone;

    // Slots are numbered from 1, as the commands name them; element 0 is not used.
    // Lines: 1 and 2 the first and second picked line as they were; 3 and 4 the first and second
    // result of a chamfer, fillet, V-trim or partial delete (3 also the attribute commands' copy
    // of a line); 5 the chamfer line.
    std::array<TALine, 6> SavedLines{};
    TAPoint SavedPoint; // the attribute commands' copy of a point
    // Arcs: 1 the picked arc as it was; 2 the first result (the fillet arc, the first piece) and
    // the attribute commands' copy of an arc; 3 the second piece.
    std::array<TAArc, 4> SavedArcs{};
    TAGazou SavedImage;
    TAText SavedText;
    TAPolygon SavedPolygon;

    // The live records the last change picked and produced (same numbering).
    std::array<TShapeRef<TALine>, 5> PickedLine{};
    std::array<TShapeRef<TAArc>, 4> PickedArc{};
    TShapeRef<TAText> PickedText;
    TShapeRef<TAPoint> PickedPoint;
    TShapeRef<TAGazou> PickedImage;
    std::array<TShapeRef<TAPolygon>, 3> PickedPolygon{};
};

// --- What the geometric back-steps share ----------------------------------------------------

// Adds a line with the ends of `ends` and the colour, line type and layer of `like` (and its name
// when `withName`), visible and searchable, drawn on the control and into the back buffer. The
// new record, or null when the canvas refused it (shorter than 1e-6).
TALine* AddLineLike(TScaleCanvas& sc, const TALine& ends, const TALine& like, bool withName);
// The same for an arc: centre, radius, flatness, angles and tilt of `shape`.
TAArc* AddArcLike(TScaleCanvas& sc, const TAArc& shape, const TAArc& like, bool withName);
// The document's current colour, line type and layer, as a line or an arc to add "like".
TALine CurrentLineAttributes(TScaleCanvas& sc);
TAArc CurrentArcAttributes(TScaleCanvas& sc);

// Erases the referenced record (drawn in the background colour) and removes it from the
// drawing, when it is still there; the reference is cleared. True when it was there.
bool EraseAndRemove(TScaleCanvas& sc, TShapeRef<TALine>& ref);
bool EraseAndRemove(TScaleCanvas& sc, TShapeRef<TAArc>& ref);
