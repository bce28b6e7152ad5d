// Writes a folder of drawings with the program's own writers, for the file browser's end-to-end
// test: two JW_CAD drawings and a native drawing, each with a comment and a few lines and
// circles.
// Usage: ks_write_drawings folder
#include "engine/JwHeader.h"
#include "engine/ScaleCanvas.h"
#include "files/Jwcfile.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

namespace {

void Draw(TScaleCanvas& sc, int variant) {
    sc.NewDocument();
    for (int i = 0; i < 10; ++i)
        sc.AddLine(1 + (i + variant) % 8, 1, 20, 20 + 25.0f * i, 400,
                   270.0f - float(25 * i * variant % 250), 0, 1, 1);
    sc.AddArc(2 + variant, 1, 210, 150, 60.0f + 20 * variant, 0, 360, 1, 0, 0, 1, 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ks_write_drawings folder\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string folder = QStringToCp932(QString::fromLocal8Bit(argv[1])) + "/";
    TScaleCanvas sc;
    int failures = 0;
    const char* const jw[] = {"plan.jwc", "garden.jwc"};
    for (int n = 0; n < 2; ++n) {
        Draw(sc, n + 1);
        std::memcpy(sc.JwHeaderState().Comment1.data(), jw[n], std::strlen(jw[n]));
        failures += !WriteJwDrawing(sc, folder + jw[n]).Ok();
    }
    Draw(sc, 3);
    // The native drawing carries a comment of its own, for the browser's comment column.
    const std::string comment = QStringToCp932(QStringLiteral("テスト図面"));
    std::memcpy(sc.JwHeaderState().Comment1.data(), comment.data(), comment.size());
    TScaleCanvasIO io(sc);
    io.ShowProgress = false;
    failures += io.WriteDrawing(folder + "section.KST") != 0;
    return failures == 0 ? 0 : 1;
}
