// Fuzzes the shapes file reader (the local figure clipboard and the native figure insertion):
// the work buffer must keep its shapes and the base values theirs when a file is refused.
#include "FuzzSupport.h"
#include "files/Shapesfile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    static const std::string path = FuzzWorld().Path("shapes.Kst");
    sc.NewDocument();
    sc.AddLineToBuffer(1, 1, 0, 0, 10, 10, 0, 0, 1);
    WriteFuzzFile(path, data, size);
    std::array<float, 5> base{1, 2, 3, 4, 5};
    const std::array<float, 5> kept = base;
    const TShapeCounts before = CountShapes(sc);
    ForgetMessages();
    if (ReadShapes(sc, path, base) != 0) {
        ExpectUntouched(before, sc, "ReadShapes");
        if (std::memcmp(base.data(), kept.data(), sizeof base) != 0) std::abort();
    }
    return 0;
}
