// Line files: any break on load, CRLF on save, bytes unchanged, failed saves reported.
#include "platform/TextFile.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

std::string PathIn(const QTemporaryDir& dir, const char* name) {
    return QStringToCp932(dir.filePath(QString::fromLatin1(name)));
}

} // namespace

TEST(TextFile, SplitLinesAtEveryKindOfBreak) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"empty lines kept", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        {"CR then CRLF", "a\r\r\nb", {"a", "", "b"}},
        {"empty file", "", {}},
        {"only a break", "\r\n", {""}},
        {"trail byte 0x5C untouched", Cp932Literal("表\r\n"), {Cp932Literal("表")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.name;
}

TEST(TextFile, SaveWritesCrlfAndLoadGivesTheSameLines) {
    QTemporaryDir dir;
    std::string path = PathIn(dir, "lines.txt");
    std::vector<std::string> lines = {Cp932Literal("ＭＳ ゴシック"), "", "a\\b", "\xFF\x81"};
    ASSERT_TRUE(SaveTextFile(path, lines));
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(path, bytes));
    EXPECT_EQ(bytes, Cp932Literal("ＭＳ ゴシック") + "\r\n\r\na\\b\r\n\xFF\x81\r\n");
    std::vector<std::string> loaded;
    ASSERT_TRUE(LoadTextFile(path, loaded));
    EXPECT_EQ(loaded, lines);
}

TEST(TextFile, FailuresAreReportedAndKeepTheOldFile) {
    QTemporaryDir dir;
    std::vector<std::string> lines;
    EXPECT_FALSE(LoadTextFile(PathIn(dir, "missing.txt"), lines));
    EXPECT_FALSE(SaveTextFile(PathIn(dir, "no/such/folder/x.txt"), {"a"}));

    // A save that runs out of room fails and leaves the old file as it was. A file-size limit
    // makes the write fail even for root.
    std::string path = PathIn(dir, "keep.txt");
    ASSERT_TRUE(SaveTextFile(path, {"old"}));
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = SaveTextFile(path, std::vector<std::string>(100, std::string(100, 'x')));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    ASSERT_TRUE(LoadTextFile(path, lines));
    EXPECT_EQ(lines, std::vector<std::string>{"old"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.txt"}); // no leftovers
}

// Whole files in a buffer of their own: small ones the ordinary way, large ones in parts read
// side by side; either way every byte in its place, the parts' borders falling anywhere.
TEST(TextFile, FileBytesHoldEveryByteOfSmallAndLargeFiles) {
    QTemporaryDir dir;
    const std::string path = PathIn(dir, "bytes.bin");
    for (const size_t size :
         {size_t{0}, size_t{5}, (size_t{8} << 20) - 1, size_t{8} << 20, (size_t{9} << 20) + 3}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        ASSERT_TRUE(SaveFileBytes(path, bytes));
        TFileBytes file;
        ASSERT_TRUE(file.Load(path));
        ASSERT_EQ(file.View().size(), size);
        EXPECT_TRUE(file.View() == bytes);
    }
    TFileBytes missing;
    EXPECT_FALSE(missing.Load(PathIn(dir, "missing.bin")));
    EXPECT_TRUE(missing.View().empty());
}

// A text file a user wrote reads as UTF-8 when it says so by its mark or when it is valid UTF-8
// beyond ASCII, as CP932 otherwise; the lines come back as model bytes.
TEST(TextFile, UserTextFilesReadAsUtf8OrCp932) {
    using Lines = std::vector<std::string>;
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"ASCII", "a=1\r\nprint a\r\n", {"a=1", "print a"}},
        {"CP932", Cp932Literal("t$=\"日本語\"\r\n"), {Cp932Literal("t$=\"日本語\"")}},
        {"UTF-8", "t$=\"日本語UTF8\"\n", {Cp932Literal("t$=\"日本語UTF8\"")}},
        {"UTF-8 with its mark", bom + "t$=\"円\"\r\nx=2\r\n", {Cp932Literal("t$=\"円\""), "x=2"}},
        {"ASCII with the mark", bom + "x=2\n", {"x=2"}},
        {"CP932 valid UTF-8 only in its ASCII part",
         "ok\r\n" + Cp932Literal("' 表示ソ\r\n"),
         {"ok", Cp932Literal("' 表示ソ")}},
        {"a lone UTF-8 lead byte is CP932", Cp932Literal("ｱ") + "\r\n", {Cp932Literal("ｱ")}},
        {"an overlong form is no UTF-8", "\xC0\xAF\n", {"\xC0\xAF"}},
    };
    QTemporaryDir dir;
    const std::string path = PathIn(dir, "user.txt");
    for (const Case& c : cases) {
        ASSERT_TRUE(SaveFileBytes(path, c.bytes)) << c.name;
        Lines lines;
        ASSERT_TRUE(LoadUserTextFile(path, lines)) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}
