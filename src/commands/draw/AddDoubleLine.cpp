// The double line.
#include "commands/draw/AddDoubleLine.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/ArrowsAndArrays.h"
#include "engine/GeometryValues.h"
#include "platform/UserQuestions.h"

namespace {

constexpr float kSamePoint = 1e-6f;

TFloatPoint PointOf(const PolyPoint& cell) {
    return {cell.x, cell.y};
}

} // namespace

void TAddDoubleLine::Click(TCommandKit& kit, const TClick& click) {
    if (kit.Step() == 0)
        FirstPoint(kit, click);
    else
        NextPoint(kit, click);
}

// Step 0: a new chain (what earlier chains added can no longer be taken back).
void TAddDoubleLine::FirstPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint q;
    if (!kit.Point(click, q)) return;
    kit.EnableQuit(true);
    Journal.Clear();
    firstSlot_ = click.Button == mbRight ? 0 : 1;
    corners_[size_t(firstSlot_)] = {q, q, q};
    doc.PointCount = firstSlot_ + 1;
    kit.AnchorBand({click.X, click.Y});
    doc.GX1 = doc.GX2 = q.X, doc.GY1 = doc.GY2 = q.Y;
    kit.Mark(q.X, q.Y);
    kit.WaitForEnd(q);
}

bool TAddDoubleLine::AddPair(TCommandKit& kit, int c) {
    const TCorner &from = corners_[size_t(c - 1)], &to = corners_[size_t(c)];
    kit.BeginCommit();
    const bool side1 = kit.AddLine(from.A.X, from.A.Y, to.A.X, to.A.Y);
    const bool side2 = kit.AddLine(from.B.X, from.B.Y, to.B.X, to.B.Y);
    return side1 && side2;
}

// Steps 1 and 2: the next point, its segment's pair and, from the second segment on, the corner.
void TAddDoubleLine::NextPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    kit.EnableQuit(true);
    const int c = doc.PointCount;
    // A chain begun and continued with one button holds 50 points.
    if (c > (click.Button == mbRight ? 49 : 50)) {
        UserQuestions().ShowMessage(QString(), QStringLiteral("Count Over!"),
                                    TMessageKind::Information);
        return;
    }
    const TFloatPoint a = corners_[size_t(c - 1)].P;
    TFloatPoint q;
    LockedEnd(DoubleLineDirectionLock(kit.Tools, FixedWorldLength(kit.Tools, kit.SC)), a.X, a.Y,
              p.X, p.Y, q.X, q.Y);
    if (Distance(a.X, a.Y, q.X, q.Y) < kSamePoint) {
        doc.ShowStatus(QStringLiteral("同一点です!!!"));
        return;
    }
    const double w1 = WorldOfPaper(kit.Tools.DoubleLineWidth1, kit.SC);
    const double w2 = WorldOfPaper(kit.Tools.DoubleLineWidth2, kit.SC);
    PolyPoint sideA[3]{}, sideB[3]{};
    bool corner = false;
    if (kit.Step() == 2) {
        const TFloatPoint o = corners_[size_t(c - 2)].P;
        corner = DoubleLineCorner(o.X, o.Y, a.X, a.Y, q.X, q.Y, w1, w2, sideA, sideB) == 1;
        // Without a mitre the point lies straight ahead or straight back: ahead, the pair goes
        // on through the chain's last point; back, the sides would fold onto each other.
        const double dot =
            (double(a.X) - o.X) * (double(q.X) - a.X) + (double(a.Y) - o.Y) * (double(q.Y) - a.Y);
        if (!corner && dot < 0) {
            doc.ShowStatus(QStringLiteral("折り返す点は指示できません"));
            return;
        }
    }
    if (!corner) DoubleLineEnd(a.X, a.Y, q.X, q.Y, w1, w2, sideA, sideB);
    kit.Band();
    kit.SC.SetPenMode(pmCopy);
    corners_[size_t(c)] = {q, PointOf(sideA[corner ? 2 : 1]), PointOf(sideB[corner ? 2 : 1])};
    bool added = true;
    if (corner) {
        // The previous pair, the newest commit, gives way to one ending at the mitre points.
        kit.TakeBack();
        corners_[size_t(c - 1)].A = PointOf(sideA[1]);
        corners_[size_t(c - 1)].B = PointOf(sideB[1]);
        added = AddPair(kit, c - 1);
    } else if (kit.Step() == 1) {
        corners_[size_t(c - 1)].A = PointOf(sideA[0]);
        corners_[size_t(c - 1)].B = PointOf(sideB[0]);
    }
    added = AddPair(kit, c) && added;
    doc.SetEscEnabled(added);
    doc.PointCount = c + 1;
    doc.GX1 = doc.GX2 = q.X, doc.GY1 = doc.GY2 = q.Y;
    doc.UpdateBandPoints();
    kit.Band();
    kit.GoTo(2);
}

void TAddDoubleLine::Finish(TCommandKit& kit) {
    kit.EnableQuit(false);
    kit.Band();
    kit.GoTo(0);
}

void TAddDoubleLine::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    const int c = doc.PointCount;
    doc.ShowStatus(QString::number(c));
    if (kit.Step() == 1) {
        kit.EnableQuit(false);
        kit.Band();
        doc.PointCount = 0;
        kit.GoTo(0, false);
        return;
    }
    if (kit.Step() == 0)
        kit.EnableQuit(true); // the chain ended by Quit opens again
    else
        kit.Band();
    kit.TakeBack();
    const TFloatPoint anchor = corners_[size_t(c - 2)].P, gone = corners_[size_t(c - 1)].P;
    doc.GX1 = anchor.X, doc.GY1 = anchor.Y;
    doc.GX2 = gone.X, doc.GY2 = gone.Y;
    doc.UpdateBandPoints();
    doc.PointCount = c - 1;
    kit.GoTo(doc.PointCount - firstSlot_ < 2 ? 1 : 2, true);
    kit.Band();
}
