// Round trip of DXF: a drawing the reader accepts is written by the writer into a file the
// reader accepts, and the second round gives the same shapes (the first may differ: a DXF
// carries no pictures, and the reader makes its own shapes of what it reads).
#include "FuzzSupport.h"
#include "files/Dxfin.h"
#include "files/Dxfout.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    static std::string written;
    sc.NewDocument();
    TDXFin reader(sc);
    // References expand within a budget a fortieth of the program's. A few hundred bytes of an
    // array of references fill the program's (4 000 000 points: 138 000 arcs of a bulged
    // polyline), and the round trip writes and reads what they make twice, 27 MB each time:
    // half a minute an input under the fuzzer's instrumentation. The smaller budget reaches the
    // same code, its stop included.
    reader.MaxExpandedPoints = 100'000;
    if (reader.ReadDxfBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                            "fuzz.dxf") != 0)
        return 0;
    auto write = [&](TScaleCanvas& canvas) {
        written = TDXFout(canvas).DxfBytes();
        return true;
    };
    auto read = [&](TScaleCanvas& canvas) {
        return TDXFin(canvas).ReadDxfBytes(written, "round.dxf") == 0;
    };
    ExpectRoundTrip(sc, write, read, false, "DXF round trip");
    return 0;
}
