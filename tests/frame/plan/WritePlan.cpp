// Writes the generated floor plan of the plan benchmark as a native drawing, for the tests that
// open a large drawing in the program. Without a third argument its rooms are packed into the A3
// paper of a new drawing; "realistic" gives it rooms at their real size at 1/100, reaching far
// past the paper, with texts as drafters write them; "without-texts" leaves out the rooms' texts,
// for a plan a JW_CAD drawing can hold whole but for its polygons (its texts may not pass 64 KiB).
// Usage: ks_write_plan file shapes [realistic|without-texts]
#include "PlanDrawing.h"
#include "files/Scalecanvasio.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    const std::string_view option = argc == 4 ? argv[3] : "";
    const bool realistic = option == "realistic";
    const bool withoutTexts = option == "without-texts";
    if ((argc != 3 && !realistic && !withoutTexts) || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: ks_write_plan file shapes [realistic|without-texts]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TScaleCanvas sc;
    sc.NewDocument();
    if (realistic)
        TPlanGenerator(sc, pkAll, 420, 297, TTextMix::Realistic, tcAllTexts, TPlanLayout::RealSize)
            .Generate(std::atoi(argv[2]));
    else
        TPlanGenerator(sc, withoutTexts ? pkAll & ~pkTexts : pkAll, 420, 297)
            .Generate(std::atoi(argv[2]));
    TScaleCanvasIO io(sc);
    io.ShowProgress = false;
    io.ShowMessages = false;
    return io.WriteDrawing(QStringToCp932(QString::fromLocal8Bit(argv[1]))) == 0 ? 0 : 1;
}
