// Fuzzes TFileIO, the JW_CAD read the macro commands use for a drawing's name tables: a refused
// file leaves its lists as they were.
#include "FuzzSupport.h"
#include "files/Fileio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const std::string path = FuzzWorld().Path("fuzz.jwc");
    WriteFuzzFile(path, data, size);
    TFileIO io;
    io.Lines.push_back(std::make_unique<TALine>());
    ForgetMessages();
    if (io.LoadJwFile(path) == 0) return 0;
    if (io.Lines.size() != 1 || !io.Points.empty() || !io.Arcs.empty() || !io.Texts.empty()) {
        std::fprintf(stderr, "LoadJwFile refused the file but changed the lists\n");
        std::abort();
    }
    ExpectTold("LoadJwFile");
    return 0;
}
