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
    // of serving (the primary may go away in it).
    struct TLaterStart {
        TSingleInstance::THandOverResult Result;
        bool TurnedAway = false; // told so at least once
        bool Listening = false;  // at its end
    };
    static TLaterStart HandOverServed(const std::vector<std::string>& paths, bool raise,
                                      const std::function<void(bool turnedAway)>& step = {}) {
        std::atomic<bool> done = false, turnedAway = false;
        TLaterStart later;
        const std::unique_ptr<QThread> client(QThread::create([&] {
            TSingleInstance secondary("KsTest");
            EXPECT_EQ(secondary.Start(), TSingleInstance::TRole::Secondary);
            secondary.OnTurnedAway = [&] { turnedAway = true; };
            later.Result = secondary.HandOver(paths, raise, 5000, 60000);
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
    static bool Delivered(const TLaterStart& later, size_t paths) {
        return later.Result.Outcome == TSingleInstance::THandOver::Delivered &&
               later.Result.Delivered == paths && !later.TurnedAway;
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
    ASSERT_TRUE(Delivered(HandOverServed({blank, japanese}, true), 2));
    EXPECT_EQ(received, (std::vector<std::string>{blank, japanese}));
    EXPECT_EQ(raises, 1);
}

TEST_F(SingleInstanceTest, NothingToSendStillRaisesWhenAsked) {
    TSingleInstance primary("KsTest");
    ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
    int paths = 0, raises = 0;
    primary.OnPath = [&](const std::string&) { ++paths; };
    primary.OnRaise = [&] { ++raises; };
    ASSERT_TRUE(Delivered(HandOverServed({}, true), 0));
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
    const TSingleInstance::THandOverResult result = lonely.HandOver({"/tmp/a.KST"}, true, 300, 300);
    EXPECT_EQ(result.Outcome, TSingleInstance::THandOver::Primary);
    EXPECT_EQ(result.Delivered, 0u);
    EXPECT_TRUE(lonely.Listening());
    TSingleInstance later("KsTest");
    EXPECT_EQ(later.Start(), TSingleInstance::TRole::Secondary);
}

// A program that has begun to quit takes nothing: a later start waits, is told it was turned away,
// and runs as the program once the quitting one has ended, with the paths not yet taken. The quit
// may begin before the later start comes, or between two of its paths (the connection already
// made is answered with a refusal).
TEST_F(SingleInstanceTest, AQuittingProgramIsHandedNothingAndTheLaterStartRunsAfterIt) {
    const std::vector<std::string> paths = {"/tmp/a.KST", "/tmp/b.KST"};
    for (const size_t quitAfter : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(quitAfter);
        auto primary = std::make_unique<TSingleInstance>("KsTest");
        ASSERT_EQ(primary->Start(), TSingleInstance::TRole::Primary);
        std::vector<std::string> received;
        int raises = 0;
        primary->OnPath = [&](const std::string& path) {
            received.push_back(path);
            if (received.size() == quitAfter) primary->TakeHandOvers(false);
        };
        primary->OnRaise = [&] { ++raises; };
        if (quitAfter == 0) primary->TakeHandOvers(false);

        const TLaterStart later = HandOverServed(paths, true, [&](bool turnedAway) {
            // The quitting program ends once the later start has been turned away.
            if (turnedAway) primary.reset();
        });
        EXPECT_EQ(later.Result.Outcome, TSingleInstance::THandOver::Primary);
        EXPECT_EQ(later.Result.Delivered, quitAfter);
        EXPECT_TRUE(later.TurnedAway);
        EXPECT_TRUE(later.Listening);
        EXPECT_EQ(received, std::vector<std::string>(paths.begin(),
                                                     paths.begin() + std::ptrdiff_t(quitAfter)));
        EXPECT_EQ(raises, 0);
    }
}

// A quit called off takes hand-overs again.
TEST_F(SingleInstanceTest, AQuitCalledOffTakesHandOversAgain) {
    TSingleInstance primary("KsTest");
    ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
    std::vector<std::string> received;
    primary.OnPath = [&](const std::string& path) { received.push_back(path); };
    primary.TakeHandOvers(false);
    EXPECT_FALSE(primary.Listening());
    primary.TakeHandOvers(true);
    EXPECT_TRUE(primary.Listening());
    EXPECT_TRUE(Delivered(HandOverServed({"/tmp/a.KST"}, false), 1));
    EXPECT_EQ(received, std::vector<std::string>{"/tmp/a.KST"});
}

// A running program that holds the lock and never answers (stuck, here: its events are never
// served), and one that neither listens nor ends: the later start gives up within its bounds.
TEST_F(SingleInstanceTest, ARunningProgramThatDoesNotAnswerIsGivenUpOn) {
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening);
        TSingleInstance primary("KsTest");
        ASSERT_EQ(primary.Start(), TSingleInstance::TRole::Primary);
        int messages = 0;
        primary.OnPath = [&](const std::string&) { ++messages; };
        if (!listening) primary.TakeHandOvers(false);
        TSingleInstance secondary("KsTest");
        ASSERT_EQ(secondary.Start(), TSingleInstance::TRole::Secondary);
        const TSingleInstance::THandOverResult result =
            secondary.HandOver({"/tmp/a.KST"}, true, 300, 300);
        EXPECT_EQ(result.Outcome, TSingleInstance::THandOver::NoAnswer);
        EXPECT_EQ(result.Delivered, 0u);
        EXPECT_FALSE(secondary.Listening());
        EXPECT_EQ(messages, 0);
    }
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
