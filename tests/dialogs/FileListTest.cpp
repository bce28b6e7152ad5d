// The browser's list: the type filters, the listing by name, the sort kinds on 64-bit sizes and
// full times with folders first, the column texts and the rename that never replaces a file.
#include "dialogs/FileList.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps a real temporary folder for one test, fills it with files and subfolders, and lets the
// tests list, sort and rename there; the folder is removed when the object goes. Other tests skip
// the disk and build items by hand to compare them or to check what a failed listing leaves
// behind. In both, a filter member set to 0 is switched on, and a new list has its filters off.
struct TFolder {
    QTemporaryDir dir;
    // Ends in a slash, so a test can append a file name directly, and is in CP932 as the list
    // expects, while the Qt calls here keep using the QString path.
    std::string Path() const { return WithTrailingSlash(QStringToCp932(dir.path())); }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, not
    // the test that called it.
    void File(const char* name, const std::string& bytes = "x") const {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    void Folder(const char* name) const { ASSERT_TRUE(QDir(dir.path()).mkdir(name)); }
    bool Has(const char* name) const { return QFile::exists(dir.filePath(name)); }
};

// Takes the names in list order, so one comparison checks both which items are present and how
// they are sorted.
std::vector<std::string> Names(const TFileList& list) {
    std::vector<std::string> names;
    for (const auto& item : list.Items)
        names.push_back(item.Name);
    return names;
}

// Makes an item without touching the disk. The date is a count of days with the time as its
// fraction, and attribute 0x10 marks a folder.
TListedFile Item(const char* name, std::uint64_t size, double date, bool folder = false) {
    TListedFile item;
    item.Name = name;
    item.Data.Extension = std::string(NameExtension(name));
    item.Data.Size = size;
    item.Data.Date = date;
    item.Data.Attributes = folder ? 0x10 : 0;
    return item;
}

} // namespace

// Only the last extension counts, so "c.bmp.txt" is no bitmap, while ".bmp" with nothing before
// the dot is one.
TEST(FileList, FiltersByExtensionWithoutRegardToCase) {
    struct TCase {
        const char* Name;
        bool Bmp, Jwc; // expected with only .bmp, only .jwc enabled
    } const cases[] = {{"A.BMP", true, false},      {"b.bmp", true, false},
                       {"c.bmp.txt", false, false}, {"noextension", false, false},
                       {"maps.jwc", false, true},   {"PLAN.JWC", false, true},
                       {".bmp", true, false},       {"x.jwk", false, false}};
    TFileList none, bmp, jwc;
    bmp.BmpFilter = 0;
    jwc.JwcFilter = 0;
    for (const TCase& c : cases) {
        EXPECT_FALSE(none.Listed(c.Name)) << c.Name << ": every filter off";
        EXPECT_EQ(bmp.Listed(c.Name), c.Bmp) << c.Name;
        EXPECT_EQ(jwc.Listed(c.Name), c.Jwc) << c.Name;
    }
}

// Folders pass through the name filters too: "maps.jwc" is listed and "other" is not. Listing
// alone leaves that folder among the files by name, at index 3; only a call to Sort moves it to
// the front.
TEST(FileList, ListsByNameAndSortsFoldersFirst) {
    TFolder folder;
    for (const char* name : {"z.jwc", "A.BMP", "b.bmp", "c.bmp.txt", "B.KST", "notes.txt"})
        folder.File(name);
    folder.Folder("maps.jwc");
    folder.Folder("other");
    TFileList list;
    list.BmpFilter = list.JwcFilter = list.KstFilter = 0;
    std::string error;
    ASSERT_TRUE(list.List(folder.Path(), error)) << error;
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"A.BMP", "b.bmp", "B.KST", "maps.jwc", "z.jwc"}));
    EXPECT_TRUE(list.Items[3].Data.IsFolder());
    EXPECT_EQ(list.Items[2].Thumbnail, TThumbnailKind::NativeDrawing);
    EXPECT_EQ(list.Items[4].Thumbnail, TThumbnailKind::JwDrawing);
    EXPECT_EQ(list.Items[4].Data.Extension, ".jwc");
    list.Sort(skName);
    EXPECT_EQ(list.Items[0].Name, "maps.jwc") << "a folder comes first after a sort";
    // Bitmaps come before .jwc and .kst without regard to case, and the folder stays first
    // although its own extension is .jwc.
    list.Sort(skExtension);
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"maps.jwc", "A.BMP", "b.bmp", "z.jwc", "B.KST"}));
}

// A failed listing reports an error and leaves the items alone, whereas an empty path counts as
// success and clears them. The item put in by hand shows the difference.
TEST(FileList, EmptyPathAndUnreadableFolder) {
    TFileList list;
    list.BmpFilter = 0;
    list.Items.push_back(Item("kept.bmp", 1, 1));
    std::string error;
    EXPECT_FALSE(list.List("/nonexistent-folder-of-the-test/", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(list.Items.size(), 1u) << "a folder that cannot be read keeps the list";
    EXPECT_TRUE(list.List("", error));
    EXPECT_TRUE(list.Items.empty());
}

// The sizes are picked to fail if cut to 32 bits: 5 GiB would shrink to 1 GiB and 4 GiB + 1 to 1,
// making each pair equal. The times share a whole day or differ by 1/86400 of one, so rounding to
// days would lose the order.
TEST(FileList, SortComparesWholeSizesAndFullTimes) {
    const double day = 46000, hour = 1.0 / 24;
    constexpr std::uint64_t GiB = std::uint64_t(1) << 30;
    struct TCase {
        const char* Name;
        TListedFile A, B;
        int Kind;
        int Expected; // sign
    } const cases[] = {
        {"5 GiB after 1 GiB", Item("a", 5 * GiB, day), Item("b", GiB, day), skSize, 1},
        {"4 GiB + 1 after 1", Item("a", 4 * GiB + 1, day), Item("b", 1, day), skSize, 1},
        {"an hour apart", Item("a", 1, day + hour), Item("b", 1, day), skDate, 1},
        {"a second apart", Item("a", 1, day), Item("b", 1, day + 1.0 / 86400), skDate, -1},
        {"same time", Item("a", 1, day), Item("b", 1, day), skDate, 0},
        {"name without case", Item("B.jwc", 1, day), Item("a.jwc", 1, day), skName, 1},
        {"extension", Item("z.bmp", 1, day), Item("a.jwc", 1, day), skExtension, -1},
        {"folder first", Item("z", 0, day, true), Item("a", 9, day), skSize, -1},
        {"file after folder", Item("a", 0, day), Item("z", 0, day, true), skName, 1},
    };
    for (const TCase& c : cases) {
        const int order = TFileList::Compare(c.A, c.B, c.Kind);
        // Reduces the result to -1, 0 or 1, since only the sign of Compare matters: 7 gives 1 - 0
        // = 1 and -3 gives 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.Expected) << c.Name;
    }
}

// Size 0 shows as blank, not "0", and commas start at 1000. In the date, 3:04:05 is 11045 seconds,
// added as 11045/86400 of a day; the hour has no leading zero.
TEST(FileList, ColumnTexts) {
    struct TCase {
        std::uint64_t Size;
        const char* Text;
    } const cases[] = {{0, ""},
                       {999, "999"},
                       {1000, "1,000"},
                       {1234567, "1,234,567"},
                       {5368709120ull, "5,368,709,120"}};
    for (const TCase& c : cases)
        EXPECT_EQ(SizeText(c.Size), QString::fromUtf8(c.Text)) << c.Size;
    // 2026-01-02 03:04:05 local, as a day count.
    EXPECT_EQ(DateText(46024 + (3 * 3600 + 4 * 60 + 5) / 86400.0), "2026/01/02 3:04:05");
}

TEST(FileList, RenameNeverReplacesAFile) {
    TFolder folder;
    folder.File("a.jwc", "first");
    folder.File("b.jwc", "second");
    TFileList list;
    list.JwcFilter = 0;
    std::string error;
    ASSERT_TRUE(list.List(folder.Path(), error));
    QString message;
    // Index 0 is "a.jwc", as the listing is by name. The target exists, so the rename must be
    // refused with both full paths in the message.
    EXPECT_FALSE(list.Rename(0, "b.jwc", message));
    EXPECT_EQ(message, QStringLiteral("ファイルの変換に失敗しました。\n変更前：") +
                           Cp932ToQString(folder.Path()) + QStringLiteral("a.jwc\n変更後：") +
                           Cp932ToQString(folder.Path()) + QStringLiteral("b.jwc"));
    // Reads the target back, because a refusal alone would not prove that its content survived.
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(folder.Path() + "b.jwc", bytes));
    EXPECT_EQ(bytes, "second");
    for (const char* bad : {"", "..", "sub/c.jwc"}) {
        // Cleared each time, so a message left from the previous refusal cannot satisfy the check.
        message.clear();
        EXPECT_FALSE(list.Rename(0, bad, message)) << bad;
        EXPECT_FALSE(message.isEmpty()) << bad;
    }
    // The earlier refusals must leave the item usable: the same index still renames to a free
    // name, and the old name is gone from the disk.
    EXPECT_TRUE(list.Rename(0, "c.jwc", message));
    EXPECT_TRUE(folder.Has("c.jwc"));
    EXPECT_FALSE(folder.Has("a.jwc"));
}
