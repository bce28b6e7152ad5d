// The last-used folders of a document window under [File] of the settings file: the defaults
// without a settings file, a pattern file that went away, the save dialog's folder, and what is
// written for a window that never chose.
#include "document/LastFolders.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct LastFoldersTest : ::testing::Test {
    LastFoldersTest() { QFile::remove(Cp932ToQString(SettingsFilePath())); }
    TIniFile Settings() const { return TIniFile(SettingsFilePath()); }
};

// Without a settings file: pictures and figures start in the program folder, the pattern file is
// empty; only the figure and work keys move the save dialog.
TEST_F(LastFoldersTest, DefaultsWithoutSettings) {
    TLastFolders f;
    f.LoadLastFolder(kGazouDataIn);
    EXPECT_EQ(f.GazouFolder, ProgramFolder());
    EXPECT_EQ(f.SaveDialogFolder, "");
    f.LoadLastFolder(kSenHenDataIn);
    EXPECT_EQ(f.SenHenFolder, "");
    f.LoadLastFolder(kZukeiDataIn);
    EXPECT_EQ(f.ZukeiFolder, ProgramFolder());
    EXPECT_EQ(f.SaveDialogFolder, ProgramFolder());

    ASSERT_TRUE(Settings().WriteString("File", "WorkDataIn", "/work/here/"));
    ASSERT_TRUE(Settings().WriteString("File", "Other", "/other/"));
    f.LoadLastFolder(kWorkDataIn);
    EXPECT_EQ(f.WorkFolder, "/work/here/");
    EXPECT_EQ(f.SaveDialogFolder, "/work/here/");
    f.LoadLastFolder("Other"); // read under its own name, kept as the figure folder
    EXPECT_EQ(f.ZukeiFolder, "/other/");
}

// The pattern key names a file: kept while it exists, forgotten once it is gone (or when the key
// names a folder); an empty value keeps the window's own.
TEST_F(LastFoldersTest, PatternFile) {
    const std::string file = ProgramFolder() + "p.dat";
    ASSERT_TRUE(SaveFileBytes(file, "x"));
    TLastFolders f;
    f.SenHenFolder = file;
    f.SaveLastFolder(kSenHenDataIn);
    f.SenHenFolder.clear();
    f.LoadLastFolder(kSenHenDataIn);
    EXPECT_EQ(f.SenHenFolder, file);

    ASSERT_TRUE(Settings().WriteString("File", "SenHenDataIn", ""));
    f.LoadLastFolder(kSenHenDataIn);
    EXPECT_EQ(f.SenHenFolder, file) << "an empty value keeps the present file";

    ASSERT_TRUE(Settings().WriteString("File", "SenHenDataIn", ProgramFolder()));
    f.LoadLastFolder(kSenHenDataIn);
    EXPECT_EQ(f.SenHenFolder, "") << "a folder is no pattern file";

    f.SenHenFolder = file;
    f.SaveLastFolder(kSenHenDataIn);
    ASSERT_TRUE(QFile::remove(Cp932ToQString(file)));
    f.LoadLastFolder(kSenHenDataIn);
    EXPECT_EQ(f.SenHenFolder, "") << "a deleted pattern file is forgotten";
}

// Saving: the picture and figure folders fall back on the program folder, the pattern file and
// the work folder are written as they are.
TEST_F(LastFoldersTest, Saving) {
    const TLastFolders f;
    for (const char* key : {kGazouDataIn, kZukeiDataIn, kSenHenDataIn, kWorkDataIn})
        f.SaveLastFolder(key);
    EXPECT_EQ(Settings().ReadString("File", "GazouDataIn", "?"), ProgramFolder());
    EXPECT_EQ(Settings().ReadString("File", "ZukeiDataIn", "?"), ProgramFolder());
    EXPECT_EQ(Settings().ReadString("File", "SenHenDataIn", "?"), "");
    EXPECT_EQ(Settings().ReadString("File", "WorkDataIn", "?"), "");
}

} // namespace
