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
