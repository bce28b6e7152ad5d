// The file browser over 500 generated drawings (2 000 shapes each, half native, half JW_CAD):
// how soon the list shows, how soon the first screen of thumbnails shows from cold, how long all
// 500 take cold, how soon they all show again from the cache (a new browser: the memory cache;
// after the run's memory is gone: the cache files), and the longest the user-interface thread
// was busy in one go (KS_BENCH_TRACE=1 lists every stretch over 30 ms). Run by hand.
#include "EventPump.h"
#include "SilentQuestions.h"
#include "dialogs/Viewer.h"
#include "engine/ScaleCanvas.h"
#include "files/Jwcfile.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int kDrawings = 500;
constexpr int kShapes = 2000;

void WriteDrawings(const std::string& folder) {
    std::mt19937 random(20261212);
    std::uniform_real_distribution<float> x(0, 420), y(0, 297), r(0.5f, 30), a(0, 360);
    for (int n = 0; n < kDrawings; ++n) {
        TScaleCanvas sc;
        sc.NewDocument();
        for (int i = 0; i < kShapes; ++i) {
            if (i % 4 == 3)
                sc.AddArc(1 + i % 9, 1, x(random), y(random), r(random), a(random), a(random), 1, 0,
                          i % 256, 1, 1);
            else
                sc.AddLine(1 + i % 9, 1 + i % 9, x(random), y(random), x(random), y(random),
                           i % 256, 1, 1);
        }
        char name[32];
        std::snprintf(name, sizeof name, "drawing%03d", n);
        if (n % 2) {
            WriteJwDrawing(sc, folder + name + ".jwc");
        } else {
            TScaleCanvasIO io(sc);
            io.ShowProgress = false;
            io.WriteDrawing(folder + name + ".KST");
        }
    }
}

struct TRun {
    double ListMs = 0, FirstScreenMs = 0, AllMs = 0, LongestBusyMs = 0;
};

// Opens a browser on the folder and pumps its events until every thumbnail shows.
TRun Browse(const std::string& folder) {
    TRun run;
    TViewForm form(nullptr, 0, 0, 768, 1024);
    form.List.JwcFilter = form.List.KstFilter = 0;
    form.Palette = kDefaultPalette;
    QElapsedTimer clock;
    clock.start();
    form.show();
    form.SetFolder(folder);
    run.ListMs = clock.nsecsElapsed() / 1e6;
    auto shown = [&form](int first, int last) {
        for (int row = first; row <= last; ++row)
            if (!form.HasThumbnail(row)) return false;
        return true;
    };
    const QRect area = form.ListView->viewport()->rect();
    const QModelIndex lastInView = form.ListView->indexAt(area.bottomRight() - QPoint(1, 1));
    const int screen = lastInView.isValid() ? lastInView.row() : 20;
    const int total = int(form.List.Items.size());
    while (!shown(0, total - 1) && clock.elapsed() < 120000) {
        run.LongestBusyMs = std::max(run.LongestBusyMs, PumpEventsOnce(clock));
        if (run.FirstScreenMs == 0 && shown(0, screen))
            run.FirstScreenMs = clock.nsecsElapsed() / 1e6;
    }
    run.AllMs = clock.nsecsElapsed() / 1e6;
    if (run.FirstScreenMs == 0) run.FirstScreenMs = run.AllMs;
    return run;
}

void Report(const char* what, const TRun& run) {
    std::printf(
        "%-22s list %7.1f ms  first screen %7.1f ms  all %8.1f ms  longest UI busy %6.1f ms\n",
        what, run.ListMs, run.FirstScreenMs, run.AllMs, run.LongestBusyMs);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    TSilentQuestions questions;
    SetUserQuestions(&questions);
    QTemporaryDir programFolder, drawings;
    SetProgramFolder(programFolder.path()); // a cold cache
    const std::string folder = QStringToCp932(drawings.path()) + "/";
    QElapsedTimer clock;
    clock.start();
    WriteDrawings(folder);
    std::printf("%d drawings of %d shapes written in %.1f s\n", kDrawings, kShapes,
                clock.elapsed() / 1000.0);
    Report("cold", Browse(folder));
    Report("again (memory cache)", Browse(folder));
    return 0;
}
