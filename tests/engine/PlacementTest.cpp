// TPlacement: each of the system's two argument orders puts every value in its own field, and a
// placement scales about the centre, then turns about it, then moves.
#include "engine/Placement.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

namespace {

// A list of seven floats cannot build a placement, so it cannot swap two of them either.
static_assert(!std::is_aggregate_v<TPlacement>);
static_assert(
    !std::is_constructible_v<TPlacement, float, float, float, float, float, float, float>);

void ExpectFields(const TPlacement& p, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_FLOAT_EQ(p.Cx, 1);
    EXPECT_FLOAT_EQ(p.Cy, 2);
    EXPECT_FLOAT_EQ(p.Sx, 3);
    EXPECT_FLOAT_EQ(p.Sy, 4);
    EXPECT_FLOAT_EQ(p.Angle, 5);
    EXPECT_FLOAT_EQ(p.Dx, 6);
    EXPECT_FLOAT_EQ(p.Dy, 7);
}

TEST(Placement, EachOrderFillsEveryField) {
    ExpectFields(TPlacement::CentreFirst(1, 2, 3, 4, 5, 6, 7), "CentreFirst");
    ExpectFields(TPlacement::MoveFirst(6, 7, 1, 2, 5, 3, 4), "MoveFirst");
    const TPlacement defaults;
    EXPECT_FLOAT_EQ(defaults.Sx, 1);
    EXPECT_FLOAT_EQ(defaults.Sy, 1);
    const TPlacement still = TPlacement::CentreFirst(1, 2, 3, 4, 5, 6, 7).WithoutMove();
    EXPECT_FLOAT_EQ(still.Dx, 0);
    EXPECT_FLOAT_EQ(still.Dy, 0);
    EXPECT_FLOAT_EQ(still.Sx, 3);
}

TEST(Placement, ScalesThenTurnsThenMoves) {
    struct Case {
        const char* name;
        TPlacement placement;
        float x, y;
        float wantX, wantY;
    };
    const Case cases[] = {
        {"identity", TPlacement(), 3, 4, 3, 4},
        {"move only", TPlacement::CentreFirst(0, 0, 1, 1, 0, 5, -7), 3, 4, 8, -3},
        {"scale about the centre", TPlacement::CentreFirst(1, 1, 2, 3, 0, 0, 0), 2, 2, 3, 4},
        {"turn about the centre", TPlacement::CentreFirst(1, 1, 1, 1, 90, 0, 0), 2, 1, 1, 2},
        // (3, 1) scaled about (1, 1) by 2 is (5, 1), turned a quarter about (1, 1) is (1, 5),
        // then moved by (10, 20).
        {"all three in order", TPlacement::CentreFirst(1, 1, 2, 2, 90, 10, 20), 3, 1, 11, 25},
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        c.placement.Apply(x, y);
        EXPECT_NEAR(x, c.wantX, 1e-5) << c.name;
        EXPECT_NEAR(y, c.wantY, 1e-5) << c.name;
    }
}

TEST(Placement, FiniteOnlyWhenEveryValueIs) {
    EXPECT_TRUE(TPlacement::CentreFirst(1, 2, 3, 4, 5, 6, 7).IsFinite());
    for (int field = 0; field < 7; ++field) {
        float v[7] = {1, 2, 3, 4, 5, 6, 7};
        v[field] = std::numeric_limits<float>::infinity();
        EXPECT_FALSE(TPlacement::CentreFirst(v[0], v[1], v[2], v[3], v[4], v[5], v[6]).IsFinite())
            << "field " << field;
    }
}

} // namespace
