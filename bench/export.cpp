// The region export of the redraw benchmark's lines: the whole A3 sheet saved as a picture at
// paper size (96 dpi, 1587 x 1123 dots) to JPEG and to BMP, each timed beside the redraw of the
// same drawing in the same run (the ratio counter); and the picture copy of a part of them as
// SVG with its PNG, in one pen (Mono), with the SVG's size.
#include "GuiMain.h"
#include "PaperDrawing.h"
#include "SideBySide.h"

#include "platform/ProgramFolder.h"
#include "print/RegionExport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<TScaleCanvas> PaperWithLines(int lines) {
    auto sc = NewPaperCanvas();
    AddSeededLines(*sc, lines);
    sc->Count = false;
    sc->ESCOK = false;
    sc->Mono = true;
    return sc;
}

void SaveSheet(benchmark::State& state, const char* name) {
    auto sc = PaperWithLines(int(state.range(0)));
    QTemporaryDir dir;
    const std::string file = (dir.path() + "/" + name).toStdString();
    int drawn = 0;
    TimeSideBySide(
        state,
        [&] {
            drawn = SaveRegionAsImage(*sc, file, 0, 0, kPaperWidth, kPaperHeight, kPaperWidth,
                                      kPaperHeight);
        },
        [&] { benchmark::DoNotOptimize(sc->Redraw(true, false)); });
    state.counters["drawn"] = drawn;
    state.counters["pixels"] = double(ExportDots(kPaperWidth)) * ExportDots(kPaperHeight);
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(file)).size());
}

void SaveSheetAsJpeg(benchmark::State& state) {
    SaveSheet(state, "sheet.jpg");
}

void SaveSheetAsBmp(benchmark::State& state) {
    SaveSheet(state, "sheet.bmp");
}

// The whole sheet's lines of the given count copied as a picture at paper size.
void CopyPicture(benchmark::State& state) {
    auto sc = PaperWithLines(int(state.range(0)));
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    int drawn = 0;
    for (auto _ : state)
        drawn =
            CopyRegionAsMetafile(*sc, 0, 0, kPaperWidth, kPaperHeight, kPaperWidth, kPaperHeight);
    state.counters["drawn"] = drawn;
    state.counters["svg_bytes"] = double(QFileInfo(dir.path() + "/" + kMetafileCopyName).size());
    SetProgramFolder({});
}

} // namespace

BENCHMARK(SaveSheetAsJpeg)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveSheetAsBmp)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyPicture)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
