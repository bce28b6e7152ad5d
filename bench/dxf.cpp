// Timing of the DXF reader on realistic ASCII files, written here as CAD programs write them
// (AutoCAD 2000 form with handles and subclass markers): a 15 MB floor plan of rooms, each with
// four walls, a door placed as a block reference, a room name, a column circle and a window
// polyline, spread over 50 layers, furniture blocks placed in rows; plans of 15 MB and 150 MB in
// the make of real drawings (LWPOLYLINE walls with a rounded bay, hatched floors, room names,
// furniture blocks nested once with attributes); and a million plain lines. Each file is written
// to the disk once and read from there. Reports MB/s, the peak memory of the read above what
// the process held before it and the peak of the whole process.
#include "ProcessMemory.h"
#include "engine/ScaleCanvas.h"
#include "files/Dxfin.h"
#include "platform/TextFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr size_t kMegabyte = 1024 * 1024;
constexpr int kLayers = 50;

class TDxfText {
  public:
    void Group(int code, const std::string& value) {
        char head[8];
        std::snprintf(head, sizeof head, "%3d\r\n", code);
        out += head;
        out += value;
        out += "\r\n";
    }
    void Real(int code, double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.6f", value);
        Group(code, buffer);
    }
    void Entity(const char* kind, int layer, const char* subclass) {
        char handle[16];
        std::snprintf(handle, sizeof handle, "%X", next_++);
        Group(0, kind);
        Group(5, handle);
        Group(330, "1F");
        Group(100, "AcDbEntity");
        Group(8, "A-" + std::to_string(layer));
        Group(100, subclass);
    }
    void Line(int layer, double x1, double y1, double x2, double y2) {
        Entity("LINE", layer, "AcDbLine");
        Real(10, x1), Real(20, y1), Real(30, 0);
        Real(11, x2), Real(21, y2), Real(31, 0);
    }
    void Attribute(const char* kind, int layer, const char* tag, const std::string& value, double x,
                   double y) {
        Entity(kind, layer, "AcDbText");
        Real(10, x), Real(20, y), Real(30, 0), Real(40, 200);
        Group(1, value);
        Group(100, kind[3] == 'R' ? "AcDbAttribute" : "AcDbAttributeDefinition");
        if (kind[3] == 'D') Group(3, tag); // the prompt
        Group(2, tag), Group(70, "0");
    }
    // A closed LWPOLYLINE through the corners; a corner with a bulge other than 0 begins an
    // arc to the next.
    void Outline(int layer, const double (*corners)[2], int count, const double* bulges = nullptr) {
        Entity("LWPOLYLINE", layer, "AcDbPolyline");
        Group(90, std::to_string(count)), Group(70, "1"), Real(43, 0);
        for (int i = 0; i < count; ++i) {
            Real(10, corners[i][0]), Real(20, corners[i][1]);
            if (bulges && bulges[i] != 0) Real(42, bulges[i]);
        }
    }
    // A patterned hatch of the rectangle, as a CAD program stores it: boundary edges, the
    // pattern's definition lines and a seed point.
    void Hatch(int layer, double x, double y, double w, double h) {
        Entity("HATCH", layer, "AcDbHatch");
        Real(10, 0), Real(20, 0), Real(30, 0), Real(210, 0), Real(220, 0), Real(230, 1);
        Group(2, "ANSI31"), Group(70, "0"), Group(71, "1"), Group(91, "1");
        Group(92, "1"), Group(93, "4");
        const double c[5][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
        for (int i = 0; i < 4; ++i) {
            Group(72, "1");
            Real(10, c[i][0]), Real(20, c[i][1]), Real(11, c[i + 1][0]), Real(21, c[i + 1][1]);
        }
        Group(97, "1"), Group(330, "2A");
        Group(75, "1"), Group(76, "1"), Real(52, 0), Real(41, 50), Group(77, "0");
        Group(78, "1");
        Real(53, 45), Real(43, 0), Real(44, 0), Real(45, -2.245064), Real(46, 2.245064);
        Group(79, "0");
        Real(47, 15.5), Group(98, "1"), Real(10, x + w / 2), Real(20, y + h / 2);
    }
    std::string out;

  private:
    unsigned next_ = 0x100;
};

// A door: its leaf and its swing.
void DoorBlock(TDxfText& d) {
    d.Group(0, "BLOCK"), d.Group(8, "0"), d.Group(2, "DOOR"), d.Group(70, "0");
    d.Real(10, 0), d.Real(20, 0);
    d.Line(0, 0, 0, 0, 900);
    d.Entity("ARC", 0, "AcDbCircle");
    d.Real(10, 0), d.Real(20, 0), d.Real(40, 900);
    d.Group(100, "AcDbArc"), d.Real(50, 0), d.Real(51, 90);
    d.Group(0, "ENDBLK");
}

// The header, a layer table of kLayers layers and the door's block, first of the blocks.
void StartPlan(TDxfText& d) {
    d.Group(0, "SECTION"), d.Group(2, "HEADER");
    d.Group(9, "$ACADVER"), d.Group(1, "AC1015");
    d.Group(9, "$EXTMIN"), d.Real(10, 0), d.Real(20, 0);
    d.Group(9, "$EXTMAX"), d.Real(10, 200000), d.Real(20, 150000);
    d.Group(0, "ENDSEC");
    d.Group(0, "SECTION"), d.Group(2, "TABLES");
    d.Group(0, "TABLE"), d.Group(2, "LAYER"), d.Group(70, std::to_string(kLayers));
    for (int layer = 0; layer < kLayers; ++layer) {
        d.Group(0, "LAYER"), d.Group(100, "AcDbSymbolTableRecord");
        d.Group(100, "AcDbLayerTableRecord"), d.Group(2, "A-" + std::to_string(layer));
        d.Group(70, "0"), d.Group(62, std::to_string(1 + layer % 255)), d.Group(6, "Continuous");
    }
    d.Group(0, "ENDTAB"), d.Group(0, "ENDSEC");
    d.Group(0, "SECTION"), d.Group(2, "BLOCKS");
    DoorBlock(d);
}

// Rooms in rows of 40 until the file holds `bytes`, each of random size from the seed.
template <class Room> void ForEachRoom(TDxfText& d, size_t bytes, unsigned seed, Room&& addRoom) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> size(2500, 6000);
    for (int room = 0; d.out.size() < bytes; ++room) {
        const double w = size(random), h = size(random);
        addRoom(room, room % kLayers, (room % 40) * 6500.0, (room / 40) * 6500.0, w, h);
    }
}

std::string PlanFile() {
    TDxfText d;
    StartPlan(d);
    // A table with four chairs.
    d.Group(0, "BLOCK"), d.Group(8, "0"), d.Group(2, "TABLE4"), d.Group(70, "0");
    d.Real(10, 0), d.Real(20, 0);
    d.Line(0, 0, 0, 1200, 0), d.Line(0, 1200, 0, 1200, 800);
    d.Line(0, 1200, 800, 0, 800), d.Line(0, 0, 800, 0, 0);
    for (int chair = 0; chair < 4; ++chair) {
        d.Entity("CIRCLE", 0, "AcDbCircle");
        d.Real(10, 300 + 600 * (chair % 2)), d.Real(20, chair < 2 ? -300 : 1100), d.Real(40, 200);
    }
    d.Group(0, "ENDBLK"), d.Group(0, "ENDSEC");

    d.Group(0, "SECTION"), d.Group(2, "ENTITIES");
    ForEachRoom(
        d, 15 * kMegabyte, 1512, [&](int room, int layer, double x, double y, double w, double h) {
            d.Line(layer, x, y, x + w, y);
            d.Line(layer, x + w, y, x + w, y + h);
            d.Line(layer, x + w, y + h, x, y + h);
            d.Line(layer, x, y + h, x, y);
            d.Entity("INSERT", (layer + 1) % kLayers, "AcDbBlockReference");
            d.Group(2, "DOOR"), d.Real(10, x + 300), d.Real(20, y), d.Real(50, room % 4 * 90.0);
            d.Entity("TEXT", (layer + 2) % kLayers, "AcDbText");
            d.Real(10, x + w / 2), d.Real(20, y + h / 2), d.Real(40, 250);
            d.Group(1, "ROOM " + std::to_string(room)), d.Group(100, "AcDbText");
            d.Entity("CIRCLE", (layer + 3) % kLayers, "AcDbCircle");
            d.Real(10, x), d.Real(20, y), d.Real(40, 150);
            d.Entity("LWPOLYLINE", (layer + 4) % kLayers, "AcDbPolyline");
            d.Group(90, "4"), d.Group(70, "1");
            d.Real(10, x + w / 3), d.Real(20, y + h - 100), d.Real(10, x + 2 * w / 3);
            d.Real(20, y + h - 100), d.Real(10, x + 2 * w / 3), d.Real(20, y + h + 100);
            d.Real(10, x + w / 3), d.Real(20, y + h + 100);
            if (room % 10 == 0) {
                // A row of tables.
                d.Entity("INSERT", (layer + 5) % kLayers, "AcDbBlockReference");
                d.Group(2, "TABLE4"), d.Real(10, x + 500), d.Real(20, y + 1000);
                d.Group(70, "3"), d.Real(44, 1500);
            }
        });
    d.Group(0, "ENDSEC"), d.Group(0, "EOF");
    return std::move(d.out);
}

// A plan as real drawings come, of about `bytes`: per room its walls as a closed LWPOLYLINE
// with a rounded bay, its floor hatched, its name as a TEXT, a door and a furniture group
// inserted; the group is a block holding a desk, a chair inserted into it (blocks nested once)
// and an attribute, whose value every insert gives.
std::string RealStylePlanFile(size_t bytes) {
    TDxfText d;
    StartPlan(d);
    d.Group(0, "BLOCK"), d.Group(8, "0"), d.Group(2, "CHAIR"), d.Group(70, "0");
    d.Real(10, 0), d.Real(20, 0);
    const double seat[4][2] = {{0, 0}, {450, 0}, {450, 450}, {0, 450}};
    d.Outline(0, seat, 4);
    d.Line(0, 0, 450, 450, 450);
    d.Group(0, "ENDBLK");
    d.Group(0, "BLOCK"), d.Group(8, "0"), d.Group(2, "DESK"), d.Group(70, "2");
    d.Real(10, 0), d.Real(20, 0);
    const double top[4][2] = {{0, 0}, {1400, 0}, {1400, 700}, {0, 700}};
    d.Outline(0, top, 4);
    d.Entity("INSERT", 0, "AcDbBlockReference");
    d.Group(2, "CHAIR"), d.Real(10, 475), d.Real(20, -500);
    d.Attribute("ATTDEF", 0, "NO", "000", 100, 100);
    d.Group(0, "ENDBLK"), d.Group(0, "ENDSEC");

    d.Group(0, "SECTION"), d.Group(2, "ENTITIES");
    ForEachRoom(d, bytes, 1513, [&](int room, int layer, double x, double y, double w, double h) {
        // The bay is a half circle out of the top wall between the thirds.
        const double walls[6][2] = {
            {x, y},    {x + w, y}, {x + w, y + h}, {x + w * 2 / 3, y + h}, {x + w / 3, y + h},
            {x, y + h}};
        const double bulges[6] = {0, 0, 0, -1, 0, 0};
        d.Outline(layer, walls, 6, bulges);
        d.Hatch((layer + 1) % kLayers, x + 100, y + 100, w - 200, h - 200);
        d.Entity("TEXT", (layer + 2) % kLayers, "AcDbText");
        d.Real(10, x + w / 2), d.Real(20, y + h / 2), d.Real(40, 250);
        d.Group(1, "ROOM " + std::to_string(room)), d.Group(100, "AcDbText");
        d.Entity("INSERT", (layer + 3) % kLayers, "AcDbBlockReference");
        d.Group(2, "DOOR"), d.Real(10, x + 300), d.Real(20, y), d.Real(50, room % 4 * 90.0);
        d.Entity("INSERT", (layer + 4) % kLayers, "AcDbBlockReference");
        d.Group(66, "1"), d.Group(2, "DESK"), d.Real(10, x + 600), d.Real(20, y + 1200);
        d.Attribute("ATTRIB", (layer + 4) % kLayers, "NO", std::to_string(room), x + 700, y + 1300);
        d.Group(0, "SEQEND"), d.Group(5, "0"), d.Group(100, "AcDbEntity"), d.Group(8, "0");
    });
    d.Group(0, "ENDSEC"), d.Group(0, "EOF");
    return std::move(d.out);
}

// `count` lines of random ends over the layers, nothing else in ENTITIES.
std::string LinesFile(int count) {
    TDxfText d;
    StartPlan(d);
    d.Group(0, "ENDSEC");
    d.Group(0, "SECTION"), d.Group(2, "ENTITIES");
    std::mt19937 random(1514);
    std::uniform_real_distribution<double> x(0, 200000), y(0, 150000);
    for (int i = 0; i < count; ++i) {
        const double x1 = x(random), y1 = y(random);
        d.Line(i % kLayers, x1, y1, x(random), y(random));
    }
    d.Group(0, "ENDSEC"), d.Group(0, "EOF");
    return std::move(d.out);
}

// The file a benchmark reads, made and written to the disk on its first use: into a temporary
// folder, or into the folder KS_DXF_BENCH_FOLDER names, where it is kept and found again by later
// runs (so that other builds, and other programs, read the very same files).
template <class Make> const std::string& DxfFile(const std::string& name, Make&& make) {
    struct TFile {
        QTemporaryDir Dir;
        std::string Path;
    };
    static std::map<std::string, std::unique_ptr<TFile>> files;
    auto& file = files[name];
    if (!file) {
        file = std::make_unique<TFile>();
        const QString kept = qEnvironmentVariable("KS_DXF_BENCH_FOLDER");
        const QString folder = kept.isEmpty() ? file->Dir.path() : kept;
        file->Path = QDir(folder).filePath(QString::fromStdString(name)).toStdString();
        if (!kept.isEmpty() && QFileInfo::exists(QString::fromStdString(file->Path)))
            return file->Path;
        if (!SaveFileBytes(file->Path, make())) file->Path.clear();
    }
    return file->Path;
}

void ReadDxf(benchmark::State& state, const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("cannot write the plan");
        return;
    }
    const auto bytes = static_cast<size_t>(QFileInfo(QString::fromStdString(path)).size());
    int shapes = 0;
    double readPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sc = std::make_unique<TScaleCanvas>();
        sc->NewDocument();
        state.ResumeTiming();
        readPeak = OwnPeakMegabytes([&] {
            TDXFin reader(*sc);
            reader.ShowMessages = false;
            if (reader.ReadDxf(path) != 0) state.SkipWithError("the plan was refused");
            const TDxfCounts& c = reader.Counts();
            shapes = c.Lines + c.Arcs + c.Texts + c.Points + c.Polygons;
        });
        state.PauseTiming();
        sc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["MB"] = static_cast<double>(bytes) / kMegabyte;
    state.counters["shapes"] = shapes;
    // The read's own peak above what the process held before it (the drawing it makes
    // included), and the whole process's, the benchmark's own files and drawings included.
    state.counters["read_peak_MB"] = readPeak;
    state.counters["peak_MB"] = PeakMegabytes();
}

} // namespace

void ReadDxfPlan(benchmark::State& state) {
    ReadDxf(state, DxfFile("plan.dxf", PlanFile));
}
void ReadRealStyleDxfPlan(benchmark::State& state) {
    const auto megabytes = static_cast<size_t>(state.range(0));
    ReadDxf(state, DxfFile("real" + std::to_string(megabytes) + ".dxf",
                           [&] { return RealStylePlanFile(megabytes * kMegabyte); }));
}
void ReadDxfLines(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    ReadDxf(state,
            DxfFile("lines" + std::to_string(count) + ".dxf", [&] { return LinesFile(count); }));
}

// A large section is read on several threads: the figures are of the time that passes.
BENCHMARK(ReadDxfPlan)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(ReadRealStyleDxfPlan)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
// The large files are read once per repetition; the median of five is the figure.
BENCHMARK(ReadRealStyleDxfPlan)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();
BENCHMARK(ReadDxfLines)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();

BENCHMARK_MAIN();
