// The polylines with rounded corners: front R (mode 29) and back R (mode 30). A chain of up to 50
// points whose corners become arcs of the corner size tangent to both pieces; each corner is
// committed (the piece into it and its arc) once the point after it is known, the last piece at
// Quit. With the corner lock on, front R moves the clicked point onto the locked direction, back R
// keeps the click and moves the start of the new piece instead. Back-steps take back exactly the
// corners and the finishing piece the chain added.
#pragma once

#include "document/Command.h"

#include <array>

class TAddMenPolyLine : public TCommand {
  public:
    TAddMenPolyLine() = default;
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
    void Finish(TCommandKit& kit) override;

  protected:
    explicit TAddMenPolyLine(bool startMoves) : startMoves_(startMoves) {}

  private:
    void FirstPoint(TCommandKit& kit, const TClick& click);
    void SecondPoint(TCommandKit& kit, const TClick& click);
    void Corner(TCommandKit& kit, const TClick& click);
    // The chain cut back to n points: its last point the anchor, the band on it.
    void KeepPoints(TCommandKit& kit, int n);
    void ShowCount(TCommandKit& kit, const char* format) const;
    // The chain's points and counter live on the engine (Points, PointCount); pieceStart_[k] is
    // where the piece into P[k] starts: P[0] for the first, else the previous corner's tangent
    // point.
    std::array<TFloatPoint, kScratchCapacity> pieceStart_{};
    bool startMoves_ = false;
    bool finishAdded_ = false; // Quit added the last piece
};

class TAddMenPolyLine2 : public TAddMenPolyLine {
  public:
    TAddMenPolyLine2() : TAddMenPolyLine(true) {}
};
