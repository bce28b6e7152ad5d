// The print frame's geometry and picture.
#include "document/PrintFrame.h"

#include "engine/ScaleCanvas.h"

TFloatPoint TPrintFrame::SheetCorner(TFloatPoint pos) const {
    return {pos.X - LeftMargin / Magnification, pos.Y - BottomMargin / Magnification};
}

TFloatPoint TPrintFrame::PositionFor(TFloatPoint p) const {
    if (OriginAtPrintable) return p;
    return {p.X + LeftMargin / Magnification, p.Y + BottomMargin / Magnification};
}

void PaintPrintFrame(TScaleCanvas& sc, const TPrintFrame& frame, TFloatPoint pos, TColor color,
                     int penMode) {
    TDrawCanvas& canvas = sc.ControlCanvas();
    const TPen pen = canvas.Pen;
    const TBrushStyle brush = canvas.Brush.Style;
    canvas.Pen.Width = 1;
    canvas.Pen.Mode = static_cast<TPenMode>(penMode);
    canvas.Pen.Color = color;
    canvas.Brush.Style = bsClear; // a solid brush would fill the dotted pen's gaps
    const float m = frame.Magnification;
    const TFloatPoint corner = frame.SheetCorner(pos);
    // DrawRect takes the upper-left corner first, so that both corners' pixels are drawn.
    canvas.Pen.Style = frame.OriginAtPrintable ? psDot : psSolid;
    sc.DrawRect(corner.X, corner.Y + frame.PaperHeight / m, corner.X + frame.PaperWidth / m,
                corner.Y);
    canvas.Pen.Style = frame.OriginAtPrintable ? psSolid : psDot;
    sc.DrawRect(pos.X, pos.Y + frame.PrintableHeight / m, pos.X + frame.PrintableWidth / m, pos.Y);
    canvas.Pen = pen;
    canvas.Brush.Style = brush;
}
