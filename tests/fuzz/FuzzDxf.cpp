// Fuzzes the DXF reader from memory, as the open command reads a loaded file: a refused file
// leaves the drawing as it was, one that reads is drawn as the open command shows it.
#include "FuzzSupport.h"
#include "files/Dxfin.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    sc.NewDocument();
    sc.AddLine(1, 1, 0, 0, 10, 10, 0, 0, 1);
    TDXFin dxf(sc);
    const TShapeCounts before = CountShapes(sc);
    ForgetMessages();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (dxf.ReadDxfBytes(bytes, "fuzz.dxf") != 0)
        ExpectUntouched(before, sc, "ReadDxfBytes");
    else
        ShowAsOpened(sc);
    return 0;
}
