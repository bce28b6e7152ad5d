// Writes a native drawing of mixed shapes for the range filter's end-to-end test: around the
// middle of the A3 paper four lines, two circles, two texts and three points, and one line near
// the paper's corner, far from the others.
// Usage: ks_write_mixed drawing.KST
#include "engine/ScaleCanvas.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ks_write_mixed drawing.KST\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TScaleCanvas sc;
    sc.NewDocument();
    const float cx = 210, cy = 148.5f; // the middle of the A3 paper
    int failures = 0;
    failures += sc.AddLine(1, 1, cx - 25, cy - 15, cx + 25, cy - 15, 0, 1, 1) != 0;
    failures += sc.AddLine(2, 1, cx - 25, cy + 15, cx + 25, cy + 15, 0, 1, 1) != 0;
    failures += sc.AddLine(3, 1, cx - 20, cy - 10, cx - 20, cy + 10, 0, 1, 1) != 0;
    failures += sc.AddLine(4, 1, cx + 20, cy - 10, cx + 20, cy + 10, 0, 1, 1) != 0;
    failures += sc.AddArc(5, 1, cx, cy, 8, 0, 360, 1, 0, 0, 1, 1) != 0;
    failures += sc.AddArc(6, 1, cx - 10, cy + 5, 3, 0, 360, 1, 0, 0, 1, 1) != 0;
    const std::string gothic = Cp932Literal("ＭＳ ゴシック");
    failures += sc.AddText("A1", 2, "", 0, gothic, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 3, 3, 0, cx + 5,
                           cy + 2) != 0;
    failures += sc.AddText("B2", 2, "", 0, gothic, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 3, 3, 0, cx - 15,
                           cy - 8) != 0;
    for (float dx : {-12.0f, 0.0f, 12.0f})
        failures += sc.AddPoint(7, 0, cx + dx, cy - 5, 1, 1) != 0;
    failures += sc.AddLine(1, 1, 12, 12, 40, 12, 0, 1, 1) != 0; // near the corner
    TScaleCanvasIO io(sc);
    io.ShowProgress = false;
    failures += io.WriteDrawing(QStringToCp932(QString::fromLocal8Bit(argv[1]))) != 0;
    return failures == 0 ? 0 : 1;
}
