// Round trip of the shapes file: the work buffer a shapes file gave is written back into a file
// the reader accepts, with the same shapes.
#include "FuzzSupport.h"
#include "files/Shapesfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    static const std::string input = FuzzWorld().Path("input.Kst");
    static const std::string path = FuzzWorld().Path("round.Kst");
    WriteFuzzFile(input, data, size);
    sc.NewDocument();
    std::array<float, 5> base{1, 2, 3, 4, 5};
    if (ReadShapes(sc, input, base) != 0) return 0;
    auto write = [&](TScaleCanvas& canvas) { return WriteShapes(canvas, path, base) == 0; };
    auto read = [&](TScaleCanvas& canvas) {
        std::array<float, 5> again{};
        return ReadShapes(canvas, path, again) == 0;
    };
    ExpectRoundTrip(sc, write, read, true, "shapes round trip");
    return 0;
}
