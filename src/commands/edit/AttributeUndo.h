// What the attribute commands (the attribute editor and the colour and kind change) share: the
// picked shape's state kept in the window's single-level undo copy once a change is applied, the
// change shown (the old state erased, the shape drawn in its new colours), and the back-step that
// writes the kept state into the same live record again.
//
// The copy is taken only when a change is applied, from the state the shape had before it: a
// change that was given up never touches the copy, so the kind, the kept state and the live
// record always name the same shape.
#pragma once

#include "document/CommandKit.h"

// Keeps `before` (the shape's state before the change) and the live record in the undo copy's
// slot of the kind, and sets the kind.
void KeepForUndo(TUndoCopy& u, const TALine& before, const TALine& live);
void KeepForUndo(TUndoCopy& u, const TAArc& before, const TAArc& live);
void KeepForUndo(TUndoCopy& u, const TAPoint& before, const TAPoint& live);
void KeepForUndo(TUndoCopy& u, const TAText& before, const TAText& live);
void KeepForUndo(TUndoCopy& u, const TAGazou& before, const TAGazou& live);
void KeepForUndo(TUndoCopy& u, const TAPolygon& before, const TAPolygon& live);

// A line, arc or point changed in place: its old state erased, the shape drawn in its colour.
void ShowChanged(TScaleCanvas& sc, const TALine& before, TALine& live);
void ShowChanged(TScaleCanvas& sc, const TAArc& before, TAArc& live);
void ShowChanged(TScaleCanvas& sc, const TAPoint& before, TAPoint& live);

// The back-step: the live record of the last change gets its kept state back (a text keeps its
// formula and display type as the change left them); the kind goes back to none. The caller
// redraws. False when the kind names nothing to restore (none, a picture's kind set by another
// command, or a shape deleted since).
bool RestoreAttributes(TCommandKit& kit);
