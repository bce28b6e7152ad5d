// The brush dialog over 300 pictures (150 JPEG of 2000 x 1500, 150 BMP of 1000 x 750): how soon
// the list shows, how long all 48 x 48 thumbnails take cold, and how long from the cache files
// (a new dialog whose memory cache is empty), with the longest stretch the user-interface thread
// was busy (KS_BENCH_TRACE=1 lists the long stretches), and the processor time all threads spent
// (on a busy machine the wall times grow, the processor time hardly). Run by hand.
#include "EventPump.h"
#include "SilentQuestions.h"
#include "dialogs/BmpBrush.h"
#include "platform/Cp932.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kPictures = 300;

// Stripes of colour, so that neither format compresses them to nothing.
TBitmap Stripes(int width, int height, int seed) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        auto row = bitmap.Row(y);
        for (int x = 0; x < width; ++x)
            row[size_t(x)] = ColorToPixel(RGBColor((x + seed) & 0xFF, (y * 3) & 0xFF, seed * 7));
    }
    return bitmap;
}

void WritePictures(const std::string& folder) {
    const TBitmap jpeg = Stripes(2000, 1500, 1), bmp = Stripes(1000, 750, 2);
    for (int n = 0; n < kPictures; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "picture%03d.%s", n, n % 2 ? "bmp" : "jpg");
        const std::string path = folder + name;
        if (n % 2)
            WriteBmpFile(path, bmp);
        else
            WriteJpegFile(path, jpeg, 90);
    }
}

struct TRun {
    double ListMs = 0, AllMs = 0, LongestBusyMs = 0, CpuMs = 0;
};

TRun Show(const std::string& folder) {
    TRun run;
    TThumbnailCache cache(ThumbnailCacheFolder()); // the files only: memory starts empty
    TBmpBrushChoice choice(&cache);
    TBmpBrushDlg dialog(choice, nullptr);
    dialog.resize(130, 700);
    dialog.show();
    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpu = std::clock();
    dialog.LoadFolders(folder, "");
    QApplication::processEvents();
    run.ListMs = clock.nsecsElapsed() / 1e6;
    const auto& thumbnails = choice.Lists[bpPattern].Thumbnails;
    const auto allMade = [&] {
        return std::all_of(thumbnails.begin(), thumbnails.end(),
                           [](const TThumbnail& t) { return t.Made; });
    };
    while (!allMade() && clock.elapsed() < 120000) {
        run.LongestBusyMs = std::max(run.LongestBusyMs, PumpEventsOnce(clock));
    }
    run.AllMs = clock.nsecsElapsed() / 1e6;
    run.CpuMs = double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC;
    if (dialog.ListView1->count() != kPictures)
        std::printf("  listed %d\n", dialog.ListView1->count());
    return run;
}

void Report(const char* what, const TRun& run) {
    std::printf("%-12s list shown %6.1f ms  all thumbnails %7.1f ms  longest UI busy %5.1f ms  "
                "processor %7.1f ms\n",
                what, run.ListMs, run.AllMs, run.LongestBusyMs, run.CpuMs);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    TSilentQuestions questions;
    SetUserQuestions(&questions);
    QTemporaryDir programFolder, pictures;
    SetProgramFolder(programFolder.path()); // a cold cache
    const std::string folder = QStringToCp932(pictures.path()) + "/";
    QElapsedTimer clock;
    clock.start();
    WritePictures(folder);
    std::printf("%d pictures written in %.1f s\n", kPictures, clock.elapsed() / 1000.0);
    Report("cold", Show(folder));
    Report("cache files", Show(folder));
    return 0;
}
