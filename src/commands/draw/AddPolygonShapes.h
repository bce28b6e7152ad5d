// The filled polygons of a fixed shape, made from two points or placed at every click while the
// length button fixes their size: the rectangle (mode 76), the circle or sector (mode 74), the
// ellipse of a bounding rectangle (mode 75) and the regular polygon (mode 31). Circles and
// ellipses have 32 segments per turn. A shape too small to have an area ("面積がありません。")
// leaves nothing and offers no back-step.
#pragma once

#include "commands/draw/TwoPointShape.h"

// Mode 76: the rectangle of two corners with sides at the box angle, or the fixed width x height
// anchored at the click.
class TAddPolygonBox : public TTwoPointShape {
  protected:
    bool Commit(TCommandKit& kit, TFloatPoint r) override;
};

// Mode 74: the centre, then a point on the circle; the angle tool's start and end make a sector
// whose first vertex is the centre.
class TAddPolygonCircle : public TTwoPointShape {
  protected:
    bool Commit(TCommandKit& kit, TFloatPoint r) override;
    int StepAfterCommit(const TCommandKit&, bool added) const override { return added ? 0 : 1; }
};

// Mode 75: the ellipse inside the rectangle of two corners (sides at the box angle), or inside
// the fixed width x height anchored at the click.
class TAddPolygonArc : public TTwoPointShape {
  protected:
    bool Commit(TCommandKit& kit, TFloatPoint r) override;
    int StepAfterCommit(const TCommandKit&, bool added) const override { return added ? 0 : 1; }
};

// Mode 31: the regular polygon of the angle tool's side count (3 while it is up) about the
// centre, through the second point or of the fixed radius.
class TAddTakaku : public TTwoPointShape {
  protected:
    bool Commit(TCommandKit& kit, TFloatPoint r) override;
    int StepAfterCommit(const TCommandKit&, bool added) const override { return added ? 0 : 1; }
};
