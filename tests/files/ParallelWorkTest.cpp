// The ordered worker pool of the file writer: every item handed on once, in order, with no item
// begun too far ahead of the one handed on, and a stop or an error ending the run cleanly.
#include "files/ParallelWork.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What a run did: the items handed on, in the order they came, and whether an item began
// before the one kItemsAhead before it had been handed on.
struct TOrderedRun {
    std::vector<size_t> Handed;
    std::atomic<size_t> Begun{0};
    std::atomic<size_t> HandedCount{0};
    std::atomic<bool> TooFarAhead{false};
    std::array<size_t, kItemsAhead> Slots{};

    // Runs count items; done stops at `stopAt` and work throws at each item of `throwAt`.
    bool Run(size_t count, bool parallel, size_t stopAt = SIZE_MAX,
             std::vector<size_t> throwAt = {}) {
        return RunInOrder(
            count, parallel,
            [&](size_t i) {
                ++Begun;
                if (i >= HandedCount + kItemsAhead) TooFarAhead = true;
                for (size_t bad : throwAt)
                    if (i == bad) throw std::runtime_error(std::to_string(i));
                Slots[i % kItemsAhead] = i; // the slot is the item's alone until handed on
            },
            [&](size_t i) {
                if (Slots[i % kItemsAhead] != i) return false;
                Handed.push_back(i);
                ++HandedCount;
                return i != stopAt;
            });
    }
};

TEST(ParallelWork, ItemsAreHandedOnInOrderWithinTheWindow) {
    const struct {
        size_t count;
        bool parallel;
    } cases[] = {{0, true}, {1, true}, {5, false}, {3, true}, {200, true}};
    for (const auto& c : cases) {
        TOrderedRun run;
        EXPECT_TRUE(run.Run(c.count, c.parallel)) << c.count;
        ASSERT_EQ(run.Handed.size(), c.count);
        for (size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(run.Handed[i], i) << c.count;
        EXPECT_FALSE(run.TooFarAhead) << c.count;
    }
}

TEST(ParallelWork, AStopOrAnErrorEndsTheRunAtItsItem) {
    for (const bool parallel : {false, true}) {
        TOrderedRun stopped;
        EXPECT_FALSE(stopped.Run(200, parallel, 10));
        EXPECT_EQ(stopped.Handed.size(), 11u);
        EXPECT_LE(stopped.Begun, 11 + kItemsAhead) << "no item begun after the stop";

        // Of two failing items the first in order is reported, after the items before it.
        TOrderedRun failed;
        try {
            failed.Run(200, parallel, SIZE_MAX, {40, 7});
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "7");
        }
        EXPECT_EQ(failed.Handed.size(), 7u);
        EXPECT_LE(failed.Begun, 7 + kItemsAhead);
    }
}

} // namespace
