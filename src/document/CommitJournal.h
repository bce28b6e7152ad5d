// What a command's commits added to the drawing, so that its back-step takes back exactly those
// shapes and nothing else: each commit lists the lines, arcs, points, texts and polygons the
// command kit added while it was open. Taking a commit back erases and removes each of its shapes
// that is still in the drawing (another command may have deleted one since), newest first.
#pragma once

#include "engine/ScaleCanvas.h"

#include <vector>

class TCommitJournal {
  public:
    enum class TKind : unsigned char { Line, Arc, Point, Text, Polygon };
    struct TEntry {
        TKind Kind;
        const void* Shape; // an observer: checked against the drawing before any use
    };

    // Opens a new commit (an empty newest one is used again). Commits before it stay, so that
    // back-steps can go on into them.
    void Begin();
    // Forgets every commit.
    void Clear() { commits_.clear(); }
    // Records the shapes a list of the canvas gained after it held `before` records.
    void RecordLines(const TScaleCanvas& sc, int before);
    void RecordArcs(const TScaleCanvas& sc, int before);
    void RecordPoints(const TScaleCanvas& sc, int before);
    void RecordTexts(const TScaleCanvas& sc, int before);
    void RecordPolygons(const TScaleCanvas& sc, int before);

    // No commit holds a shape.
    bool Empty() const;
    // The newest line of the newest commit that is still in the drawing, or null.
    const TALine* NewestLine(const TScaleCanvas& sc) const;
    // Erases and removes the newest commit's shapes still in the drawing and forgets the commit;
    // false when there was none to take back.
    bool TakeBack(TScaleCanvas& sc);

  private:
    void Record(TKind kind, const void* shape);
    std::vector<std::vector<TEntry>> commits_;
};
