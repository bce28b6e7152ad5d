// TPreviewGrid: the 4 x 4 grid of small canvases of the preview dialogs (the layer and group
// previews, the pattern picker). The grid owns its 16 canvases, each shown by a TCanvasView in a
// white cell; the dialog fills the canvases, places the cells and adds its labels to them. The
// object names are the forms' published ones: the grid "Panel1", cell k "P<k>", view k "SC<k>".
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class TCanvasView;
class TScaleCanvas;

inline constexpr int kPreviewCount = 16;

class TPreviewGrid : public QWidget {
  public:
    explicit TPreviewGrid(QWidget* parent);
    ~TPreviewGrid() override;

    std::array<std::unique_ptr<TScaleCanvas>, kPreviewCount> Canvases;
    std::array<QWidget*, kPreviewCount> Cells{};
    std::array<TCanvasView*, kPreviewCount> Views{};
    // A click and a double click on preview k.
    std::function<void(int k)> OnClick;
    std::function<void(int k)> OnDblClick;

    TScaleCanvas& Canvas(int k) { return *Canvases[size_t(k)]; }
    // Every preview without paper frame, in the document's palette and background colour.
    void TakePalette(const TScaleCanvas& document);
    // Cell k and, inside it, its canvas.
    void Place(int k, const QRect& cell, const QRect& canvas);
    // Every preview's view reset to its size, then set to the window with these corners.
    void SetViewWindows(double x1, double y1, double x2, double y2);
    // Every preview redrawn and shown.
    void RedrawAll();
};

class QPushButton;

// The button strip under the grid of the preview dialogs ("Panel2"): "&OK" ("Button1", the
// default) and "&Close" ("Button2") at their places. The dialog places the strip, gives the two
// buttons their results and adds its own buttons.
struct TPreviewStrip {
    QWidget* Strip = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Close = nullptr;
};
TPreviewStrip MakePreviewStrip(QWidget* parent);
