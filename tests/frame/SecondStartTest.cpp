// The program started twice: the later start hands its drawings to the first and ends; one that
// meets a program on its way out waits and runs in its place, one that meets a program that does
// not answer says so. Runs the built program as the later start, and as a first start that is
// killed.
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
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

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

    // unreachableMs: how long a later start waits for a program it cannot reach, when not the
    // program's own time; the seamed program then runs, as the program reads no such setting.
    void Configure(QProcess& process, int unreachableMs = 0) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", data_.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        if (unreachableMs > 0)
            environment.insert("KS_UNREACHABLE_MS", QString::number(unreachableMs));
        process.setProcessEnvironment(environment);
        process.setProgram(unreachableMs > 0 ? KS_SEAMED_PROGRAM_PATH : KS_PROGRAM_PATH);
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

    // Starts the program as a later start with `path`, its error output read by WaitForError.
    void StartLater(QProcess& process, const QString& path, int unreachableMs = 0) const {
        Configure(process, unreachableMs);
        process.setArguments({path});
        process.setReadChannel(QProcess::StandardError);
        process.start();
        EXPECT_TRUE(process.waitForStarted(5000));
    }

    // Reads the program's error output until a line holds `text` (true), or the program ends or
    // a generous minute passes (false). `serve` lets this process answer meanwhile.
    static bool WaitForError(QProcess& process, const QString& text, bool serve) {
        QElapsedTimer clock;
        clock.start();
        QString error;
        while (clock.elapsed() < 60000) {
            error += QString::fromUtf8(process.readAllStandardError());
            if (error.contains(text)) return true;
            if (process.state() == QProcess::NotRunning) break;
            if (serve) QApplication::processEvents(QEventLoop::AllEvents, 10);
            process.waitForReadyRead(serve ? 5 : 1000);
        }
        ADD_FAILURE() << "no \"" << text.toStdString() << "\" in: " << error.toStdString()
                      << (process.state() == QProcess::NotRunning
                              ? " (ended with " + std::to_string(process.exitCode()) + ")"
                              : "");
        return false;
    }

    // The process that holds the program's lock, 0 when none does.
    static qint64 LockHolder() {
        qint64 pid = 0;
        QString host, application;
        if (!QLockFile(ProgramFolderPath() + "/KsOnMirokatel.lock")
                 .getLockInfo(&pid, &host, &application))
            return 0;
        return pid;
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

// The program a user runs reads none of the tests' settings: a gate file named in its environment
// is left as it is and holds no read (the drawing it starts on is read, and a later start's
// drawing taken), and short waits named in a later start's make it call no idle program stuck.
TEST_F(SecondStartTest, TheProgramReadsNoneOfTheTestsSettings) {
    const QString gate = data_.filePath("notes.txt");
    {
        QFile notes(gate);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("the user's own\n");
    }
    QProcess first;
    Configure(first);
    QProcessEnvironment environment = first.processEnvironment();
    environment.insert("KS_TEST_WAIT_GATE", gate);
    first.setProcessEnvironment(environment);
    first.setArguments({MakeFile("plan.KST")});
    first.start();
    ASSERT_TRUE(first.waitForStarted(5000));
    const auto gateChanged = [&gate] {
        QFile notes(gate);
        return !notes.open(QIODevice::ReadOnly) || notes.readAll() != "the user's own\n";
    };
    QElapsedTimer clock;
    clock.start();
    while (LockHolder() != first.processId() && first.state() == QProcess::Running &&
           clock.elapsed() < 60000)
        first.waitForFinished(20);
    ASSERT_EQ(LockHolder(), first.processId()) << "the program did not start";

    QProcess later;
    Configure(later);
    environment = later.processEnvironment();
    environment.insert("KS_ANSWER_MS", "1");
    environment.insert("KS_UNREACHABLE_MS", "1");
    later.setProcessEnvironment(environment);
    later.setArguments({MakeFile("other.KST")});
    later.setReadChannel(QProcess::StandardError);
    later.start();
    ASSERT_TRUE(later.waitForStarted(5000));
    QString error;
    clock.restart();
    while (later.state() == QProcess::Running && !gateChanged() &&
           !error.contains("does not answer") && clock.elapsed() < 60000) {
        later.waitForReadyRead(20);
        error += QString::fromUtf8(later.readAllStandardError());
    }
    EXPECT_FALSE(gateChanged()) << "the program wrote into the user's file";
    EXPECT_FALSE(error.contains("does not answer")) << error.toStdString();
    EXPECT_EQ(later.state(), QProcess::NotRunning) << "the later start was not taken";
    EXPECT_EQ(later.exitCode(), 0) << error.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    for (QProcess* process : {&later, &first}) {
        process->kill();
        process->waitForFinished(5000);
    }
}

} // namespace

namespace {

// The frame wired to the single instance as the program's entry wires it.
void Wire(TSingleInstance& instance, TKsMainForm& frame) {
    instance.OnPath = [&frame](const std::string& path) { frame.ReceivePath(path); };
    frame.OnQuitting = [&instance](bool quitting) { instance.TakeHandOvers(!quitting); };
}

// The quit begins before the first changed drawing is asked about: from then on a later start is
// turned away and waits, until the quit is called off (Cancel): its drawing is then taken and
// opens. A quit that goes through turns later starts away still once the frame has closed.
TEST_F(SecondStartTest, AQuittingFrameTakesNoHandOversUntilItsQuitIsCalledOff) {
    TSingleInstance instance("KsOnMirokatel");
    ASSERT_EQ(instance.Start(), TSingleInstance::TRole::Primary);
    TKsMainForm frame;
    frame.show();
    frame.FirstIdle();
    Wire(instance, frame);
    std::vector<std::string> handed;
    instance.OnPath = [&](const std::string& path) {
        handed.push_back(path);
        frame.ReceivePath(path);
    };
    ASSERT_NE(frame.ActiveDocument(), nullptr);
    frame.ActiveDocument()->SC.Modified = true;
    const QString plan = MakeFile("plan.KST");
    QProcess later;
    TQuestionsWithAHook questions;
    questions.During = [&] {
        StartLater(later, plan);
        EXPECT_TRUE(WaitForError(later, "waiting for it to end", true));
    };
    questions.Answers = {mrCancel};
    frame.ActionNamed("FileExit1")->trigger();
    ASSERT_TRUE(frame.isVisible());
    EXPECT_EQ(handed, std::vector<std::string>{}) << "taken while the question stood";

    // Called off: the later start's next try is taken, and its drawing opens.
    EXPECT_TRUE(PumpUntil([&] { return later.state() == QProcess::NotRunning; }));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(PumpUntil([&] {
        return frame.PendingHandOvers() == 0 && frame.ActiveDocument() &&
               frame.ActiveDocument()->Caption() == "plan.KST";
    }));
    EXPECT_EQ(handed, std::vector<std::string>{QStringToCp932(plan)});

    // The quit goes through (No): a later start after the frame has closed is turned away too.
    questions.Answers = {mrNo};
    frame.ActionNamed("FileExit1")->trigger();
    ASSERT_FALSE(frame.isVisible());
    QProcess afterClose;
    StartLater(afterClose, MakeFile("other.KST"));
    EXPECT_TRUE(WaitForError(afterClose, "waiting for it to end", true));
    afterClose.kill();
    afterClose.waitForFinished(5000);
    EXPECT_EQ(handed, std::vector<std::string>{QStringToCp932(plan)});
}

// A later start with a drawing while the running program asks about its changed drawing on its
// way out is not handed to it: the later start waits, says so, and keeps waiting while the
// question stands, here three times as long as the later start waits for a program it cannot
// reach; once the quitting program has ended (here it holds its lock on after its frame has
// gone, as one whose end is slow or stuck) it runs as the program.
TEST_F(SecondStartTest, ALaterStartWaitsForAQuittingProgramAndRunsInItsPlace) {
    constexpr int unreachableMs = 1000;
    auto instance = std::make_unique<TSingleInstance>("KsOnMirokatel");
    ASSERT_EQ(instance->Start(), TSingleInstance::TRole::Primary);
    TKsMainForm frame;
    frame.show();
    frame.FirstIdle();
    Wire(*instance, frame);
    std::vector<std::string> handed;
    instance->OnPath = [&handed](const std::string& path) { handed.push_back(path); };
    frame.ActiveDocument()->SC.Modified = true;

    QProcess later;
    const QString plan = MakeFile("plan.KST");
    TQuestionsWithAHook questions;
    questions.During = [&] {
        StartLater(later, plan, unreachableMs);
        EXPECT_TRUE(WaitForError(later, "waiting for it to end", true));
        QElapsedTimer asking;
        asking.start();
        QString error;
        while (asking.elapsed() < 3 * unreachableMs && later.state() == QProcess::Running &&
               !error.contains("does not answer")) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            error += QString::fromUtf8(later.readAllStandardError());
        }
        EXPECT_EQ(later.state(), QProcess::Running) << "the later start waits while asked";
        EXPECT_FALSE(error.contains("does not answer")) << error.toStdString();
        if (error.contains("does not answer")) later.kill(); // its box would wait for the user
    };
    questions.Answers = {mrNo};
    frame.ActionNamed("FileExit1")->trigger();
    ASSERT_FALSE(frame.isVisible());
    EXPECT_EQ(handed, std::vector<std::string>{});

    frame.OnQuitting = nullptr;
    instance.reset();
    QElapsedTimer clock;
    clock.start();
    while (LockHolder() != later.processId() && later.state() == QProcess::Running &&
           clock.elapsed() < 60000)
        later.waitForFinished(50);
    EXPECT_EQ(LockHolder(), later.processId()) << "the later start runs as the program";
    EXPECT_EQ(later.state(), QProcess::Running);
    later.kill();
    later.waitForFinished(5000);
    // The killed program's lock and socket go with a start after it.
    EXPECT_EQ(TSingleInstance("KsOnMirokatel").Start(), TSingleInstance::TRole::Primary);
}

// A running program that holds the lock and listens but never reads (stuck, or stopped: its
// events are not served here) leaves a later start with nothing to do but say so: it fails, and
// its error output says why (the box for the user is seen on X). When the program runs again,
// the drawing of that start never opens, while a drawing handed over then does.
TEST_F(SecondStartTest, ALaterStartThatGetsNoAnswerSaysSoAndItsDrawingNeverOpens) {
    TSingleInstance instance("KsOnMirokatel");
    ASSERT_EQ(instance.Start(), TSingleInstance::TRole::Primary);
    TKsMainForm frame;
    frame.FirstIdle();
    Wire(instance, frame);
    QProcess later;
    StartLater(later, MakeFile("plan.KST"));
    EXPECT_TRUE(WaitForError(later, "does not answer", false));
    later.kill();
    later.waitForFinished(5000);

    // The program runs again.
    EXPECT_EQ(RunServed({MakeFile("other.KST")}), 0);
    ASSERT_TRUE(PumpUntil([&] {
        return frame.PendingHandOvers() == 0 && frame.ActiveDocument() &&
               frame.ActiveDocument()->Caption() == "other.KST";
    }));
    std::vector<QString> captions;
    for (TMDIChild* document : frame.Documents())
        captions.push_back(document->Caption());
    EXPECT_EQ(captions, std::vector<QString>{"other.KST"});
}

} // namespace
