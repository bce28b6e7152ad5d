// The single running program: the first start holds the lock and listens, a later one hands its
// paths over one message each and in order; a program that quits is handed nothing, and the later
// start runs once it has ended; one that does not answer is given up on; a lock or socket of a
// crashed run is no obstacle.
#include "platform/SingleInstance.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/resource.h>

namespace {

// A program folder of its own for each test, so that no two tests share a lock or socket.
class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = ProgramFolderPath();
        ASSERT_TRUE(folder_.isValid());
        SetProgramFolder(folder_.path());
    }
    void TearDown() override { SetProgramFolder(previous_); }

    // A later start on a thread of its own (where it lives, and listens when it comes to run as
    // the program) while this thread serves the primary's events; `step` runs between the rounds
    // of serving (the primary may go away in it). The start gives up after goneMs of silence.
    struct TLaterStart {
        TSingleInstance::THandOver Result = TSingleInstance::THandOver::NoAnswer;
        bool TurnedAway = false; // told so at least once
        bool Listening = false;  // at its end
    };
    static TLaterStart HandOverServed(const std::vector<std::string>& paths, bool raise,
                                      const std::function<void(bool turnedAway)>& step = {},
                                      int goneMs = 60000) {
        std::atomic<bool> done = false, turnedAway = false;
        TLaterStart later;
        const std::unique_ptr<QThread> client(QThread::create([&] {
            TSingleInstance secondary("KsTest");
            EXPECT_EQ(secondary.Start(), TSingleInstance::TRole::Secondary);
            secondary.OnTurnedAway = [&] { turnedAway = true; };
            later.Result = secondary.HandOver(paths, raise, 5000, goneMs);
            later.Listening = secondary.Listening();
            done = true;
        }));
        client->start();
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (step) step(turnedAway);
            QThread::msleep(1);
        }
        client->wait();
        later.TurnedAway = turnedAway;
        return later;
    }
    static bool Delivered(const TLaterStart& later) {
        return later.Result == TSingleInstance::THandOver::Delivered && !later.TurnedAway;
    }

    QTemporaryDir folder_;
    QString previous_;
};

// The process's file size limit at `bytes` while it lives, a write past it refused with EFBIG (as
// a full disk refuses one with ENOSPC) instead of ending the process.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

// A lock file that cannot be made fails the start with the system's reason, and the message for
// the user names the file and that reason: a file where the program folder should be, and a disk
// that refuses the lock's write (the file size limit standing in for a full disk). No lock stays.
TEST_F(SingleInstanceTest, ALockThatCannotBeMadeFailsWithTheSystemsReason) {
    QFile blocker(folder_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        const char* Name;
        QString Folder;
        bool NoRoom;
        int Reason;
    } cases[] = {
        {"a file in the folder's place", folder_.filePath("blocker/KorvelShaper"), false, ENOTDIR},
        {"no room for the lock's write", folder_.filePath("full"), true, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetProgramFolder(c.Folder);
        TSingleInstance instance("KsTest");
        TSingleInstance::TRole role;
        {
            std::optional<TFileSizeLimit> full;
            if (c.NoRoom) full.emplace(0);
            role = instance.Start();
        }
        EXPECT_EQ(role, TSingleInstance::TRole::Failed);
        EXPECT_EQ(instance.LockError(), c.Reason);
        EXPECT_EQ(instance.LockFailureText(),
                  "KorvelShaper を起動できません。\nロックファイル " + instance.LockFileName() +
                      " を作成できません。\n" + Cp932ToQString(ErrorText(c.Reason)));
        EXPECT_FALSE(QFile::exists(instance.LockFileName()));
    }
}

TEST_F(SingleInstanceTest, SecondStartHandsOverEachPathInOrderThenRaises) {
    TSingleInstance primary("KsTest");
    ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
    std::vector<std::string> received;
    int raises = 0;
    primary.OnPath = [&](const std::string& path) {
        // The raise comes only after every path was handled.
        EXPECT_EQ(raises, 0);
        received.push_back(path);
    };
    primary.OnRaise = [&] { ++raises; };

    const std::string blank = "/tmp/my plan.KST";
    const std::string japanese = "/tmp/\x90\x7d\x96\xca.jwc"; // CP932 bytes pass unchanged
    ASSERT_TRUE(Delivered(HandOverServed({blank, japanese}, true)));
    EXPECT_EQ(received, (std::vector<std::string>{blank, japanese}));
    EXPECT_EQ(raises, 1);
}

TEST_F(SingleInstanceTest, NothingToSendStillRaisesWhenAsked) {
    TSingleInstance primary("KsTest");
    ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
    int paths = 0, raises = 0;
    primary.OnPath = [&](const std::string&) { ++paths; };
    primary.OnRaise = [&] { ++raises; };
    ASSERT_TRUE(Delivered(HandOverServed({}, true)));
    EXPECT_EQ(paths, 0);
    EXPECT_EQ(raises, 1);
}

TEST_F(SingleInstanceTest, LeftoverSocketOfACrashedRunIsRemoved) {
    const QString name = TSingleInstance("KsTest").ServerName();
    // A socket file nobody listens on, as a killed program leaves it.
    {
        QLocalServer leftover;
        ASSERT_TRUE(leftover.listen(name));
        // Closing removes the file; a crash would not, so put one back by hand.
    }
    QFile stale(name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    TSingleInstance primary("KsTest");
    EXPECT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
}

// A program gone by the time a later start hands over leaves that start to run as the program.
TEST_F(SingleInstanceTest, HandOverWithoutARunningProgramRunsAsTheProgram) {
    TSingleInstance lonely("KsTest");
    EXPECT_EQ(lonely.HandOver({"/tmp/a.KST"}, true, 300, 300), TSingleInstance::THandOver::Primary);
    EXPECT_TRUE(lonely.Listening());
    TSingleInstance later("KsTest");
    EXPECT_EQ(later.Start(), TSingleInstance::TRole::Secondary);
}

// A program that has begun to quit takes nothing: a later start is told it was turned away, waits,
// and runs as the program once the quitting one has ended, with all its paths. The quit may end at
// once, or ask its user for far longer than the later start waits for a program that says
// nothing: answering every try with a refusal, it is waited for all that time.
TEST_F(SingleInstanceTest, AQuittingProgramIsHandedNothingAndTheLaterStartRunsAfterIt) {
    constexpr int goneMs = 300;
    for (const bool pastTheLimit : {false, true}) {
        SCOPED_TRACE(pastTheLimit ? "the quit stands past the limit" : "the quit ends at once");
        auto primary = std::make_unique<TSingleInstance>("KsTest");
        ASSERT_EQ(primary->Start(), TSingleInstance::TRole::Primary);
        int messages = 0;
        primary->OnPath = [&](const std::string&) { ++messages; };
        primary->OnRaise = [&] { ++messages; };
        primary->TakeHandOvers(false);

        QElapsedTimer asking;
        const TLaterStart later = HandOverServed(
            {"/tmp/a.KST", "/tmp/b.KST"}, true,
            [&](bool turnedAway) {
                // The quitting program ends once the later start has been turned away, and here
                // after its question stood three times the later start's limit.
                if (!turnedAway || !primary) return;
                if (!asking.isValid()) asking.start();
                if (!pastTheLimit || asking.elapsed() > 3 * goneMs) primary.reset();
            },
            goneMs);
        EXPECT_EQ(later.Result, TSingleInstance::THandOver::Primary);
        EXPECT_TRUE(later.TurnedAway);
        EXPECT_TRUE(later.Listening);
        EXPECT_EQ(messages, 0);
    }
}

// A quit called off takes hand-overs again.
TEST_F(SingleInstanceTest, AQuitCalledOffTakesHandOversAgain) {
    TSingleInstance primary("KsTest");
    ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
    std::vector<std::string> received;
    primary.OnPath = [&](const std::string& path) { received.push_back(path); };
    primary.TakeHandOvers(false);
    EXPECT_FALSE(primary.TakingHandOvers());
    primary.TakeHandOvers(true);
    EXPECT_TRUE(primary.TakingHandOvers());
    EXPECT_TRUE(Delivered(HandOverServed({"/tmp/a.KST"}, false)));
    EXPECT_EQ(received, std::vector<std::string>{"/tmp/a.KST"});
}

// A running program that holds the lock and never answers (stuck, here: its events are never
// served), one that quits and is stuck so, and one that holds the lock and never listens: the
// later start gives up within its bounds.
TEST_F(SingleInstanceTest, ARunningProgramThatDoesNotAnswerIsGivenUpOn) {
    const struct {
        const char* Name;
        bool Listening, Quitting;
    } cases[] = {
        {"stuck", true, false},
        {"stuck in its quit", true, true},
        {"never listening", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSingleInstance primary("KsTest");
        // Only the lock, for a program that never listens.
        QLockFile lock(primary.LockFileName());
        if (c.Listening)
            ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
        else
            ASSERT_TRUE(lock.tryLock(0));
        int messages = 0;
        primary.OnPath = [&](const std::string&) { ++messages; };
        if (c.Quitting) primary.TakeHandOvers(false);
        TSingleInstance secondary("KsTest");
        ASSERT_EQ(secondary.Start(), TSingleInstance::TRole::Secondary);
        EXPECT_EQ(secondary.HandOver({"/tmp/a.KST"}, true, 300, 300),
                  TSingleInstance::THandOver::NoAnswer);
        EXPECT_FALSE(secondary.Listening());
        EXPECT_EQ(messages, 0);
    }
}

// A running program at work (it reads or writes a drawing, and reads no message meanwhile) says
// so, and what it does: a later start waits for it, here three times as long as it waits for an
// answer, and hands its paths over once the work has ended; a quitting program at work turns it
// away after.
TEST_F(SingleInstanceTest, ALaterStartWaitsForARunningProgramAtWork) {
    constexpr int answerMs = 300;
    const QString doing = QStringLiteral("ファイルを保存しています\n[ /share/plan.KST ]");
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "quitting" : "running on");
        auto primary = std::make_unique<TSingleInstance>("KsTest");
        ASSERT_EQ(primary->Start(), TSingleInstance::TRole::Primary);
        std::vector<std::string> received;
        primary->OnPath = [&](const std::string& path) { received.push_back(path); };
        primary->TakeHandOvers(!quitting);
        primary->SetAtWork(true, doing);
        std::atomic<bool> waiting = false, turnedAway = false, done = false, toldEnd = false;
        QString seen;
        TSingleInstance::THandOver result = TSingleInstance::THandOver::NoAnswer;
        const std::unique_ptr<QThread> client(QThread::create([&] {
            TSingleInstance secondary("KsTest");
            EXPECT_EQ(secondary.Start(), TSingleInstance::TRole::Secondary);
            secondary.WhileAtWork = [&](const QString& text, bool mayGiveUp) {
                if (text.isEmpty()) {
                    toldEnd = true;
                } else if (!waiting) {
                    seen = text;
                    EXPECT_TRUE(mayGiveUp) << "the path's answer waits";
                    waiting = true;
                }
                return true;
            };
            secondary.OnTurnedAway = [&] { turnedAway = true; };
            result = secondary.HandOver({"/tmp/a.KST"}, true, answerMs, answerMs);
            done = true;
        }));
        client->start();
        // At work: this thread serves no event until the later start has waited past its limit.
        while (!waiting && !done)
            QThread::msleep(1);
        EXPECT_TRUE(waiting) << "the later start gave up";
        QElapsedTimer working;
        working.start();
        while (working.elapsed() < 3 * answerMs && !done)
            QThread::msleep(1);
        EXPECT_FALSE(done) << "the later start gave up while the program was at work";
        primary->SetAtWork(false);
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (turnedAway) primary.reset(); // the quit ends after its refusal
        }
        client->wait();
        EXPECT_EQ(seen, doing);
        EXPECT_TRUE(toldEnd) << "the wait's end was not told";
        EXPECT_EQ(result, quitting ? TSingleInstance::THandOver::Primary
                                   : TSingleInstance::THandOver::Delivered);
        EXPECT_EQ(turnedAway, quitting);
        EXPECT_EQ(received,
                  quitting ? std::vector<std::string>{} : std::vector<std::string>{"/tmp/a.KST"});
    }
}

// A later start waits for work that moves however long it lasts, takes work whose progress stands
// still past the stalled wait for a stuck program, and gives up when its user says so: the
// program takes nothing of a start that gave up or found it stuck.
TEST_F(SingleInstanceTest, ALaterStartWaitsForWorkThatMovesAndNotForWorkThatStands) {
    constexpr int answerMs = 200, stalledMs = 1000;
    const struct {
        const char* Name;
        bool Steps, GiveUp;
        TSingleInstance::THandOver Result;
    } cases[] = {
        {"moving", true, false, TSingleInstance::THandOver::Delivered},
        {"standing", false, false, TSingleInstance::THandOver::NoAnswer},
        {"given up", true, true, TSingleInstance::THandOver::GivenUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSingleInstance primary("KsTest");
        ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
        std::vector<std::string> received;
        primary.OnPath = [&](const std::string& path) { received.push_back(path); };
        primary.SetAtWork(true, QStringLiteral("ファイルを読み込んでいます"));
        std::atomic<bool> waiting = false, giveUp = false, done = false;
        TSingleInstance::THandOver result = TSingleInstance::THandOver::Delivered;
        const std::unique_ptr<QThread> client(QThread::create([&] {
            TSingleInstance secondary("KsTest");
            EXPECT_EQ(secondary.Start(), TSingleInstance::TRole::Secondary);
            secondary.WhileAtWork = [&](const QString& doing, bool) {
                if (!doing.isEmpty()) waiting = true;
                return !giveUp;
            };
            result = secondary.HandOver({"/tmp/a.KST"}, true, answerMs, answerMs, stalledMs);
            done = true;
        }));
        client->start();
        while (!waiting && !done)
            QThread::msleep(1);
        EXPECT_TRUE(waiting);
        // Work that steps every tenth of the stalled wait goes on for three of them; work that
        // stands still until the later start has given up on it.
        QElapsedTimer working;
        working.start();
        while (working.elapsed() < (c.Steps ? 3 * stalledMs : 60000) && !done) {
            QThread::msleep(stalledMs / 10);
            if (c.Steps) primary.StepWork();
        }
        EXPECT_EQ(done.load(), !c.Steps) << "waited " << working.elapsed() << " ms";
        if (!done && c.GiveUp) {
            giveUp = true;
            QElapsedTimer givingUp;
            givingUp.start();
            while (!done && givingUp.elapsed() < 60000)
                QThread::msleep(1);
            EXPECT_TRUE(done) << "the later start did not give up";
        }
        primary.SetAtWork(false);
        // The program, its work done, reads what the later start had sent, if it still waits.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        client->wait();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(received, c.Result == TSingleInstance::THandOver::Delivered
                                ? std::vector<std::string>{"/tmp/a.KST"}
                                : std::vector<std::string>{});
    }
}

// A later start that gave up on a stuck program was told its drawing does not open: when the
// program runs again, it reads what that start had sent and opens none of it, while a later
// start's drawing then opens.
TEST_F(SingleInstanceTest, WhatAStartThatGaveUpHadSentIsNeverTaken) {
    TSingleInstance primary("KsTest");
    ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
    std::vector<std::string> received;
    int raises = 0;
    primary.OnPath = [&](const std::string& path) { received.push_back(path); };
    primary.OnRaise = [&] { ++raises; };
    {
        TSingleInstance gaveUp("KsTest");
        ASSERT_EQ(gaveUp.Start(), TSingleInstance::TRole::Secondary);
        ASSERT_EQ(gaveUp.HandOver({"/tmp/a.KST"}, true, 300, 300),
                  TSingleInstance::THandOver::NoAnswer);
    }
    // The program runs again.
    EXPECT_TRUE(Delivered(HandOverServed({"/tmp/b.KST"}, true)));
    EXPECT_EQ(received, std::vector<std::string>{"/tmp/b.KST"});
    EXPECT_EQ(raises, 1);
}

TEST_F(SingleInstanceTest, PrimaryEndReleasesTheLock) {
    {
        TSingleInstance first("KsTest");
        ASSERT_EQ(first.Start(), TSingleInstance::TRole::Primary);
    }
    TSingleInstance second("KsTest");
    EXPECT_EQ(second.Start(), TSingleInstance::TRole::Primary);
}

} // namespace
