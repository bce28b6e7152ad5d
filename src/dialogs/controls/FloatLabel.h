// TFloatLabel: the line-kind sample. A white-framed box with a short line in a colour, width and
// line type, an optional text and an optional drop-down triangle, painted through the platform's
// raster canvas by one table of segments per line type. Its owner reacts through OnClick,
// OnMouseDown and OnMouseUp; every property change that changes a value fires OnChange.
#pragma once

#include "platform/Bitmap.h"
#include "platform/DrawCanvas.h"

#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TFloatLabel : public QWidget {
  public:
    explicit TFloatLabel(QWidget* parent);

    TColor LineColor() const { return lineColor_; }
    TColor BackColor() const { return backColor_; }
    int LineStyle() const { return lineStyle_; }
    int LineWidth() const { return lineWidth_; }
    bool ShowTriangle() const { return showTriangle_; }
    const std::string& LineString() const { return lineString_; }
    // An equal value changes nothing; another is stored, repainted and told through OnChange.
    void SetLineColor(TColor value);
    void SetBackColor(TColor value);
    void SetLineStyle(int value);
    void SetLineWidth(int value);
    void SetShowTriangle(bool value);
    void SetLineString(const std::string& value); // CP932

    TColor Color; // the control's own fill around the box (the button face)
    int Tag = 0;
    std::function<void(TFloatLabel*)> OnChange;
    std::function<void()> OnClick;
    std::function<void(Qt::MouseButton)> OnMouseDown;
    std::function<void(Qt::MouseButton)> OnMouseUp;

    // The sample painted onto a canvas over the client rectangle; with the hover frame while
    // the mouse is over the control.
    void Paint(TDrawCanvas& canvas, const TRect& client) const;
    void DrawHoverFrame(TDrawCanvas& canvas, const TRect& client, TColor first,
                        TColor second) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    template <class T> void Store(T& field, const T& value);
    TColor lineColor_ = 0;
    TColor backColor_ = 0xFFFFFF;
    int lineStyle_ = 1;
    int lineWidth_ = 1;
    bool showTriangle_ = true;
    std::string lineString_;
    bool hover_ = false;
};

// The segments of a line type's sample as (from x, to x), measured from the left edge, for a
// pen width and the right end e of the line: the table of the sample's patterns. Each is drawn
// as a move to the first and a line to the second. Looped patterns give nothing when e <= 0.
std::vector<std::pair<int, int>> FloatLabelSegments(int lineStyle, int lineWidth, int e);
