// The double line (mode 57): a pair of parallel lines along a chain of clicked points, the first
// width to the right of the direction of travel, the second to the left. At each corner the
// previous segment's pair is replaced by one that ends at the mitre points, so that each side
// stays one joined chain. Each pair is a commit of its own: the back-step takes back the newest
// pair, and the pair then newest is the one the next corner replaces.
#pragma once

#include "document/Command.h"

#include <array>

class TAddDoubleLine : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
    void Finish(TCommandKit& kit) override;

  private:
    void FirstPoint(TCommandKit& kit, const TClick& click);
    void NextPoint(TCommandKit& kit, const TClick& click);
    // The pair of the segment from slot c-1 to slot c; false when a line was refused.
    bool AddPair(TCommandKit& kit, int c);
    // A chain point: the point itself and its points on side 1 and side 2.
    struct TCorner {
        TFloatPoint P, A, B;
    };
    // The chain's slots; the engine's PointCount is the next free one. A chain begun with the
    // left button starts in slot 1, with the right one in slot 0.
    std::array<TCorner, kScratchCapacity> corners_{};
    int firstSlot_ = 0;
};
