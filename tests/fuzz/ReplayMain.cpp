// Runs one reader harness without libFuzzer: the empty input, then every file named on the
// command line (a folder stands for the files in it), each handed to the harness once. The test
// build links every harness with this main, so the harnesses keep building, and replays the
// seed files the program's own writers make and the DXF samples through them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);

namespace {

bool Replay(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<QString> paths;
    for (int i = 1; i < argc; ++i)
        paths.push_back(QString::fromLocal8Bit(argv[i]));
    LLVMFuzzerInitialize(&argc, &argv);
    LLVMFuzzerTestOneInput(nullptr, 0);
    int replayed = 1;
    bool ok = true;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            ok &= Replay(path);
            ++replayed;
            continue;
        }
        const QDir folder(path);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            ok &= Replay(folder.filePath(name));
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return ok ? 0 : 1;
}
