// Large files mapped instead of read: the same bytes as a read, and a file cut short under its
// mapping reads as zeros and says so instead of ending the program.
#include "platform/FileMapping.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string PathIn(const QTemporaryDir& dir, const char* name) {
    return QStringToCp932(dir.filePath(QString::fromLatin1(name)));
}

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(1 + (((i * 2654435761u) >> 13) % 255)); // never zero
    return bytes;
}

constexpr size_t kLarge = (size_t{9} << 20) + 3;

// Small files, files that are no regular files and missing ones are not mapped: their readers
// read them the ordinary way, and TFileBytes::LoadMapped then gives the same bytes as Load.
TEST(FileMapping, OnlyLargeRegularFilesAreMappedAndEitherWayGiveTheFile) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        size_t size;
        bool mapped;
    } cases[] = {
        {"empty", 0, false},
        {"small", 5, false},
        {"just below", (size_t{8} << 20) - 1, false},
        {"at the size", size_t{8} << 20, true},
        {"large", kLarge, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathIn(dir, "file.bin");
        const std::string bytes = Pattern(c.size);
        ASSERT_TRUE(SaveFileBytes(path, bytes));
        TFileMapping mapping;
        EXPECT_EQ(mapping.Map(path, size_t{8} << 20), c.mapped);
        if (c.mapped) {
            EXPECT_TRUE(mapping.View() == bytes);
        }
        TFileBytes file;
        ASSERT_TRUE(file.LoadMapped(path));
        EXPECT_TRUE(file.View() == bytes);
        EXPECT_FALSE(file.Changed());
    }
    TFileMapping folder;
    EXPECT_FALSE(folder.Map(QStringToCp932(dir.path()), 0));
    TFileMapping missing;
    EXPECT_FALSE(missing.Map(PathIn(dir, "missing.bin"), 0));
    EXPECT_TRUE(missing.View().empty());
    TFileBytes none;
    EXPECT_FALSE(none.LoadMapped(PathIn(dir, "missing.bin")));
}

// Another program cuts the file short while it is mapped: every byte can still be read, the
// part that is gone reads as zeros, and the mapping reports the change; a mapping of another
// file is not marked.
TEST(FileMapping, AFileCutShortUnderItsMappingReadsAsZerosAndIsMarked) {
    QTemporaryDir dir;
    const std::string cutPath = PathIn(dir, "cut.bin"), keptPath = PathIn(dir, "kept.bin");
    const std::string bytes = Pattern(kLarge);
    ASSERT_TRUE(SaveFileBytes(cutPath, bytes));
    ASSERT_TRUE(SaveFileBytes(keptPath, bytes));
    TFileBytes cut, kept;
    ASSERT_TRUE(cut.LoadMapped(cutPath));
    ASSERT_TRUE(kept.LoadMapped(keptPath));
    constexpr size_t kLeft = size_t{1} << 20;
    ASSERT_TRUE(QFile::resize(Cp932ToQString(cutPath), kLeft));
    // Marked at once, before any page that went is touched: a reader that fails for another
    // reason first (memory) still learns of the change.
    EXPECT_TRUE(cut.Changed());

    const std::string_view view = cut.View();
    ASSERT_EQ(view.size(), kLarge);
    size_t zeros = 0;
    for (char c : view)
        zeros += c == '\0';
    EXPECT_TRUE(view.substr(0, kLeft) == std::string_view(bytes).substr(0, kLeft));
    EXPECT_EQ(zeros, kLarge - kLeft);
    EXPECT_TRUE(cut.Changed());
    EXPECT_TRUE(kept.View() == bytes);
    EXPECT_FALSE(kept.Changed());
    // Read again, the file is what it now is.
    ASSERT_TRUE(cut.LoadMapped(cutPath));
    EXPECT_EQ(cut.View().size(), kLeft);
    EXPECT_FALSE(cut.Changed());

    // Written over in place by another program, at its own size: marked too.
    {
        QFile file(Cp932ToQString(keptPath));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(100));
        ASSERT_EQ(file.write("changed", 7), 7);
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(kept.Changed());
}

// A bus error that is no fault in a mapped file still ends the program, as without the guard.
TEST(FileMappingDeathTest, OtherBusErrorsStillEndTheProgram) {
    QTemporaryDir dir;
    const std::string path = PathIn(dir, "guarded.bin");
    ASSERT_TRUE(SaveFileBytes(path, Pattern(kLarge)));
    TFileBytes file;
    ASSERT_TRUE(file.LoadMapped(path)); // the guard is in place
    EXPECT_DEATH(std::raise(SIGBUS), "");
}

} // namespace
