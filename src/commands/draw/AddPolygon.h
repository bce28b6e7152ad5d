// The polygons made of a sequence of vertices: by clicking the vertices (mode 72), or by picking
// the lines that bound the polygon, each vertex the crossing of two lines picked one after the
// other (mode 73). Both keep the vertices in the window's Points and PointCount (at most
// kScratchCapacity), make the polygon with the current line and brush attributes at the finish
// (Quit, a click on the first vertex, or a right-button pick), and a back-step right after the
// finish takes the polygon back and goes on collecting where the finish left off.
#pragma once

#include "document/Command.h"
#include "document/CommandEngine.h"

#include <array>

// Mode 72. While the vertices are collected the outline shows as selected lines of the drawing,
// one commit of the journal per edge; the finish removes exactly those edges (never other
// selected lines) and the back-step after it adds them again.
class TAddPolygon : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
    void Finish(TCommandKit& kit) override;

  private:
    void FirstVertex(TCommandKit& kit, const TClick& click);
    void NextVertex(TCommandKit& kit, const TClick& click);
    // The band from the last vertex, (GX1, GY1), after a vertex came or went.
    void AnchorAtLastVertex(TCommandKit& kit);
};

// Mode 73. The picks and their crossings show in the line and point work buffers in colour 15,
// with a marker in the middle of each line picked with the left button. The first vertex is the
// start of the first line picked. A finish with fewer than three vertices makes no polygon and
// keeps the picks for the back-step.
class TAddPolygon2 : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
    void Finish(TCommandKit& kit) override;

  private:
    void FirstLine(TCommandKit& kit, const TClick& click);
    void NextLine(TCommandKit& kit, const TClick& click);
    // The work buffers and markers made again from the picks, and the status line.
    void ShowPicks(TCommandKit& kit);
    std::array<TALine, kScratchCapacity> lines_{}; // the line picked for each vertex
    std::array<bool, kScratchCapacity> marked_{};  // picked with the left button: a marker
};
