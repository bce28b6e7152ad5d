// Writes seed files for the reader harnesses through the program's own writers: a small drawing
// with every kind, saved as a native drawing, a shapes file, a JW_CAD drawing and figure, the
// ".gzo" companion and a DXF file. Usage: fuzz_seeds <folder>; it makes the folders native,
// shapes, jw, gzo and dxf in it.
#include "FuzzSupport.h"
#include "engine/LayerTables.h"
#include "files/Dxfout.h"
#include "files/Gzofile.h"
#include "files/Jwcfile.h"
#include "files/Scalecanvasio.h"
#include "files/Shapesfile.h"
#include "platform/Cp932.h"

#include <QDir>

namespace {

const PolyPoint kSquare[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

// One shape of each kind, in the drawing or in the work buffer; polygons and pictures only when
// asked, since the JW_CAD format carries neither.
void AddEveryKind(TScaleCanvas& sc, bool buffer, bool polygons) {
    const std::string gothic = Cp932Literal("ＭＳ ゴシック");
    if (buffer) {
        sc.AddLineToBuffer(3, 2, 10, 20, 110, 70, 17, 1, 1);
        sc.AddArcToBuffer(5, 1, 200, 100, 42, 30, 120, 0.5f, 10, 18, 1, 1);
        sc.AddPointToBuffer(6, 4, 300, 200, 1, 1);
        if (polygons) sc.AddPolygonToBuffer(kSquare, 4, 5, 3, 2, 1, 7, 1, 1, "", 0, 0, 0);
        sc.AddTextToBuffer("ab", 2, "", 0, gothic, 1, 1, 2, 0, 0, 0, 0, 4, 2, 0, 3, 3, 0.3f, 50,
                           60);
        return;
    }
    sc.AddLine(3, 2, 10, 20, 110, 70, 17, 1, 1);
    sc.AddArc(5, 1, 200, 100, 42, 30, 120, 0.5f, 10, 18, 1, 1);
    sc.AddArc(12, 2, 50, 50, 10, 0, 360, 1, 0, 2, 1, 1);
    sc.AddPoint(6, 4, 300, 200, 1, 1);
    sc.AddText("ab", 2, "", 0, gothic, 1, 1, 2, 0, 0, 0, 0, 4, 2, 0, 3, 3, 0.3f, 50, 60);
    sc.AddText(Cp932Literal("縦書き"), 2, "", 1, gothic, 1, 1, 3, 0, 0, 0, 0, 5, 1, 90, 3, 3, 0.3f,
               80, 90);
    if (polygons) {
        sc.AddPolygon(kSquare, 4, 5, 3, 2, 1, 7, 1, 1, "", 0, 0, 0);
        sc.AddImage("a.bmp", 1, 10, 50, 30, 20, 2, 1, 1);
    }
    std::memcpy(sc.Layers().LayerNames[17].data(), "wall", 4);
    std::memcpy(sc.Layers().GroupNames[1].data(), "plan", 4);
}

bool Check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "fuzz_seeds: %s failed\n", what);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    StartFuzzWorld(&argc, &argv);
    QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char* sub : {"native", "shapes", "jw", "gzo", "dxf"})
        out.mkpath(sub);
    auto path = [&](const char* name) {
        return out.filePath(QString::fromUtf8(name)).toStdString();
    };

    TScaleCanvas sc(200, 150);
    sc.NewDocument();
    bool ok = Check(TScaleCanvasIO(sc).WriteDrawing(path("native/empty.KST")) == 0, "empty");
    AddEveryKind(sc, false, true);
    ok &= Check(TScaleCanvasIO(sc).WriteDrawing(path("native/small.KST")) == 0, "native");
    ok &= Check(TDXFout(sc).WriteDxf(path("dxf/small.dxf")) == 0, "dxf");
    ok &= Check(WriteJwImageFile(sc, path("gzo/small.jwc")).Ok(), "gzo");
    sc.NewDocument();
    AddEveryKind(sc, false, false);
    ok &= Check(WriteJwDrawing(sc, path("jw/small.jwc")).Ok(), "jwc");

    sc.NewDocument();
    AddEveryKind(sc, true, true);
    ok &= Check(WriteShapes(sc, path("shapes/small.Kst"), {1, 2, 3, 4, 5}) == 0, "shapes");
    sc.NewDocument();
    AddEveryKind(sc, true, false);
    ok &= Check(WriteJwFigure(sc, path("jw/small.jwk"), 1, 2, 1, 1).Ok(), "jwk");
    return ok ? 0 : 1;
}
