// The shared family contract's failures: what an operation can really meet (memory, a container's
// size, a picture that cannot be read) becomes its result code; any other exception is a fault
// and reaches the caller.
#include "shapes/ShapeFamily.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

using namespace ShapeFamily;

TEST(ShapeFamilyFailures, ExpectedFailuresGiveTheResultCodeAndFaultsPassOn) {
    struct TCase {
        const char* name;
        std::function<void()> fail;
        bool expected; // true: the result code; false: the exception reaches the caller
        bool whileDrawing;
    } const cases[] = {
        {"memory runs out", [] { throw std::bad_alloc(); }, true, false},
        {"a list too long", [] { throw std::length_error("size"); }, true, false},
        {"a picture that cannot be read, while drawing", [] { throw EPictureError("bad"); }, true,
         true},
        {"a picture error while storing is a fault", [] { throw EPictureError("bad"); }, false,
         false},
        {"an index out of range", [] { throw std::out_of_range("at"); }, false, false},
        {"a logic error while drawing", [] { throw std::logic_error("bug"); }, false, true},
    };
    for (const TCase& c : cases) {
        TShapeList<TALine> lines;
        TALine* cursor = nullptr;
        if (c.whileDrawing) {
            if (c.expected) {
                EXPECT_FALSE(DrawnToTheEnd(c.fail)) << c.name;
            } else {
                EXPECT_ANY_THROW(DrawnToTheEnd(c.fail)) << c.name;
            }
            continue;
        }
        auto add = [&] { return AddRecord(lines, cursor, [&](TALine&) { c.fail(); }); };
        if (c.expected) {
            EXPECT_EQ(add(), kRefused) << c.name;
        } else {
            EXPECT_ANY_THROW(add()) << c.name;
        }
        EXPECT_EQ(lines.Count(), 0) << c.name << ": nothing stored";
        EXPECT_EQ(cursor, nullptr) << c.name;
    }
    TShapeList<TALine> lines;
    TALine* cursor = nullptr;
    EXPECT_EQ(AddRecord(lines, cursor, [](TALine& l) { l.COLOR = 3; }), kStored);
    EXPECT_TRUE(DrawnToTheEnd([] {}));
}

} // namespace
