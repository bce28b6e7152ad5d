// The temporary lines of the line-joining command: the whole command on a range (which lines
// join, whose attributes the joined line takes, what comes back unchanged), the merge on a work
// buffer (joined mark, several partners, the buffer left as it was), the commit, the clear and
// the Modified flag.
#include "engine/ScaleCanvas.h"

#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TByte kSel = kSelectedFlag;
// The bit is written out as a number, so it has to equal the one the merge uses to tell buffer
// lines it has already joined. The merge must leave it on neither the temporary lines nor the
// buffer lines, and the commit must not pass it on to its copies.
constexpr TByte kJoinedMark = 0x10;

struct TSeg {
    float X1, Y1, X2, Y2;
};

// Colour and line type both default to 1, so a case that gives just a segment can join with its
// neighbours. The two cases about colour and line type spell the values out.
struct TInLine {
    TSeg Seg;
    int Color = 1, LineType = 1;
};

// A canvas whose world coordinates equal its pixels, so a range is given in world units.
struct PixelCanvas : TPixelCanvasBase {
    // Adds the searchable lines; line i gets layer 10 + i, name "L<i>", and when i is odd the
    // hatch flag and visible byte 0, so that a result tells whose attributes it took.
    std::vector<TALine> AddAll(const std::vector<TInLine>& lines) {
        // The result holds copies, not pointers, because the command deletes the caught lines from
        // the canvas while the checks still need their attributes afterwards.
        std::vector<TALine> added;
        for (size_t i = 0; i < lines.size(); ++i) {
            const TInLine& in = lines[i];
            const int layer = 10 + static_cast<int>(i);
            EXPECT_EQ(sc.AddLine(in.Color, in.LineType, in.Seg.X1, in.Seg.Y1, in.Seg.X2, in.Seg.Y2,
                                 layer, 1, 1),
                      0);
            // The add leaves the new line current. Everything set through this pointer has to be
            // in place before the copy below is taken, or the expected attributes would lack it.
            TALine* l = sc.CurrentLine;
            l->Name = "L" + std::to_string(i);
            if (i % 2 == 1) {
                l->Show = 0;
                l->Flags |= kHatchFlag;
            }
            added.push_back(*l);
        }
        return added;
    }

    // The line-joining command on a range box.
    void JoinInRange(int x1, int y1, int x2, int y2) {
        // Copy and delete both work on the selection, so an older selection goes first, and the
        // copy has to come before the delete. The buffer is emptied beforehand because the merge
        // takes whatever lines it holds. The merge then fills the temporary lines, the commit puts
        // copies of them into the drawing, and the clear drops them. A failed ASSERT leaves just
        // this helper, so the caller still runs its own checks.
        sc.DeselectAll();
        sc.SelectLinesInRect(x1, y1, x2, y2);
        ASSERT_EQ(sc.ClearBuffers(), 0);
        ASSERT_EQ(sc.CopySelectedWithEndsToBuffer(), 0);
        ASSERT_EQ(sc.DeleteSelectedLinesWithEnds(), 0);
        ASSERT_EQ(sc.MergeBufferLines(), 0);
        ASSERT_EQ(sc.CommitTempLines(), 0);
        ASSERT_EQ(sc.ClearTempLines(), 0);
    }

    // Sets the caught ends by hand in place of a range selection, so a merge case can state any
    // mix of end flags. The returned pointer is the line held by the buffer, not a copy, and
    // further fields can be changed through it.
    TALine* AddToBuffer(TSeg s, TByte ends, int color = 1, int lineType = 1) {
        EXPECT_EQ(sc.AddLineToBuffer(color, lineType, s.X1, s.Y1, s.X2, s.Y2, 0, 1, 1), 0);
        sc.CurrentBufferLine->Ends = ends;
        return sc.CurrentBufferLine;
    }
};

// The ends are compared in order, so a joined line running the other way fails. The tolerance of
// 1e-4 is finer than the 0.0005 offset in one of the cases, so flattening that offset to 0 would
// be noticed.
void ExpectSegment(const TALine& l, TSeg want, const std::string& what) {
    EXPECT_NEAR(l.X1, want.X1, 1e-4) << what;
    EXPECT_NEAR(l.Y1, want.Y1, 1e-4) << what;
    EXPECT_NEAR(l.X2, want.X2, 1e-4) << what;
    EXPECT_NEAR(l.Y2, want.Y2, 1e-4) << what;
}

// Of the flags just the hatch bit is compared, because selection and the joined mark change on the
// way through merge and commit. Callers check those bits themselves.
void ExpectAttributesOf(const TALine& l, const TALine& owner, const std::string& what) {
    EXPECT_EQ(l.COLOR, owner.COLOR) << what;
    EXPECT_EQ(l.STYLE, owner.STYLE) << what;
    EXPECT_EQ(l.LAYAR, owner.LAYAR) << what;
    EXPECT_EQ(l.Show, owner.Show) << what;
    EXPECT_EQ(l.Search, owner.Search) << what;
    EXPECT_EQ(l.Name, owner.Name) << what;
    EXPECT_EQ(l.Flags & kHatchFlag, owner.Flags & kHatchFlag) << what;
}

// --- The joining command on a range ----------------------------------------------------------

TEST(LineJoin, RangeJoinsCaughtCollinearLines) {
    struct Want {
        TSeg Seg;
        int Owner;     // the input line whose attributes and name the result carries
        bool Selected; // the lines the range did not touch stay as they were
    };
    // Caught lines are deleted and added again, so untouched lines move to the front of the list:
    // in the lone-line case the line at (50,50) becomes result 0 although it was added second. A
    // gap does not prevent a join: the range 9..13 catches the ends at 10 and 12 and gives 0..20.
    // The distance allowed from the carrier lies between 0.0005 and 0.002, and the joined line
    // keeps the partner's real end point, here y = 0.0005.
    struct Case {
        const char* name;
        std::vector<TInLine> lines;
        int x1, y1, x2, y2;     // the range
        std::vector<Want> want; // the line list afterwards, in order
    } const cases[] = {
        {"touching, end 1 caught second",
         {{{0, 0, 10, 0}}, {{10, 0, 20, 0}}},
         8,
         -2,
         12,
         2,
         {{{0, 0, 20, 0}, 1, true}}},
        {"touching, end 1 caught first",
         {{{10, 0, 20, 0}}, {{0, 0, 10, 0}}},
         8,
         -2,
         12,
         2,
         {{{0, 0, 20, 0}, 0, true}}},
        {"joined across a gap",
         {{{0, 0, 10, 0}}, {{12, 0, 20, 0}}},
         9,
         -2,
         13,
         2,
         {{{0, 0, 20, 0}, 1, true}}},
        {"both caught at end 2: the partner's attributes",
         {{{0, 0, 10, 0}}, {{20, 0, 10, 0}}},
         8,
         -2,
         12,
         2,
         {{{0, 0, 20, 0}, 1, true}}},
        {"vertical lines join by y",
         {{{0, 10, 0, 20}}, {{0, 0, 0, 10}}},
         -2,
         8,
         2,
         12,
         {{{0, 0, 0, 20}, 0, true}}},
        {"off the carrier by 0.0005 joins",
         {{{0, 0, 10, 0}}, {{10, 0.0005f, 20, 0.0005f}}},
         8,
         -2,
         12,
         2,
         {{{0, 0, 20, 0.0005f}, 1, true}}},
        {"off the carrier by 0.002 stays apart",
         {{{0, 0, 10, 0}}, {{10, 0.002f, 20, 0.002f}}},
         8,
         -2,
         12,
         2,
         {{{0, 0, 10, 0}, 0, true}, {{10, 0.002f, 20, 0.002f}, 1, true}}},
        {"other line type stays apart",
         {{{0, 0, 10, 0}, 1, 1}, {{10, 0, 20, 0}, 1, 2}},
         8,
         -2,
         12,
         2,
         {{{0, 0, 10, 0}, 0, true}, {{10, 0, 20, 0}, 1, true}}},
        {"other colour stays apart",
         {{{0, 0, 10, 0}, 1, 1}, {{10, 0, 20, 0}, 2, 1}},
         8,
         -2,
         12,
         2,
         {{{0, 0, 10, 0}, 0, true}, {{10, 0, 20, 0}, 1, true}}},
        {"a lone caught line comes back",
         {{{0, 0, 10, 0}}, {{50, 50, 60, 50}}},
         8,
         -2,
         12,
         2,
         {{{50, 50, 60, 50}, 1, false}, {{0, 0, 10, 0}, 0, true}}},
        {"a line wholly inside comes back selected",
         {{{2, 0, 8, 0}}},
         0,
         -2,
         10,
         2,
         {{{2, 0, 8, 0}, 0, true}}},
        {"three pieces give one line",
         {{{0, 0, 40, 0}}, {{35, 0, 100, 0}}, {{50, 0, 120, 0}}},
         30,
         -5,
         70,
         5,
         {{{0, 0, 120, 0}, 1, true}}},
        {"overlapping pieces join",
         {{{0, 0, 60, 0}}, {{40, 0, 100, 0}}},
         30,
         -5,
         70,
         5,
         {{{0, 0, 100, 0}, 1, true}}},
        {"a crossing line caught at the joint stays apart",
         {{{0, 0, 10, 0}}, {{10, 0, 20, 0}}, {{10, -5, 10, 0}}},
         8,
         -2,
         12,
         2,
         {{{0, 0, 20, 0}, 1, true}, {{10, -5, 10, 0}, 2, true}}},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        const std::vector<TALine> in = c.AddAll(k.lines);
        c.JoinInRange(k.x1, k.y1, k.x2, k.y2);
        // Taken before the lookups below, so that the last check judges what the command itself
        // left as the current line.
        const TALine* current = c.sc.CurrentLine;

        // The loop below reads one line for each expected result, so a wrong count has to end the
        // test here.
        ASSERT_EQ(c.sc.GetLineCount(), static_cast<int>(k.want.size())) << k.name;
        EXPECT_TRUE(c.sc.TempLines.Empty()) << k.name;
        for (size_t i = 0; i < k.want.size(); ++i) {
            const std::string what = std::string(k.name) + ", result " + std::to_string(i);
            const Want& w = k.want[i];
            // Positions in the drawing start at 1, while the expected results are counted from 0.
            const TALine& got = *c.sc.GetLine(static_cast<int>(i) + 1);
            ExpectSegment(got, w.Seg, what);
            ExpectAttributesOf(got, in[w.Owner], what);
            EXPECT_EQ(got.Flags & kSel, w.Selected ? kSel : 0) << what;
            // The range marked ends as caught, but the lines put back must not keep those marks,
            // even where nothing was joined.
            EXPECT_EQ(got.Ends, 0) << what;
            EXPECT_EQ(got.Flags & kJoinedMark, 0) << what;
        }
        // The last line put back is the current line.
        EXPECT_EQ(current, c.sc.GetLine(c.sc.GetLineCount())) << k.name;
    }
}

// --- The merge on a work buffer ---------------------------------------------------------------

TEST(LineMerge, TemporaryLinesByBuffer) {
    struct InBuf {
        TSeg Seg;
        TByte Ends;
        TByte Flags = kSel; // as the buffer line carries them
        int Color = 1;
    };
    // Flags and Ends tell a joined line from one that was merely copied: a join clears the
    // selection and the caught ends, while a line left alone keeps both. So a caught line whose
    // neighbour has no end flags comes out with kEnd2Caught still set.
    struct WantTemp {
        TSeg Seg;
        int Owner;
        TByte Flags, Ends;
    };
    struct Case {
        const char* name;
        std::vector<InBuf> buffer;
        std::vector<WantTemp> want;
    } const cases[] = {
        {"a line with no end flag is copied with its flags",
         {{{0, 0, 10, 0}, 0, kSel | kHatchFlag}},
         {{{0, 0, 10, 0}, 0, kSel | kHatchFlag, 0}}},
        {"a joined line is neither selected nor caught",
         {{{0, 0, 10, 0}, kEnd1Caught, kSel | kHatchFlag}, {{10, 0, 20, 0}, kEnd2Caught}},
         {{{0, 0, 20, 0}, 0, kHatchFlag, 0}}},
        {"one line joins all its partners into one",
         {{{10, 0, 20, 0}, kEnd1Caught},
          {{0, 0, 10, 0}, kEnd2Caught},
          {{10.5f, 0, 30, 0}, kEnd1Caught}},
         {{{0, 0, 30, 0}, 0, 0, 0}}},
        {"the first partner's attributes when end 1 is free",
         {{{0, 0, 10, 0}, kEnd2Caught},
          {{10, 0, 20, 0}, kEnd1Caught | kEnd2Caught},
          {{20, 0, 30, 0}, kEnd1Caught}},
         {{{0, 0, 30, 0}, 1, 0, 0}}},
        {"a line without end flags is no partner",
         {{{0, 0, 10, 0}, kEnd2Caught, 0}, {{10, 0, 20, 0}, 0}},
         {{{0, 0, 10, 0}, 0, 0, kEnd2Caught}, {{10, 0, 20, 0}, 1, kSel, 0}}},
        {"a line shorter than 1e-6 joins nothing and is kept",
         {{{10, 0, 10, 0}, kEnd1Caught}, {{10, 0, 20, 0}, kEnd1Caught, 0}},
         {{{10, 0, 10, 0}, 0, kSel, kEnd1Caught}, {{10, 0, 20, 0}, 1, 0, kEnd1Caught}}},
        {"a mark left over does not hide a line",
         {{{0, 0, 10, 0}, 0, kSel | kJoinedMark}},
         {{{0, 0, 10, 0}, 0, kSel, 0}}},
        {"a partner of another colour is passed over",
         {{{0, 0, 10, 0}, kEnd2Caught, kSel, 1},
          {{10, 0, 20, 0}, kEnd1Caught, kSel, 2},
          {{12, 0, 20, 0}, kEnd1Caught, kSel, 1}},
         {{{0, 0, 20, 0}, 2, 0, 0}, {{10, 0, 20, 0}, 1, kSel, kEnd1Caught}}},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        // Keeps the buffer as it was before the merge, both to look up the owner's attributes and
        // to show afterwards that the buffer lines were not altered.
        std::vector<TALine> in;
        for (size_t i = 0; i < k.buffer.size(); ++i) {
            const InBuf& b = k.buffer[i];
            TALine* l = c.AddToBuffer(b.Seg, b.Ends, b.Color);
            // Replaces the flags the add has set, so that a case can start with an unselected line
            // or one with a stale joined mark.
            l->Flags = b.Flags;
            l->LAYAR = 10 + static_cast<int>(i);
            l->Name = "B" + std::to_string(i);
            in.push_back(*l);
        }
        ASSERT_EQ(c.sc.MergeBufferLines(), 0) << k.name;

        ASSERT_EQ(c.sc.TempLines.Count(), static_cast<int>(k.want.size())) << k.name;
        for (size_t i = 0; i < k.want.size(); ++i) {
            const std::string what = std::string(k.name) + ", temporary line " + std::to_string(i);
            const WantTemp& w = k.want[i];
            // Unlike positions in the drawing, indexes into the temporary lines and the buffer
            // start at 0.
            const TALine& got = *c.sc.TempLines[static_cast<int>(i)];
            ExpectSegment(got, w.Seg, what);
            ExpectAttributesOf(got, in[w.Owner], what);
            EXPECT_EQ(got.Flags, w.Flags) << what;
            EXPECT_EQ(got.Ends, w.Ends) << what;
        }
        EXPECT_EQ(c.sc.CurrentTempLine, c.sc.TempLines[c.sc.TempLines.Count() - 1]) << k.name;
        // The buffer keeps its lines as they were, ends in step with their end flags, and no
        // line carries the joined mark.
        ASSERT_EQ(c.sc.LineBuffer.Count(), static_cast<int>(in.size())) << k.name;
        for (size_t i = 0; i < in.size(); ++i) {
            const std::string what = std::string(k.name) + ", buffer line " + std::to_string(i);
            const TALine& b = *c.sc.LineBuffer[static_cast<int>(i)];
            ExpectSegment(b, {in[i].X1, in[i].Y1, in[i].X2, in[i].Y2}, what);
            EXPECT_EQ(b.Ends, in[i].Ends) << what;
            // A mark that was there before the merge must be gone as well: kSel | kJoinedMark
            // going in comes out as kSel.
            EXPECT_EQ(b.Flags, in[i].Flags & ~kJoinedMark) << what;
        }
    }
}

TEST(LineMerge, ReversedPartnerKeepsItsCaughtEnd) {
    // The kernel puts the ends of the lines it joins in order; the buffer line (20,0)-(10,0)
    // must still have its caught end 2 at (10, 0) afterwards, so that a stretched paste of the
    // buffer moves the right end.
    PixelCanvas c;
    c.AddToBuffer({0, 0, 10, 0}, kEnd2Caught);
    // This line runs from right to left, so its end 2 is the left one and touches end 2 of the
    // first line.
    TALine* reversed = c.AddToBuffer({20, 0, 10, 0}, kEnd2Caught);
    ASSERT_EQ(c.sc.MergeBufferLines(), 0);
    ASSERT_EQ(c.sc.TempLines.Count(), 1);
    // Swapping the ends without swapping the end flags would make kEnd2Caught point to (20, 0), so
    // coordinates and flags are checked together.
    ExpectSegment(*reversed, {20, 0, 10, 0}, "partner");
    EXPECT_EQ(reversed->Ends, kEnd2Caught);
}

// --- Commit and clear -------------------------------------------------------------------------

TEST(TempLines, CommitAddsSelectedCopiesAndClearFreesThem) {
    PixelCanvas c;
    c.AddAll({{{0, 0, 5, 0}}});
    const TALine kept = *c.sc.GetLine(1);
    // Made by hand and not by a merge, so that the commit also meets flags a merge would not
    // leave, such as the joined mark.
    struct Temp {
        TSeg Seg;
        TByte Flags, Ends;
    } const temps[] = {
        {{0, 0, 10, 0}, 0, 0},
        {{0, 5, 10, 5}, kSel | kHatchFlag, kEnd1Caught | kEnd2Caught},
        {{0, 9, 10, 9}, kJoinedMark, kEnd2Caught},
    };
    std::vector<const TALine*> made;
    for (const Temp& t : temps) {
        auto l = std::make_unique<TALine>();
        l->X1 = t.Seg.X1, l->Y1 = t.Seg.Y1, l->X2 = t.Seg.X2, l->Y2 = t.Seg.Y2;
        // These values differ from those of the line already in the drawing, so an attribute taken
        // from there would show up.
        l->COLOR = 7, l->STYLE = 3, l->LAYAR = 42, l->Show = 0, l->Search = 0;
        l->Name = "joined";
        l->Flags = t.Flags;
        l->Ends = t.Ends;
        // The list takes ownership and returns the plain pointer. The pointers in made stay usable
        // until ClearTempLines and must not be followed after it.
        made.push_back(c.sc.TempLines.Add(std::move(l)));
    }
    c.sc.CurrentTempLine = c.sc.TempLines[0];

    ASSERT_EQ(c.sc.CommitTempLines(), 0);
    const TALine* current = c.sc.CurrentLine;
    ASSERT_EQ(c.sc.GetLineCount(), 4);
    EXPECT_EQ(current, c.sc.GetLine(4));
    ExpectSegment(*c.sc.GetLine(1), {kept.X1, kept.Y1, kept.X2, kept.Y2}, "line before");
    for (int i = 0; i < 3; ++i) {
        const std::string what = "copy " + std::to_string(i);
        // Position 1 holds the line that was there before, so copy 0 is at position 2.
        const TALine& got = *c.sc.GetLine(i + 2);
        ASSERT_NE(&got, made[i]) << what;
        ExpectSegment(got, temps[i].Seg, what);
        ExpectAttributesOf(got, *made[i], what);
        // The commit selects its copies whatever the source says and carries over the hatch bit
        // alone: 0 becomes kSel, and the third line's joined mark is dropped to give kSel too.
        EXPECT_EQ(got.Flags, kSel | (temps[i].Flags & kHatchFlag)) << what;
        EXPECT_EQ(got.Ends, 0) << what;
    }
    EXPECT_EQ(c.sc.TempLines.Count(), 3) << "the commit keeps the temporary lines";

    ASSERT_EQ(c.sc.ClearTempLines(), 0);
    EXPECT_TRUE(c.sc.TempLines.Empty());
    EXPECT_EQ(c.sc.CurrentTempLine, nullptr);
    EXPECT_EQ(c.sc.GetLineCount(), 4) << "the committed copies stay";
    EXPECT_EQ(c.sc.ClearTempLines(), 0) << "clearing nothing";
}

TEST(TempLines, EveryOperationSetsModified) {
    struct Case {
        const char* name;
        int (TScaleCanvas::*op)();
        bool withLines;
    } const cases[] = {
        {"merge", &TScaleCanvas::MergeBufferLines, true},
        {"merge of an empty buffer", &TScaleCanvas::MergeBufferLines, false},
        {"commit", &TScaleCanvas::CommitTempLines, true},
        {"commit of nothing", &TScaleCanvas::CommitTempLines, false},
        {"clear", &TScaleCanvas::ClearTempLines, true},
        {"clear of nothing", &TScaleCanvas::ClearTempLines, false},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        if (k.withLines) {
            c.AddToBuffer({0, 0, 10, 0}, kEnd2Caught);
            c.AddToBuffer({10, 0, 20, 0}, kEnd1Caught);
            // Gives commit and clear something to work on. In the merge case the operation under
            // test is then a second merge of the same buffer.
            ASSERT_EQ(c.sc.MergeBufferLines(), 0);
        }
        // The setup itself marks the drawing changed, so the flag has to be reset after it and
        // directly before the operation.
        c.sc.Modified = false;
        EXPECT_EQ((c.sc.*k.op)(), 0) << k.name;
        EXPECT_TRUE(c.sc.Modified) << k.name;
    }
}

} // namespace
