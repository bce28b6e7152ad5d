// Writes a drawing that holds a metafile, for the end-to-end tests of metafiles: picture.emf
// (100 x 50 mm, its left half red) and picture.KST, which places it at twice its size.
// Usage: ks_write_metafile_drawing folder
#include "engine/ScaleCanvas.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "support/PictureFixtures.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ks_write_metafile_drawing folder\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string folder = QStringToCp932(QString::fromLocal8Bit(argv[1])) + "/";
    const std::string picture = folder + "picture.emf", metafile = RedHalfMetafile();
    QFile file(Cp932ToQString(picture));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(metafile.data(), qint64(metafile.size())) != qint64(metafile.size()))
        return 1;
    file.close();
    TScaleCanvas drawing;
    drawing.NewDocument();
    if (drawing.AddImage(picture, 0, 20, 20, 220, 120, 0, 1, 1) != 0) return 1;
    TScaleCanvasIO writer(drawing);
    writer.ShowProgress = false;
    return writer.WriteDrawing(folder + "picture.KST") == 0 ? 0 : 1;
}
