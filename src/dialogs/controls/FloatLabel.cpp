// The line sample: the segment table, the paint on a raster canvas and the widget around it.
#include "dialogs/controls/FloatLabel.h"

#include "dialogs/controls/RasterPaint.h"
#include "platform/Cp932.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>

namespace {

// A looped pattern: from o + a (+ w) to o + b (+ w) for o = 0, step (+ w), ... while o < e.
struct TLoopRow {
    int Style;
    int Step;
    // The step grows with the pen width, so a wider pen does not close the gaps.
    bool StepAddsWidth;
    bool ShiftedByWidth;
    int From, To;
};
// Style 2 with w = 1 steps by 6 and shifts by 1: 5-8, 11-14, 17-20 and so on. Style 9 ignores the
// width: 4-5, 9-10, 14-15.
constexpr std::array<TLoopRow, 4> kLoopRows = {{
    {2, 5, true, true, 4, 7},
    {3, 7, true, true, 4, 9},
    {4, 10, true, false, 4, 12},
    {9, 5, false, false, 4, 5},
}};

// A fixed pattern: segments whose start after the first is shifted by the pen width; an end of
// -1 is the line's right end e.
struct TFixedRow {
    int Style;
    std::array<std::pair<int, int>, 7> Segments; // unused ones are (0, 0)
};
constexpr int kE = -1;
constexpr std::array<TFixedRow, 4> kFixedRows = {{
    {5, {{{4, 14}, {16, 18}, {20, 30}, {32, 34}, {36, kE}}}},
    {6, {{{4, 9}, {11, 13}, {15, 35}, {37, 39}, {41, kE}}}},
    {7, {{{4, 10}, {12, 14}, {16, 18}, {20, 30}, {32, 34}, {36, 38}, {40, kE}}}},
    {8, {{{4, 8}, {10, 12}, {14, 16}, {18, 32}, {34, 36}, {38, 40}, {42, kE}}}},
}};

TColor ColorOf(const QColor& c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

} // namespace

// Gives the from and to offsets along the line for a style, pen width w and right end e. The
// looped table is searched first, then the fixed one; a style in neither gets a single segment.
std::vector<std::pair<int, int>> FloatLabelSegments(int lineStyle, int w, int e) {
    std::vector<std::pair<int, int>> segments;
    for (const TLoopRow& row : kLoopRows) {
        if (row.Style != lineStyle) continue;
        const int step = row.Step + (row.StepAddsWidth ? w : 0);
        const int shift = row.ShiftedByWidth ? w : 0;
        // A negative width can bring the step to zero or below (style 2 with w = -5), and the loop
        // would then never end.
        if (step <= 0) return segments;
        // e limits the offset o, not the segment, so the last segment may reach past e.
        for (int o = 0; o < e; o += step)
            segments.emplace_back(row.From + o + shift, row.To + o + shift);
        return segments;
    }
    for (const TFixedRow& row : kFixedRows) {
        if (row.Style != lineStyle) continue;
        for (size_t i = 0; i < row.Segments.size(); ++i) {
            const auto [from, to] = row.Segments[i];
            if (from == 0) break;
            // Only starts move with the width. Style 5 with w = 1 and e = 45 gives 4-14, 17-18,
            // 21-30, 33-34, 37-45.
            segments.emplace_back(from + (i > 0 ? w : 0), to == kE ? e : to);
        }
        return segments;
    }
    // 0, 1, 10 and every other value: a plain line.
    segments.emplace_back(4, e);
    return segments;
}

TFloatLabel::TFloatLabel(QWidget* parent) : QWidget(parent) {
    resize(60, 20);
    // The button colour is read once here; a later palette change does not alter Color.
    Color = ColorOf(palette().color(QPalette::Button));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Shared by the setters. An equal value neither repaints nor notifies, so a handler that sets the
// same value again does not recurse. The field is stored before OnChange runs, so the handler
// reads the new value.
template <class T> void TFloatLabel::Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    update();
    if (OnChange) OnChange(this);
}

void TFloatLabel::SetLineColor(TColor value) {
    Store(lineColor_, value);
}
void TFloatLabel::SetBackColor(TColor value) {
    Store(backColor_, value);
}
void TFloatLabel::SetLineStyle(int value) {
    Store(lineStyle_, value);
}
void TFloatLabel::SetLineWidth(int value) {
    Store(lineWidth_, value);
}
void TFloatLabel::SetShowTriangle(bool value) {
    Store(showTriangle_, value);
}
void TFloatLabel::SetLineString(const std::string& value) {
    Store(lineString_, value);
}

// Paints back to front: ground, bar, line, text, triangle box, hover frame. The ground must cover
// all of r because the widget is marked opaque and Qt does not clear it.
void TFloatLabel::Paint(TDrawCanvas& c, const TRect& r) const {
    const int y = (r.Top + r.Bottom) / 2;
    c.Brush = {bsSolid, Color};
    c.FillRect(r);
    c.Pen = {pmCopy, psSolid, 0xFFFFFF, 1};
    c.Brush = {bsSolid, backColor_};
    c.Rectangle(r.Left + 1, r.Top + 4, r.Right, r.Bottom - 4);
    c.Pen = {pmCopy, psSolid, lineColor_, lineWidth_};
    // At a width of 60 the line's right end is 45, short of the triangle box that starts at 48.
    for (const auto& [from, to] : FloatLabelSegments(lineStyle_, lineWidth_, r.Right - 15)) {
        c.MoveTo(r.Left + from, y);
        c.LineTo(r.Left + to, y);
    }
    if (!lineString_.empty()) {
        // With a clear brush the text leaves the bar and the line visible behind it; the solid
        // style is put back afterwards.
        c.Brush.Style = bsClear;
        c.Font.Name = Cp932Literal("ＭＳ Ｐゴシック");
        c.Font.Height = 12;
        c.Font.Color = 0;
        c.TextAlign = TA_LEFT + TA_TOP;
        c.TextOut(2, 5, lineString_);
        c.Brush.Style = bsSolid;
    }
    // Drawn after the line, so the box covers any segment that runs past the right end.
    if (showTriangle_) {
        c.Pen = {pmCopy, psSolid, 0xFFFFFF, 1};
        c.Brush = {bsSolid, Color};
        c.Rectangle(r.Right - 12, r.Top + 4, r.Right, r.Bottom - 4);
        c.Pen = {pmCopy, psSolid, 0, 1};
        c.Brush = {bsSolid, 0};
        // In a rectangle 60 wide with Top 0 the corners are (50,9), (56,9) and (53,12), so it
        // points down.
        const std::array<TPoint, 3> triangle = {
            {{r.Right - 10, r.Top + 9}, {r.Right - 4, r.Top + 9}, {r.Right - 7, r.Top + 12}}};
        c.Polygon(triangle);
    }
    if (hover_) DrawHoverFrame(c, r, 0, 0x808080);
}

// Three strokes: first along the left and top, second along the inner right and bottom, and white
// one pixel further out on the right and bottom.
void TFloatLabel::DrawHoverFrame(TDrawCanvas& c, const TRect& r, TColor first,
                                 TColor second) const {
    c.Pen = {pmCopy, psSolid, first, 1};
    c.MoveTo(r.Left + 1, r.Bottom - 4);
    c.LineTo(r.Left + 1, r.Top + 4);
    c.LineTo(r.Right - 1, r.Top + 4);
    c.Pen.Color = second;
    c.MoveTo(r.Right - 2, r.Top + 4);
    c.LineTo(r.Right - 2, r.Bottom - 5);
    c.LineTo(r.Left + 1, r.Bottom - 5);
    c.Pen.Color = 0xFFFFFF;
    c.MoveTo(r.Right - 1, r.Top + 4);
    c.LineTo(r.Right - 1, r.Bottom - 4);
    c.LineTo(r.Left + 1, r.Bottom - 4);
}

void TFloatLabel::paintEvent(QPaintEvent*) {
    PaintOnRaster(*this);
}

void TFloatLabel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hover_ = true;
    update();
}

void TFloatLabel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hover_ = false;
    update();
}

// The base handler is not called, because it would ignore the press and pass it on to the parent.
void TFloatLabel::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) OnMouseDown(event->button());
}

// Qt sends the release to the pressed widget even when the pointer has left it. OnMouseUp
// therefore runs for every release, and before OnClick, which needs the left button and a point
// inside.
void TFloatLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) OnMouseUp(event->button());
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick();
}
