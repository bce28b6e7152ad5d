// Fuzzes the JW_CAD readers of the canvas: the same bytes opened as the document, read as a
// figure into the work buffer and imported for placing. A refused file leaves the canvas's
// shapes as they were; a drawing that opens is drawn as the open command shows it.
#include "FuzzSupport.h"
#include "files/Jwcfile.h"

namespace {

template <class Read>
bool ReadChecked(TScaleCanvas& sc, const std::string& path, Read read, const char* what) {
    const TShapeCounts before = CountShapes(sc);
    ForgetMessages();
    if (read(sc, path).Ok()) return true;
    ExpectUntouched(before, sc, what);
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    static const std::string path = FuzzWorld().Path("fuzz.jwc");
    WriteFuzzFile(path, data, size);
    sc.NewDocument();
    sc.AddLine(1, 1, 0, 0, 10, 10, 0, 0, 1);
    if (ReadChecked(sc, path, ReadJwDrawing, "ReadJwDrawing")) ShowAsOpened(sc);
    ReadChecked(sc, path, ReadJwFigure, "ReadJwFigure");
    ReadChecked(sc, path, ImportJwDrawing, "ImportJwDrawing");
    return 0;
}
