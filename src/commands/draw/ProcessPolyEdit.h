// The edits of existing polygons:
// - mode 84 moves one vertex: pick the polygon (its vertices get markers), pick a vertex within
//   four pixels (the earlier in the list wins), then its new place by the constrained next-vertex
//   rule; the window's single-level undo copy holds the polygon as it was;
// - mode 86 cuts a picked polygon along a segment of two points (the second constrained): two
//   crossings give two polygons, one crossing adds the crossing as a vertex;
// - mode 85 replaces two picked polygons by their union or intersection, as the OR/AND question
//   answers; a result that is not one outline (islands, holes, nothing) is refused and both stay.
// The split and the join keep the picked polygons in the polygon work buffer until the next
// pick, so that one Esc puts them back and removes exactly the polygons made from them. The
// polygons made keep the picked (first) polygon's attributes, without the part-picture bit, and
// are created selected.
#pragma once

#include "document/Command.h"
#include "document/UndoCopy.h"

#include <vector>

class TProcessPolyEdit : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void PickPolygon(TCommandKit& kit, const TClick& click);
    void PickVertex(TCommandKit& kit, const TClick& click);
    void MoveVertex(TCommandKit& kit, const TClick& click);
};

// What the split and the join share: the picked polygons replaced by new ones, and back.
class TPolygonReplacement : public TCommand {
  public:
    void Back(TCommandKit& kit) override;

  protected:
    // Step 0's pick: the work buffers emptied, everything deselected, the polygon under the click
    // selected, highlighted and kept as the first; false with the status text when none.
    bool PickFirst(TCommandKit& kit, const TClick& click, const QString& missing);
    // The selected polygons go into the polygon work buffer and the results (each with the
    // first picked polygon's attributes, selected) take their place in the drawing. False, with
    // the drawing as it was, when the drawing did not take every result.
    bool Replace(TCommandKit& kit, const std::vector<TAPolygon*>& picked,
                 const std::vector<TAPolygon>& results);
    // Esc after a replacement: the results go, the picked polygons come back.
    void Restore(TCommandKit& kit);
    // Step 1 or 2 taken back while picking.
    virtual void BackWhilePicking(TCommandKit& kit) = 0;

    std::vector<TShapeRef<TAPolygon>> made_; // the polygons the last replacement made
    TShapeRef<TAPolygon> first_;             // the (first) picked polygon
};

class TProcessPolyCut : public TPolygonReplacement {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;

  protected:
    void BackWhilePicking(TCommandKit& kit) override;

  private:
    void Cut(TCommandKit& kit, const TClick& click);
};

class TProcessPolyJoin : public TPolygonReplacement {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;

  protected:
    void BackWhilePicking(TCommandKit& kit) override;

  private:
    void PickSecond(TCommandKit& kit, const TClick& click);
    void Join(TCommandKit& kit, TAPolygon& first, TAPolygon& second);
};
