// The program folder: per-user by default, redirected by the tests, created on first use.
#include "platform/ProgramFolder.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProgramFolder, TestsRunInAFreshTemporaryFolder) {
    QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_FALSE(ProgramFolderPath().startsWith(home + "/KorvelShaper"));
    EXPECT_TRUE(QDir(ProgramFolderPath()).exists());
    std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The byte form is the path in CP932 with a slash added; the QString form has none.
    EXPECT_EQ(Cp932ToQString(folder), ProgramFolderPath() + "/");
}

TEST(ProgramFolder, CreatedOnFirstUseAndRestorable) {
    QString previous = ProgramFolderPath();
    QTemporaryDir dir;
    // The parent folder does not exist either, so both levels have to be made, one with a
    // non-ASCII name.
    QString target = dir.filePath(QString::fromUtf8("設定/KorvelShaper"));
    SetProgramFolder(target);
    // This check must precede the next call, because asking for the path is what creates the
    // folder.
    EXPECT_FALSE(QDir(target).exists()); // nothing made before someone asks
    EXPECT_EQ(ProgramFolderPath(), target);
    EXPECT_TRUE(QDir(target).exists());
    EXPECT_EQ(ProgramFolder(), QStringToCp932(target) + "/");
    // The setting outlives the test, while the QTemporaryDir deletes its folder when it goes out
    // of scope.
    SetProgramFolder(previous);
    EXPECT_EQ(ProgramFolderPath(), previous);
}
