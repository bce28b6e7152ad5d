// The path form of the system's names: every name comes back from its model path as itself, a
// name CP932 holds keeps its CP932 bytes, and the platform's file operations reach the file the
// system named, whatever characters its name holds.
#include "platform/PathForm.h"

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PictureFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TName {
    const char* what;
    QString name;
    bool plainCp932; // CP932 holds it: its model path is its CP932 bytes
};

const TName kNames[] = {
    {"plain ASCII", QStringLiteral("plan.KST"), true},
    {"Shift-JIS", QStringLiteral("図面.KST"), true},
    {"Latin accent", QStringLiteral("café.KST"), false},
    {"Hangul", QStringLiteral("한글.KST"), false},
    {"folder with an umlaut", QStringLiteral("Entwürfe/plan.KST"), false},
    {"yen sign, which CP932 writes as a backslash", QStringLiteral("¥100.KST"), false},
    {"private use, which CP932 puts in its user area", QString(QChar(0xE000)) + "x.KST", false},
    {"beyond the basic plane", QString::fromUtf8("\xF0\x9F\x93\x90.KST"), false},
    {"lone surrogate", QString(QChar(0xD800)) + "a.KST", false},
    {"question mark", QStringLiteral("why?.KST"), true},
    {"backslash, a character of a name on this system", QStringLiteral("dwg\\plan.KST"), false},
    {"byte-order mark at the start", QChar(0xFEFF) + QStringLiteral("plan.KST"), false},
};

TEST(PathForm, EveryNameComesBackAsItself) {
    std::vector<std::string> forms;
    for (const TName& n : kNames) {
        const std::string form = PathFromQString(n.name);
        EXPECT_EQ(PathToQString(form), n.name) << n.what;
        EXPECT_EQ(PathHasEscapes(form), !n.plainCp932) << n.what;
        if (n.plainCp932) {
            EXPECT_EQ(form, QStringToCp932(n.name)) << n.what;
        } else {
            EXPECT_EQ(std::count(form.begin(), form.end(), '?'), 0) << n.what << ": none lost";
        }
        // Folder and name parts are found in the form as in the name.
        EXPECT_EQ(PathToQString(FileNameOf(form)), n.name.mid(n.name.lastIndexOf(u'/') + 1))
            << n.what;
        forms.push_back(form);
    }
    std::sort(forms.begin(), forms.end());
    EXPECT_EQ(std::unique(forms.begin(), forms.end()), forms.end()) << "one form per name";
    // A model string that holds no escape reads as CP932, a lone user-area character too.
    EXPECT_EQ(PathToQString("\x90\x7D\x96\xCA"), QStringLiteral("図面"));
    EXPECT_EQ(PathToQString("\xF0\x40x"), QString(QChar(0xE000)) + "x");
}

// Each name through the platform: written, found, read, listed, copied, stored in a CP932
// settings file and read back, and the file the system sees has the name given.
TEST(PathForm, FileOperationsReachTheFileTheSystemNamed) {
    for (const TName& n : kNames) {
        if (n.name.contains(QChar(0xD800))) continue; // no file system name holds a lone half
        QTemporaryDir dir;
        const QString systemName = dir.filePath(n.name);
        const std::string path = PathFromQString(systemName);
        ASSERT_TRUE(MakeFolders(FolderOf(path))) << n.what;
        ASSERT_TRUE(SaveFileBytes(path, "drawing")) << n.what;
        EXPECT_TRUE(QFile::exists(systemName)) << n.what << ": written under its own name";
        EXPECT_TRUE(FileExists(path)) << n.what;
        std::string bytes;
        ASSERT_TRUE(LoadFileBytes(path, bytes)) << n.what;
        EXPECT_EQ(bytes, "drawing") << n.what;
        EXPECT_EQ(PathToQString(ResolveFilePath(path)), systemName) << n.what;
        EXPECT_EQ(PathToQString(AbsoluteFilePath(path)), systemName) << n.what;

        std::vector<TFolderEntry> entries;
        std::string error;
        ASSERT_TRUE(ReadFolderEntries(FolderOf(path), entries, error)) << n.what;
        ASSERT_EQ(entries.size(), 1u) << n.what;
        EXPECT_EQ(FolderPartOf(path) + entries[0].Name, path) << n.what << ": listed as itself";

        const std::string copy = FolderPartOf(path) + "copy-" + std::string(FileNameOf(path));
        ASSERT_TRUE(CopyFileReplacing(path, copy)) << n.what;
        EXPECT_TRUE(QFile::exists(PathToQString(copy))) << n.what;

        const std::string ini = QStringToCp932(dir.filePath("History.ini"));
        TIniFile(ini).WriteString("History", "File1", path);
        EXPECT_EQ(TIniFile(ini).ReadString("History", "File1", ""), path) << n.what;
        EXPECT_TRUE(RemoveFile(path)) << n.what;
        EXPECT_FALSE(QFile::exists(systemName)) << n.what;
        if (!n.name.contains(u'?')) {
            EXPECT_TRUE(
                QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("?")).isEmpty())
                << n.what << ": no file of a changed name";
        }
    }
}

// A name that is no UTF-8 has no QString: its bytes, as an archive of another system left them.
struct TBytesName {
    const char* what;
    std::string folder; // "" or a folder of the name's own bytes
    std::string name;
    QString shown; // what a caption shows of the name
};

const TBytesName kBytesNames[] = {
    {"Shift-JIS bytes", "", "\x8C\x76\x89\xE6.KST", QStringLiteral("計画.KST")},
    {"Latin-1 bytes", "", "caf\xE9.KST", QString::fromUtf8("caf\xEF\xBF\xBD.KST")},
    {"in a Shift-JIS folder", "\x90\x7D\x96\xCA", "plan.KST", QStringLiteral("plan.KST")},
    {"beside a UTF-8 name", "", "\x8C\x76\x89\xE6\xE2\x80\xA2.KST", QString()},
    {"a byte-order mark after a raw byte", "", "\x8C\xEF\xBB\xBFplan.KST", QString()},
};

std::string Bytes(const QString& text) {
    return text.toUtf8().toStdString();
}

// Each name by its bytes: its model path gives the same bytes back and is one of its own, and the
// platform's file operations reach that file and make no file of another name.
TEST(PathForm, ANameThatIsNoUtf8KeepsItsBytes) {
    std::vector<std::string> forms;
    for (const TBytesName& n : kBytesNames) {
        SCOPED_TRACE(n.what);
        QTemporaryDir dir;
        const std::string base = Bytes(dir.path()) + "/";
        const std::string folder = n.folder.empty() ? base : base + n.folder + "/";
        const std::string system = folder + n.name;
        ASSERT_TRUE(n.folder.empty() || ::mkdir(folder.c_str(), 0700) == 0);
        const std::string path = PathFromSystemBytes(system);
        forms.push_back(PathFromSystemBytes(n.folder + n.name));
        EXPECT_EQ(SystemPathBytes(path), system);
        EXPECT_TRUE(PathHasRawBytes(path));
        EXPECT_EQ(std::count(path.begin(), path.end(), '?'), 0);
        if (!n.shown.isNull()) {
            EXPECT_EQ(PathToQString(FileNameOf(path)), n.shown);
        }
        EXPECT_EQ(PathToQString(FolderPartOf(path)).left(dir.path().size()), dir.path());

        ASSERT_TRUE(SaveFileBytes(path, "drawing"));
        EXPECT_EQ(::access(system.c_str(), F_OK), 0) << "written under its own bytes";
        EXPECT_TRUE(FileExists(path));
        EXPECT_EQ(FileStampOf(path).Size, 7);
        EXPECT_EQ(ResolveFilePath(path), path);
        EXPECT_EQ(AbsoluteFilePath(path), path);
        std::string bytes;
        ASSERT_TRUE(LoadFileBytes(path, bytes));
        EXPECT_EQ(bytes, "drawing");
        TFileBytes mapped;
        ASSERT_TRUE(mapped.LoadMapped(path));
        EXPECT_EQ(mapped.View(), "drawing");

        std::vector<TFolderEntry> entries;
        std::string error;
        ASSERT_TRUE(ReadFolderEntries(FolderOf(path), entries, error));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(FolderPartOf(path) + entries[0].Name, path) << "listed as itself";
        const std::string copy = FolderPartOf(path) + "copy-" + std::string(FileNameOf(path));
        ASSERT_TRUE(CopyFileReplacing(path, copy));
        EXPECT_EQ(::access(SystemPathBytes(copy).c_str(), F_OK), 0);
        const std::string ini = Bytes(dir.filePath("History.ini"));
        TIniFile(ini).WriteString("History", "File1", path);
        EXPECT_EQ(TIniFile(ini).ReadString("History", "File1", ""), path);
        EXPECT_TRUE(RemoveFile(path));
        EXPECT_NE(::access(system.c_str(), F_OK), 0);
        EXPECT_TRUE(RemoveFile(copy));
        std::set<std::string> left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base))
            left.insert(entry.path().native());
        std::set<std::string> expected = {base + "History.ini"};
        if (!n.folder.empty()) expected.insert(base + n.folder);
        EXPECT_EQ(left, expected) << "no file of a name Qt made up";
        if (!n.folder.empty()) ::rmdir(folder.c_str()); // which QTemporaryDir cannot reach
    }
    std::sort(forms.begin(), forms.end());
    EXPECT_EQ(std::unique(forms.begin(), forms.end()), forms.end()) << "one form per name";
}

// A byte-order mark (EF BB BF) is a character of a name wherever it stands, at the start of a
// name or of a folder, after a raw byte, twice: each name by its bytes comes back as the same
// bytes, and what a caption shows of it holds the mark.
TEST(PathForm, AByteOrderMarkInANameKeepsItsBytes) {
    const QChar mark(0xFEFF);
    const struct {
        const char* what;
        std::string bytes;
        QString shown; // null: not checked (a name of raw bytes shows as CP932)
    } cases[] = {
        {"at the start", "\xEF\xBB\xBFplan.KST", mark + QStringLiteral("plan.KST")},
        {"alone", "\xEF\xBB\xBF", QString(mark)},
        {"twice", "\xEF\xBB\xBF\xEF\xBB\xBFplan.KST", QString(mark) + mark + "plan.KST"},
        {"after a folder", "dwg/\xEF\xBB\xBFplan.KST", QStringLiteral("dwg/") + mark + "plan.KST"},
        {"after a raw byte", "\x8C\xEF\xBB\xBFplan.KST", QString()},
        {"at the start of a folder above a Shift-JIS name",
         "\xEF\xBB\xBFplans/\x8C\x76\x89\xE6.KST", mark + QStringLiteral("plans/計画.KST")},
    };
    for (const auto& c : cases) {
        const std::string path = PathFromSystemBytes(c.bytes);
        EXPECT_EQ(SystemPathBytes(path), c.bytes) << c.what;
        if (!c.shown.isNull()) {
            EXPECT_EQ(PathToQString(path), c.shown) << c.what;
        }
    }
}

// A backslash the system gave is a character of the name; one written inside a drawing by
// another system is its separator, whose file is found as on that system.
TEST(PathForm, OnlyANameFromInsideADrawingHasBackslashSeparators) {
    QTemporaryDir dir;
    const QString inFolder = dir.filePath("dwg/plan.KST");
    const QString named = dir.filePath("dwg\\plan.KST");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("dwg")));
    QFile one(inFolder), other(named);
    ASSERT_TRUE(one.open(QIODevice::WriteOnly) && one.write("in the folder") > 0);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly) && other.write("named so") > 0);
    one.close();
    other.close();

    const std::string given = PathFromQString(named);
    EXPECT_EQ(PathToQString(FileNameOf(given)), QStringLiteral("dwg\\plan.KST"));
    EXPECT_EQ(PathToQString(ResolveFilePath(given)), named);
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(ResolveFilePath(given), bytes));
    EXPECT_EQ(bytes, "named so");

    const std::string written = QStringToCp932(dir.path()) + "/DWG\\Plan.kst";
    EXPECT_EQ(PathToQString(ResolveFilePath(written)), inFolder);
    EXPECT_EQ(PathToQString(FileNameOf(written)), QStringLiteral("Plan.kst"));
    ASSERT_TRUE(QFile::remove(named));
    EXPECT_FALSE(FileExists(given)) << "not the file in the folder";
    EXPECT_TRUE(FileExists(written));
}

} // namespace
