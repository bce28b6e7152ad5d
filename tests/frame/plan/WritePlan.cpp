// Writes the generated floor plan of the plan benchmark as a native drawing, for the tests that
// open a large drawing in the program. Without a third argument its rooms are packed into the A3
// paper of a new drawing; "realistic" gives it rooms at their real size at 1/100, reaching far
// past the paper, with texts as drafters write them.
// Usage: ks_write_plan file shapes [realistic]
#include "PlanDrawing.h"
#include "files/Scalecanvasio.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    const bool realistic = argc == 4 && std::string_view(argv[3]) == "realistic";
    if ((argc != 3 && !realistic) || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: ks_write_plan file shapes [realistic]\n");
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
        TPlanGenerator(sc, pkAll, 420, 297).Generate(std::atoi(argv[2]));
    TScaleCanvasIO io(sc);
    io.ShowProgress = false;
    io.ShowMessages = false;
    return io.WriteDrawing(QStringToCp932(QString::fromLocal8Bit(argv[1]))) == 0 ? 0 : 1;
}
