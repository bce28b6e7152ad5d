// Fuzzes the reader of the ".gzo" companion file, which adds the pictures of a JW_CAD drawing:
// a refused file adds none.
#include "FuzzSupport.h"
#include "files/Gzofile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    static const std::string path = FuzzWorld().Path("fuzz.gzo");
    WriteFuzzFile(path, data, size);
    sc.NewDocument();
    const TShapeCounts before = CountShapes(sc);
    ForgetMessages();
    if (!ReadJwImageFile(sc, path).Ok()) ExpectUntouched(before, sc, "ReadJwImageFile");
    return 0;
}
