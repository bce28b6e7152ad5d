// Files and folders: copies that replace a file whole or leave it untouched, never a file copied
// onto itself, folders made with their parents, one file under two names, the current folder.
#include "platform/FileSystem.h"

#include "platform/PathForm.h"
#include "support/PictureFixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct TFolder : TPictureFolder {
    std::string At(const std::string& name) const { return Path() + name; }
    QStringList Names() const {
        return QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST(FileSystem, CopyReplacesTheTargetWholeOrLeavesItUntouched) {
    struct TCase {
        const char* name;
        std::string source, target; // under the folder
        bool copied;
        std::string targetAfter; // bytes of the target afterwards ("" when it is no file)
    } const cases[] = {
        {"new file", "src.bmp", "new.bmp", true, "source bytes"},
        {"file replaced", "src.bmp", "old.bmp", true, "source bytes"},
        {"name in another case replaces that file", "src.bmp", "OLD.BMP", true, "source bytes"},
        {"onto itself", "src.bmp", "src.bmp", false, "source bytes"},
        {"onto itself in another case", "src.bmp", "SRC.bmp", false, "source bytes"},
        {"onto itself through a link", "src.bmp", "link.bmp", false, "source bytes"},
        {"missing source", "gone.bmp", "old.bmp", false, "old bytes"},
        {"folder as source", "sub", "old.bmp", false, "old bytes"},
        {"missing target folder", "src.bmp", "nowhere/new.bmp", false, ""},
        {"folder in the target's place", "src.bmp", "sub", false, ""},
    };
    for (const TCase& c : cases) {
        TFolder f;
        PutFileBytes(f.At("src.bmp"), "source bytes");
        PutFileBytes(f.At("old.bmp"), "old bytes");
        ASSERT_TRUE(QDir(f.Dir.path()).mkdir("sub"));
        ASSERT_EQ(::symlink(f.At("src.bmp").c_str(), f.At("link.bmp").c_str()), 0);
        const int before = f.Names().size();
        EXPECT_EQ(CopyFileReplacing(f.At(c.source), f.At(c.target)), c.copied) << c.name;
        EXPECT_EQ(FileBytes(ResolveFilePath(f.At(c.target))), c.targetAfter) << c.name;
        EXPECT_EQ(FileBytes(f.At("src.bmp")), "source bytes") << c.name;
        EXPECT_EQ(f.Names().size(), before + (c.target == "new.bmp"))
            << c.name << ": no temporary file is left behind";
    }
}

TEST(FileSystem, CopyTakesNamesWithCp932TrailBytes) {
    TFolder f;
    const std::string hyo = "\x95\x5C"; // 表: its trail byte is a backslash
    ASSERT_TRUE(QDir(f.Dir.path()).mkdir(QStringLiteral("表")));
    PutFileBytes(f.At(hyo + "/" + hyo + ".bmp"), "H");
    EXPECT_TRUE(CopyFileReplacing(f.Path() + hyo + "\\" + hyo + ".bmp", f.At("copy.bmp")));
    EXPECT_EQ(FileBytes(f.At("copy.bmp")), "H");
}

TEST(FileSystem, FoldersAreMadeWithTheirParentsUnlessAFileIsInTheWay) {
    TFolder f;
    PutFileBytes(f.At("file"), "x");
    EXPECT_TRUE(MakeFolders(f.At("a\\b/c")));
    EXPECT_TRUE(FolderExists(f.At("A/B/C")));
    EXPECT_TRUE(MakeFolders(f.At("a/b/c"))) << "an existing folder is fine";
    EXPECT_FALSE(MakeFolders(f.At("file")));
    EXPECT_FALSE(MakeFolders(f.At("file/sub")));
    EXPECT_FALSE(MakeFolders(""));
    EXPECT_FALSE(FolderExists(f.At("file")));
}

TEST(FileSystem, SameFileAndCurrentFolder) {
    TFolder f;
    PutFileBytes(f.At("one"), "1");
    PutFileBytes(f.At("two"), "1");
    ASSERT_EQ(::link(f.At("one").c_str(), f.At("hard").c_str()), 0);
    EXPECT_TRUE(SameFile(f.At("one"), f.At("hard")));
    EXPECT_TRUE(SameFile(f.At("one"), f.At("ONE")));
    EXPECT_FALSE(SameFile(f.At("one"), f.At("two"))) << "equal bytes are not one file";
    EXPECT_FALSE(SameFile(f.At("gone"), f.At("gone")));

    const QString previous = QDir::currentPath();
    EXPECT_TRUE(SetCurrentFolder(f.Path()));
    EXPECT_EQ(AbsoluteFilePath("one"), f.At("one"));
    EXPECT_FALSE(SetCurrentFolder(f.At("gone")));
    QDir::setCurrent(previous);
}

// A path made absolute as given keeps every byte of its names, looks nothing up on disk (a
// name of another case stays so) and takes "." and ".." parts out; a path the system takes no
// file of is told by its whole length and by its longest name.
TEST(FileSystem, APathIsMadeAbsoluteAsGivenAndToldWhenTooLong) {
    TFolder f;
    PutFileBytes(f.At("one"), "1");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(SetCurrentFolder(f.Path()));
    std::string folder = f.Path();
    if (folder.back() == '/') folder.pop_back();
    const std::string backslashed = PathFromSystemBytes("dwg\\plan.KST");
    const std::string shiftJis = PathFromSystemBytes("\x8c\x76\x89\xe6.KST");
    const struct {
        std::string given, absolute;
    } cases[] = {
        {"", ""},
        {"ONE", folder + "/ONE"},
        {backslashed, folder + "/" + backslashed},
        {"./sub/../" + shiftJis, folder + "/" + shiftJis},
        {"/a//b/./c", "/a/b/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbsolutePathAsGiven(c.given), c.absolute) << c.given;
    QDir::setCurrent(previous);

    const std::string name(kMaxFileNameBytes, 'n');
    std::string longest = "/";
    while (longest.size() + name.size() + 1 <= kMaxPathBytes)
        longest += name + "/";
    longest += std::string(kMaxPathBytes - longest.size(), 'e');
    ASSERT_EQ(longest.size(), kMaxPathBytes);
    EXPECT_FALSE(PathTooLong(longest));
    EXPECT_TRUE(PathTooLong(longest + "e"));
    EXPECT_FALSE(PathTooLong("/a/" + name));
    EXPECT_TRUE(PathTooLong("/a/" + name + "n/b"));
}

// A trail byte 0x5C ("表" is 0x95 0x5C) is part of the name, never a separator.
TEST(FileSystem, PathPartsSkipDoubleByteTrailBytes) {
    const std::string hyou = "\x95\x5c";
    struct Case {
        std::string path, folderPart, folder, name;
    } cases[] = {
        {"", "", "", ""},
        {"plan.ktd", "", "", "plan.ktd"},
        {"/home/a/plan.ktd", "/home/a/", "/home/a", "plan.ktd"},
        {"C:\\data\\plan.ktd", "C:\\data\\", "C:\\data", "plan.ktd"},
        {"/d/" + hyou + ".ktd", "/d/", "/d", hyou + ".ktd"},
        {"/d/" + hyou + "/x.ktd", "/d/" + hyou + "/", "/d/" + hyou, "x.ktd"},
        {"/", "/", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPartOf(c.path), c.folderPart);
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FileNameOf(c.path), c.name);
    }
}

// A stem too long for the system is cut after a whole character: the name shows as the prefix, a
// start of the stem's own name and the ending, and its bytes are theirs, within the limit.
TEST(FileSystem, ALongStemIsCutToAStartOfItsOwnName) {
    std::string shiftJis = "a"; // then 計画 in Shift-JIS, bytes that are no UTF-8
    for (int i = 0; i < 80; ++i)
        shiftJis += "\x8C\x76\x89\xE6";
    const struct {
        const char* What;
        std::string Stem;
    } cases[] = {
        {"Shift-JIS bytes", PathFromSystemBytes(shiftJis)},
        {"café", PathFromQString(QStringLiteral("café").repeated(70))},
        {"한글", PathFromQString(QStringLiteral("한글").repeated(50))},
        {"図面", QStringToCp932(QStringLiteral("図面").repeated(50))},
    };
    const std::string prefix = "Auto";
    for (const auto& c : cases)
        for (const std::string ending : {"~0123abcd.bak", "(2).KST"}) {
            SCOPED_TRACE(std::string(c.What) + " " + ending);
            const std::string name = FileNameWithin(prefix, c.Stem, ending);
            const std::string bytes = SystemPathBytes(name);
            ASSERT_LE(bytes.size(), kMaxFileNameBytes);
            ASSERT_TRUE(bytes.starts_with(prefix) && bytes.ends_with(ending)) << bytes;
            const std::string cut =
                bytes.substr(prefix.size(), bytes.size() - prefix.size() - ending.size());
            EXPECT_TRUE(SystemPathBytes(c.Stem).starts_with(cut)) << "a start of its own bytes";
            EXPECT_GT(bytes.size() + 4, kMaxFileNameBytes) << "no more cut than a character";
            const QString shown = PathToQString(name);
            const QString stem = shown.mid(qsizetype(prefix.size()),
                                           shown.size() - qsizetype(prefix.size() + ending.size()));
            EXPECT_TRUE(shown.startsWith(QString::fromStdString(prefix)) &&
                        shown.endsWith(QString::fromStdString(ending)))
                << shown.toStdString();
            EXPECT_TRUE(PathToQString(c.Stem).startsWith(stem)) << shown.toStdString();
        }
}

} // namespace
