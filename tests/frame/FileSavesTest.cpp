// The saves of the file commands as a plain object, on a document window without a frame: the
// close question's choice between writing in place and the save dialog, and the JW_CAD save
// with its questions.
#include "document/ChildWin.h"
#include "frame/FileCommands.h"
#include "platform/Cp932.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

namespace {

class TRecordingFrame : public TFileCommandsHost {
  public:
    void SetStatusText(int panel, const QString& text) override { status[size_t(panel)] = text; }
    void RunBusy(const std::function<void()>& work) override {
        ++busyRuns;
        work();
    }
    bool WriteNativeDrawing(TMDIChild& document, const std::string& path, bool userSave) override {
        EXPECT_TRUE(userSave);
        nativeWrites.push_back(path);
        document.SC.Modified = false;
        return true;
    }
    void SetCurrentHistoryFile(const std::string& path) override { history.push_back(path); }
    void UpdateTitle() override { ++titles; }
    void SaveFrameSettings() override {}

    std::array<QString, 5> status;
    int busyRuns = 0, titles = 0;
    std::vector<std::string> nativeWrites, history;
};

class FileSavesTest : public ::testing::Test {
  protected:
    std::string PathOf(const QString& name) const { return QStringToCp932(folder.filePath(name)); }

    QTemporaryDir folder;
    TScriptedQuestions questions;
    TScriptedFileDialogs dialogs; // cancels unless told otherwise
    TRecordingFrame frame;
    TFileCommands files{frame};
    TMDIChild document;
};

// The close question writes a drawing in place when its format's row says so; any other name
// goes through the save dialog (cancelled here: nothing written, the changes stay).
TEST_F(FileSavesTest, TheCloseQuestionSavesInPlaceByTheFormatTable) {
    const struct {
        const char* Name;
        bool InPlace;
    } cases[] = {
        {"a.KST", true},    {"a.kst", true},      {"a.abl", true},      {"b.dxf", false},
        {"NONAME1", false}, {"notes.txt", false}, {"dir.KST/a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SavesInPlaceOnClose(c.Name), c.InPlace) << c.Name;
        frame.nativeWrites.clear();
        dialogs.Requests.clear();
        document.SetDocumentPath(PathOf(c.Name));
        document.SC.Modified = true;
        files.SaveOnClose(document);
        EXPECT_EQ(dialogs.Requests.size(), c.InPlace ? 0u : 1u) << c.Name;
        EXPECT_EQ(frame.nativeWrites.size(), c.InPlace ? 1u : 0u) << c.Name;
        EXPECT_EQ(document.SC.Modified, !c.InPlace) << c.Name;
    }
}

// The JW_CAD save: a failed write is told and keeps the changes, a declined overwrite changes
// nothing, and a write gives the document its name and the recent list its file.
TEST_F(FileSavesTest, AJwcDrawingIsSavedAfterItsQuestions) {
    document.SC.AddLine(1, 1, 0, 0, 30, 40, 0, 1, 0);
    const std::string missing = PathOf("no/such/plan.jwc");
    document.SetDocumentPath(missing);
    files.SaveOnClose(document);
    EXPECT_TRUE(document.SC.Modified);
    EXPECT_EQ(questions.Texts().back(),
              "ファイル\n" + Cp932ToQString(missing) + "\nを保存できませんでした。");
    EXPECT_EQ(frame.status[0], "【ファイルを保存終了】");
    EXPECT_EQ(frame.busyRuns, 1);

    const std::string path = PathOf("plan.jwc");
    QFile(Cp932ToQString(path)).open(QIODevice::WriteOnly);
    questions.Shown.clear();
    questions.Answers = {mrNo};
    EXPECT_FALSE(files.SaveAs(document, path));
    EXPECT_TRUE(document.SC.Modified);
    EXPECT_EQ(questions.Texts(), std::vector<QString>{"同名ファイル\n" + Cp932ToQString(path) +
                                                      "が存在します。\n上書きしてよいですか？"});
    EXPECT_EQ(QFileInfo(Cp932ToQString(path)).size(), 0);
    EXPECT_EQ(document.Hint, missing);

    questions.Answers = {mrYes};
    EXPECT_TRUE(files.SaveAs(document, path));
    EXPECT_FALSE(document.SC.Modified);
    EXPECT_GT(QFileInfo(Cp932ToQString(path)).size(), 0);
    EXPECT_EQ(document.Caption(), "plan.jwc");
    EXPECT_EQ(frame.history.back(), path);
    EXPECT_EQ(frame.titles, 1);
}

} // namespace
