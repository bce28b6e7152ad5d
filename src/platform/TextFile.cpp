// Reads go through QFile; saves through TReplacingFile, the one routine that replaces a file.
#include "platform/TextFile.h"

#include "platform/Cp932.h"
#include "platform/ReplacingFile.h"

#include <QFile>
#include <algorithm>

bool LoadFileBytes(const std::string& path, std::string& bytes) {
    QFile file(Cp932ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Read until the end rather than trusting size(): some files do not know their size, and a
    // file may grow or shrink while it is read. The bytes go straight into the string, in one
    // read for a file whose size is known, so a large drawing is copied once.
    bytes.clear();
    size_t filled = 0;
    size_t room = file.size() > 0 ? static_cast<size_t>(file.size()) + 1 : 65536;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(std::max(room, filled + 65536));
        const qint64 got =
            file.read(bytes.data() + filled, static_cast<qint64>(bytes.size() - filled));
        if (got < 0) {
            bytes.clear();
            return false;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
        room = filled * 2;
    }
    bytes.resize(filled);
    return true;
}

bool SaveFileBytes(const std::string& path, std::string_view bytes) {
    TReplacingFile file(path);
    return file.Write(bytes) && file.Commit();
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 2;
    std::string bytes;
    bytes.reserve(total);
    for (const std::string& line : lines)
        bytes.append(line).append("\r\n");
    return bytes;
}

bool LoadTextFile(const std::string& path, std::vector<std::string>& lines) {
    std::string bytes;
    if (!LoadFileBytes(path, bytes)) return false;
    lines = SplitLines(bytes);
    return true;
}

bool SaveTextFile(const std::string& path, const std::vector<std::string>& lines) {
    return SaveFileBytes(path, JoinLines(lines));
}
