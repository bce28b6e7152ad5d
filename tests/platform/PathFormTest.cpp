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
#include <gtest/gtest.h>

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

} // namespace
