// Round trip of the ".gzo" companion: the pictures a companion gave are written into a companion
// the reader accepts, with the same pictures.
#include "FuzzSupport.h"
#include "files/Gzofile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    static const std::string input = FuzzWorld().Path("input.gzo");
    static const std::string drawing = FuzzWorld().Path("round.jwc");
    static const std::string companion = FuzzWorld().Path("round.gzo");
    WriteFuzzFile(input, data, size);
    sc.NewDocument();
    // A companion without pictures has nothing to write back.
    if (!ReadJwImageFile(sc, input).Ok() || sc.GetImageCount() == 0) return 0;
    auto write = [&](TScaleCanvas& canvas) { return WriteJwImageFile(canvas, drawing).Ok(); };
    auto read = [&](TScaleCanvas& canvas) { return ReadJwImageFile(canvas, companion).Ok(); };
    ExpectRoundTrip(sc, write, read, true, "companion round trip");
    return 0;
}
