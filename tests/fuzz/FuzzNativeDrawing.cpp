// Fuzzes the native drawing reader the open command and the undo use: the whole file from memory
// into a new document, then one element section of the same bytes from a file, as an undo reads
// a snapshot into a live drawing. A drawing that reads is drawn as the open command shows it.
#include "FuzzSupport.h"
#include "files/Scalecanvasio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TScaleCanvas sc(200, 150);
    sc.NewDocument();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        TScaleCanvasIO io(sc);
        const TShapeCounts before = CountShapes(sc);
        ForgetMessages();
        if (io.ReadDrawingBytes(bytes, "fuzz.KST") != 0)
            ExpectUntouched(before, sc, "ReadDrawing");
        else
            ShowAsOpened(sc);
    }
    // A section read adds to what the drawing holds; the kind comes from the input's size, so
    // every kind is tried without a byte of the input spent on choosing it.
    static const std::string path = FuzzWorld().Path("section.KST");
    WriteFuzzFile(path, data, size);
    TScaleCanvasIO io(sc);
    const TShapeCounts before = CountShapes(sc);
    ForgetMessages();
    if (io.ReadDrawingSection(path, dsHeader + int(size % 7)) != 0)
        ExpectUntouched(before, sc, "ReadDrawingSection");
    return 0;
}
