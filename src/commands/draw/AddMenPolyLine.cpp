// The polylines with rounded corners.
#include "commands/draw/AddMenPolyLine.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/MouseProtocol.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/LayerTables.h"
#include "engine/Trims.h"
#include "platform/NumberText.h"
#include "platform/UserQuestions.h"

#include <cmath>

namespace {

constexpr float kSamePoint = 1e-6f;
constexpr double kSameDirection = 1e-5; // degrees
constexpr int kMostPoints = 50;

QString Number(double v, int decimals) {
    return QString::fromStdString(FloatToStrF(v, ffFixed, 5, decimals));
}

QString Pair(float x, float y, int decimals) {
    return QStringLiteral("(%1,%2)").arg(Number(x, decimals), Number(y, decimals));
}

// The back-R corner's diagnostic text: the piece into the corner, the three work points and the
// last three chain points.
QString BackCornerText(int n, const TALine& piece, std::array<TFloatPoint, 3> work,
                       std::array<TFloatPoint, 3> chain) {
    QString text = QStringLiteral("C[%1](X1,Y1)-(X2,Y2)=%2-%3 (GX1,GY1)(GX2,GY2)(GX3,GY3)=")
                       .arg(n)
                       .arg(Pair(piece.X1, piece.Y1, 1), Pair(piece.X2, piece.Y2, 1));
    for (const TFloatPoint& p : work)
        text += Pair(p.X, p.Y, 1);
    text += QStringLiteral(" (P[-2])(P[-1])(P[0])=");
    for (const TFloatPoint& p : chain)
        text += Pair(p.X, p.Y, 1);
    return text;
}

void SetPieceStartOfBand(TCommandEngine& doc, TFloatPoint s) {
    if (!doc.Mouse) return;
    doc.Mouse->Bands.Inputs.PieceStartX = s.X;
    doc.Mouse->Bands.Inputs.PieceStartY = s.Y;
}

} // namespace

void TAddMenPolyLine::ShowCount(TCommandKit& kit, const char* format) const {
    kit.Doc.ShowStatus(QString::fromLatin1(format).arg(kit.Doc.PointCount));
}

void TAddMenPolyLine::Click(TCommandKit& kit, const TClick& click) {
    if (!startMoves_) ShowCount(kit, "Count is %1");
    switch (kit.Step()) {
    case 0:
        return FirstPoint(kit, click);
    case 1:
        return SecondPoint(kit, click);
    default:
        return Corner(kit, click);
    }
}

// Step 0: a new chain (what earlier chains added can no longer be taken back).
void TAddMenPolyLine::FirstPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint q;
    if (!kit.TakeStartPoint(click, q)) return;
    kit.EnableQuit(true);
    Journal.Clear();
    finishAdded_ = false;
    doc.Points[0] = q;
    doc.PointCount = 1;
    doc.GX3 = q.X, doc.GY3 = q.Y;
    kit.WaitForEnd(q);
    if (startMoves_) ShowCount(kit, "Count is %1 . Level is1");
}

// Step 1: the second point; nothing is committed yet.
void TAddMenPolyLine::SecondPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint p;
    if (!kit.PointFrom(click, {doc.GX1, doc.GY1}, p)) return;
    kit.EnableQuit(true);
    if (kit.HasConstraint()) { // the chain starts from the picked line or arc
        doc.GX1 = p.X, doc.GY1 = p.Y;
        kit.ApplyConstraint(doc.GX1, doc.GY1);
        doc.Points[0] = {doc.GX1, doc.GY1};
    }
    doc.GX3 = p.X, doc.GY3 = p.Y;
    if (Distance(doc.GX1, doc.GY1, p.X, p.Y) < kSamePoint) return;
    float x = p.X, y = p.Y;
    LockedEnd(CornerDirectionLock(kit.Tools), doc.GX1, doc.GY1, p.X, p.Y, x, y);
    kit.Band();
    kit.SC.SetPenMode(pmCopy);
    doc.Points[1] = {x, y};
    pieceStart_[1] = doc.Points[0];
    SetPieceStartOfBand(doc, pieceStart_[1]);
    doc.PointCount = 2;
    doc.ChamferA = WorldOfPaper(kit.Tools.ChamferA, kit.SC);
    doc.GX1 = doc.GX2 = x, doc.GY1 = doc.GY2 = y;
    doc.UpdateBandPoints();
    kit.GoTo(2, true);
    kit.Band();
    if (startMoves_) ShowCount(kit, "Count is %1 . Level is2");
}

// Step 2: the corner at the chain's last point, made once the point after it is known.
void TAddMenPolyLine::Corner(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    const int n = doc.PointCount;
    if (n >= kMostPoints) {
        UserQuestions().ShowMessage(QString(), QStringLiteral("線数は50本まで一度に書けます。"),
                                    TMessageKind::Warning);
        return;
    }
    const TFloatPoint anchor = doc.Points[size_t(n - 1)];
    TFloatPoint p;
    if (!kit.PointFrom(click, anchor, p)) return;
    if (Distance(anchor.X, anchor.Y, p.X, p.Y) < kSamePoint) {
        doc.ShowStatus(QStringLiteral("同一点です!!!"));
        return;
    }
    // The new point, and the start of the new piece: front R moves the point onto the locked
    // direction, back R keeps it and moves the start.
    TFloatPoint end = p, start = anchor;
    const TDirectionLock lock = CornerDirectionLock(kit.Tools);
    LockedEnd(lock, anchor.X, anchor.Y, p.X, p.Y, end.X, end.Y);
    if (startMoves_) {
        start = {anchor.X + (p.X - end.X), anchor.Y + (p.Y - end.Y)};
        end = p;
    }
    const TFloatPoint s = pieceStart_[size_t(n - 1)];
    const TALine in = MakeLine(s.X, s.Y, anchor.X, anchor.Y);
    const TALine out = MakeLine(start.X, start.Y, end.X, end.Y);
    const double d1 = SegmentAngle(in.X1, in.Y1, in.X2, in.Y2);
    const double d2 = SegmentAngle(out.X1, out.Y1, out.X2, out.Y2);
    if (std::fabs(d1 - d2) < kSameDirection) {
        if (startMoves_)
            UserQuestions().ShowMessage(
                QString(), QString::fromStdString(FloatToStr(d1) + " / " + FloatToStr(d2)),
                TMessageKind::Information);
        return;
    }
    const TFloatPoint pick = doc.Points[size_t(n - 2)];
    TALine trimmed, next;
    TAArc arc;
    if (!FilletLines(in, out, trimmed, next, arc, pick.X, pick.Y, end.X, end.Y, doc.ChamferA))
        return; // straight back, or no room for a corner
    kit.Band();
    kit.SC.SetPenMode(pmCopy);
    doc.Points[size_t(n)] = end;
    // The fillet gives the pieces from their tangent points to their kept ends.
    const TALine piece = MakeLine(s.X, s.Y, trimmed.X1, trimmed.Y1);
    if (startMoves_)
        doc.ShowStatus(BackCornerText(
            n, piece, {TFloatPoint{doc.GX1, doc.GY1}, {doc.GX2, doc.GY2}, {doc.GX3, doc.GY3}},
            {pick, anchor, end}));
    else
        doc.ShowStatus(QStringLiteral("Count is [ %1 ] (X1,Y1)-(X2,Y2)=%2-%3")
                           .arg(n)
                           .arg(Pair(piece.X1, piece.Y1, 3), Pair(piece.X2, piece.Y2, 3)));
    kit.BeginCommit();
    const bool lineAdded = kit.AddLine(piece.X1, piece.Y1, piece.X2, piece.Y2);
    const bool arcAdded = kit.AddArc(arc.X, arc.Y, arc.R, arc.SA, arc.EA, 1, 0);
    if (lineAdded && arcAdded) {
        pieceStart_[size_t(n)] = {next.X1, next.Y1};
        SetPieceStartOfBand(doc, pieceStart_[size_t(n)]);
        doc.PointCount = n + 1;
        doc.GX1 = doc.GX2 = end.X, doc.GY1 = doc.GY2 = end.Y;
        doc.GX3 = p.X, doc.GY3 = p.Y;
        doc.SetEscEnabled(true);
    } else {
        // The click is refused whole: a half-made corner would be no corner of the chain, and
        // the back-steps would take the wrong shapes for it.
        kit.TakeBack();
        doc.ShowStatus(QStringLiteral("計算エラー"));
        doc.GX1 = doc.GX2 = anchor.X, doc.GY1 = doc.GY2 = anchor.Y;
        doc.SetEscEnabled(false);
    }
    doc.UpdateBandPoints();
    kit.Band();
    kit.GoTo(2);
}

void TAddMenPolyLine::Finish(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    kit.Band();
    kit.SC.SetPenMode(pmCopy);
    const int n = doc.PointCount;
    if (n < 2) { // no piece to finish
        doc.PointCount = 0;
        kit.ClearConstraint();
        kit.EnableQuit(false);
        kit.GoTo(0, false);
        return;
    }
    const TFloatPoint s = pieceStart_[size_t(n - 1)], last = doc.Points[size_t(n - 1)];
    kit.BeginCommit();
    finishAdded_ = kit.AddLine(s.X, s.Y, last.X, last.Y);
    if (!finishAdded_)
        UserQuestions().ShowMessage(QString(), QStringLiteral("線を追加できません"),
                                    TMessageKind::Warning);
    kit.GoTo(0, true);
    kit.EnableQuit(false);
    if (!startMoves_) doc.Host.RedrawAll();
}

void TAddMenPolyLine::KeepPoints(TCommandKit& kit, int n) {
    TCommandEngine& doc = kit.Doc;
    doc.PointCount = n;
    const TFloatPoint a = doc.Points[size_t(n - 1)];
    if (n >= 2) SetPieceStartOfBand(doc, pieceStart_[size_t(n - 1)]);
    doc.GX1 = doc.GX2 = a.X, doc.GY1 = doc.GY2 = a.Y;
    doc.UpdateBandPoints();
    kit.GoTo(n >= 2 ? 2 : 1, true);
    kit.Band();
}

void TAddMenPolyLine::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    const int n = doc.PointCount;
    doc.ShowStatus(QString::number(n));
    kit.CancelMidSnap();
    const int step = kit.Step();
    if (step == 1) {
        kit.Band();
        doc.PointCount = 0;
        kit.ClearConstraint();
        kit.EnableQuit(false);
        kit.GoTo(0, false);
        return;
    }
    if (step == 0) { // after Quit: the finishing piece goes and the chain is open again
        if (n < 2) return;
        if (finishAdded_) kit.TakeBack();
        finishAdded_ = false;
        kit.EnableQuit(true);
        if (n == 2) return KeepPoints(kit, 1);
        kit.TakeBack();
        return KeepPoints(kit, n - 1);
    }
    ShowCount(kit, "Count is %1");
    kit.Band();
    if (n >= 3) kit.TakeBack(); // the last corner
    if (startMoves_ && n <= 3) {
        // Back R steps back to its first point, or (from the second) drops the chain.
        if (n == 3) return KeepPoints(kit, 1);
        doc.PointCount = 0;
        kit.EnableQuit(false);
        kit.GoTo(0, false);
        return;
    }
    KeepPoints(kit, n - 1);
    if (startMoves_) {
        const TFloatPoint a = doc.Points[size_t(n - 2)];
        const TALine piece =
            MakeLine(pieceStart_[size_t(n - 2)].X, pieceStart_[size_t(n - 2)].Y, a.X, a.Y);
        doc.ShowStatus(BackCornerText(n - 1, piece, {a, a, a},
                                      {doc.Points[size_t(n - 3)], doc.Points[size_t(n - 2)], a}));
    }
}
