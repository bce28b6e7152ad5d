// The vector print of the redraw benchmark's lines, A3 at 600 dots per inch to PDF, beside Qt's
// own floor in the same run: the same marks drawn by QPainter::drawLines with the pen set for
// every line. The raster print of the same lines with 0.15 mm pens (1 dot) at 200 dots per inch
// (4 x 3 tiles of 826 x 779), beside QPainter drawing the same marks into such tiles, culled per
// tile, and the tiles put into a PDF. Time and PDF size are reported for all.
#include "PaperDrawing.h"

#include "engine/PrintSettings.h"
#include "platform/Printer.h"
#include "print/PrinterMetrics.h"
#include "print/RasterPrint.h"
#include "print/VectorPrint.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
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

// The marks the vector back-end makes of the drawing on A3 at dpi.
void RecordMarks(TScaleCanvas& sc, int dpi, TMarkRecorder& marks) {
    {
        QPrinter printer(QPrinter::HighResolution);
        A3At600(printer);
        marks.PageCaps = DeviceCapsOf(printer.pageLayout(), dpi);
    }
    PrintVector(sc, marks, WholePaper());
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
    RecordMarks(*sc, 600, marks);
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

// The lines with 0.15 mm pens, one dot at 200 dots per inch.
std::unique_ptr<TScaleCanvas> LinesToRaster(int lines) {
    auto sc = LinesToPrint(lines);
    sc->PenWidths.fill(0.15f);
    sc->PrintSettings().ImagePrintDPI = 200;
    SetRasterPrintResolution(*sc);
    return sc;
}

void RasterPrintLines(benchmark::State& state) {
    auto sc = LinesToRaster(int(state.range(0)));
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/raster.pdf";
    for (auto _ : state) {
        TPrinter printer;
        A3At600(printer.Device());
        printer.SetPdfFile(pdf);
        printer.BeginDoc();
        SetRasterPrintResolution(*sc);
        PrintRaster(*sc, printer, WholePaper());
        printer.EndDoc();
    }
    state.counters["bytes"] = double(QFileInfo(pdf).size());
}

void RasterQtBaseline(benchmark::State& state) {
    auto sc = LinesToRaster(int(state.range(0)));
    // The marks in raster dots, y upwards, as the line-type engine makes them.
    TMarkRecorder marks;
    RecordMarks(*sc, 200, marks);
    const TRasterTileGrid grid = RasterTileGrid(
        WholePaper().Region, 1, sc->PrintSettings().DotsPerMmX, sc->PrintSettings().DotsPerMmY);
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/baseline.pdf";
    double pdfSeconds = 0;
    for (auto _ : state) {
        struct TTile {
            QRect Shows; // logical dots, y upwards
            QImage Image;
        };
        std::vector<TTile> tiles;
        for (int i = 0; i < grid.Columns(); ++i)
            for (int j = 0; j < grid.Rows(); ++j) {
                const int left = grid.Left + grid.ColumnEdges[size_t(i)];
                const int bottom = grid.Bottom + grid.RowEdges[size_t(j)];
                QImage image(grid.TileWidth(i), grid.TileHeight(j), QImage::Format_RGB32);
                image.fill(Qt::white);
                tiles.push_back({QRect(left, bottom, image.width(), image.height()), image});
            }
        {
            std::vector<std::unique_ptr<QPainter>> painters;
            for (TTile& tile : tiles) {
                auto& painter = painters.emplace_back(std::make_unique<QPainter>(&tile.Image));
                painter->setTransform(QTransform(1, 0, 0, -1, -tile.Shows.left(),
                                                 tile.Shows.top() + tile.Shows.height()));
            }
            // Each tile's pen is set only when a mark reaching it needs another.
            std::vector<TPen> pens(tiles.size(), TPen{pmCopy, psClear, 0, 0});
            for (const TMarkRecorder::TBatch& batch : marks.Batches) {
                for (size_t k = batch.First; k < batch.First + batch.Count; ++k) {
                    const QLineF& line = marks.Lines[k];
                    const QRectF box =
                        QRectF(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1);
                    for (size_t t = 0; t < tiles.size(); ++t) {
                        if (!box.intersects(tiles[t].Shows)) continue;
                        const TPen& pen = batch.Pen;
                        if (pens[t].Color != pen.Color || pens[t].Width != pen.Width) {
                            const TColor c = pen.Color;
                            painters[t]->setPen(QPen(QColor(RedOf(c), GreenOf(c), BlueOf(c)),
                                                     std::max(1, pen.Width)));
                            pens[t] = pen;
                        }
                        painters[t]->drawLine(line);
                    }
                }
            }
        }
        const auto drawn = std::chrono::steady_clock::now();
        QPrinter printer(QPrinter::HighResolution);
        A3At600(printer);
        printer.setOutputFileName(pdf);
        QPainter painter(&printer);
        painter.setRenderHint(QPainter::LosslessImageRendering);
        for (const TTile& tile : tiles) {
            const QRect& r = tile.Shows;
            painter.drawImage(QRect(r.left() * 3,
                                    (grid.Bottom + grid.Height - r.top() - r.height()) * 3,
                                    r.width() * 3, r.height() * 3),
                              tile.Image);
        }
        painter.end();
        pdfSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - drawn).count();
    }
    state.counters["bytes"] = double(QFileInfo(pdf).size());
    state.counters["marks"] = double(marks.Lines.size());
    state.counters["pdf_s"] = pdfSeconds;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(QtBaseline)->Apply(Sizes);
BENCHMARK(PrintLines)->Apply(Sizes);
BENCHMARK(RasterQtBaseline)->Apply(Sizes);
BENCHMARK(RasterPrintLines)->Apply(Sizes);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
