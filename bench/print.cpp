// The vector print of the redraw benchmark's lines, A3 at 600 dots per inch to PDF, beside Qt's
// own floor in the same run: the same marks drawn by QPainter::drawLines with the pen set for
// every line. Time and PDF size are reported for both.
#include "PaperDrawing.h"

#include "engine/PrintSettings.h"
#include "platform/Printer.h"
#include "print/VectorPrint.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The marks the back-end sends, each batch with its pen, and nothing painted.
class TMarkRecorder : public TVectorCanvas, public TPrintPage {
  public:
    struct TBatch {
        TPen Pen;
        size_t First, Count;
    };
    std::vector<QLineF> Lines;
    std::vector<TBatch> Batches;
    TDeviceCaps PageCaps;

    void LineSegments(std::span<const TPoint> ends) override {
        const size_t first = Lines.size();
        for (size_t i = 0; i + 1 < ends.size(); i += 2)
            Lines.emplace_back(ends[i].X, ends[i].Y, ends[i + 1].X, ends[i + 1].Y);
        Batches.push_back({Pen, first, Lines.size() - first});
    }
    TVectorCanvas& Canvas() override { return *this; }
    TDeviceCaps Caps() const override { return PageCaps; }
    void NewPage() override {}
};

// A3 landscape without margins, as the benchmark prints the whole paper.
void A3At600(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A3));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

TPrintJob WholePaper() {
    TPrintJob job;
    job.PaperHeight = kPaperHeight;
    job.Region = {{}, 0, 0, kPaperWidth, kPaperHeight};
    return job;
}

// The redraw benchmark's lines with 0.1 mm pens, the countdown off.
std::unique_ptr<TScaleCanvas> LinesToPrint(int lines) {
    auto sc = NewPaperCanvas();
    AddSeededLines(*sc, lines);
    sc->PenWidths.fill(0.1f);
    sc->Count = false;
    return sc;
}

void PrintLines(benchmark::State& state) {
    auto sc = LinesToPrint(int(state.range(0)));
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/lines.pdf";
    for (auto _ : state) {
        TPrinter printer;
        A3At600(printer.Device());
        printer.SetPdfFile(pdf);
        printer.BeginDoc();
        PrintVector(*sc, printer, WholePaper());
        printer.EndDoc();
    }
    state.counters["bytes"] = double(QFileInfo(pdf).size());
}

void QtBaseline(benchmark::State& state) {
    auto sc = LinesToPrint(int(state.range(0)));
    TMarkRecorder marks;
    {
        QPrinter printer(QPrinter::HighResolution);
        A3At600(printer);
        marks.PageCaps = DeviceCapsOf(printer.pageLayout(), 600);
    }
    PrintVector(*sc, marks, WholePaper());
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/baseline.pdf";
    const TVectorMapping& m = marks.Mapping();
    const QTransform mapping(m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        A3At600(printer);
        printer.setOutputFileName(pdf);
        QPainter painter(&printer);
        painter.setWorldTransform(mapping);
        for (const TMarkRecorder::TBatch& batch : marks.Batches) {
            const TColor c = batch.Pen.Color;
            painter.setPen(QPen(QColor(RedOf(c), GreenOf(c), BlueOf(c)),
                                std::max(1, batch.Pen.Width), Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
            painter.drawLines(marks.Lines.data() + batch.First, int(batch.Count));
        }
    }
    state.counters["bytes"] = double(QFileInfo(pdf).size());
    state.counters["marks"] = double(marks.Lines.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(QtBaseline)->Apply(Sizes);
BENCHMARK(PrintLines)->Apply(Sizes);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
