// A program instance that writes the record of the copies a killed save left of a drawing while
// another does: it marks them as answered for ("mark", as the user's いいえ after a put-back does)
// or saves the drawing in place ("save", which writes into the record what the save left). Just
// before its draft of the record is renamed into place it says "drafted", then, for each line it
// reads, sweeps the drawing's folder of what ended writers left ("sweep", as a save's end does;
// it says "swept") or goes on ("go"). At the end it says "done" and the errno of a failure, 0 for
// none.
// Usage: ks_write_record_together program-folder drawing record mark|save new-bytes-file
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"

#include <QString>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string record, folder;

void Say(const std::string& what) {
    std::puts(what.c_str());
    std::fflush(stdout);
}

int WaitBeforeTheRecord(const char* from, const char* to) {
    if (to != record) return ::rename(from, to);
    Say("drafted");
    char line[64];
    while (std::fgets(line, sizeof line, stdin) && !std::string_view(line).starts_with("go")) {
        RemoveStaleTemporaries(PathFromSystemBytes(folder));
        Say("swept");
    }
    return ::rename(from, to);
}

int Mark(const std::string& drawing) {
    for (const TInPlaceCopies& copies : LeftInPlaceCopies(drawing))
        if (SystemPathBytes(copies.Record) == record) return KeepInPlaceCopies(copies, drawing);
    return ENOENT;
}

int Save(const std::string& drawing, const std::string& newBytes) {
    std::string bytes, error;
    if (!LoadFileBytes(newBytes, bytes)) return EIO;
    if (SaveFileBytes(drawing, bytes, error)) return 0;
    std::fprintf(stderr, "%s\n", error.c_str());
    return EIO;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: ks_write_record_together program-folder drawing record "
                             "mark|save new-bytes-file\n");
        return 2;
    }
    SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    const std::string drawing = argv[2];
    folder = drawing.substr(0, drawing.rfind('/'));
    record = argv[3];
    SetReplaceFileCalls({.Rename = WaitBeforeTheRecord});
    const int error = std::string_view(argv[4]) == "mark"
                          ? Mark(PathFromSystemBytes(drawing))
                          : Save(PathFromSystemBytes(drawing), PathFromSystemBytes(argv[5]));
    Say("done " + std::to_string(error));
    return error == 0 ? 0 : 1;
}
