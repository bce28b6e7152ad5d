// The preview dialogs' grid of canvases.
#include "dialogs/PreviewGrid.h"

#include "dialogs/controls/CanvasView.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"

#include <QPushButton>

// Builds sixteen canvases, each with a white cell and a view drawing that canvas, and passes
// clicks on as an index. A dialog then sets the palette, places the cells, fills the canvases,
// sets the view windows and calls RedrawAll to bring the result to the screen.
TPreviewGrid::TPreviewGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("Panel1");
    setAutoFillBackground(true);
    QPalette shadow = palette();
    shadow.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80)); // the button shadow
    setPalette(shadow);
    for (int k = 0; k < kPreviewCount; ++k) {
        auto& canvas = Canvases[size_t(k)];
        canvas = std::make_unique<TScaleCanvas>();
        canvas->NewDocument();
        canvas->Real = true;
        canvas->TextStyle().FontShowHeight = 9.0f;
        canvas->NoSearchShapeColor = 8;
        auto* cell = new QWidget(this);
        cell->setObjectName(QString("P%1").arg(k));
        cell->setAutoFillBackground(true);
        QPalette white = cell->palette();
        white.setColor(QPalette::Window, Qt::white);
        cell->setPalette(white);
        auto* view = new TCanvasView(*canvas, cell);
        view->setObjectName(QString("SC%1").arg(k));
        // The grid's OnClick is looked up at the click, so the dialog may set it after
        // construction or leave it empty.
        view->OnClick = [this, k] {
            if (OnClick) OnClick(k);
        };
        view->OnDblClick = [this, k] {
            if (OnDblClick) OnDblClick(k);
        };
        Cells[size_t(k)] = cell;
        Views[size_t(k)] = view;
    }
}

// Left to QWidget's destructor, the cells would be deleted after the Canvases member was gone,
// while the views still referred to the canvases.
TPreviewGrid::~TPreviewGrid() {
    // The views go with the widget tree before their canvases.
    for (QWidget* cell : Cells)
        delete cell;
}

void TPreviewGrid::TakePalette(const TScaleCanvas& document) {
    for (auto& canvas : Canvases) {
        canvas->Waku = false;
        canvas->Palette = document.Palette;
        // The first palette entry serves as the background colour.
        canvas->Color = document.Palette[0];
    }
}

void TPreviewGrid::Place(int k, const QRect& cell, const QRect& canvas) {
    Cells[size_t(k)]->setGeometry(cell);
    Views[size_t(k)]->setGeometry(canvas);
    // The canvas takes its size now, not when the hidden view is first shown.
    Canvas(k).SetControlSize(canvas.width(), canvas.height());
}

void TPreviewGrid::SetViewWindows(double x1, double y1, double x2, double y2) {
    for (auto& canvas : Canvases) {
        canvas->View().ResetView();
        canvas->View().SetViewWindow(x1, y1, x2, y2);
    }
}

void TPreviewGrid::RedrawAll() {
    for (int k = 0; k < kPreviewCount; ++k) {
        // The canvas is redrawn first; update() merely schedules the view's paint.
        Canvas(k).Redraw(true, true);
        Views[size_t(k)]->update();
    }
}

// The buttons come without click handlers, so they do nothing until the dialog connects them.
TPreviewStrip MakePreviewStrip(QWidget* parent) {
    TPreviewStrip s;
    s.Strip = new QWidget(parent);
    s.Strip->setObjectName("Panel2");
    s.Ok = new QPushButton(QStringLiteral("&OK"), s.Strip);
    s.Ok->setObjectName("Button1");
    s.Ok->setGeometry(280, 1, 146, 23);
    s.Ok->setDefault(true);
    s.Close = new QPushButton(QStringLiteral("&Close"), s.Strip);
    s.Close->setObjectName("Button2");
    s.Close->setGeometry(430, 1, 146, 23);
    return s;
}
