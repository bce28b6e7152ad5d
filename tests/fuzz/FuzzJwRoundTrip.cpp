// Round trip of the JW_CAD files: a drawing the reader opens is written back as a drawing, a
// figure it reads into the work buffer as a figure, each into a file the reader accepts with
// the same shapes at the second round. Polygons and pictures are not carried by the format.
#include "FuzzSupport.h"
#include "files/Jwcfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    static const std::string input = FuzzWorld().Path("input.jwc");
    static const std::string drawing = FuzzWorld().Path("round.jwc");
    static const std::string figure = FuzzWorld().Path("round.jwk");
    WriteFuzzFile(input, data, size);
    sc.NewDocument();
    if (ReadJwDrawing(sc, input).Ok()) {
        auto write = [&](TScaleCanvas& canvas) { return WriteJwDrawing(canvas, drawing).Ok(); };
        auto read = [&](TScaleCanvas& canvas) { return ReadJwDrawing(canvas, drawing).Ok(); };
        ExpectRoundTrip(sc, write, read, false, "JW_CAD drawing round trip");
    }
    sc.NewDocument();
    if (ReadJwFigure(sc, input).Ok()) {
        auto write = [&](TScaleCanvas& canvas) {
            return WriteJwFigure(canvas, figure, 0, 0, 1, 1).Ok();
        };
        auto read = [&](TScaleCanvas& canvas) { return ReadJwFigure(canvas, figure).Ok(); };
        ExpectRoundTrip(sc, write, read, false, "JW_CAD figure round trip");
    }
    return 0;
}
