// Drawing paths from the command line: joining pieces split at blanks, the hand-over of long paths and
// the long-name expansion.
#include "frame/StartPaths.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Paths = std::vector<std::string>;

TEST(StartPathsTest, JoiningRule) {
    struct Case {
        const char* name;
        Paths arguments;
        Paths paths;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one path", {"/a/plan.KST"}, {"/a/plan.KST"}},
        {"a blank inside", {"/a/my", "plan.KST"}, {"/a/my plan.KST"}},
        {"two paths", {"/a/one.KST", "/b/two.jwc"}, {"/a/one.KST", "/b/two.jwc"}},
        {"any case of the ending", {"x.kst", "y.Dxf", "z.JWC"}, {"x.kst", "y.Dxf", "z.JWC"}},
        {"ABL continues the path", {"old.ABL", "new.KST"}, {"old.ABL new.KST"}},
        {"no ending: nothing", {"/a/notes.txt", "more"}, {}},
        {"leftover after the last path", {"a.KST", "tail"}, {"a.KST"}},
        {"ending too short", {"KST"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinDrawingPaths(c.arguments), c.paths) << c.name;
}

// Every path is handed over whole, the longest the system takes and beyond; only one longer than
// a message carries is cut, after a whole character, and the paths after it still go.
TEST(StartPathsTest, EveryPathIsHandedOverAndOnlyAnEndlessOneCut) {
    const std::string atSystemLimit = "/" + std::string(kMaxPathBytes - 5, 'a') + ".KST";
    ASSERT_EQ(atSystemLimit.size(), kMaxPathBytes);
    const std::string beyondSystem = "/" + std::string(kMaxPathBytes + 100, 'b') + ".KST";
    const std::string atMessageLimit = std::string(kMaxHandOverBytes - 4, 'c') + ".KST";
    // A two-byte character across the message's limit: the cut comes before it.
    const std::string head = "/" + std::string(kMaxHandOverBytes - 2, 'd');
    const std::string endless = head + QStringToCp932(QStringLiteral("図")) + "/plan.KST";
    EXPECT_EQ(PathsToForward({"a.KST", atSystemLimit, beyondSystem, atMessageLimit, endless,
                              "b.KST"}),
              (Paths{"a.KST", atSystemLimit, beyondSystem, atMessageLimit, head, "b.KST"}));
}

TEST(StartPathsTest, ExpandLongPathFindsTheNameOnDisk) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir("Plans");
    QFile file(folder.path() + "/Plans/House.KST");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::string root = QStringToCp932(folder.path());
    EXPECT_EQ(ExpandLongPath(root + "/plans/house.kst"), root + "/Plans/House.KST");
    EXPECT_EQ(ExpandLongPath(root + "/Plans/missing.KST"), "");
    EXPECT_EQ(ExpandLongPath(""), "");
}

} // namespace
