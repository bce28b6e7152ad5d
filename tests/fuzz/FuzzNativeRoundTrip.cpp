// Round trip of the native drawing file: a drawing the reader accepts is written back by the
// writer into a file the reader accepts, with the same shapes, and the second writing is the
// first byte for byte.
#include "FuzzSupport.h"
#include "files/Scalecanvasio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    static const std::string path = FuzzWorld().Path("round.KST");
    static std::string written;
    sc.NewDocument();
    if (TScaleCanvasIO(sc).ReadDrawingBytes(std::string(reinterpret_cast<const char*>(data), size),
                                            "fuzz.KST") != 0)
        return 0;
    int writes = 0;
    auto write = [&](TScaleCanvas& canvas) {
        const std::string bytes = TScaleCanvasIO(canvas).DrawingBytes();
        if (++writes == 2 && bytes != written)
            FuzzFault("native round trip", "the second writing differs from the first");
        written = bytes;
        WriteFuzzFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        return true;
    };
    auto read = [&](TScaleCanvas& canvas) { return TScaleCanvasIO(canvas).ReadDrawing(path) == 0; };
    ExpectRoundTrip(sc, write, read, true, "native round trip");
    return 0;
}
