// The metafile converter program: libemf2svg run in a process of its own for each metafile the
// program draws (see MetafileConverter). It reads the checked metafile on its standard input,
// writes the SVG on its standard output and ends with status 0 only when the converter drew the
// whole picture. Arguments: the width and height of the picture, and the metafile's length in
// the bytes read (the rest are zeros that give the converter's readings their room).
//
// The converter works with the process's fonts as if it owned them (it ends a glyph-index
// lookup by tearing fontconfig down) and reads records by offsets no check covers; here neither
// can touch the program.
#include <emf2svg.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool ReadAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(buffer, size_t(got));
    }
}

bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t put = write(fd, data, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        length -= size_t(put);
    }
    return true;
}

bool ParseNumber(const char* text, unsigned long long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    unsigned long long width = 0, height = 0, length = 0;
    if (argc != 4 || !ParseNumber(argv[1], width) || !ParseNumber(argv[2], height) ||
        !ParseNumber(argv[3], length))
        return 2;
    std::string contents;
    if (!ReadAll(STDIN_FILENO, contents) || length > contents.size()) return 2;

    // No name space: the converter would keep the prefix it makes for one.
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = double(width);
    options.imgHeight = double(height);
    char* svg = nullptr;
    size_t svgLength = 0;
    // The converter stops at a damaged record and says so; what it wrote until then is no whole
    // picture.
    const bool converted =
        emf2svg(contents.data(), size_t(length), &svg, &svgLength, &options) != 0;
    if (!converted || !svg || svgLength == 0 || !WriteAll(STDOUT_FILENO, svg, svgLength)) _exit(1);
    // What the converter allocated goes with the process: no leak check of the test build's
    // sanitizer is to read the converter's own bookkeeping as the program's.
    _exit(0);
}
