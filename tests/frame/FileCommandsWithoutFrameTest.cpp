// The file commands as a plain object, with document windows but without a frame: opening by
// the format table and the start-up drawing's replacement, the close question's choice between
// writing in place and the save dialog, and the JW_CAD save with its questions.
#include "document/ChildWin.h"
#include "frame/FileCommands.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "support/DrawingFiles.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <memory>

namespace {

class TRecordingFrame : public TFileCommandsHost {
  public:
    const std::vector<TMDIChild*>& Documents() const override { return documents; }
    TMDIChild* ActiveDocument() const override {
        return documents.empty() ? nullptr : documents.back();
    }
    TMDIChild& ShowDocument(std::unique_ptr<TMDIChild> document) override {
        documents.push_back(document.get());
        owned.push_back(std::move(document));
        return *documents.back();
    }
    void CloseDocument(TMDIChild& document) override {
        closed.push_back(document.Caption());
        documents.erase(std::find(documents.begin(), documents.end(), &document));
    }
    void DocumentOpened(TMDIChild&) override { ++opened; }
    void SetStatusText(int panel, const QString& text) override { status[size_t(panel)] = text; }
    void RunBusy(const QString&, const std::function<void()>& work) override {
        ++busyRuns;
        work();
        if (afterBusyWork) afterBusyWork();
    }
    std::unique_ptr<TFileProgress> ReadProgress(const std::string&) override { return {}; }
    std::unique_ptr<TFileProgress> SaveProgress() override { return {}; }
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
    int busyRuns = 0, titles = 0, opened = 0;
    std::function<void()> afterBusyWork; // within the busy run, once its work has ended
    std::vector<std::string> nativeWrites, history;
    std::vector<TMDIChild*> documents;
    std::vector<QString> closed;
    std::vector<std::unique_ptr<TMDIChild>> owned;
};

class FileCommandsWithoutFrame : public ::testing::Test {
  protected:
    std::string PathOf(const QString& name) const { return QStringToCp932(folder.filePath(name)); }

    QTemporaryDir folder;
    TScriptedQuestions questions;
    TScriptedFileDialogs dialogs; // cancels unless told otherwise
    TRecordingFrame frame;
    TFileCommands files{frame};
    TMDIChild document;
};

// Each file opens by its row, or is refused with its message and leaves no window; the untouched
// start-up drawing gives its place to the first drawing opened.
TEST_F(FileCommandsWithoutFrame, OpensByTheFormatTable) {
    const std::string good = PathOf("good.KST"), damaged = PathOf("damaged.KST");
    ASSERT_TRUE(WriteTestDrawing(good, {{0, 0, 100, 50}}));
    ASSERT_TRUE(WriteDamagedDrawing(damaged));
    QDir(folder.path()).mkdir("folder.KST");
    files.KeepStartDrawing = false;
    ASSERT_NE(files.New(), nullptr);
    ASSERT_EQ(frame.documents.size(), 1u);
    EXPECT_EQ(frame.documents[0]->Caption(), "NONAME1");

    const struct {
        std::string Path;
        const char* Message; // a part of the refusal; empty: opened
        int Lines;
    } cases[] = {
        {good, "", 1},
        {PathOf("GOOD.kst"), "すでに開いているファイル", 0},
        {damaged, "damaged.KST", 0},
        {PathOf("folder.KST"), "を読み込めませんでした。", 0},
        {PathOf("missing.KST"), "", 0},
    };
    for (const auto& c : cases) {
        TScriptedQuestions asked;
        const size_t before = frame.documents.size();
        TMDIChild* opened = files.Open(c.Path);
        if (*c.Message) {
            EXPECT_EQ(opened, nullptr) << c.Path;
            EXPECT_EQ(frame.documents.size(), before) << c.Path;
            ASSERT_EQ(asked.Shown.size(), 1u) << c.Path;
            EXPECT_TRUE(asked.Shown[0].text.contains(QString::fromUtf8(c.Message)))
                << asked.Shown[0].text.toStdString();
            continue;
        }
        ASSERT_NE(opened, nullptr) << c.Path;
        EXPECT_EQ(opened->Hint, c.Path);
        EXPECT_EQ(opened->SC.GetLineCount(), c.Lines) << c.Path;
        EXPECT_FALSE(opened->SC.Modified) << c.Path;
        EXPECT_TRUE(asked.Shown.empty()) << c.Path;
        EXPECT_EQ(files.WorkFolder, QStringToCp932(folder.path()));
    }
    EXPECT_EQ(frame.closed, std::vector<QString>{"NONAME1"}) << "replaced once";
    EXPECT_EQ(frame.opened, 3);
}

// The close question writes a drawing in place when its format's row says so; any other name
// goes through the save dialog (cancelled here: nothing written, the changes stay).
TEST_F(FileCommandsWithoutFrame, TheCloseQuestionSavesInPlaceByTheFormatTable) {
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

// The JW_CAD save: a failed write is told once, naming the file and the reason, and keeps the
// changes; a declined overwrite changes nothing, and a write gives the document its name and the
// recent list its file.
TEST_F(FileCommandsWithoutFrame, AJwcDrawingIsSavedAfterItsQuestions) {
    document.SC.AddLine(1, 1, 0, 0, 30, 40, 0, 1, 0);
    QFile(Cp932ToQString(PathOf("file"))).open(QIODevice::WriteOnly);
    const struct {
        const char* Name;
        int Reason;
    } failures[] = {{"no/such/plan.jwc", ENOENT}, {"file/plan.jwc", ENOTDIR}};
    int runs = 0;
    for (const auto& c : failures) {
        const std::string unwritable = PathOf(c.Name);
        questions.Shown.clear();
        document.SetDocumentPath(unwritable);
        files.SaveOnClose(document);
        EXPECT_TRUE(document.SC.Modified) << c.Name;
        ASSERT_EQ(questions.Shown.size(), 1u) << c.Name << ": one message";
        const QString told = questions.Shown[0].text;
        EXPECT_TRUE(told.contains(Cp932ToQString(unwritable))) << told.toStdString();
        EXPECT_TRUE(told.contains(Cp932ToQString(ErrorText(c.Reason)))) << told.toStdString();
        EXPECT_EQ(frame.status[0], "【ファイルを保存できませんでした】");
        EXPECT_FALSE(told.contains("元のファイル")) << "there was no file before";
        EXPECT_EQ(frame.busyRuns, ++runs);
    }
    const std::string missing = PathOf("no/such/plan.jwc");
    document.SetDocumentPath(missing);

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

// Every writer of the format table writes its file within the frame's busy wait, which holds
// what the user types meanwhile and hands it on after the save.
TEST_F(FileCommandsWithoutFrame, EveryWriterWritesWithinTheBusyWait) {
    document.SC.AddLine(1, 1, 0, 0, 30, 40, 0, 1, 0);
    for (const char* name : {"plan.jwc", "plan.dxf"}) {
        SCOPED_TRACE(name);
        const QString path = Cp932ToQString(PathOf(name));
        bool writtenWithinTheWait = false;
        frame.afterBusyWork = [&] { writtenWithinTheWait |= QFileInfo::exists(path); };
        document.SC.Modified = true;
        EXPECT_TRUE(files.SaveAs(document, PathOf(name)));
        EXPECT_TRUE(writtenWithinTheWait);
        EXPECT_FALSE(document.SC.Modified);
    }
    frame.afterBusyWork = nullptr;
}

} // namespace
