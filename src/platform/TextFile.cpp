// Reads go through QFile on a file opened by the bytes of its system name; saves through
// TReplacingFile, the one routine that replaces a file.
#include "platform/TextFile.h"

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/ReplacingFile.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

bool OpenFileForReading(QFile& file, const std::string& path, QIODeviceBase::OpenMode extra) {
    const int fd = OpenForReading(path);
    if (fd < 0) return false;
    if (file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}

bool LoadFileBytes(const std::string& path, std::string& bytes) {
    QFile file;
    if (!OpenFileForReading(file, path)) return false;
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

namespace {

// Files from this size on are read in parts on several threads.
constexpr qint64 kPartedBytes = qint64{8} << 20;
constexpr size_t kMaxReaders = 4;

// Reads exactly `size` bytes from `offset` of the file into `out`; false on any shortfall.
bool ReadRange(const std::string& path, qint64 offset, char* out, qint64 size) {
    QFile file;
    if (!OpenFileForReading(file, path, QIODevice::Unbuffered) || !file.seek(offset)) return false;
    while (size > 0) {
        const qint64 got = file.read(out, size);
        if (got <= 0) return false;
        out += got;
        size -= got;
    }
    return true;
}

// A buffer for a large file, not cleared, in pages of 2 MB where the system gives them for the
// asking: the read then faults in a few dozen pages instead of tens of thousands.
char* NewLargeBuffer(size_t size) {
    constexpr size_t kLargePage = size_t{2} << 20;
    const size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
    void* bytes = std::aligned_alloc(kLargePage, rounded);
    if (!bytes) throw std::bad_alloc();
    madvise(bytes, rounded, MADV_HUGEPAGE); // a hint: without it the pages are small ones
    return static_cast<char*>(bytes);
}

} // namespace

void TFileBytes::TFree::operator()(char* bytes) const {
    std::free(bytes);
}

bool TFileBytes::Load(const std::string& path) {
    Clear();
    QFile file;
    if (!OpenFileForReading(file, path)) return false;
    const qint64 size = file.size();
    if (size < kPartedBytes) {
        // A small file, or one that does not know its size, is read the ordinary way.
        return LoadWhole(path);
    }
    std::unique_ptr<char[], TFree> data(NewLargeBuffer(static_cast<size_t>(size)));
    const size_t readers =
        std::clamp<size_t>(std::thread::hardware_concurrency(), size_t{1}, kMaxReaders);
    std::vector<char> ok(readers, 0);
    auto readPart = [&](size_t part) {
        const qint64 from = size * static_cast<qint64>(part) / static_cast<qint64>(readers);
        const qint64 to = size * static_cast<qint64>(part + 1) / static_cast<qint64>(readers);
        ok[part] = ReadRange(path, from, data.get() + from, to - from) ? 1 : 0;
    };
    std::vector<std::thread> threads;
    for (size_t part = 1; part < readers; ++part) {
        try {
            threads.emplace_back(readPart, part);
        } catch (const std::system_error&) {
            readPart(part); // no thread to be had: read it here
        }
    }
    readPart(0);
    for (std::thread& thread : threads)
        thread.join();
    // A file that changed its size while it was read is read again the ordinary way.
    char beyond = 0;
    const bool grew = file.seek(size) && file.read(&beyond, 1) != 0;
    if (grew || std::count(ok.begin(), ok.end(), 0) > 0) {
        data.reset();
        return LoadWhole(path);
    }
    data_ = std::move(data);
    size_ = static_cast<size_t>(size);
    return true;
}

bool TFileBytes::LoadMapped(const std::string& path) {
    Clear();
    if (mapping_.Map(path, static_cast<size_t>(kPartedBytes))) return true;
    return Load(path);
}

bool TFileBytes::LoadWhole(const std::string& path) {
    std::string bytes;
    if (!LoadFileBytes(path, bytes)) return false;
    data_.reset(static_cast<char*>(std::malloc(std::max<size_t>(bytes.size(), 1))));
    if (!data_) throw std::bad_alloc();
    std::copy(bytes.begin(), bytes.end(), data_.get());
    size_ = bytes.size();
    return true;
}

void TFileBytes::Clear() {
    mapping_.Unmap();
    data_.reset();
    size_ = 0;
}

bool SaveFileBytes(const std::string& path, std::string_view bytes) {
    std::string error;
    return SaveFileBytes(path, bytes, error);
}

bool SaveFileBytes(const std::string& path, std::string_view bytes, std::string& error) {
    TReplacingFile file(path);
    if (file.Write(bytes) && file.Commit()) return true;
    error = ErrorText(file.Error());
    return false;
}

QString SaveFailedText(const std::string& path, const std::string& reason) {
    return SaveFailedText(path, reason, {});
}

QString SaveFailedText(const std::string& path, const std::string& reason,
                       const QString& contents) {
    QString text =
        contents.isEmpty()
            ? QStringLiteral("%1 を保存できませんでした。").arg(PathToQString(path))
            : QStringLiteral("%1を %2 に保存できませんでした。").arg(contents, PathToQString(path));
    text += "\n" + Cp932ToQString(reason);
    const std::string kept = KeptOriginalOf(path);
    struct stat status;
    if (!kept.empty())
        text += QStringLiteral("\n元のファイルの内容は次のファイルに残してあります。\n%1")
                    .arg(PathToQString(kept));
    else if (::stat(SystemPathBytes(path).c_str(), &status) == 0)
        text += QStringLiteral("\n元のファイルは変更されていません。");
    return text;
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

namespace {

// The length of the UTF-8 sequence at the start of bytes, or 0 when none starts there: no
// overlong form, no surrogate, nothing beyond U+10FFFF.
size_t Utf8SequenceLength(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = at(0);
    if (first < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return length;
}

// True when every byte belongs to a UTF-8 sequence and one sequence is longer than a byte.
bool IsUtf8BeyondAscii(std::string_view bytes) {
    bool beyond = false;
    while (!bytes.empty()) {
        const size_t length = Utf8SequenceLength(bytes);
        if (length == 0) return false;
        beyond = beyond || length > 1;
        bytes.remove_prefix(length);
    }
    return beyond;
}

// The UTF-8 text of a user's file, without its byte-order mark; nothing when it reads as CP932.
std::optional<std::string_view> UserTextUtf8(std::string_view bytes) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        return bytes.substr(kByteOrderMark.size());
    if (IsUtf8BeyondAscii(bytes)) return bytes;
    return std::nullopt;
}

// A text as model bytes, and whether CP932 lacks any of its characters (each became '?').
std::string Cp932Counting(std::string_view utf8, bool& lacking) {
    size_t replaced = 0;
    std::string bytes = Utf8ToCp932(utf8, replaced);
    lacking = replaced > 0;
    return bytes;
}

// One line's characters as CP932, each character CP932 lacks as the path form's escape.
void AppendKeepingLacking(std::string& out, const QString& line) {
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype length =
            line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QString character = line.mid(i, length);
        i += length;
        bool lacking = false;
        const std::string bytes = Cp932Counting(character.toUtf8().toStdString(), lacking);
        out += lacking ? PathFromQString(character) : bytes;
    }
}

// A UTF-8 text as model bytes as Utf8ToCp932 gives them, except that each character CP932 lacks
// is the path form's escape. Lines whose every character CP932 holds convert whole.
std::string Utf8ToCp932KeepingLacking(std::string_view utf8) {
    bool lacking = false;
    std::string whole = Cp932Counting(utf8, lacking);
    if (!lacking) return whole;
    std::string out;
    out.reserve(whole.size());
    // A line break is one byte in UTF-8 and never part of another character.
    for (size_t start = 0; start < utf8.size();) {
        const size_t end = utf8.find('\n', start);
        const size_t next = end == std::string_view::npos ? utf8.size() : end + 1;
        const std::string_view line = utf8.substr(start, next - start);
        const std::string bytes = Cp932Counting(line, lacking);
        if (lacking)
            AppendKeepingLacking(out, QString::fromUtf8(line.data(), qsizetype(line.size())));
        else
            out += bytes;
        start = next;
    }
    return out;
}

} // namespace

std::string UserTextToCp932(std::string_view bytes) {
    if (const auto utf8 = UserTextUtf8(bytes)) return Utf8ToCp932(*utf8);
    return std::string(bytes);
}

std::string UserTextToPathForm(std::string_view bytes) {
    if (const auto utf8 = UserTextUtf8(bytes)) return Utf8ToCp932KeepingLacking(*utf8);
    return std::string(bytes);
}

std::string PathFormToCp932(std::string_view text) {
    if (!PathHasEscapes(text)) return std::string(text);
    constexpr size_t kEscapeBytes = 4;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const bool lead = IsLeadByte(static_cast<unsigned char>(text[i]));
        const std::string_view next = text.substr(i, kEscapeBytes);
        if (lead && next.size() == kEscapeBytes && PathHasEscapes(next)) {
            bool lacking = false;
            Cp932Counting(PathToQString(next).toUtf8().toStdString(), lacking);
            if (lacking) {
                out += '?';
                i += kEscapeBytes;
                continue;
            }
        }
        const size_t length = lead && i + 1 < text.size() ? 2 : 1;
        out.append(text, i, length);
        i += length;
    }
    return out;
}

bool LoadUserTextBytes(const std::string& path, std::string& bytes) {
    std::string raw;
    if (!LoadFileBytes(path, raw)) return false;
    bytes = UserTextToCp932(raw);
    return true;
}

bool LoadUserProgramBytes(const std::string& path, std::string& bytes) {
    std::string raw;
    if (!LoadFileBytes(path, raw)) return false;
    bytes = UserTextToPathForm(raw);
    return true;
}

bool LoadUserTextFile(const std::string& path, std::vector<std::string>& lines) {
    std::string bytes;
    if (!LoadUserTextBytes(path, bytes)) return false;
    lines = SplitLines(bytes);
    return true;
}

bool SaveTextFile(const std::string& path, const std::vector<std::string>& lines) {
    return SaveFileBytes(path, JoinLines(lines));
}

bool SaveTextFile(const std::string& path, const std::vector<std::string>& lines,
                  std::string& error) {
    return SaveFileBytes(path, JoinLines(lines), error);
}
