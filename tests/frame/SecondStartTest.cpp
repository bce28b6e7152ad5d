// The program started twice: the later start hands its drawings to the first and ends. Runs the
// built program as the later start, and as a first start that is killed.
#include "document/ChildWin.h"
#include "frame/Main.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "support/DrawingFiles.h"
#include "support/EventPump.h"
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The program run with the test's program folder (XDG_DATA_HOME/KorvelShaper).
class SecondStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        previous_ = ProgramFolderPath();
        SetProgramFolder(data_.path() + "/KorvelShaper");
    }
    void TearDown() override { SetProgramFolder(previous_); }

    void Configure(QProcess& process) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", data_.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setProgram(KS_PROGRAM_PATH);
        process.setWorkingDirectory(data_.path());
    }

    // Runs the program to its end while this process serves its own events (it may be the
    // running program the other one talks to).
    int RunServed(const QStringList& arguments) {
        QProcess process;
        Configure(process);
        process.setArguments(arguments);
        process.start();
        EXPECT_TRUE(process.waitForStarted(5000));
        QElapsedTimer clock;
        clock.start();
        while (process.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            process.waitForFinished(5);
        }
        EXPECT_EQ(process.state(), QProcess::NotRunning) << "the later start did not end";
        if (process.state() != QProcess::NotRunning) process.kill(), process.waitForFinished();
        return process.exitCode();
    }

    // A native drawing of one line.
    QString MakeFile(const QString& name) const {
        EXPECT_TRUE(WriteTestDrawing(QStringToCp932(data_.filePath(name)), {{0, 0, 10, 10}}));
        return data_.filePath(name);
    }

    QTemporaryDir data_;
    QString previous_;
    TScriptedQuestions questions_;
};

TEST_F(SecondStartTest, TwoPathsArriveAsTwoMessagesAndBothOpen) {
    TSingleInstance instance("KsOnMirokatel");
    ASSERT_EQ(instance.Start(), TSingleInstance::TRole::Primary);
    TKsMainForm frame;
    frame.FirstIdle();
    std::vector<std::string> messages;
    int raises = 0;
    instance.OnPath = [&](const std::string& path) {
        messages.push_back(path);
        frame.ReceivePath(path);
    };
    instance.OnRaise = [&] { ++raises; };

    // The second path is relative to the later start's folder, which is not the running one's.
    const QString one = MakeFile("one plan.KST"), two = MakeFile("two.KST");
    const QStringList arguments = {one.section(' ', 0, 0), one.section(' ', 1), "two.KST"};
    EXPECT_EQ(RunServed(arguments), 0);
    for (int i = 0; i < 100 && frame.PendingHandOvers() > 0; ++i)
        Pump();
    EXPECT_EQ(messages, (std::vector<std::string>{QStringToCp932(one), QStringToCp932(two)}));
    EXPECT_EQ(raises, 1);
    std::vector<QString> captions;
    for (TMDIChild* document : frame.Documents())
        captions.push_back(document->Caption());
    // The first drawing took the place of the untouched start-up drawing; both hold their line.
    EXPECT_EQ(captions, (std::vector<QString>{"one plan.KST", "two.KST"}));
    for (TMDIChild* document : frame.Documents())
        EXPECT_EQ(document->SC.GetLineCount(), 1) << document->Caption().toStdString();
}

// A path of the given length in bytes under the folder, its folders made: names of up to 250
// bytes down to the file's name.
QString LongPath(const QString& folder, const QString& name, int length) {
    QString path = folder;
    const int rest = length - int(path.toUtf8().size()) - 1 - int(name.toUtf8().size());
    for (int left = rest; left > 1;) {
        int part = std::min(250, left - 1);
        if (left - part - 1 == 1) --part; // no folder of an empty name after it
        path += "/" + QString(part, QChar(u'd'));
        left -= part + 1;
    }
    path += "/" + name;
    return path;
}

// Paths of any length the system takes are handed over and open, up to the longest; one the
// system takes no file of is named in a message as not opened, also one longer than a message
// carries, and the paths after them still arrive.
TEST_F(SecondStartTest, LongPathsOpenAndThoseTheSystemRefusesAreNamed) {
    TSingleInstance instance("KsOnMirokatel");
    ASSERT_EQ(instance.Start(), TSingleInstance::TRole::Primary);
    TKsMainForm frame;
    frame.FirstIdle();
    instance.OnPath = [&](const std::string& path) { frame.ReceivePath(path); };

    const QString longer = LongPath(data_.path(), "long.KST", 1000);
    const QString longest = LongPath(data_.path(), "longest.KST", int(kMaxPathBytes));
    ASSERT_EQ(longest.toUtf8().size(), qsizetype(kMaxPathBytes));
    for (const QString& path : {longer, longest}) {
        // Written under a short name and renamed: a save's temporary beside the longest name
        // would pass the system's limit itself.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(QFile::rename(MakeFile("seed.KST"), path));
    }
    const QString tooLong = "/" + QString(int(kMaxPathBytes) + 10, QChar(u'x')) + ".KST";
    const QString endless = "/" + QString(int(kMaxHandOverBytes) + 10, QChar(u'y')) + ".KST";
    MakeFile("last.KST");
    EXPECT_EQ(RunServed({longer, tooLong, longest, endless, "last.KST"}), 0);
    for (int i = 0; i < 100 && frame.PendingHandOvers() > 0; ++i)
        Pump();
    std::vector<QString> captions;
    for (TMDIChild* document : frame.Documents())
        captions.push_back(document->Caption());
    EXPECT_EQ(captions, (std::vector<QString>{"long.KST", "longest.KST", "last.KST"}));
    for (TMDIChild* document : frame.Documents())
        EXPECT_EQ(document->SC.GetLineCount(), 1) << document->Caption().toStdString();
    ASSERT_EQ(questions_.Shown.size(), 2u);
    const QString refused = QStringLiteral("ファイル名が長すぎるため開けません");
    EXPECT_TRUE(questions_.Shown[0].text.startsWith(
        refused + QString("（%1 バイト）。\n[ /xxx").arg(tooLong.size())))
        << questions_.Shown[0].text.toStdString();
    EXPECT_TRUE(questions_.Shown[1].text.startsWith(
        refused + QString("（%1 バイト）。\n[ /yyy").arg(kMaxHandOverBytes)))
        << questions_.Shown[1].text.toStdString();
    for (const TShownText& shown : questions_.Shown) {
        EXPECT_EQ(shown.kind, TMessageKind::Error);
        EXPECT_LT(shown.text.size(), 300) << "the path's start, not the whole path";
    }
}

// A later start, with a drawing or without, leaves the running program's autosave where it is
// and as it is: only a first start moves autosaves aside.
TEST_F(SecondStartTest, ALaterStartLeavesTheRunningProgramsAutosaves) {
    TSingleInstance instance("KsOnMirokatel");
    ASSERT_EQ(instance.Start(), TSingleInstance::TRole::Primary);
    TKsMainForm frame;
    frame.FirstIdle();
    instance.OnPath = [&](const std::string& path) { frame.ReceivePath(path); };
    TMDIChild* document = frame.ActiveDocument();
    ASSERT_NE(document, nullptr);
    document->SC.AddLine(0, 1, 0, 0, 7, 8, 0, 1, 0);
    document->Timer1Timer();
    QFile autosave(Cp932ToQString(document->AutoSavePath()));
    ASSERT_TRUE(autosave.open(QIODevice::ReadOnly));
    const QByteArray written = autosave.readAll();
    autosave.close();

    EXPECT_EQ(RunServed({}), 0);
    EXPECT_EQ(RunServed({MakeFile("plan.KST")}), 0);
    for (int i = 0; i < 100 && frame.PendingHandOvers() > 0; ++i)
        Pump();
    EXPECT_EQ(frame.Documents().size(), 2u);
    ASSERT_TRUE(autosave.open(QIODevice::ReadOnly));
    EXPECT_EQ(autosave.readAll(), written);
    EXPECT_FALSE(QFile::exists(ProgramFolderPath() + "/rescued"));
}

TEST_F(SecondStartTest, WithoutArgumentsNothingIsSent) {
    TSingleInstance instance("KsOnMirokatel");
    ASSERT_EQ(instance.Start(), TSingleInstance::TRole::Primary);
    int messages = 0;
    instance.OnPath = [&](const std::string&) { ++messages; };
    instance.OnRaise = [&] { ++messages; };
    EXPECT_EQ(RunServed({}), 0);
    EXPECT_EQ(messages, 0);
}

TEST_F(SecondStartTest, AStartAfterAKilledFirstStartWorks) {
    QProcess first;
    Configure(first);
    first.start();
    ASSERT_TRUE(first.waitForStarted(5000));
    // Wait until the first start listens, then kill it where it stands.
    const QString server = TSingleInstance("KsOnMirokatel").ServerName();
    QElapsedTimer clock;
    clock.start();
    bool listening = false;
    while (!listening && clock.elapsed() < 60000) {
        QLocalSocket probe;
        probe.connectToServer(server);
        listening = probe.waitForConnected(100);
        if (!listening) QThread::msleep(50);
    }
    ASSERT_TRUE(listening);
    first.kill();
    first.waitForFinished(5000);
    ASSERT_TRUE(QFile::exists(ProgramFolderPath() + "/KsOnMirokatel.lock")) << "left by the kill";

    TSingleInstance instance("KsOnMirokatel");
    ASSERT_EQ(instance.Start(), TSingleInstance::TRole::Primary);
    std::vector<std::string> messages;
    instance.OnPath = [&](const std::string& path) { messages.push_back(path); };
    const QString plan = MakeFile("plan.KST");
    EXPECT_EQ(RunServed({plan}), 0);
    EXPECT_EQ(messages, std::vector<std::string>{QStringToCp932(plan)});
}

} // namespace
