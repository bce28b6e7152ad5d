// Range hatching.
#include "commands/draw/RangeHatch.h"

#include "commands/draw/Hatching.h"
#include "document/CommandKit.h"
#include "engine/GeometryValues.h"
#include "shapes/ShapeFamily.h"

#include <algorithm>
#include <vector>

void TRangeHatch::ClickBeforeRange(TCommandKit& kit, const TClick& click) {
    ChooseHatchFile(kit, click);
}

// The range is the hatch area; the frame's range tools widen it by the ranges they add.
void TRangeHatch::RangeTaken(TCommandKit& kit) {
    TFloatRect& a = kit.Doc.Area;
    a.X1 = Range.X1, a.Y1 = Range.Y1, a.X2 = Range.X2, a.Y2 = Range.Y2;
}

void TRangeHatch::ClickAfterRange(TCommandKit& kit, const TClick& click) {
    (void)click; // either button runs
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    if (kit.Step() != 3 || !HatchFileExists(doc)) return;
    TFloatRect& a = doc.Area;
    a.X1 = std::min(doc.GX1, a.X1), a.Y1 = std::min(doc.GY1, a.Y1);
    a.X2 = std::max(doc.GX2, a.X2), a.Y2 = std::max(doc.GY2, a.Y2);
    // The boundary: copies of the selected lines and arcs, 1-based (cell 0 is not read).
    std::vector<TALine> lines(1);
    std::vector<TAArc> arcs(1);
    for (int i = 1, n = sc.GetLineCount(); i <= n; ++i)
        if (const TALine* l = sc.GetLine(i); ShapeFamily::IsSelected(*l))
            lines.push_back(MakeLine(l->X1, l->Y1, l->X2, l->Y2));
    for (int i = 1, n = sc.GetArcCount(); i <= n; ++i)
        if (const TAArc* c = sc.GetArc(i); ShapeFamily::IsSelected(*c))
            arcs.push_back(MakeArcFromAngles(c->X, c->Y, c->R, c->SA, c->EA, c->Flatness, c->TA));
    RunHatch(kit, Journal, [&lines, &arcs](TScaleCanvas& s, int color, int lineType, int layer) {
        s.ClipHatchToBoundary(lines, int(lines.size()) - 1, arcs, int(arcs.size()) - 1, color,
                              lineType, layer);
    });
}

void TRangeHatch::Back(TCommandKit& kit) {
    if (BackInRange(kit)) return;
    if (kit.Step() == 0) TakeBackHatch(kit, 1);
}
