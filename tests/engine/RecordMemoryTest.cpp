// Records made in a reader's block (or in an arena's blocks) behave as records of their own: each
// lives until whoever holds it frees it, in any order and on any thread, and the block goes with
// the last of them (the sanitizers of the test build see a record freed too early or a block left
// behind).
#include "engine/RecordMemory.h"
#include "engine/Polygon.h"
#include "engine/RecordArena.h"
#include "engine/ShapeList.h"
#include "engine/ShapeRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Parts filled to various degrees, beyond their slots too; the slots given up before or after
// the records; records freed in file order, backwards, shuffled or on other threads.
TEST(RecordMemory, RecordsOfABlockLiveUntilTheirHoldersFreeThem) {
    enum class TOrder { Forward, Backward, Shuffled, OnThreads };
    struct Case {
        const char* name;
        std::vector<size_t> slots, made; // per part
        bool slotsFirst;                 // the slots given up before the records
        TOrder order;
    } cases[] = {
        {"full parts, forward", {100, 200}, {100, 200}, true, TOrder::Forward},
        {"part used, backward", {100, 200}, {40, 0}, true, TOrder::Backward},
        {"beyond the slots", {70}, {150}, false, TOrder::Shuffled},
        {"slots outlive records", {64, 64, 64}, {64, 10, 64}, false, TOrder::Forward},
        {"too few for a block", {3, 4}, {3, 4}, true, TOrder::Forward},
        {"freed on other threads",
         {500, 500, 500, 500},
         {500, 499, 500, 1},
         true,
         TOrder::OnThreads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TRecordSlots> parts = TRecordSlots::ForParts<TALine>(c.slots);
        ASSERT_EQ(parts.size(), c.slots.size());
        std::vector<std::unique_ptr<TALine>> lines;
        for (size_t p = 0; p < parts.size(); ++p) {
            for (size_t i = 0; i < c.made[p]; ++i) {
                auto line = parts[p].Make<TALine>();
                EXPECT_EQ(line->Show, 1); // made as a fresh record
                line->X1 = static_cast<float>(lines.size());
                line->Name = "a name too long to be kept in the string itself";
                lines.push_back(std::move(line));
            }
        }
        if (c.slotsFirst) parts.clear();
        for (size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(lines[i]->X1, static_cast<float>(i));
        switch (c.order) {
        case TOrder::Forward:
            lines.clear();
            break;
        case TOrder::Backward:
            while (!lines.empty())
                lines.pop_back();
            break;
        case TOrder::Shuffled:
            std::shuffle(lines.begin(), lines.end(), std::mt19937(7));
            lines.clear();
            break;
        case TOrder::OnThreads: {
            std::vector<std::thread> threads;
            const size_t quarter = lines.size() / 4;
            for (size_t t = 0; t < 4; ++t) {
                const size_t end = t == 3 ? lines.size() : (t + 1) * quarter;
                threads.emplace_back([&lines, first = t * quarter, end] {
                    for (size_t i = first; i < end; ++i)
                        lines[i].reset();
                });
            }
            for (std::thread& thread : threads)
                thread.join();
            break;
        }
        }
        parts.clear();
    }
}

// A slot holds a record of its own kind only; other kinds, copies and records made by the lists'
// adds come from the heap; all of them move between lists and are freed the ordinary way.
TEST(RecordMemory, RecordsMoveBetweenListsWhateverTheirMemory) {
    std::vector<size_t> counts{100};
    std::vector<TRecordSlots> parts = TRecordSlots::ForParts<TAPolygon>(counts);
    TShapeList<TAPolygon> drawing, buffer;
    for (int i = 0; i < 100; ++i) {
        auto polygon = parts[0].Make<TAPolygon>();
        polygon->AddVertex(static_cast<float>(i), 0);
        drawing.Add(std::move(polygon));
    }
    auto arc = parts[0].Make<TAArc>(); // another kind: from the heap
    arc->R = 2;
    drawing.Add(std::make_unique<TAPolygon>(*drawing[5])); // a copy
    drawing.Add(parts[0].Make<TAPolygon>());               // beyond the slots
    parts.clear();
    for (int i = 0; i < drawing.Count(); i += 3)
        buffer.Add(drawing.Extract(i));
    drawing.Pack();
    EXPECT_EQ(drawing.Count() + buffer.Count(), 102);
    EXPECT_EQ(buffer[1]->Vertex(0).x, 3);
    EXPECT_EQ(drawing[drawing.Count() - 2]->Vertex(0).x, 5);
    drawing.Clear();
    EXPECT_EQ(buffer[0]->Count(), 1);
    buffer.Clear();
    EXPECT_EQ(arc->R, 2);
}

// While an arena lives, records of every kind made on its thread lie one after the other in its
// blocks (beyond the first block's room too), and still live until their holders free them: the
// arena ended before or after them, records freed on other threads, the lists moving them.
// Records made on other threads, inside a second arena, or too large for its blocks, and
// records made after it ended, come from the heap.
TEST(RecordMemory, RecordsOfAnArenaLiveUntilTheirHoldersFreeThem) {
    struct Case {
        const char* name;
        int shapes;      // of each of three kinds, made in turn
        bool arenaFirst; // the arena ends before the records are freed
        bool freedOnThreads;
    } cases[] = {
        {"a few, arena outlives them", 3, false, false},
        {"a few, arena ends first", 3, true, false},
        {"several blocks", 20000, true, false},
        {"several blocks, freed on other threads", 20000, true, true},
        {"several blocks, arena outlives them", 20000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TShapeList<TALine> lines;
        TShapeList<TAText> texts;
        TShapeList<TAPolygon> polygons;
        auto arena = std::make_unique<TRecordArena>();
        std::unique_ptr<TALine> fromOtherThread;
        for (int i = 0; i < c.shapes; ++i) {
            auto line = std::make_unique<TALine>();
            line->X1 = static_cast<float>(i);
            auto text = std::make_unique<TAText>();
            text->TEXT = "a text too long to be kept in the string itself " + std::to_string(i);
            auto polygon = std::make_unique<TAPolygon>();
            polygon->AddVertex(static_cast<float>(i), 1);
            lines.Add(std::move(line));
            texts.Add(std::move(text));
            polygons.Add(std::move(polygon));
        }
        {
            // Made in a row: the second lies right after the first, behind its own tag word.
            auto first = std::make_unique<TALine>();
            auto second = std::make_unique<TALine>();
            const auto slot = (sizeof(TALine) + 2 * kRecordAlign - 1) / kRecordAlign * kRecordAlign;
            EXPECT_EQ(reinterpret_cast<char*>(second.get()) - reinterpret_cast<char*>(first.get()),
                      static_cast<std::ptrdiff_t>(slot));
            const TRecordArena inner; // changes nothing
            auto third = std::make_unique<TALine>();
            EXPECT_EQ(reinterpret_cast<char*>(third.get()) - reinterpret_cast<char*>(second.get()),
                      static_cast<std::ptrdiff_t>(slot));
        }
        std::thread([&] { fromOtherThread = std::make_unique<TALine>(); }).join();
        void* large = NewRecordMemory(8192);
        FreeRecordMemory(large);
        if (c.arenaFirst) arena.reset();
        TShapeList<TALine> moved;
        for (int i = 0; i < lines.Count(); i += 2)
            moved.Add(lines.Extract(i));
        lines.Pack();
        ASSERT_EQ(lines.Count() + moved.Count(), c.shapes);
        for (int i = 0; i < moved.Count(); ++i)
            ASSERT_EQ(moved[i]->X1, static_cast<float>(2 * i));
        for (int i = 0; i < c.shapes; ++i) {
            ASSERT_EQ(texts[i]->TEXT.substr(48), std::to_string(i));
            ASSERT_EQ(polygons[i]->Vertex(0).x, static_cast<float>(i));
        }
        if (c.freedOnThreads) {
            std::thread a([&] { texts.Clear(); });
            std::thread b([&] { polygons.Clear(); });
            a.join();
            b.join();
        }
        lines.Clear();
        arena.reset();
        moved.Clear();
        texts.Clear();
        polygons.Clear();
        fromOtherThread.reset();
    }
}

} // namespace
