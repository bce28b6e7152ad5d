// TScaleCanvas: the temporary lines of the line-joining command. The merge that joins the caught
// collinear lines of the line work buffer into temporary lines, the commit that adds them to
// the drawing as new selected lines, and the clear that frees them.
#include "engine/GeometryValues.h"
#include "engine/ScaleCanvas.h"
#include "engine/Trims.h"
#include "shapes/ShapeFamily.h"

#include <cmath>

using namespace ShapeFamily;

namespace {

// Marks, during a merge, a buffer line already joined into another.
constexpr TByte kJoinedMark = 0x10;
constexpr TByte kCaughtEnds = kEnd1Caught | kEnd2Caught;

bool IsCaught(const TALine& line) {
    return (line.Ends & kCaughtEnds) != 0;
}

bool IsJoined(const TALine& line) {
    return (line.Flags & kJoinedMark) != 0;
}

void ClearJoinedMarks(const TShapeList<TALine>& buffer) {
    TALine* visited = nullptr;
    ForEachRecord(buffer, visited, [](TALine& l) { l.Flags &= static_cast<TByte>(~kJoinedMark); });
}

// A partner of a caught line: another caught line of the same colour and line type.
bool IsPartner(const TALine& a, const TALine& b) {
    return &a != &b && b.COLOR == a.COLOR && b.STYLE == a.STYLE && IsCaught(b);
}

// The coordinates of a line alone, for the kernel to put in order in place.
TALine Segment(const TALine& line) {
    TALine segment;
    segment.X1 = line.X1, segment.Y1 = line.Y1, segment.X2 = line.X2, segment.Y2 = line.Y2;
    return segment;
}

// Appends a temporary line with the attributes and name of from, the bits keptFlags of its flag
// byte and the end flags ends; at, when given, supplies the coordinates. False when the record
// could not be made.
bool AddTempLine(TScaleCanvas& sc, const TALine& from, TByte keptFlags, TByte ends,
                 const TALine* at = nullptr) {
    return AddRecord(sc.TempLines, sc.CurrentTempLine, [&](TALine& t) {
               t = from;
               t.Flags = static_cast<TByte>(from.Flags & keptFlags);
               t.Ends = ends;
               if (at) t.X1 = at->X1, t.Y1 = at->Y1, t.X2 = at->X2, t.Y2 = at->Y2;
           }) == kStored;
}

// Widens span (ends in the kernel's order: x1 <= x2, or y1 <= y2 when vertical) to take in
// piece, which lies on the same carrier with its ends in the same order.
void Widen(TALine& span, const TALine& piece) {
    const bool vertical = std::fabs(double(span.X1) - span.X2) < kGeometryTolerance;
    const auto before = [vertical](float ax, float ay, float bx, float by) {
        return vertical ? ay < by : ax < bx;
    };
    if (before(piece.X1, piece.Y1, span.X1, span.Y1)) span.X1 = piece.X1, span.Y1 = piece.Y1;
    if (before(span.X2, span.Y2, piece.X2, piece.Y2)) span.X2 = piece.X2, span.Y2 = piece.Y2;
}

// Joins a caught line with all its partners, in buffer order, into one temporary line spanning
// them all, so that pieces in a row never give overlapping lines. A partner already joined
// elsewhere is passed over. The joined line takes its attributes from a when a's end 1 is caught,
// else from the first partner; every joined partner is marked. The kernel orders the ends of
// copies, so the buffer lines keep their ends in step with their end flags. Counts the joins;
// false when the temporary line could not be made.
bool JoinWithPartners(TScaleCanvas& sc, const TALine& a, int& joins) {
    const TALine segmentA = Segment(a);
    const TALine* owner = (a.Ends & kEnd1Caught) != 0 ? &a : nullptr;
    TALine span;
    for (const auto& slot : sc.LineBuffer) {
        TALine* b = slot.get();
        if (!b || IsJoined(*b) || !IsPartner(a, *b)) continue;
        TALine first = segmentA, second = Segment(*b), joined;
        if (!MergeCollinearLines(first, second, joined)) continue;
        b->Flags |= kJoinedMark;
        if (!owner) owner = b;
        if (joins++ == 0)
            span = joined;
        else
            Widen(span, joined);
    }
    return joins == 0 || AddTempLine(sc, *owner, kHatchFlag, 0, &span);
}

} // namespace

int TScaleCanvas::MergeBufferLines() {
    Modified = true;
    // No line is joined yet: a mark left over from elsewhere would hide a line.
    ClearJoinedMarks(LineBuffer);
    int result = kDone;
    for (const auto& slot : LineBuffer) {
        if (!slot || IsJoined(*slot)) continue;
        const TALine& a = *slot;
        int joins = 0;
        if (IsCaught(a) && !JoinWithPartners(*this, a, joins)) result = kStopped;
        // Taken: no later line joins it again.
        slot->Flags |= kJoinedMark;
        // A caught line that joined nothing stays as it is: the joining command has taken every
        // caught line out of the drawing and puts back only the temporary lines.
        if (joins == 0 && !AddTempLine(*this, a, kSelectedFlag | kHatchFlag, a.Ends))
            result = kStopped;
    }
    ClearJoinedMarks(LineBuffer);
    return result;
}

int TScaleCanvas::CommitTempLines() {
    Modified = true;
    return PasteEach(TempLines, Lines, CurrentLine, [](const TALine& t, TALine& copy) {
        copy.Flags = static_cast<TByte>((t.Flags & kHatchFlag) | kSelectedFlag);
        copy.Ends = 0;
    });
}

int TScaleCanvas::ClearTempLines() {
    Modified = true;
    return ClearList(*this, TempLines);
}
